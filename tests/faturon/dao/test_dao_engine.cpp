// Opening databases, the engine's errors, and one transaction over several databases.

#include "test_dao_fixture.h"

#include <QFile>

#include <functional>

#include <unistd.h>

using namespace faturon::dao;
using faturon::dao::teste::BancoTeste;
using faturon::dao::teste::NasDuasBases;
using faturon::dao::teste::erroDe;

namespace {

class Motor : public BancoTeste {
protected:
    // Four databases, each with a table Lanc(Lote Long, Texto Text 20).
    std::vector<Database> quatro()
    {
        std::vector<Database> bases;
        for (const char *nome : {"clientes.db", "estoque.db", "pagrec.db", "financeiro.db"}) {
            Database db = novoBanco(QString::fromUtf8(nome));
            TableDef t = db.CreateTableDef(QStringLiteral("Lanc"));
            t.Fields().Append(t.CreateField(QStringLiteral("Lote"), dbLong));
            t.Fields().Append(t.CreateField(QStringLiteral("Texto"), dbText, 20));
            db.TableDefs().Append(t);
            bases.push_back(db);
        }
        return bases;
    }
    static long linhas(Database &db)
    {
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Lanc"), dbOpenSnapshot);
        return rs.Value(0).toLong();
    }
};

class MotorNasBases : public NasDuasBases<Motor> {};

// A server name from the settings is checked before anything connects: the schema must be a
// plain name (it is spliced into statements), and a password never comes from the settings.
TEST_F(Motor, ServerNamesAreCheckedBeforeConnecting)
{
    const char *const recusados[] = {
        "postgresql://fulano:segredo@servidor/suite?schema=estoque",
        "postgresql://servidor/suite?schema=estoque&password=segredo",
        "postgresql://servidor/suite",
        "postgresql://servidor/suite?schema=est%22oque",
        "postgresql://servidor/suite?schema=pg_catalog",
        "postgresql://servidor/suite?schema=dao_motor",
    };
    for (const char *uri : recusados) {
        EXPECT_EQ(erroDe([&] { motor->OpenDatabase(QString::fromUtf8(uri)); }), ErrCaminhoInvalido) << uri;
        EXPECT_FALSE(motor->ErrorDescriptions().value(0).contains(QStringLiteral("segredo"))) << uri;
    }
    EXPECT_TRUE(Engine::IsServer(QStringLiteral("postgresql:///suite?schema=estoque")));
    EXPECT_FALSE(Engine::IsServer(arquivo(QStringLiteral("estoque.db"))));
}

TEST_F(Motor, OpenFailuresCarryTheEngineNumbers)
{
    EXPECT_EQ(erroDe([&] { motor->OpenDatabase(arquivo(QStringLiteral("falta.db"))); }), ErrArquivoNaoEncontrado);
    EXPECT_EQ(erroDe([&] { motor->OpenDatabase(pasta.path()); }), ErrCaminhoInvalido);
    EXPECT_EQ(erroDe([&] { motor->OpenDatabase(arquivo(QStringLiteral("nao/existe/x.db"))); }), ErrCaminhoInvalido);
    EXPECT_EQ(erroDe([&] { motor->OpenDatabase(QString()); }), ErrCaminhoInvalido);
    QFile texto(arquivo(QStringLiteral("texto.db")));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write(QByteArray(4096, 'x'));
    texto.close();
    EXPECT_EQ(erroDe([&] { motor->OpenDatabase(texto.fileName()); }), ErrArquivoCorrompido);
    EXPECT_EQ(erroDe([&] { novoBanco(QStringLiteral("texto.db")); }), ErrBancoExiste);
    // The engine's error list describes the last error.
    ASSERT_EQ(motor->Errors().size(), 1u);
    EXPECT_EQ(motor->Errors()[0].numero, ErrBancoExiste);
    EXPECT_FALSE(motor->ErrorDescriptions().value(0).isEmpty());
}

TEST_F(Motor, FileWithoutWritePermissionOpensReadOnly)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: every file is writable";
    {
        Database db = novoBanco(QStringLiteral("ro.db"));
        criaProdutos(db);
        db.Close();
    }
    QFile::setPermissions(arquivo(QStringLiteral("ro.db")), QFile::ReadOwner);
    Database ro = motor->OpenDatabase(arquivo(QStringLiteral("ro.db")));
    EXPECT_FALSE(ro.Updatable());
    EXPECT_EQ(erroDe([&] { ro.Execute(QStringLiteral("DELETE FROM Produtos")); }), ErrSomenteLeitura);
}

