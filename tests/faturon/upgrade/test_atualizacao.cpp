// The upgrade of the customer and stock databases: what it creates, that it is idempotent, that
// an interrupted or failed run is completed by the next one without losing data, and how it
// takes damaged seed files; on database files and on the test server alike.

#include "suite_antiga.h"
#include "tests/support/armazem_teste.h"

#include "faturon/upgrade/atualizacao.h"
#include "faturon/upgrade/esquema.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

using namespace faturon;
using namespace faturon::dao;
using namespace faturon::upgrade;
using faturon::testes::OpcoesEstoque;
using faturon::teste::Armazem;


// Lets GoogleTest print QString values as quoted text in failure messages. It sits in Qt's
// namespace so that argument-dependent lookup finds it for QString.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// A report that keeps every line and can simulate a failure part-way through a step. The line is
// recorded before the throw, so linhas ends with the line that failed. vez is decremented only on
// matching lines, so the throw happens exactly once, on the vez-th match.
struct RelatoTeste : Relato {
    QStringList linhas;
    QString falharEm;          // throws once when this line is written for the `vez`-th time
    int vez = 1;
    void linha(const QString &t) override
    {
        linhas << t;
        if (!falharEm.isEmpty() && t == falharEm && --vez == 0)
            throw rt::Error(255, QStringLiteral("interrompido"));
    }
};

// This line is written each time a relation is created. It occurs five times in LinhasPrimeiraVez,
// so tests that fail on it choose an occurrence through vez.
const QString LinhaRelacao = QStringLiteral("Estoque: Criando Relacionamento adicional.");

// Every line of a first upgrade of the suite's pre-upgrade stock database, in order.
const QStringList LinhasPrimeiraVez{
    QStringLiteral("Estoque: Criando campos adicionais em Estoque."),
    QStringLiteral("Estoque: Criando campos adicionais em Estados."),
    QStringLiteral("Estoque: Criando campos adicionais em Produtos."),
    QStringLiteral("Estoque: Criando campos adicionais em Produtos."),
    QStringLiteral("Estoque: Criando Tabela de Formas de Pagamento."),
    LinhaRelacao,
    QStringLiteral("Estoque: Criando Tabela de Dados de Notas Fiscais."),
    QStringLiteral("Estoque: Criando Tabela de Configuração de Notas Fiscais."),
    LinhaRelacao,
    QStringLiteral("Estoque: Adicionando novos campos na configuração da nota fiscal."),
    QStringLiteral("Estoque: Criando campos adicionais de alíquotas em Estoque."),
    QStringLiteral("Estoque: Criando campos adicionais de alíquotas em Estoque."),
    QStringLiteral("Estoque: Criando campos adicionais em Itens do Estoque."),
    QStringLiteral("Estoque: Criando campos adicionais de alíquotas em Itens do Estoque."),
    QStringLiteral("Estoque: Criando campo adicional em Estoque."),
    QStringLiteral("Estoque: Criando Tabela CFOP."),
    QStringLiteral("Estoque: Adicionando novos registro na tabela do CFOP."),
    QStringLiteral("Estoque: Criando Tabela de Dados Adicionais das Notas"),
    LinhaRelacao,
    LinhaRelacao,
    QStringLiteral("Estoque: Criando campo adicional em Estoque."),
    QStringLiteral("Estoque: Criando Tabela de Itens de Serviços."),
    LinhaRelacao,
};

// The first line where two dumps differ ("" when equal), to keep failures readable.
QString diferenca(const QString &a, const QString &b)
{
    // Compares the dumps up to the longer one. QStringList::value returns an empty string past the
    // end, so a missing line shows as empty on one side.
    const QStringList la = a.split(u'\n'), lb = b.split(u'\n');
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i)
        if (la.value(i) != lb.value(i))
            return QStringLiteral("line %1:\n  got      %2\n  expected %3").arg(i + 1).arg(la.value(i), lb.value(i));
    return {};
}

// Returns the number of non-blank lines, or -1 when the file cannot be opened. porRegistro takes
// no part in the count.
int contaRegistros(const QString &arquivo, int porRegistro)
{
    // The shipped files hold one record per line.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    int n = 0;
    while (!f.atEnd())
        if (!f.readLine().trimmed().isEmpty())
            ++n;
    Q_UNUSED(porRegistro);
    return n;
}

// Each test gets a fresh temporary directory. It holds the program folder pasta, where seed files
// are copied, the database names from NomesDeBancos for the chosen store, and the Engine's
// workspace file.
class Atualizacao : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pasta = dir.path() + QStringLiteral("/programa/");
        QDir().mkpath(pasta);
        nomes = std::make_unique<faturon::teste::NomesDeBancos>(armazem(), dir.path());
        ASSERT_TRUE(nomes->valido());
        motor = std::make_unique<Engine>(dir.filePath(QStringLiteral("workspace.db")));
    }
    // The plain fixture works on database files. Interrompida overrides this to take the store
    // from its test parameter.
    virtual Armazem armazem() const { return Armazem::Arquivos; }

    // A database of this test: a file, or a schema on the test server.
    QString banco(const QString &nome) const { return (*nomes)(nome); }
    QString arquivoEstoque() const { return banco(QStringLiteral("Estoque.mdb")); }

    // Creates the database under the store's name for nome and fills it as the suite's pre-upgrade
    // stock database. Tests that need several databases in one test pass different names.
    Database criaEstoque(const OpcoesEstoque &o = {}, const QString &nome = QStringLiteral("Estoque.mdb"))
    {
        Database db = motor->CreateDatabase(banco(nome));
        testes::CriaEstoqueAntigo(db, o);
        return db;
    }

    // Copies a seed file into the program folder, from the shipped data directory unless origem is
    // given. Any earlier copy is removed first because QFile::copy does not overwrite an existing
    // file.
    void copiaEnviado(const char *nome, const QString &origem = {})
    {
        const QString de = origem.isEmpty() ? QStringLiteral(SHIPPED_DATA_DIR "/") + QString::fromLatin1(nome) : origem;
        QFile::remove(pasta + QString::fromLatin1(nome));
        ASSERT_TRUE(QFile::copy(de, pasta + QString::fromLatin1(nome))) << de.toStdString();
    }
    void copiaEnviados()
    {
        copiaEnviado("NFConfig.txt");
        copiaEnviado("CFOP.txt");
    }

    // Passes the company, the program folder and ultimoPasso to AtualizaEstoque. 0 is used for a
    // full run; the interruption test passes its step number and still expects the run to succeed.
    bool atualiza(Database &db, RelatoTeste &r, int empresa = 1, int ultimoPasso = 0)
    {
        return AtualizaEstoque(*motor, db, {empresa, pasta, ultimoPasso}, r);
    }
    // Runs the upgrade and expects success, printing every report line if it fails. It returns the
    // lines so tests can compare them.
    QStringList atualiza(Database &db, int empresa = 1)
    {
        RelatoTeste r;
        EXPECT_TRUE(atualiza(db, r, empresa)) << r.linhas.join(u'\n').toStdString();
        return r.linhas;
    }

    // Returns the first column of the first row, or a Null variant when the query returns no rows.
    static rt::Variant valor(Database &db, const QString &sql)
    {
        Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot);
        return rs.Eof() ? rt::Variant() : rs.Value(0);
    }
    // Returns the row count as the table definition reports it.
    static long conta(Database &db, const QString &tabela) { return db.TableDefs()[tabela].RecordCount(); }

    QTemporaryDir dir;
    QString pasta;
    std::unique_ptr<faturon::teste::NomesDeBancos> nomes;
    std::unique_ptr<Engine> motor;
};

