// `faturon suite copy FROM TO` through the executable: a demo suite of files copied onto the test
// server and back keeps every row and automatic number and works as a suite; a target holding
// data is refused untouched; a failure mid-copy leaves the target as it was.

#include "faturon/dao/dao.h"
#include "faturon/demo/demo.h"

#include "processo_teste.h"
#include "tests/support/armazem_teste.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

#include <map>

namespace {

using namespace faturon::dao;

// Every table of a suite: its rows as sorted texts, and its fields.
using Conteudo = std::map<QString, QStringList>;

Conteudo conteudo(const QString &suite, const QString &workspace)
{
    Conteudo r;
    Engine motor(workspace);
    const QStringList bases = faturon::ArquivosSuiteDemo(suite);
    for (qsizetype b = 0; b < bases.size(); ++b) {
        Database db = motor.OpenDatabase(bases[b], false, true);
        for (const TableDef &t : db.TableDefs()) {
            const QString nome = QString::number(b) + u'.' + t.Name();
            QStringList campos;
            for (const Field &f : t.Fields())
                campos << QStringLiteral("%1:%2:%3:%4:%5").arg(f.Name()).arg(f.Type()).arg(f.Size()).arg(f.Attributes()).arg(f.ValidationRule());
            for (const Index &ix : t.Indexes())
                campos << QStringLiteral("index %1 %2").arg(ix.Name()).arg(ix.Primary());
            r[nome + QStringLiteral(" fields")] = campos;
            QStringList linhas;
            Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(t.Name()), dbOpenSnapshot);
            for (; !rs.Eof(); rs.MoveNext()) {
                QStringList l;
                for (const Field &f : rs.Fields())
                    l << (f.Value().isNull() ? QStringLiteral("<Null>") : f.Value().toString());
                linhas << l.join(u'|');
            }
            linhas.sort();
            r[nome] = linhas;
        }
        QStringList relacoes;
        for (const Relation &rel : db.Relations())
            relacoes << QStringLiteral("%1 %2 %3 %4").arg(rel.Name(), rel.Table(), rel.ForeignTable()).arg(rel.Attributes());
        r[QString::number(b) + QStringLiteral(" relations")] = relacoes;
    }
    motor.Close();
    return r;
}

class CopiaSuite : public LinhaComando {
protected:
    void SetUp() override
    {
        LinhaComando::SetUp();
        origem = casa.filePath(QStringLiteral("origem"));
        fazDemo(origem);
    }
    Resultado copia(const QString &de, const QString &para)
    {
        return executa({QStringLiteral("suite"), QStringLiteral("copy"), de, para});
    }
    // A suite on the test server no other test uses.
    QString servidor() const
    {
        const faturon::teste::NomesDeBancos nomes(faturon::teste::Armazem::Servidor, {});
        if (!nomes.valido())
            return {};
        return nomes(QStringLiteral("suite"));
    }
    QString workspace(const char *nome) const { return casa.filePath(QString::fromLatin1(nome) + QStringLiteral(".db")); }
    long maiorPedido(const QString &suite)
    {
        Engine motor(workspace("maior"));
        Database db = motor.OpenDatabase(faturon::ArquivosSuiteDemo(suite)[1], false, true);
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Max(Codigo) FROM Estoque"), dbOpenSnapshot);
        return rs.Value(0).toLong();
    }

    QString origem;
};

TEST_F(CopiaSuite, FilesToServerAndBackKeepEveryRowAndNumberAndWorkAsASuite)
{
    // Upgraded first: the copy takes the schema as the program leaves it.
    ASSERT_EQ(executa({QStringLiteral("--check")}, origem).status, 0);
    const QString uri = servidor();
    ASSERT_FALSE(uri.isEmpty());
    const Resultado ida = copia(origem, uri);
    ASSERT_EQ(ida.status, 0) << ida.erros.toStdString();
    const QString prefixo = uri.section(QStringLiteral("schema="), 1);
    EXPECT_TRUE(ida.saida.contains(QStringLiteral("[Estoque]\nBase de Dados=") + faturon::ArquivosSuiteDemo(uri)[1] + u'\n'))
        << ida.saida.toStdString();
    EXPECT_TRUE(ida.erros.contains(QStringLiteral("Estoque.Produtos: "))) << ida.erros.toStdString();

    const QString volta = casa.filePath(QStringLiteral("volta"));
    const Resultado r = copia(uri, volta);
    ASSERT_EQ(r.status, 0) << r.erros.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Base de Dados=") + QDir(volta).filePath(QStringLiteral("PagRec.mdb")))) << r.saida.toStdString();
    const Conteudo antes = conteudo(origem, workspace("a"));
    EXPECT_GT(antes.size(), 20u);
    EXPECT_EQ(conteudo(volta, workspace("b")), antes);
    EXPECT_EQ(QDir(volta).entryList(QDir::Files | QDir::Hidden).size(), 4) << QDir(volta).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();

    // Both copies pass the start-up checks, and a posting numbers on after the copied orders.
    const long maior = maiorPedido(origem);
    for (const QString &suite : {uri, volta}) {
        const QString programa = casa.filePath(suite == uri ? QStringLiteral("programa-servidor") : QStringLiteral("programa-volta"));
        ASSERT_TRUE(programaDaSuite(suite, programa));
        const Resultado verificacao = executa({QStringLiteral("--check")}, programa);
        ASSERT_EQ(verificacao.status, 0) << verificacao.saida.toStdString() << verificacao.erros.toStdString();
        const Resultado post = executa({QStringLiteral("order"), QStringLiteral("post"), QStringLiteral("-")}, programa,
                                       R"({"Documento": "9001", "CodCli": 1, "CodTransp": 1, "Condicao": 1,
                                           "Itens": [{"Produto": "001001", "Quantidade": 1}]})");
        ASSERT_EQ(post.status, 0) << post.erros.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(post.saida.toUtf8()).object()[QStringLiteral("Codigo")].toInteger(), maior + 1);
    }

    // The server's suite now holds data: a second copy onto it is refused and changes nothing.
    const Resultado denovo = copia(origem, uri);
    EXPECT_EQ(denovo.status, 1);
    EXPECT_TRUE(denovo.erros.contains(QStringLiteral("already holds")) && denovo.erros.contains(prefixo + QStringLiteral("_clientes (tables ")))
        << denovo.erros.toStdString();
    EXPECT_EQ(maiorPedido(uri), maior + 1);
}

