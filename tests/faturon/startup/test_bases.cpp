// Database handles, the one-value query and the start-up checks against a small demo suite.
#include "tests/support/suite_teste.h"
#include "tests/support/suporte_teste.h"

#include "faturon/startup/verificacoes.h"

#include <QFile>

#include <unistd.h>

using namespace faturon;

namespace {

using BasesTeste = SuiteTeste;

// AbreBase returns false without any message box for an empty path, a missing file, a folder, and
// a text file named like a database. The handle is left invalid in each case.
TEST_F(BasesTeste, AberturaRecusaCaminhosQueNaoSaoBancosSemMensagem)
{
    MensageiroTeste mensagens;
    const QString texto = pasta.filePath(QStringLiteral("texto.mdb"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto não é um banco de dados\n");
    }
    // The four kinds of bad path, checked in turn.
    for (const QString &caminho : {QString(), pasta.filePath(QStringLiteral("falta.mdb")), pastaSuite(), texto}) {
        dao::Database db;
        EXPECT_FALSE(AbreBase(db, caminho)) << caminho.toStdString();
        EXPECT_FALSE(db.IsValid());
    }
    // MensageiroTeste records every box shown, so an empty list means the failures were silent.
    EXPECT_TRUE(mensagens.caixas.empty());
}

TEST_F(BasesTeste, AberturaDeArquivoIlegivelFalha)
{
    // Root ignores permission bits, so the unreadable copy could not be made.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: every file is readable";
    const QString copia = pasta.filePath(QStringLiteral("fechado.mdb"));
    ASSERT_TRUE(QFile::copy(demo.baseEstoque, copia));
    // Clearing every permission makes the copy unreadable to its owner.
    ASSERT_TRUE(QFile::setPermissions(copia, QFileDevice::Permissions()));
    dao::Database db;
    EXPECT_FALSE(AbreBase(db, copia));
}

TEST_F(BasesTeste, ReaberturaFechaOHandleAnterior)
{
    const QString outro = pasta.filePath(QStringLiteral("outro.mdb"));
    ASSERT_TRUE(QFile::copy(demo.baseEstoque, outro));
    ASSERT_TRUE(AbreBase(dbEstoque, demo.baseEstoque));
    // Both this copied handle and the recordset opened through dbEstoque must go invalid when
    // dbEstoque is reopened on another file.
    dao::Database anterior = dbEstoque;
    dao::Recordset rs = dbEstoque.OpenRecordset(QStringLiteral("Produtos"));
    ASSERT_TRUE(AbreBase(dbEstoque, outro));
    EXPECT_FALSE(anterior.IsValid());
    EXPECT_FALSE(rs.IsValid());
    EXPECT_EQ(dbEstoque.Name(), outro);
    // Afterwards the engine keeps only the new database, not the old one.
    EXPECT_EQ(motor->Databases().size(), 1u);
    // A failed open leaves no handle behind either.
    EXPECT_FALSE(AbreBase(dbEstoque, QString()));
    EXPECT_FALSE(dbEstoque.IsValid());
    EXPECT_TRUE(motor->Databases().empty());
}

// ConsultaValor returns null with no box when nothing matches, when the SQL is malformed, when the
// table is missing, and when the handle was never opened.
TEST_F(BasesTeste, ConsultaValorDevolveNuloSemMensagem)
{
    MensageiroTeste mensagens;
    ASSERT_TRUE(AbreBase(dbEstoque, demo.baseEstoque));
    EXPECT_EQ(ConsultaValor(dbEstoque, QStringLiteral("SELECT Nome FROM Vendedor WHERE Codigo=1")).toString(),
              QStringLiteral("Ana Souza"));
    EXPECT_TRUE(ConsultaValor(dbEstoque, QStringLiteral("SELECT Nome FROM Vendedor WHERE Codigo=999")).isNull());
    EXPECT_TRUE(ConsultaValor(dbEstoque, QStringLiteral("SELEC Nome FROM WHERE")).isNull());
    EXPECT_TRUE(ConsultaValor(dbEstoque, QStringLiteral("SELECT X FROM TabelaQueNaoExiste")).isNull());
    dao::Database fechado;
    EXPECT_TRUE(ConsultaValor(fechado, QStringLiteral("SELECT 1")).isNull());
    EXPECT_TRUE(mensagens.caixas.empty());
}

TEST_F(BasesTeste, FechaBasesFechaTodasELimpaAsFlags)
{
    abreTodas();
    // The flags are set by hand so the test checks that FechaBases clears them, not just that they
    // were never set.
    ClientesAberto = EstoqueAberto = PagRecAberto = FinanceiroAberto = true;
    FechaBases();
    for (const dao::Database *db : {&dbClientes, &dbEstoque, &dbPagRec, &dbFinanceiro})
        EXPECT_FALSE(db->IsValid());
    EXPECT_FALSE(ClientesAberto || EstoqueAberto || PagRecAberto || FinanceiroAberto);
    EXPECT_TRUE(motor->Databases().empty());
}

// Only the databases an open was tried on are reported: a pass that stopped early says nothing
// of the ones after.
TEST_F(BasesTeste, ConfiguracaoDaDemoPassaEmTodasAsVerificacoes)
{
    // With all four databases open, the demo settings must produce no report lines at all.
    abreTodas();
    SuperficieTeste s;
    EXPECT_TRUE(VerificaBases(ajustesDemo(), s));
    EXPECT_TRUE(s.linhas.isEmpty()) << s.linhas.join(QLatin1Char('\n')).toStdString();
}

// Each case breaks one setting of the demo configuration. The lines written must match exactly and
// in order: database by database, then check by check.
TEST_F(BasesTeste, CadaVerificacaoEscreveSuasLinhasNaOrdem)
{
    abreTodas();
    struct Caso {
        const char *nome;
        void (*estraga)(TAjustes &);
        QStringList linhas;
    };
    const Caso casos[] = {
        {"primeira execução: só os caminhos", [](TAjustes &a) {
             TAjustes so;
             so.BaseClientes = a.BaseClientes;
             so.BaseEstoque = a.BaseEstoque;
             so.BasePagRec = a.BasePagRec;
             so.BaseFinanceiro = a.BaseFinanceiro;
             a = so;
         },
         {QStringLiteral("Faturon -> Estoque: Empresa não encontrada."),
          QStringLiteral("Faturon -> Estoque: Vendedor não encontrado."),
          QStringLiteral("Faturon -> Estoque: Legenda inexistente."),
          QStringLiteral("Faturon -> Estoque: Legenda para preço unitário indefinida."),
          QStringLiteral("Faturon -> Pagar/Receber: Centro de Custos não encontrado."),
          QStringLiteral("Faturon -> Pagar/Receber: Histórico não foi definido."),
          QStringLiteral("Faturon -> Financeiro: Conta não encontrada."),
          QStringLiteral("Faturon -> Financeiro: Conta Orçamentária não encontrada."),
          QStringLiteral("Faturon -> Financeiro: Histórico não foi definido.")}},
        {"centro de custo do estoque", [](TAjustes &a) { a.CentroCustoEstoque = QStringLiteral("99999"); },
         {QStringLiteral("Faturon -> Estoque: Centro de Custos não encontrado.")}},
        {"legenda 7", [](TAjustes &a) { a.LegendaUnitario = 7; },
         {QStringLiteral("Faturon -> Estoque: Legenda para preço unitário indefinida.")}},
        {"histórico do receber em branco", [](TAjustes &a) { a.HistoricoPagRec = QStringLiteral("   "); },
         {QStringLiteral("Faturon -> Pagar/Receber: Histórico não foi definido.")}},
    };
    for (const Caso &c : casos) {
        // Fresh demo settings for each case, so the breakages don't pile up.
        TAjustes a = ajustesDemo();
        c.estraga(a);
        SuperficieTeste s;
        EXPECT_FALSE(VerificaBases(a, s)) << c.nome;
        EXPECT_EQ(s.linhas, c.linhas) << c.nome;
    }
}

// An empty stock cost centre is skipped instead of reported as not found.
TEST_F(BasesTeste, CentroDeCustoVazioDoEstoqueNaoEVerificado)
{
    abreTodas();
    TAjustes a = ajustesDemo();
    a.CentroCustoEstoque.clear();
    SuperficieTeste s;
    EXPECT_TRUE(VerificaEstoque(dbEstoque, a, s));
    EXPECT_TRUE(s.linhas.isEmpty());
}

TEST_F(BasesTeste, VendedoresAusentesNoReceberGeramUmaLinhaCadaNaOrdemDaChave)
{
    abreTodas();
    // The sellers are deleted as 3, then 2, but the lines come out as 2, then 3, in key order.
    dbPagRec.Execute(QStringLiteral("DELETE FROM Vendedor WHERE Codigo IN (3, 2)"), dao::dbFailOnError);
    SuperficieTeste s;
    EXPECT_FALSE(VerificaVendedores(dbEstoque, dbPagRec, ajustesDemo(), s));
    EXPECT_EQ(s.linhas, (QStringList{
                            QStringLiteral("Faturon -> Vendedores: Vendedor 2 do Estoque não foi encontrado no Pagar/Receber"),
                            QStringLiteral("Faturon -> Vendedores: Vendedor 3 do Estoque não foi encontrado no Pagar/Receber"),
                        }));
    // The demo's company 2 has sellers unknown to receivables: they only count for company 2.
    TAjustes outra = ajustesDemo();
    // For company 2 the demo's sellers give two lines, the first about seller 4, even though
    // receivables was seeded for company 1.
    outra.Empresa = 2;
    SuperficieTeste s2;
    EXPECT_FALSE(VerificaVendedores(dbEstoque, dbPagRec, outra, s2));
    EXPECT_EQ(s2.linhas.size(), 2);
    EXPECT_TRUE(s2.linhas[0].startsWith(QStringLiteral("Faturon -> Vendedores: Vendedor 4 ")));
}

TEST_F(BasesTeste, VerificacaoQueFalhaComErroMostraCaixaEFalha)
{
    abreTodas();
    MensageiroTeste mensagens;
    // With the Legendas table gone, the stock check hits an error. It shows one error box and
    // returns false.
    dbEstoque.TableDefs().Delete(QStringLiteral("Legendas"));
    SuperficieTeste s;
    EXPECT_FALSE(VerificaEstoque(dbEstoque, ajustesDemo(), s));
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(mensagens.caixas[0].tipo, 'E');
    EXPECT_TRUE(mensagens.caixas[0].texto.startsWith(QStringLiteral(
        "Não foi possível verificar a integridade da Base de Dados do Estoque devido ao seguinte erro:\r\n\r\n")));
    // The text must run past the fixed preface, so the error detail follows it.
    EXPECT_GT(mensagens.caixas[0].texto.size(), 100);
}

TEST(VerificaImpressora, NomeExatoComMaiusculasEMinusculas)
{
    // The installed-printer list is supplied by the test, so the result does not depend on the
    // machine.
    const auto instaladas = [] { return QStringList{QStringLiteral("PDF"), QStringLiteral("Matricial-NF")}; };
    struct Caso {
        QString nome;
        bool passa;
    };
    // An empty name passes. Otherwise the match is exact, and a difference in case fails with one
    // line naming the printer.
    for (const Caso &c : {Caso{QString(), true}, Caso{QStringLiteral("Matricial-NF"), true},
                          Caso{QStringLiteral("matricial-nf"), false}, Caso{QStringLiteral("pdf"), false}}) {
        SuperficieTeste s;
        EXPECT_EQ(VerificaImpressora(c.nome, s, instaladas), c.passa) << c.nome.toStdString();
        EXPECT_EQ(s.linhas, c.passa ? QStringList()
                                    : QStringList{QStringLiteral("Faturon -> Impressora para Nota Fiscal não encontrada: ") + c.nome});
    }
    SuperficieTeste semNenhuma;
    // With no printers installed, any named printer fails with a single line.
    EXPECT_FALSE(VerificaImpressora(QStringLiteral("PDF"), semNenhuma, [] { return QStringList(); }));
    EXPECT_EQ(semNenhuma.linhas.size(), 1);
}

} // namespace