// Runs each test once for each store, as instantiated at the end of the file.
class Atualizacoes : public faturon::teste::NasDuasBases<Atualizacao> {};

// The schema the upgrade guarantees in the stock database, column by column.
struct ColunaEsperada {
    const char *tabela, *coluna;
    int tipo, tamanho;
    const char *padrao;
};

const ColunaEsperada ColunasEstoque[] = {
    {"Estoque", "CodTransp", dbLong, 4, ""}, {"Estoque", "CodCli", dbLong, 4, ""},
    {"Estoque", "AliquotaICMS", dbDouble, 8, "0"}, {"Estoque", "AliquotaIPI", dbDouble, 8, "0"},
    {"Estoque", "AliquotaISS", dbDouble, 8, "0"}, {"Estoque", "AliquotaIRRF", dbDouble, 8, "0"},
    {"Estoque", "AliquotaCSLL", dbDouble, 8, "0"}, {"Estoque", "AliquotaPIS", dbDouble, 8, "0"},
    {"Estoque", "AliquotaCOFINS", dbDouble, 8, "0"}, {"Estoque", "CFOP", dbText, 5, ""},
    {"Estoque", "NumeroNota", dbText, 10, ""}, {"Estoque", "Observacao", dbMemo, 0, ""},
    {"Estados", "ICMS", dbDouble, 8, ""}, {"Estados", "ICMS_IE", dbDouble, 8, ""},
    {"Produtos", "SituacaoTrib", dbText, 3, ""}, {"Produtos", "AliquotaICMS", dbDouble, 8, "0"},
    {"Produtos", "AliquotaIPI", dbDouble, 8, "0"}, {"Produtos", "AliquotaISS", dbDouble, 8, "0"},
    {"Produtos", "ValorServico", dbCurrency, 8, "0"}, {"Produtos", "ReducaoICMS", dbDouble, 8, "0"},
    {"Condicoes", "Codigo", dbInteger, 2, ""}, {"Condicoes", "Descricao", dbText, 30, ""},
    {"Condicoes", "TextoCupom", dbText, 20, ""}, {"Condicoes", "Tipo", dbText, 1, ""},
    {"Condicoes", "Valor", dbDouble, 8, ""}, {"Condicoes", "TipoValor", dbText, 1, ""},
    {"ItensCondicao", "Condicao", dbInteger, 2, ""}, {"ItensCondicao", "Item", dbByte, 1, ""},
    {"ItensCondicao", "Dias", dbInteger, 2, ""},
    {"NFDados", "Codigo", dbLong, 4, ""}, {"NFDados", "Empresa", dbLong, 4, ""},
    {"NFDados", "Descricao", dbText, 50, ""}, {"NFDados", "NumeroItens", dbInteger, 2, ""},
    {"NFDados", "AliquotaICMS", dbDouble, 8, "0"}, {"NFDados", "AliquotaIPI", dbDouble, 8, "0"},
    {"NFDados", "AliquotaISS", dbDouble, 8, "0"}, {"NFDados", "AliquotaIRRF", dbDouble, 8, "0"},
    {"NFDados", "AliquotaCSLL", dbDouble, 8, "0"}, {"NFDados", "AliquotaPIS", dbDouble, 8, "0"},
    {"NFDados", "AliquotaCOFINS", dbDouble, 8, "0"},
    {"NFConfig", "Nota", dbLong, 4, ""}, {"NFConfig", "Codigo", dbInteger, 2, ""},
    {"NFConfig", "Numero", dbInteger, 2, ""}, {"NFConfig", "Descricao", dbText, 50, ""},
    {"NFConfig", "Linha", dbDouble, 8, "0"}, {"NFConfig", "Coluna", dbDouble, 8, "0"},
    {"NFConfig", "Largura", dbDouble, 8, "20"}, {"NFConfig", "Altura", dbDouble, 8, "5"},
    {"NFConfig", "NomeFonte", dbText, 50, ""}, {"NFConfig", "TamanhoFonte", dbDouble, 8, "10"},
    {"NFConfig", "Visivel", dbBoolean, 1, ""}, {"NFConfig", "Alinhamento", dbByte, 1, "0"},
    {"NFConfig", "Texto", dbText, 255, ""},
    {"ItensEstoque", "UnitServ", dbCurrency, 8, ""}, {"ItensEstoque", "AliquotaICMS", dbDouble, 8, "0"},
    {"ItensEstoque", "AliquotaIPI", dbDouble, 8, "0"}, {"ItensEstoque", "AliquotaISS", dbDouble, 8, "0"},
    {"CFOP", "Codigo", dbText, 5, ""}, {"CFOP", "DescNatureza", dbText, 255, ""}, {"CFOP", "Descricao", dbText, 255, ""},
    {"NotasEstoque", "Estoque", dbLong, 4, ""}, {"NotasEstoque", "Nota", dbLong, 4, ""},
    {"NotasEstoque", "CodigoNF", dbInteger, 2, ""}, {"NotasEstoque", "Empresa", dbLong, 4, ""},
    {"NotasEstoque", "Valor", dbText, 255, ""},
    {"ItensServicos", "Estoque", dbLong, 4, ""}, {"ItensServicos", "Item", dbLong, 4, ""},
    {"ItensServicos", "Empresa", dbLong, 4, ""}, {"ItensServicos", "Tipo", dbText, 1, ""},
    {"ItensServicos", "Quantidade", dbDouble, 8, "0"}, {"ItensServicos", "Descricao", dbText, 150, ""},
    {"ItensServicos", "Unitario", dbCurrency, 8, "0"}, {"ItensServicos", "Total", dbCurrency, 8, "0"},
    {"ItensServicos", "AliquotaISS", dbDouble, 8, "0"},
};