TEST_F(CopiaSuite, RefusesATargetFolderHoldingADatabaseAndLeavesItAsItWas)
{
    const QString alvo = casa.filePath(QStringLiteral("alvo"));
    ASSERT_TRUE(QDir().mkpath(alvo));
    ASSERT_TRUE(QFile::copy(QDir(origem).filePath(QStringLiteral("Estoque.mdb")), QDir(alvo).filePath(QStringLiteral("Estoque.mdb"))));
    const QByteArray antes = [&] {
        QFile f(QDir(alvo).filePath(QStringLiteral("Estoque.mdb")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const Resultado r = copia(origem, alvo);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("already holds")) && r.erros.contains(QStringLiteral("Estoque.mdb"))) << r.erros.toStdString();
    EXPECT_TRUE(r.saida.isEmpty());
    EXPECT_EQ(QDir(alvo).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Estoque.mdb")});
    QFile f(QDir(alvo).filePath(QStringLiteral("Estoque.mdb")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
}

TEST_F(CopiaSuite, BadCommandLinesAndPasswordsAreRefused)
{
    struct Caso {
        QStringList args;
        int status;
        const char *mensagem;
    };
    const Caso casos[] = {
        {{QStringLiteral("suite"), QStringLiteral("copy"), origem}, 2, "usage: faturon suite copy FROM TO"},
        {{QStringLiteral("suite"), QStringLiteral("move"), origem, casa.filePath(QStringLiteral("x"))}, 2, "usage:"},
        {{QStringLiteral("suite"), QStringLiteral("copy"), origem, QStringLiteral("postgresql://caixa:segredo@localhost/suite")}, 1,
         "never holds a password"},
        {{QStringLiteral("suite"), QStringLiteral("copy"), origem, origem}, 1, "the same suite"},
        {{QStringLiteral("suite"), QStringLiteral("copy"), casa.filePath(QStringLiteral("nada")), casa.filePath(QStringLiteral("x"))}, 1,
         "holds no suite"},
    };
    for (const Caso &c : casos) {
        const Resultado r = executa(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.mensagem))) << r.erros.toStdString();
        EXPECT_FALSE(r.erros.contains(QStringLiteral("segredo")));
    }
    EXPECT_FALSE(QFileInfo::exists(casa.filePath(QStringLiteral("x"))));
    EXPECT_TRUE(executa({QStringLiteral("--help")}).saida.contains(QStringLiteral("faturon suite copy FROM TO")));
}

TEST_F(CopiaSuite, AFailureMidCopyLeavesTheTargetAsItWas)
{
    // The last database gets a table whose only row the copy cannot convert: everything before
    // it was written already.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(QDir(origem).filePath(QStringLiteral("Financeiro.mdb"))).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE Zebra (Quando DATETIME); INSERT INTO Zebra VALUES ('não é data')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    const QString uri = servidor();
    ASSERT_FALSE(uri.isEmpty());
    const QString vazia = casa.filePath(QStringLiteral("vazia"));
    ASSERT_TRUE(QDir().mkpath(vazia));
    for (const QString &alvo : {uri, vazia, casa.filePath(QStringLiteral("nova"))}) {
        const Resultado r = copia(origem, alvo);
        EXPECT_EQ(r.status, 1) << alvo.toStdString();
        EXPECT_TRUE(r.erros.contains(QStringLiteral("the target was left as it was"))) << r.erros.toStdString();
        EXPECT_TRUE(r.erros.contains(QStringLiteral("Financeiro.Historicos: "))) << r.erros.toStdString();
        EXPECT_TRUE(r.saida.isEmpty());
    }
    EXPECT_TRUE(QDir(vazia).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(QFileInfo::exists(casa.filePath(QStringLiteral("nova"))));
    Engine motor(workspace("servidor"));
    for (const QString &base : faturon::ArquivosSuiteDemo(uri)) {
        try {
            motor.OpenDatabase(base, false, true);
            ADD_FAILURE() << base.toStdString() << " was left on the server";
        } catch (const DaoError &e) {
            EXPECT_EQ(e.number(), ErrArquivoNaoEncontrado);
        }
    }
}

} // namespace