// The layer's descriptions are the program's own texts, shown inside Portuguese sentences.
TEST_P(MotorNasBases, ErrorDescriptionsArePortugueseAndKeepTheirNumbers)
{
    Database db = novoBanco();
    criaProdutos(db);
    Database copia = novoBanco(QStringLiteral("ro.db"));
    criaProdutos(copia);
    copia.Close();
    Database ro = motor->OpenDatabase(banco(QStringLiteral("ro.db")), false, true);
    const struct { std::function<void()> acao; int numero; const char *texto; } casos[] = {
        {[&] { db.OpenRecordset(QStringLiteral("SELECT * FROM Contas"), dbOpenSnapshot); }, ErrTabelaDesconhecida,
         "O mecanismo de banco de dados não encontra a tabela ou consulta de entrada 'Contas'."},
        {[&] { ro.Execute(QStringLiteral("DELETE FROM Produtos")); }, ErrSomenteLeitura,
         "Não é possível atualizar. A base de dados ou o objeto é somente leitura."},
        {[&] { db.TableDefs()[QStringLiteral("Produtos")].Fields()[QStringLiteral("Nada")]; }, ErrItemNaoEncontrado,
         "Item não encontrado nesta coleção."},
        // An argument holding a placeholder of its own is shown as it stands.
        {[&] { db.OpenRecordset(QStringLiteral("Taxa%1%2"), dbOpenTable); }, ErrTabelaDesconhecida,
         "O mecanismo de banco de dados não encontra a tabela ou consulta de entrada 'Taxa%1%2'."},
    };
    for (const auto &c : casos) {
        try {
            c.acao();
            ADD_FAILURE() << c.texto;
        } catch (const DaoError &e) {
            EXPECT_EQ(e.number(), c.numero);
            EXPECT_EQ(e.description(), QString::fromUtf8(c.texto));
            ASSERT_EQ(motor->Errors().size(), 1u);
            EXPECT_EQ(motor->ErrorDescriptions().value(0), QString::fromUtf8(c.texto));
        }
    }
}

// Each engine lists the errors raised on its own objects, whichever part of the layer raised
// them, and clearing one list leaves the other.
TEST_F(Motor, EachEngineKeepsItsOwnErrorList)
{
    Engine outro(arquivo(QStringLiteral("outro-workspace.db")));
    Database db = outro.CreateDatabase(arquivo(QStringLiteral("outro.db")));
    criaProdutos(db);
    {
        Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenDynaset);
        insereProduto(rs, 1, 1, QStringLiteral("Um"));
    }
    EXPECT_EQ(erroDe([&] { motor->OpenDatabase(arquivo(QStringLiteral("falta.db"))); }), ErrArquivoNaoEncontrado);
    const struct { const char *oque; std::function<void()> acao; int numero; } casos[] = {
        {"opening", [&] { outro.OpenDatabase(arquivo(QStringLiteral("nao/existe/x.db"))); }, ErrCaminhoInvalido},
        {"query text", [&] { db.OpenRecordset(QStringLiteral("SELECT Nada(1) FROM Produtos"), dbOpenSnapshot); }, ErrFuncaoIndefinida},
        {"store", [&] {
             Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenDynaset);
             insereProduto(rs, 1, 1, QStringLiteral("De novo"));
         }, ErrChaveDuplicada},
        {"recordset", [&] {
             Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos WHERE Codigo = 0"), dbOpenDynaset);
             rs.MoveNext();
         }, ErrSemRegistroCorrente},
        {"conversion", [&] {
             Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenDynaset);
             rs.AddNew();
             rs.SetValue(QStringLiteral("Cadastro"), QStringLiteral("amanhã"));
         }, ErrConversao},
        {"criteria", [&] { db.OpenRecordset(QStringLiteral("Produtos"), dbOpenDynaset).FindFirst(QStringLiteral("Nada = 1")); }, 3070},
        {"collection", [&] { db.TableDefs()[QStringLiteral("Produtos")].Fields()[QStringLiteral("Nada")]; }, ErrItemNaoEncontrado},
        {"schema", [&] { db.TableDefs().Delete(QStringLiteral("Nada")); }, ErrItemNaoEncontrado},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.oque);
        outro.ClearErrors();
        EXPECT_EQ(erroDe(c.acao), c.numero);
        ASSERT_EQ(outro.Errors().size(), 1u);
        EXPECT_EQ(outro.Errors()[0].numero, c.numero);
        ASSERT_EQ(motor->Errors().size(), 1u);
        EXPECT_EQ(motor->Errors()[0].numero, ErrArquivoNaoEncontrado);
    }
    motor->ClearErrors();
    EXPECT_TRUE(motor->Errors().empty());
    EXPECT_EQ(outro.Errors().size(), 1u);
}