struct ChaveEsperada {
    const char *tabela, *campos;
};
// The new tables' primary keys, with their fields in key order.
const ChaveEsperada ChavesNovas[] = {
    {"Condicoes", "Codigo"}, {"ItensCondicao", "Condicao,Item"}, {"NFDados", "Codigo"}, {"NFConfig", "Nota,Codigo"},
    {"CFOP", "Codigo"}, {"NotasEstoque", "Estoque,Nota,CodigoNF"}, {"ItensServicos", "Estoque,Item"},
};

struct RelacaoEsperada {
    const char *nome, *tabela, *estrangeira, *campos;
};
// Relations by name, each with its field=foreign-field pairs in order.
const RelacaoEsperada Relacoes[] = {
    {"CondicoesItensCondicao", "Condicoes", "ItensCondicao", "Codigo=Condicao"},
    {"NFDadosNFConfig", "NFDados", "NFConfig", "Codigo=Nota"},
    {"EstoqueNotasEstoque", "Estoque", "NotasEstoque", "Codigo=Estoque"},
    {"NFConfigNotasEstoque", "NFConfig", "NotasEstoque", "Nota=Nota,Codigo=CodigoNF"},
    {"EstoqueItensServicos", "Estoque", "ItensServicos", "Codigo=Estoque"},
};

// Checks the type, size and default of each listed column. A missing column stops this function
// through ASSERT, so the later checks are skipped. It then checks the ItensServicos attributes,
// each new primary key and its field order, and that each relation cascades both updates and
// deletes. It checks only what it lists, so extra columns or tables pass.
void confereEsquema(const Database &db)
{
    for (const ColunaEsperada &c : ColunasEstoque) {
        SCOPED_TRACE(std::string(c.tabela) + "." + c.coluna);
        const TableDef td = db.TableDefs()[QString::fromLatin1(c.tabela)];
        ASSERT_TRUE(td.Fields().Contains(QString::fromLatin1(c.coluna)));
        const Field f = td.Fields()[QString::fromLatin1(c.coluna)];
        EXPECT_EQ(f.Type(), c.tipo);
        // Memo sizes are not compared.
        if (c.tipo != dbMemo) {
            EXPECT_EQ(f.Size(), c.tamanho);
        }
        EXPECT_EQ(f.DefaultValue(), QString::fromLatin1(c.padrao));
    }
    EXPECT_EQ(db.TableDefs()[QStringLiteral("ItensServicos")].Fields()[QStringLiteral("Item")].Attributes() & dbAutoIncrField,
              dbAutoIncrField);
    EXPECT_TRUE(db.TableDefs()[QStringLiteral("ItensServicos")].Fields()[QStringLiteral("Descricao")].AllowZeroLength());
    for (const ChaveEsperada &k : ChavesNovas) {
        SCOPED_TRACE(k.tabela);
        const Index ix = db.TableDefs()[QString::fromLatin1(k.tabela)].Indexes()[QStringLiteral("PrimaryKey")];
        EXPECT_TRUE(ix.Primary());
        EXPECT_TRUE(ix.Unique());
        QStringList campos;
        for (const Field &f : ix.Fields())
            campos << f.Name();
        EXPECT_EQ(campos.join(u','), QString::fromLatin1(k.campos));
    }
    for (const RelacaoEsperada &e : Relacoes) {
        SCOPED_TRACE(e.nome);
        const Relation r = db.Relations()[QString::fromLatin1(e.nome)];
        EXPECT_EQ(r.Table(), QString::fromLatin1(e.tabela));
        EXPECT_EQ(r.ForeignTable(), QString::fromLatin1(e.estrangeira));
        EXPECT_EQ(r.Attributes(), dbRelationUpdateCascade | dbRelationDeleteCascade);
        QStringList campos;
        for (const Field &f : r.Fields())
            campos << f.Name() + u'=' + f.ForeignName();
        EXPECT_EQ(campos.join(u','), QString::fromLatin1(e.campos));
    }
}

} // namespace

