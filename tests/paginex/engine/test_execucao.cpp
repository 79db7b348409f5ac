// Report runs compared with hand-worked page dumps and event logs (fixtures/*.txt).
//
// Page geometry of every case unless it says otherwise: user paper 6000 x 2000 twips, printer
// without borders, margins 0, so the body is 2000 twips; a page header of 200 and a page footer
// of 200 leave LimiteCorpo = 1800 and the first detail at Y = 200.
#include "motor_teste.h"

#include "paginex/engine/registrosgerados.h"
#include "paginex/model/formulario_arquivo.h"
#include "paginex/preview/frm_configurar.h"

using namespace pgx;

namespace {

QString eventos(const QStringList &log, const QStringList &manter)
{
    QStringList r;
    for (const QString &l : log) {
        for (const QString &m : manter) {
            if (l.startsWith(m)) {
                r << l;
                break;
            }
        }
    }
    return r.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

TEST_F(MotorTeste, NestedGroupsBreakInnerFooterFirstThenHeadersOuterFirst)
{
    secao(secCabecalho, 200);
    auto *c1 = secao(secCabecalhoGrupo, 200, 1);
    campo(c1, QStringLiteral("a"), 0, 0, 1000, 200);
    auto *c2 = secao(secCabecalhoGrupo, 200, 2);
    campo(c2, QStringLiteral("b"), 500, 0, 1000, 200);
    campo(secao(secDetalhe, 200), QStringLiteral("v"), 1000, 0, 1000, 200);
    rotulo(secao(secRodapeGrupo, 100, 2), QStringLiteral("end b"));
    rotulo(secao(secRodapeGrupo, 100, 1), QStringLiteral("end a"));
    secao(secRodape, 200);
    host.linhas = {
        {{"a", "A1"}, {"b", "B1"}, {"v", 1}},
        {{"a", "A1"}, {"b", "B2"}, {"v", 2}},
        {{"a", "A2"}, {"b", "B2"}, {"v", 3}},
    };
    host.grupos = {{1, "a"}, {2, "b"}};
    engine.Ajustes.NumeroRegistros = 3;
    ASSERT_TRUE(roda());
    confere(QStringLiteral("grupos_aninhados"),
            eventos(host.log, {"IniciarGrupo", "IniciarSecao 3", "IniciarSecao 4", "IniciarSecao 5", "ImprimiuRegistro"})
                + dump());
}

TEST_F(MotorTeste, InvalidRecordIsSkippedWithoutPrintingOrAccumulating)
{
    secao(secCabecalho, 200);
    campo(secao(secDetalhe, 300), QStringLiteral("v"), 0);
    auto *total = campo(secao(secTotal, 300), QStringLiteral("v"), 0);
    total->setAcumulador(tacGeral);
    linhas(4);
    host.invalidos = {1};
    ASSERT_TRUE(roda());
    confere(QStringLiteral("registro_invalido"), eventos(host.log, {"ValidarRegistro", "ImprimiuRegistro"}) + dump());
}

TEST_F(MotorTeste, BreakAfterOnTheLastRecordMakesNoEmptyPage)
{
    secao(secCabecalho, 200);
    auto *d = secao(secDetalhe, 300);
    d->setQuebraDepois(true);
    campo(d, QStringLiteral("v"), 0);
    secao(secRodape, 200);
    linhas(2);
    ASSERT_TRUE(roda());
    EXPECT_EQ(engine.ArquivoTmp()->LastPage(), 2);
    confere(QStringLiteral("quebra_depois_ultimo"), dump());
}

TEST_F(MotorTeste, ThreeVerticalColumnsWithAFooterMetInALaterColumn)
{
    // Columns 2000 wide; 1800 - 200 = 1600 of body per column holds 4 details of 400.
    secao(secCabecalho, 200);
    secao(secCabecalhoGrupo, 0, 1);
    auto *d = secao(secDetalhe, 400);
    d->setGeometria(0, 0, 2000, 400);
    campo(d, QStringLiteral("v"), 0);
    rotulo(secao(secRodapeGrupo, 200, 1), QStringLiteral("fim"));
    secao(secRodape, 200);
    engine.Ajustes.NumeroColunas = 3;
    engine.Ajustes.TipoColunas = tpcvertical;
    for (int i = 1; i <= 10; ++i)
        host.linhas.push_back({{"v", i}, {"g", 1}});
    host.grupos = {{1, "g"}};
    engine.Ajustes.NumeroRegistros = 10;
    ASSERT_TRUE(roda());
    confere(QStringLiteral("colunas_verticais"), dump());
}

TEST_F(MotorTeste, TwoHorizontalColumnsWithAGroupBreakAfterALeftHandRecord)
{
    secao(secCabecalho, 200);
    auto *c = secao(secCabecalhoGrupo, 200, 1);
    campo(c, QStringLiteral("g"), 0, 0, 1000, 200);
    auto *d = secao(secDetalhe, 300);
    d->setGeometria(0, 0, 2500, 300);
    campo(d, QStringLiteral("v"), 0);
    rotulo(secao(secRodapeGrupo, 200, 1), QStringLiteral("fim"));
    secao(secRodape, 200);
    engine.Ajustes.NumeroColunas = 2;
    engine.Ajustes.TipoColunas = tpcHorizontal;
    host.linhas = {{{"v", 1}, {"g", "X"}}, {{"v", 2}, {"g", "X"}}, {{"v", 3}, {"g", "X"}}, {{"v", 4}, {"g", "Y"}}};
    host.grupos = {{1, "g"}};
    engine.Ajustes.NumeroRegistros = 4;
    ASSERT_TRUE(roda());
    confere(QStringLiteral("colunas_horizontais"), dump());
}

TEST_F(MotorTeste, PageRangeStopsEarlyWithoutCancelling)
{
    secao(secCabecalho, 200);
    campo(secao(secDetalhe, 800), QStringLiteral("v"), 0);
    secao(secRodape, 200);
    linhas(20);   // two details a page
    engine.SaidaImpressora = true;
    engine.EventoIniciar = 2;
    engine.Ajustes.PaginaFinal = 3;
    ASSERT_TRUE(roda());
    EXPECT_EQ(engine.ArquivoTmp()->LastPage(), 4);
    EXPECT_TRUE(engine.ParouNoFimDoIntervalo());
    EXPECT_EQ(host.cancelouImpressao, 0);
    EXPECT_EQ(host.paginasFinalizadas, (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(host.erros.empty());
}

TEST_F(MotorTeste, HiddenDetailStillAccumulatesAndReportsEveryRecord)
{
    auto *d = secao(secDetalhe, 300);
    d->setMostrar(false);
    campo(d, QStringLiteral("v"), 0);
    auto *t = campo(secao(secTotal, 300), QStringLiteral("v"), 0);
    t->setAcumulador(tacGeral);
    linhas(4);
    ASSERT_TRUE(roda());
    confere(QStringLiteral("detalhe_oculto"), eventos(host.log, {"ImprimiuRegistro"}) + dump());
}

TEST_F(MotorTeste, FiveHostRecordsAndEndAfterTheCounterPassesFive)
{
    campo(secao(secDetalhe, 300), QStringLiteral("v"), 0);
    linhas(5);
    host.registraCampos = true;
    ASSERT_TRUE(roda());
    confere(QStringLiteral("numero_registros_5"),
            eventos(host.log, {"IniciarRelatorio", "Continua", "ValidarRegistro", "FormulaCampo", "IniciarSecao",
                               "ImprimiuRegistro", "FinalizouPagina"})
                + dump());
}

TEST_F(MotorTeste, EmptyReportHasTitleHeaderTotalFooterAndSummaryOnly)
{
    rotulo(secao(secTitulo, 300), QStringLiteral("titulo"));
    rotulo(secao(secCabecalho, 200), QStringLiteral("cabecalho"));
    rotulo(secao(secDetalhe, 300), QStringLiteral("detalhe"));
    rotulo(secao(secTotal, 200), QStringLiteral("total"));
    rotulo(secao(secRodape, 200), QStringLiteral("rodape"));
    rotulo(secao(secSumario, 200), QStringLiteral("sumario"));
    ASSERT_TRUE(roda());
    confere(QStringLiteral("relatorio_vazio"), eventos(host.log, {"IniciarSecao", "FinalizouPagina"}) + dump());
}

TEST_F(MotorTeste, GroupedRunOverAnSqliteStyleRecordSourceWalksEveryRow)
{
    // Recordset mode: a source of rows; footers read the last row after the end.
    class Fonte : public FonteRegistros {
    public:
        explicit Fonte(int n) : m_n(n) {}
        std::int32_t RecordCount() override { return m_n; }
        std::int32_t AbsolutePosition() override { return m_i < m_n ? m_i : -1; }
        bool ForwardOnly() const override { return false; }
        bool Eof() override { return m_i >= m_n; }
        bool Bof() override { return m_i < 0; }
        void MoveFirst() override { m_i = 0; }
        void MoveNext() override { ++m_i; }
        void MovePrevious() override { --m_i; }
        rt::Variant Valor(const QString &c) override { return c == QLatin1String("v") ? rt::Variant(m_i + 1) : rt::Variant(); }
        int m_n, m_i = 0;
    };
    campo(secao(secDetalhe, 300), QStringLiteral("v"), 0);
    campo(secao(secTotal, 300), QStringLiteral("v"), 0);
    engine.Recordset.setIObject(std::make_shared<Fonte>(3));
    ASSERT_TRUE(roda());
    // Three details, then the total shows the last row's value (the source stepped back).
    confere(QStringLiteral("recordset"), dump());
}

TEST_F(MotorTeste, PageCountReportIsLaidOutWholeWhenPrintingStopsAtAnEndPage)
{
    secao(secCabecalho, 200);
    campo(secao(secDetalhe, 800), QStringLiteral("v"), 0);
    campo(secao(secRodape, 200), QStringLiteral("=[Pagina]/[Paginas]"), 0, 0, 2000, 200)->setFormula(true);
    linhas(20);
    engine.SaidaImpressora = true;
    engine.EventoIniciar = 2;
    engine.Ajustes.PaginaFinal = 2;
    ASSERT_TRUE(roda());
    ASSERT_TRUE(engine.UsouFormula());
    EXPECT_FALSE(engine.ParouNoFimDoIntervalo());
    EXPECT_EQ(engine.ArquivoTmp()->LastPage(), 10);
    // Only the range is printed, each page with the real count.
    engine.FinalizaImpressao(1);
    ASSERT_TRUE(impressora->finished());
    EXPECT_EQ(impressora->pages().size(), 2u);
    const PgxFile &a = *engine.ArquivoTmp();
    EXPECT_EQ(a.ExpandPlaceholders(QStringLiteral("=[Pagina]/[Paginas]"), 2), QStringLiteral("2/10"));
}

TEST_F(MotorTeste, OutputAskedForAfterTheRunStartsItsOwnJob)
{
    campo(secao(secDetalhe, 800), QStringLiteral("v"), 0);
    linhas(5);
    engine.NumeracaoPaginas = 2;   // odd pages, as chosen in print setup before the run
    ASSERT_TRUE(roda());
    ASSERT_EQ(engine.ArquivoTmp()->LastPage(), 3);
    EXPECT_FALSE(engine.ImpressaoIniciada());
    // The job starts at the report's first page whatever page the caller had got to.
    engine.FinalizaImpressao(3);
    EXPECT_TRUE(impressora->finished());
    EXPECT_EQ(impressora->pages().size(), 2u);   // pages 1 and 3
}

TEST_F(MotorTeste, ReportAsksForItsPrinterFirstAndKeepsTheDialogsChoices)
{
    auto *r = form->adiciona<ReportMain>(QStringLiteral("rptTeste"));
    r->setEventos(&host);
    campo(secao(secDetalhe, 800), QStringLiteral("v"), 0);
    linhas(60);   // the report's own paper: a few pages
    r->setNumeroRegistros(60);
    r->setModoSilencioso(true);
    r->setVisualizar(false);
    r->setImprimir(true);
    r->setSelecionarImpressora(true);
    RegistraDialogoImpressora([](AjustesImpressao &a, QWidget *, std::int32_t &, bool *) {
        a.Copias = 2;
        a.PaginaDe = 2;
        a.PaginaAte = 2;
        return true;
    });
    r->Ativar();
    RegistraDialogoImpressora([](AjustesImpressao &a, QWidget *d, std::int32_t &p, bool *alterou) {
        return DialogoImpressora(a, d, p, alterou);
    });
    EXPECT_TRUE(host.erros.empty());
    EXPECT_EQ(r->Copias(), 2);
    EXPECT_EQ(r->PaginaInicial(), 2);
    EXPECT_EQ(r->PaginaFinal(), 2);
    ASSERT_TRUE(impressora->finished());
    EXPECT_EQ(impressora->pages().size(), 1u);   // page 2 only; the printer makes the copies
    EXPECT_EQ(impressora->copies(), 2);
}

// The print system is asked for its default printer once to load a form and once per run, not
// at every page; between runs the report still follows the system default: the second run's
// job goes to the printer that became the default after the first.
TEST(ExecucaoImpressoras, OneDefaultPrinterQuestionPerLoadAndPerRun)
{
    TestPrinterSpec laser;
    laser.name = QStringLiteral("Laser");
    auto facilidade = std::make_unique<TestPrinters>(QList<TestPrinterSpec>{TestPrinterSpec{}, laser});
    TestPrinters &lista = *facilidade;
    setPrinters(std::move(facilidade));

    FormularioCarregado carregado =
        CarregaFormulario(QStringLiteral(FATURON_SOURCE_ROOT "/examples/forms/listing.json"), true);
    ASSERT_TRUE(carregado.formulario) << carregado.erro.toStdString();
    EXPECT_EQ(lista.defaultQueries(), 1);
    ReportMain &r = *carregado.formulario->relatorio();
    RegistrosGerados host(*carregado.formulario, CamposDosGrupos(*carregado.formulario));
    r.setEventos(&host);
    r.setNumeroRegistros(300);   // several pages
    r.setModoSilencioso(true);
    r.setVisualizar(false);
    r.setImprimir(true);

    for (int padrao : {0, 1}) {
        SCOPED_TRACE(padrao);
        lista.setSystemDefault(padrao);
        const int antes = lista.defaultQueries();
        r.Ativar();
        EXPECT_TRUE(host.erros().empty());
        EXPECT_EQ(lista.defaultQueries() - antes, 1);
        ASSERT_TRUE(lista.printer(padrao)->finished());
        EXPECT_GT(lista.printer(padrao)->pages().size(), 2u);
        EXPECT_FALSE(lista.printer(1 - padrao)->printing());
    }
    setPrinters(std::make_unique<TestPrinters>());
}