TEST_F(Motor, ReadOnlyFilesAndReopening)
{
    {
        Database db = novoBanco(QStringLiteral("ro.db"));
        criaProdutos(db);
        db.Close();
    }
    // Asked for (a file without write permission is the next test).
    QFile::setPermissions(arquivo(QStringLiteral("ro.db")), QFile::ReadOwner);
    Database ro = motor->OpenDatabase(arquivo(QStringLiteral("ro.db")), false, true);
    EXPECT_FALSE(ro.Updatable());
    EXPECT_EQ(erroDe([&] { ro.Execute(QStringLiteral("DELETE FROM Produtos")); }), ErrSomenteLeitura);
    Recordset rs = ro.OpenRecordset(QStringLiteral("Produtos"));
    EXPECT_EQ(erroDe([&] { rs.AddNew(); }), ErrSomenteLeitura);
    QFile::setPermissions(arquivo(QStringLiteral("ro.db")), QFile::ReadOwner | QFile::WriteOwner);

    // Opening the same file again replaces the earlier handle and its recordsets.
    Database de_novo = motor->OpenDatabase(arquivo(QStringLiteral("ro.db")));
    EXPECT_FALSE(ro.IsValid());
    EXPECT_FALSE(rs.IsValid());
    EXPECT_TRUE(de_novo.Updatable());
    EXPECT_EQ(motor->Databases().size(), 1u);
    Recordset novo = de_novo.OpenRecordset(QStringLiteral("Produtos"));
    insereProduto(novo, 1, 1, QStringLiteral("ok"));
    EXPECT_EQ(novo.RecordCount(), 1);
}

TEST_P(MotorNasBases, OneTransactionSpansEveryDatabase)
{
    std::vector<Database> bases = quatro();
    auto posta = [&](int lote) {
        for (Database &db : bases)
            db.Execute(QStringLiteral("INSERT INTO Lanc (Lote, Texto) VALUES (%1, 'x')").arg(lote), dbFailOnError);
    };
    motor->BeginTrans();
    posta(1);
    motor->Rollback();
    for (Database &db : bases)
        EXPECT_EQ(linhas(db), 0);

    motor->BeginTrans();
    posta(2);
    motor->BeginTrans();        // nested: its rollback keeps the outer work
    posta(3);
    EXPECT_EQ(motor->TransactionLevel(), 2);
    motor->Rollback();
    motor->CommitTrans(dbForceOSFlush);
    for (Database &db : bases)
        EXPECT_EQ(linhas(db), 1);
    EXPECT_EQ(erroDe([&] { motor->CommitTrans(); }), ErrCommitSemBegin);
    EXPECT_EQ(erroDe([&] { motor->Rollback(); }), ErrCommitSemBegin);

    // A recordset's writes belong to the transaction too.
    motor->BeginTrans();
    Recordset rs = bases[3].OpenRecordset(QStringLiteral("Lanc"));
    rs.AddNew();
    rs.SetValue(QStringLiteral("Lote"), 4);
    rs.Update();
    motor->Rollback();
    EXPECT_EQ(linhas(bases[3]), 1);
}

TEST_P(MotorNasBases, AWriteLockedByAnotherProgramRaisesLocked)
{
    Database db = novoBanco();
    criaProdutos(db);
    Engine outro(arquivo(QStringLiteral("outro-workspace.db")));
    Database alheio = outro.OpenDatabase(banco(QStringLiteral("estoque.db")));
    outro.BeginTrans();
    alheio.Execute(QStringLiteral("INSERT INTO Produtos (Empresa, Codigo) VALUES (1, 1)"));
    // A file is locked whole; a server locks the row (here, the key) the other program wrote.
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("INSERT INTO Produtos (Empresa, Codigo) VALUES (1, 1)")); }), ErrBloqueado);
    outro.Rollback();
    db.Execute(QStringLiteral("INSERT INTO Produtos (Empresa, Codigo) VALUES (1, 1)"));
}

INSTANTIATE_TEST_SUITE_P(Armazens, MotorNasBases, faturon::teste::TodosArmazens, faturon::teste::nomeArmazem);

} // namespace