// The customer upgrade adds IM as text 20 to Empresas and leaves all three rows Null. A second run
// reports nothing and leaves the schema identical. With Empresas deleted, the run fails with a
// single line carrying error 3265.
TEST_P(Atualizacoes, ClientesGanhaIMUmaVez)
{
    Database db = motor->CreateDatabase(banco(QStringLiteral("Clientes.mdb")));
    testes::CriaClientesAntigo(db);
    RelatoTeste r;
    EXPECT_TRUE(AtualizaClientes(*motor, db, r));
    EXPECT_EQ(r.linhas, QStringList{QStringLiteral("Clientes: Criando campos adicionais em Empresas.")});
    const Field im = db.TableDefs()[QStringLiteral("Empresas")].Fields()[QStringLiteral("IM")];
    EXPECT_EQ(im.Type(), dbText);
    EXPECT_EQ(im.Size(), 20);
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Count(*) FROM Empresas WHERE IM Is Null")).toLong(), 3);

    const QString esquema = testes::DumpEsquema(db);
    RelatoTeste segunda;
    EXPECT_TRUE(AtualizaClientes(*motor, db, segunda));
    EXPECT_TRUE(segunda.linhas.isEmpty());
    EXPECT_EQ(diferenca(testes::DumpEsquema(db), esquema), QString());

    db.TableDefs().Delete(QStringLiteral("Empresas"));
    RelatoTeste semTabela;
    EXPECT_FALSE(AtualizaClientes(*motor, db, semTabela));
    ASSERT_EQ(semTabela.linhas.size(), 1);
    EXPECT_TRUE(semTabela.linhas[0].startsWith(QStringLiteral("Não foi possível atualizar o Sistema Clientes. Err=3265-")));
}

// First upgrade of the default database with both seed files present. It is followed by a second
// run that must report nothing and change neither the schema nor the data.
TEST_P(Atualizacoes, EstoqueDaSuiteGanhaTudoEUmaSegundaVezNadaMuda)
{
    copiaEnviados();
    Database db = criaEstoque();
    EXPECT_EQ(atualiza(db), LinhasPrimeiraVez);
    confereEsquema(db);

    // Seed rows.
    {
        Recordset c = db.OpenRecordset(QStringLiteral("SELECT * FROM Condicoes"), dbOpenSnapshot);
        ASSERT_FALSE(c.Eof());
        EXPECT_EQ(c.Value(QStringLiteral("Codigo")).toLong(), 1);
        EXPECT_EQ(c.Value(QStringLiteral("Descricao")).toString(), QStringLiteral("A Vista"));
        EXPECT_EQ(c.Value(QStringLiteral("TextoCupom")).toString(), QStringLiteral("Dinheiro"));
        EXPECT_EQ(c.Value(QStringLiteral("Tipo")).toString(), QStringLiteral("D"));
        EXPECT_EQ(c.Value(QStringLiteral("Valor")).toDouble(), 0);
        EXPECT_EQ(c.Value(QStringLiteral("TipoValor")).toString(), QStringLiteral("P"));
        c.MoveNext();
        EXPECT_TRUE(c.Eof());
    }
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Dias FROM ItensCondicao WHERE Condicao=1 AND Item=1")).toLong(), 0);
    EXPECT_EQ(conta(db, QStringLiteral("ItensCondicao")), 1);
    Recordset nf = db.OpenRecordset(QStringLiteral("SELECT * FROM NFDados"), dbOpenSnapshot);
    ASSERT_FALSE(nf.Eof());
    EXPECT_EQ(nf.Value(QStringLiteral("Codigo")).toLong(), 1);
    EXPECT_EQ(nf.Value(QStringLiteral("Empresa")).toLong(), 1);
    EXPECT_EQ(nf.Value(QStringLiteral("Descricao")).toString(), QStringLiteral("Nota Fiscal Empresa 1"));
    EXPECT_EQ(nf.Value(QStringLiteral("NumeroItens")).toLong(), 12);
    EXPECT_EQ(nf.Value(QStringLiteral("AliquotaICMS")).toDouble(), 18);
    EXPECT_EQ(nf.Value(QStringLiteral("AliquotaIRRF")).toDouble(), 1.5);
    EXPECT_EQ(nf.Value(QStringLiteral("AliquotaCOFINS")).toDouble(), 3);
    nf.Close();
    // NFConfig gets one row per record of the shipped layout file, all for company 1 and all in
    // the shipped font.
    const int registrosLayout = contaRegistros(QStringLiteral(SHIPPED_DATA_DIR "/NFConfig.txt"), 11);
    EXPECT_EQ(conta(db, QStringLiteral("NFConfig")), registrosLayout);
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Count(*) FROM NFConfig WHERE Nota=1 AND NomeFonte='Times New Roman'")).toLong(),
              registrosLayout);
    EXPECT_EQ(conta(db, QStringLiteral("CFOP")), contaRegistros(QStringLiteral(SHIPPED_DATA_DIR "/CFOP.txt"), 3));
    // CFOP.txt is deleted after its import, while NFConfig.txt is kept for seeding later
    // companies.
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("CFOP.txt")));
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("NFConfig.txt")));

    // Data fixes: state rates, product defaults, the company's rates on old orders and their lines,
    // line kinds aligned with their orders.
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Count(*) FROM Estados WHERE ICMS=18 AND ICMS_IE=12")).toLong(), 3);
    // Products without the older situation columns all get SituacaoTrib 00 and zeroed rates.
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Count(*) FROM Produtos WHERE SituacaoTrib='00' AND AliquotaICMS=0 AND AliquotaISS=0 "
                                       "AND AliquotaIPI=0 AND ValorServico=0 AND ReducaoICMS=0")).toLong(), 3);
    // Both orders take company 1's seeded NFDados rates: ICMS 18, IPI and ISS 0, and the federal
    // 1.5, 1, 0.65 and 3.
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Count(*) FROM Estoque WHERE AliquotaICMS=18 AND AliquotaIPI=0 AND AliquotaISS=0 "
                                       "AND AliquotaIRRF=1.5 AND AliquotaCSLL=1 AND AliquotaPIS=0.65 AND AliquotaCOFINS=3")).toLong(), 2);
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Count(*) FROM ItensEstoque WHERE AliquotaICMS=18 AND AliquotaIPI=0 AND AliquotaISS=0 "
                                       "AND UnitServ=0")).toLong(), 3);
    // Order 2 is of kind O, so its line stored as S becomes O.
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Tipo FROM ItensEstoque WHERE Estoque=2")).toString(), QStringLiteral("O"));

    const QString esquema = testes::DumpEsquema(db), dados = testes::DumpDados(db);
    // Importing the same codes again must count as no change: no report line, identical data, and
    // the file deleted again.
    copiaEnviado("CFOP.txt");   // a second copy of the same codes adds nothing
    EXPECT_TRUE(atualiza(db).isEmpty());
    EXPECT_EQ(diferenca(testes::DumpEsquema(db), esquema), QString());
    EXPECT_EQ(diferenca(testes::DumpDados(db), dados), QString());
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("CFOP.txt")));
}

// The older situation decides which new rate takes Aliquota. T (code 10, 18) goes to ICMS, I (code
// 12, 5) goes to ISS, and N (code 11) goes to neither. Every product ends with SituacaoTrib 00.
TEST_P(Atualizacoes, EstoqueAntigoComAliquotaUnica)
{
    Database db = criaEstoque({.situacaoAntiga = true});
    atualiza(db);
    confereEsquema(db);
    struct Caso { int codigo; double icms, iss; };
    for (const Caso c : {Caso{10, 18, 0}, {11, 0, 0}, {12, 0, 5}}) {
        SCOPED_TRACE(c.codigo);
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos WHERE Codigo=%1").arg(c.codigo), dbOpenSnapshot);
        EXPECT_EQ(rs.Value(QStringLiteral("AliquotaICMS")).toDouble(), c.icms);
        EXPECT_EQ(rs.Value(QStringLiteral("AliquotaISS")).toDouble(), c.iss);
        EXPECT_EQ(rs.Value(QStringLiteral("SituacaoTrib")).toString(), QStringLiteral("00"));
    }
}

// With the older note tables and a 2-wide SituacaoTrib, the upgrade adds the missing columns
// instead of creating the tables. It widens the column and keeps company 1's row and layout
// record.
TEST_P(Atualizacoes, EstoqueAntigoComNotasESituacaoEstreita)
{
    copiaEnviados();
    Database db = criaEstoque({.larguraSituacaoTrib = 2, .notasAntigas = true});
    const QStringList linhas = atualiza(db);
    confereEsquema(db);
    EXPECT_TRUE(linhas.contains(QStringLiteral("Estoque: Criando Campos Adicionais de Configuração de Notas Fiscais.")));
    EXPECT_FALSE(linhas.contains(QStringLiteral("Estoque: Criando Tabela de Dados de Notas Fiscais.")));
    EXPECT_EQ(linhas.count(QStringLiteral("Estoque: Criando campos adicionais em Produtos.")), 2);

    // The widened column keeps every value, in its place among the columns.
    const TableDef produtos = db.TableDefs()[QStringLiteral("Produtos")];
    // The temporary column used for widening must be gone once the copy is finished.
    EXPECT_FALSE(produtos.Fields().Contains(QStringLiteral("SituacaoTrib_tmp")));
    EXPECT_EQ(valor(db, QStringLiteral("SELECT SituacaoTrib FROM Produtos WHERE Codigo=11")).toString(), QStringLiteral("20"));
    EXPECT_EQ(valor(db, QStringLiteral("SELECT SituacaoTrib FROM Produtos WHERE Codigo=12")).toString(), QStringLiteral("41"));

    // The company's own rates stay and reach the old orders; the federal rates are filled in.
    Recordset nf = db.OpenRecordset(QStringLiteral("SELECT * FROM NFDados WHERE Codigo=1"), dbOpenSnapshot);
    EXPECT_EQ(nf.Value(QStringLiteral("NumeroItens")).toLong(), 15);
    EXPECT_EQ(nf.Value(QStringLiteral("AliquotaICMS")).toDouble(), 17);
    EXPECT_EQ(nf.Value(QStringLiteral("AliquotaPIS")).toDouble(), 0.65);
    nf.Close();
    // The old orders take the company's own 17/10/2 instead of the seeded 18/0/0, plus the federal
    // 1.5.
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Count(*) FROM Estoque WHERE AliquotaICMS=17 AND AliquotaIPI=10 AND AliquotaISS=2 "
                                       "AND AliquotaIRRF=1.5")).toLong(), 2);
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Count(*) FROM ItensEstoque WHERE AliquotaICMS=17 AND AliquotaIPI=10 AND AliquotaISS=2")).toLong(), 3);

    // The user's layout record is kept; the others come from the file.
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Descricao FROM NFConfig WHERE Nota=1 AND Codigo=7")).toString(),
              QStringLiteral("Nome do destinatário (ajustado)"));
    // The count equals the file's records. The kept user record therefore takes the place of the
    // file record with the same key (Nota 1, Codigo 7) instead of adding a row.
    EXPECT_EQ(conta(db, QStringLiteral("NFConfig")), contaRegistros(QStringLiteral(SHIPPED_DATA_DIR "/NFConfig.txt"), 11));

    const QString esquema = testes::DumpEsquema(db), dados = testes::DumpDados(db);
    EXPECT_TRUE(atualiza(db).isEmpty());
    EXPECT_EQ(diferenca(testes::DumpEsquema(db), esquema), QString());
    EXPECT_EQ(diferenca(testes::DumpDados(db), dados), QString());
}

// On each store (the first parameter), against a reference result: the pre-upgrade database
// upgraded in one run on the same store.
class Interrompida : public Atualizacao, public ::testing::WithParamInterface<std::tuple<Armazem, int>> {
protected:
    // The store comes from the first element of the tuple parameter.
    Armazem armazem() const override { return std::get<0>(GetParam()); }
    int passo() const { return std::get<1>(GetParam()); }
    // Computes the reference dumps once per store and caches them in a function-local static map.
    // The map is shared by every test of this fixture and of ProcessoMorre, so later cases reuse
    // the first result.
    const std::pair<QString, QString> &referencia() const
    {
        static std::map<Armazem, std::pair<QString, QString>> r;
        if (!r.count(armazem()))
            r[armazem()] = calculaReferencia(armazem());
        return r[armazem()];
    }
    // Builds the reference in its own temporary directory with its own engine, away from the
    // fixture's databases. It uses the default pre-upgrade database, both seed files and company
    // 1, runs all steps in one pass, and reports nothing.
    static std::pair<QString, QString> calculaReferencia(Armazem a)
    {
        QTemporaryDir outro;
        const faturon::teste::NomesDeBancos nomesOutro(a, outro.path());
        Engine m(outro.filePath(QStringLiteral("ws.db")));
        Database db = m.CreateDatabase(nomesOutro(QStringLiteral("Estoque.mdb")));
        testes::CriaEstoqueAntigo(db);
        QDir().mkpath(outro.path() + QStringLiteral("/p"));
        QFile::copy(QStringLiteral(SHIPPED_DATA_DIR "/NFConfig.txt"), outro.path() + QStringLiteral("/p/NFConfig.txt"));
        QFile::copy(QStringLiteral(SHIPPED_DATA_DIR "/CFOP.txt"), outro.path() + QStringLiteral("/p/CFOP.txt"));
        RelatoMudo r;
        EXPECT_TRUE(AtualizaEstoque(m, db, {1, outro.path() + QStringLiteral("/p/"), 0}, r));
        return {testes::DumpEsquema(db), testes::DumpDados(db)};
    }
};

// Runs up to step passo(), then runs the full upgrade. The result must equal the single-run
// reference, with CFOP.txt gone.
TEST_P(Interrompida, PelaMetadeEhCompletadaNaProximaVez)
{
    const auto [esquema, dados] = referencia();
    copiaEnviados();
    Database db = criaEstoque();
    RelatoTeste r;
    EXPECT_TRUE(atualiza(db, r, 1, passo()));
    atualiza(db);
    EXPECT_EQ(diferenca(testes::DumpEsquema(db), esquema), QString());
    EXPECT_EQ(diferenca(testes::DumpDados(db), dados), QString());
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("CFOP.txt")));
}

// Reuses nomeArmazem for the store part and appends the second parameter, so each name is unique
// per store and value.
std::string nomeCaso(const ::testing::TestParamInfo<std::tuple<Armazem, int>> &info)
{
    return faturon::teste::nomeArmazem({std::get<0>(info.param), info.index}) + "_" + std::to_string(std::get<1>(info.param));
}

// Steps 1 to PassosEstoque - 1 on every store, since Range excludes its end.
INSTANTIATE_TEST_SUITE_P(Passos, Interrompida,
                         ::testing::Combine(faturon::teste::TodosArmazens, ::testing::Range(1, PassosEstoque)), nomeCaso);

class ProcessoMorre : public Interrompida {};

// The process dies in the middle of a step (at the n-th line, 0-based, of LinhasPrimeiraVez, some
// with part of the step's changes made): the store rolls the step back and the next start
// completes the upgrade.
TEST_P(ProcessoMorre, NoMeioDeUmPassoEOProximoInicioCompleta)
{
    // Here the second parameter is a report-line index rather than a step. Indexes past the
    // first-upgrade lines are skipped.
    const int linhaFatal = passo();
    if (linhaFatal >= LinhasPrimeiraVez.size())
        GTEST_SKIP() << "only " << LinhasPrimeiraVez.size() << " lines";
    const auto [esquema, dados] = referencia();
    copiaEnviados();
    {
        Database db = criaEstoque();
    }
    motor.reset();
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // The child's report ends the process with status 0 on line linhaFatal + 1; for example,
        // linhaFatal 0 ends on the first line. _exit runs no destructors, so nothing is closed or
        // committed on the way out.
        struct Morre : Relato {
            int resta;
            void linha(const QString &) override { if (--resta < 0) _exit(0); }
        } morre;
        morre.resta = linhaFatal;
        // A forked child starts from its parent's random state; two real processes never do,
        // so move away from the numbers the parent will draw for its own schema names.
        QRandomGenerator::global()->discard(100000);
        Engine m(dir.filePath(QStringLiteral("workspace.db")));
        Database db = m.OpenDatabase(arquivoEstoque());
        AtualizaEstoque(m, db, {1, pasta, 0}, morre);
        _exit(3);   // never reached: the line kills the process first
    }
    int status = 0;
    waitpid(filho, &status, 0);
    // Status 0 shows the child ended in the report line, not by returning 3 after the run or by a
    // crash.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // A fresh engine in the parent reopens the database, whose unfinished step the store must roll
    // back. It then runs the upgrade to completion and compares the result with the reference.
    motor = std::make_unique<Engine>(dir.filePath(QStringLiteral("workspace.db")));
    Database db = motor->OpenDatabase(arquivoEstoque());
    atualiza(db);
    EXPECT_EQ(diferenca(testes::DumpEsquema(db), esquema), QString());
    EXPECT_EQ(diferenca(testes::DumpDados(db), dados), QString());
}

// 0 and 4: before any change of a step; 9 and 16: at the first row of an import; 11, 13, 18,
// 19: after columns, a data fix, a table or a relation of the same step were made.
INSTANTIATE_TEST_SUITE_P(Linhas, ProcessoMorre,
                         ::testing::Combine(faturon::teste::TodosArmazens, ::testing::Values(0, 4, 9, 11, 13, 16, 18, 19, 22)),
                         nomeCaso);

// Covers a widening stopped at three points. In the first, only the copy remains and the original
// was deleted. In the second, a copy is partly made next to the 2-wide original. In the third, a
// stale copy sits next to an original already 3 wide. Each run must leave a single 3-wide
// SituacaoTrib holding 00, 20 and 41 in code order, with the stray 'zz' gone.
TEST_P(Atualizacoes, AlargamentoInterrompidoEhTerminado)
{
    struct Caso {
        const char *nome;
        int largura;              // of the original column before the interruption
        bool originalApagado;     // the copy was made and the original deleted
    };
    int n = 0;
    for (const Caso c : {Caso{"só a cópia ficou", 2, true}, {"cópia pela metade", 2, false}, {"cópia velha", 3, false}}) {
        SCOPED_TRACE(c.nome);
        // Each case uses its own database name, since the previous database is only closed, not
        // deleted.
        Database db = criaEstoque({.larguraSituacaoTrib = c.largura}, QStringLiteral("Estoque%1.mdb").arg(++n));
        TableDef produtos = db.TableDefs()[QStringLiteral("Produtos")];
        produtos.Fields().Append(produtos.CreateField(QStringLiteral("SituacaoTrib_tmp"), dbText, 3));
        if (c.originalApagado) {
            db.Execute(QStringLiteral("UPDATE Produtos SET SituacaoTrib_tmp=SituacaoTrib"), dbFailOnError);
            produtos.Fields().Delete(QStringLiteral("SituacaoTrib"));
        } else {
            db.Execute(QStringLiteral("UPDATE Produtos SET SituacaoTrib_tmp='zz' WHERE Codigo=10"), dbFailOnError);
        }
        atualiza(db);
        produtos = db.TableDefs()[QStringLiteral("Produtos")];
        EXPECT_FALSE(produtos.Fields().Contains(QStringLiteral("SituacaoTrib_tmp")));
        EXPECT_EQ(produtos.Fields()[QStringLiteral("SituacaoTrib")].Size(), 3);
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT SituacaoTrib FROM Produtos ORDER BY Codigo"), dbOpenSnapshot);
        QStringList v;
        for (; !rs.Eof(); rs.MoveNext())
            v << rs.Value(0).toString();
        rs.Close();
        EXPECT_EQ(v.join(u','), QStringLiteral("00,20,41"));
        db.Close();
    }
}

// With Estados gone, its step fails with error 3265 and the run stops there. The Estoque columns
// from the earlier step are in place, and Condicoes from a later step is not. Recreating Estados
// lets the next run finish the whole schema.
TEST_P(Atualizacoes, FalhaNaoEhEsquecidaPeloPassoSeguinte)
{
    Database db = criaEstoque();
    db.TableDefs().Delete(QStringLiteral("Estados"));
    RelatoTeste r;
    EXPECT_FALSE(atualiza(db, r));
    ASSERT_FALSE(r.linhas.isEmpty());
    EXPECT_TRUE(r.linhas.last().startsWith(QStringLiteral("Não foi possível atualizar o Sistema Estoque. Err=3265-")))
        << r.linhas.last().toStdString();
    // It stopped there: nothing of the later steps.
    EXPECT_TRUE(ExisteCampo(db, QStringLiteral("Estoque"), QStringLiteral("CodTransp")));
    EXPECT_FALSE(ExisteTabela(db, QStringLiteral("Condicoes")));

    upgrade::CriaTabela(db, {"Estados", {{"Sigla", dbText, 2}, {"Estado", dbText, 30}}, {"Sigla"}});
    atualiza(db);
    confereEsquema(db);
}

TEST_P(Atualizacoes, PassoQueFalhaNoMeioNaoDeixaNadaDeSi)
{
    copiaEnviados();
    Database db = criaEstoque();
    RelatoTeste r;
    r.falharEm = LinhaRelacao;   // the relation after NotasEstoque was created in the same step
    // The fourth relation line is the second one written after NotasEstoque is created. Throwing
    // there must undo that whole step, the table and the first relation included, while CFOP from
    // an earlier step stays.
    r.vez = 4;
    EXPECT_FALSE(atualiza(db, r));
    EXPECT_TRUE(r.linhas.last().startsWith(QStringLiteral("Não foi possível atualizar o Sistema Estoque. Err=255-interrompido")));
    EXPECT_FALSE(ExisteTabela(db, QStringLiteral("NotasEstoque")));
    EXPECT_TRUE(ExisteTabela(db, QStringLiteral("CFOP")));
    atualiza(db);
    confereEsquema(db);
}

// A validation rule rejecting '20' makes the copy into the wider column fail at product 11. The
// 2-wide original must keep its values, and the temporary column must be gone.
TEST_P(Atualizacoes, CopiaQueFalhaNaoApagaAColunaOriginal)
{
    Database db = criaEstoque({.larguraSituacaoTrib = 2});
    // A rule the stored rows break: the copy refuses them.
    db.TableDefs()[QStringLiteral("Produtos")].Fields()[QStringLiteral("SituacaoTrib")].SetValidationRule(QStringLiteral("<>'20'"));
    RelatoTeste r;
    EXPECT_FALSE(atualiza(db, r));
    const TableDef produtos = db.TableDefs()[QStringLiteral("Produtos")];
    EXPECT_FALSE(produtos.Fields().Contains(QStringLiteral("SituacaoTrib_tmp")));
    EXPECT_EQ(produtos.Fields()[QStringLiteral("SituacaoTrib")].Size(), 2);
    EXPECT_EQ(valor(db, QStringLiteral("SELECT SituacaoTrib FROM Produtos WHERE Codigo=11")).toString(), QStringLiteral("20"));
}

// The first run, without CFOP.txt, creates the table empty. The user's codes are then added and
// the file imported. Only codes the file replaces are removed, so 999, 5.12 and 5.101 stay, and
// 5.101 keeps the user's description.
TEST_P(Atualizacoes, CFOPSoApagaOsCodigosQueOArquivoSubstitui)
{
    Database db = criaEstoque();
    atualiza(db);   // no file yet: the table is created empty
    {
        Recordset rs = db.OpenRecordset(QStringLiteral("CFOP"), dbOpenTable);
        for (const char *c : {"5102", "999", "5.12", "5.101"}) {
            rs.AddNew();
            rs.SetValue(QStringLiteral("Codigo"), c);
            rs.SetValue(QStringLiteral("Descricao"), QStringLiteral("Cadastrado pelo usuário"));
            rs.Update();
        }
    }
    copiaEnviado("CFOP.txt");
    const QStringList linhas = atualiza(db);
    EXPECT_EQ(linhas, QStringList{QStringLiteral("Estoque: Adicionando novos registro na tabela do CFOP.")});
    auto existe = [&](const char *c) {
        return valor(db, QStringLiteral("SELECT Count(*) FROM CFOP WHERE Codigo='%1'").arg(QString::fromLatin1(c))).toLong() == 1;
    };
    EXPECT_FALSE(existe("5102"));   // replaced by 5.102
    EXPECT_TRUE(existe("5.102"));
    EXPECT_TRUE(existe("999"));     // the users' own codes stay
    EXPECT_TRUE(existe("5.12"));
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Descricao FROM CFOP WHERE Codigo='5.101'")).toString(),
              QStringLiteral("Cadastrado pelo usuário"));
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("CFOP.txt")));
}

// Throwing on the CFOP line rolls the import back, leaving no rows and keeping the file. The next
// run imports it and deletes it.
TEST_P(Atualizacoes, CFOPFicaQuandoAImportacaoNaoFoiGravada)
{
    copiaEnviados();
    Database db = criaEstoque();
    RelatoTeste r;
    r.falharEm = QStringLiteral("Estoque: Adicionando novos registro na tabela do CFOP.");
    EXPECT_FALSE(atualiza(db, r));
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("CFOP.txt")));
    EXPECT_EQ(conta(db, QStringLiteral("CFOP")), 0);
    atualiza(db);
    EXPECT_GT(conta(db, QStringLiteral("CFOP")), 0);
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("CFOP.txt")));
}

// With the program folder read-only, CFOP.txt cannot be deleted. The import still succeeds, and a
// second run adds nothing although the file is still there. A test write detects users who can
// still write, such as root, and skips the test.
TEST_F(Atualizacao, PastaSemGravacaoNaoFazAImportacaoFalhar)
{
    copiaEnviados();
    Database db = criaEstoque();
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::ExeOwner);
    QFile sonda(pasta + QStringLiteral("sonda"));
    if (sonda.open(QIODevice::WriteOnly)) {
        sonda.close();
        sonda.remove();
        QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "the folder stays writable for this user (root)";
    }
    const QStringList linhas = atualiza(db);
    // Write permission is restored right after the run so the temporary directory can be removed
    // at the end.
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(linhas.contains(QStringLiteral("Estoque: Adicionando novos registro na tabela do CFOP.")));
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("CFOP.txt")));
    const long codigos = conta(db, QStringLiteral("CFOP"));
    EXPECT_GT(codigos, 0);
    EXPECT_TRUE(atualiza(db).isEmpty());
    EXPECT_EQ(conta(db, QStringLiteral("CFOP")), codigos);
}

// Company 0 gets the schema and the default order rates but no seed rows. Later runs for companies
// 1 and 7 seed each one. Company 7's layout is half of NFConfig, because both companies get the
// same file's records.
TEST_P(Atualizacoes, EmpresaZeroNaoGanhaSementes)
{
    copiaEnviados();
    Database db = criaEstoque();
    atualiza(db, 0);
    confereEsquema(db);
    EXPECT_EQ(conta(db, QStringLiteral("NFDados")), 0);
    EXPECT_EQ(conta(db, QStringLiteral("NFConfig")), 0);
    // Old orders still get the default rates.
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Count(*) FROM Estoque WHERE AliquotaICMS=18 AND AliquotaCOFINS=3")).toLong(), 2);

    // Configuring a company seeds it at the next start.
    const QStringList linhas = atualiza(db, 1);
    EXPECT_EQ(linhas, QStringList{QStringLiteral("Estoque: Adicionando novos campos na configuração da nota fiscal.")});
    EXPECT_EQ(conta(db, QStringLiteral("NFDados")), 1);
    EXPECT_EQ(conta(db, QStringLiteral("NFConfig")), contaRegistros(QStringLiteral(SHIPPED_DATA_DIR "/NFConfig.txt"), 11));
    // A second company gets its own row and layout.
    atualiza(db, 7);
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Descricao FROM NFDados WHERE Codigo=7")).toString(), QStringLiteral("Nota Fiscal Empresa 7"));
    EXPECT_EQ(valor(db, QStringLiteral("SELECT Count(*) FROM NFConfig WHERE Nota=7")).toLong(), conta(db, QStringLiteral("NFConfig")) / 2);
}

// Each damaged fixture replaces one seed file. The run must report exactly one line naming the
// file and the line of the fault, import none of its rows, and keep the file. The database and
// both seed copies are removed at the start of each case so cases do not carry over.
TEST_F(Atualizacao, ArquivoDanificadoDaUmaLinhaENaoImportaNada)
{
    struct Caso {
        const char *arquivo, *fixture;
        int linha;
        const char *tabela;
    };
    for (const Caso c : {Caso{"NFConfig.txt", "nfconfig_truncado.txt", 4, "NFConfig"},
                         {"NFConfig.txt", "nfconfig_numero.txt", 3, "NFConfig"},
                         {"NFConfig.txt", "nfconfig_aspas.txt", 2, "NFConfig"},
                         {"CFOP.txt", "cfop_truncado.txt", 3, "CFOP"},
                         {"CFOP.txt", "cfop_codigo.txt", 2, "CFOP"}}) {
        SCOPED_TRACE(c.fixture);
        QFile::remove(arquivoEstoque());
        QFile::remove(pasta + QStringLiteral("NFConfig.txt"));
        QFile::remove(pasta + QStringLiteral("CFOP.txt"));
        copiaEnviado(c.arquivo, QStringLiteral(FIXTURES_DIR "/") + QString::fromLatin1(c.fixture));
        Database db = criaEstoque();
        const QStringList linhas = atualiza(db);
        QStringList sobre;
        for (const QString &l : linhas)
            if (l.contains(QString::fromLatin1(c.arquivo)))
                sobre << l;
        ASSERT_EQ(sobre.size(), 1) << linhas.join(u'\n').toStdString();
        EXPECT_TRUE(sobre[0].contains(QStringLiteral("linha %1").arg(c.linha))) << sobre[0].toStdString();
        EXPECT_EQ(conta(db, QString::fromLatin1(c.tabela)), 0);
        EXPECT_TRUE(QFile::exists(pasta + QString::fromLatin1(c.arquivo)));
        db.Close();
    }
}

// Atualizacoes runs on every store. Interrompida and ProcessoMorre combine the stores with their
// own second parameter above.
INSTANTIATE_TEST_SUITE_P(Armazens, Atualizacoes, faturon::teste::TodosArmazens, faturon::teste::nomeArmazem);
