// The preview window driving real engine runs on the test printer: the run from the window's
// timer, printing pressed during the run, the page count holding Print back, a paper change
// re-running in the same window, and the printing panel alone for direct output.
#include "tests/paginex/engine/motor_teste.h"

#include "paginex/preview/frm_configurar.h"
#include "paginex/preview/frm_visualizar.h"
#include "paginex/platform/utilitarios.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace pgx;

namespace {

// The host of the report, with a hook on each laid-out record to act on the window mid-run.
class HostAtivo : public HostGravador {
public:
    // Runs after each laid-out record with the host's current cursor as the record number, so a
    // test can look at or press buttons on the preview window while the run is still going.
    std::function<void(int registro)> aoRegistro;
    void ImprimiuRegistro(bool &cancelar) override
    {
        // The recording base acts first, so the log and cursor are already updated when the hook
        // sees them; an empty hook is skipped.
        HostGravador::ImprimiuRegistro(cancelar);
        if (aoRegistro)
            aoRegistro(cursor);
    }
};

// Returns the first frm_Visualizar among the application's top-level widgets, or null once the
// window is gone, which the tests use to check that it closed.
frm_Visualizar *janelaAberta()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *j = dynamic_cast<frm_Visualizar *>(w))
            return j;
    }
    return nullptr;
}

class JanelaExecucao : public MotorTeste {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        // Each fixture has its own temporary folder, so settings looked up through XDG_CONFIG_HOME
        // start empty in every test; this must come before the base SetUp.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        MotorTeste::SetUp();
        engine.setEventos(&ativo);
        secao(secCabecalho, 200);
        campo(secao(secDetalhe, 800), QStringLiteral("v"), 0);
        rodape = secao(secRodape, 200);
        // Ten records whose field "v" holds 1 to 10; the hook's `registro` counts them in that
        // order.
        for (int i = 1; i <= 10; ++i)
            ativo.linhas.push_back({{QStringLiteral("v"), rt::Variant(i)}});
        engine.Ajustes.NumeroRegistros = 10;   // two details a page: five pages
    }
    void TearDown() override
    {
        // Puts the real printer dialog back, since the paper-change tests register a fake one that
        // would otherwise carry over to later tests.
        RegistraDialogoImpressora([](AjustesImpressao &a, QWidget *d, std::int32_t &p, bool *alterou) {
            return DialogoImpressora(a, d, p, alterou);
        });
        MotorTeste::TearDown();
    }
    // Once the run is over (and no output is going on), `depois` acts on the window; the window
    // is then closed unless `depois` closed it.
    void aoTerminar(std::function<void(frm_Visualizar &)> depois)
    {
        // Polls every 20 ms until the window exists, its run has ended, no output is in progress
        // and no repagination is pending; only then does `depois` get called, once.
        auto *t = new QTimer(qApp);
        QObject::connect(t, &QTimer::timeout, t, [t, depois] {
            frm_Visualizar *j = janelaAberta();
            if (!j || !j->execucaoTerminou() || j->imprimindo() || j->Repaginar())
                return;
            // Stopping and queueing deletion inside its own slot is fine: deleteLater waits for
            // the event loop, so the rest of this call still runs.
            t->deleteLater();
            t->stop();
            if (depois)
                depois(*j);
            // Cancel closes the window so VisualizaExecucao returns; it is skipped when `depois`
            // already asked to close.
            if (!j->fechamentoPedido())
                j->cmd_Cancela->click();
        });
        t->start(20);
    }

    QTemporaryDir config;
    HostAtivo ativo;
    ReportSection *rodape = nullptr;
};

} // namespace

TEST_F(JanelaExecucao, RunStartsFromTheTimerAndPagesShowWhileTheyAreMade)
{
    ASSERT_TRUE(engine.PreparaRelatorio());
    bool vistaDuranteExecucao = false;
    // At record 5 the first two pages are complete, so the window must already be visible with
    // page 2 reachable, Save still off and Print already on.
    ativo.aoRegistro = [&](int registro) {
        frm_Visualizar *j = janelaAberta();
        if (registro != 5 || !j)
            return;
        vistaDuranteExecucao = j->isVisible() && !j->execucaoTerminou() && j->ultimaPagina() >= 2
                               && !j->cmd_Salvar->isEnabled() && j->cmd_Imprimir->isEnabled();
    };
    QString rotulo;
    bool salvar = false;
    aoTerminar([&](frm_Visualizar &j) {
        // Ten records at two a page give five pages, so the last page reads "5/5".
        j.cmd_Ultima->click();
        rotulo = j.lbl_Page->text();
        salvar = j.cmd_Salvar->isEnabled();
    });
    VisualizaExecucao(engine, false);
    EXPECT_TRUE(vistaDuranteExecucao);
    EXPECT_EQ(rotulo, QStringLiteral("5/5"));
    EXPECT_TRUE(salvar);
    EXPECT_EQ(janelaAberta(), nullptr);
    // Only the preview was asked for, so the test printer never finishes a job.
    EXPECT_FALSE(impressora->finished());   // nothing was printed
}

TEST_F(JanelaExecucao, PageCountKeepsPrintDisabledUntilTheRunEnds)
{
    // A footer that uses the total page count cannot be printed before the total is known, so
    // Print must stay off until the run ends.
    campo(rodape, QStringLiteral("=Página [Pagina] de [Paginas]"), 0, 0, 3000, 200);
    ASSERT_TRUE(engine.PreparaRelatorio());
    ASSERT_TRUE(engine.UsouFormula());
    bool durante = true, depois = false;
    ativo.aoRegistro = [&](int registro) {
        if (registro == 5)
            durante = janelaAberta()->cmd_Imprimir->isEnabled();
    };
    aoTerminar([&](frm_Visualizar &j) { depois = j.cmd_Imprimir->isEnabled(); });
    VisualizaExecucao(engine, false);
    EXPECT_FALSE(durante);
    EXPECT_TRUE(depois);
}

TEST_F(JanelaExecucao, PrintPressedDuringTheRunPrintsPagesAsTheyCompleteAndClosesAfter)
{
    ASSERT_TRUE(engine.PreparaRelatorio());
    bool jobAbertoDuranteExecucao = false;
    ativo.aoRegistro = [&](int registro) {
        frm_Visualizar *j = janelaAberta();
        // Print pressed at record 2 starts output mid-run; by record 8 the printer job must
        // already be open while the run goes on.
        if (registro == 2)
            j->cmd_Imprimir->click();
        if (registro == 8)
            jobAbertoDuranteExecucao = impressora->printing() && !j->execucaoTerminou() && j->imprimindo();
    };
    // "autoclose" is 1 by default: the window closes by itself once everything is printed.
    VisualizaExecucao(engine, false);
    EXPECT_TRUE(jobAbertoDuranteExecucao);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(impressora->finished());
    // Every stored page reached the printer, five in all.
    EXPECT_EQ(int(impressora->pages().size()), engine.ArquivoTmp()->LastPage());
    EXPECT_EQ(engine.ArquivoTmp()->LastPage(), 5);
}

TEST_F(JanelaExecucao, PrintAfterTheRunHonoursAutoclose)
{
    // Printing after the run asks the window to close only when autoclose is "1"; in both cases
    // the buttons come back once the output ends.
    for (const char *autoclose : {"1", "0"}) {
        SCOPED_TRACE(autoclose);
        GravaPreferencia(QStringLiteral("paginex"), QStringLiteral("preview"), QStringLiteral("autoclose"),
                         QString::fromLatin1(autoclose));
        ASSERT_TRUE(engine.PreparaRelatorio());
        bool fechou = false, botoesDeVolta = false;
        aoTerminar([&](frm_Visualizar &j) {
            j.cmd_Imprimir->click();
            fechou = j.fechamentoPedido();
            botoesDeVolta = !j.imprimindo() && !j.modal() && j.cmd_Imprimir->isEnabled() && !j.pic_Impressao->isVisible();
        });
        VisualizaExecucao(engine, false);
        EXPECT_EQ(fechou, autoclose[0] == '1');
        EXPECT_TRUE(botoesDeVolta);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(impressora->finished());
        EXPECT_EQ(impressora->pages().size(), 5u);
    }
}

TEST_F(JanelaExecucao, PaperChangeRerunsInTheSameWindowFromPageOne)
{
    // A fake printer dialog that sets orientation 2 and reports a change, which makes the window
    // run the report again.
    RegistraDialogoImpressora([](AjustesImpressao &a, QWidget *, std::int32_t &, bool *alterou) {
        a.Orientacao = 2;
        *alterou = true;
        return true;
    });
    ASSERT_TRUE(engine.PreparaRelatorio());
    frm_Visualizar *primeira = nullptr, *segunda = nullptr;
    qint32 paginaDepois = 0;
    aoTerminar([&](frm_Visualizar &j) {
        primeira = &j;
        j.vaiParaPagina(3);
        j.cmd_PropImp->click();
        // Registered from inside the first callback, whose timer has already stopped, so only this
        // new timer acts, after the rerun ends.
        aoTerminar([&](frm_Visualizar &k) {
            segunda = &k;
            paginaDepois = k.paginaAtual();
        });
    });
    VisualizaExecucao(engine, false);
    // "IniciarRelatorio 0" logged twice means the report ran once more after the paper change.
    EXPECT_EQ(ativo.log.count(QStringLiteral("IniciarRelatorio 0")), 2);
    ASSERT_NE(primeira, nullptr);
    EXPECT_EQ(primeira, segunda);
    // Page 3 was shown before the change, yet the rerun starts again at page 1.
    EXPECT_EQ(paginaDepois, 1);
    EXPECT_EQ(engine.Ajustes.Orientacao, 2);
}

TEST_F(JanelaExecucao, PaperChangedWhileTheRunGoesOnStopsItAndRunsAgainAfter)
{
    RegistraDialogoImpressora([](AjustesImpressao &a, QWidget *, std::int32_t &, bool *alterou) {
        a.Orientacao = 2;
        *alterou = true;
        return true;
    });
    ASSERT_TRUE(engine.PreparaRelatorio());
    bool noRegistro = false, aninhou = false, pediu = false;
    // The hook spins the event loop itself; `noRegistro` detects whether the window's timer
    // started another record from inside this one, which must not happen.
    ativo.aoRegistro = [&](int registro) {
        if (noRegistro)
            aninhou = true;
        noRegistro = true;
        // The paper change is asked once, at record 3, while the first run is still going.
        if (registro == 3 && !pediu) {
            pediu = true;
            janelaAberta()->cmd_PropImp->click();
        }
        // A slow host that keeps its own window alive: the window's timer gets its chance here.
        QThread::msleep(30);
        QApplication::processEvents();
        QThread::msleep(120);
        QApplication::processEvents();
        noRegistro = false;
    };
    qint32 paginas = 0;
    aoTerminar([&](frm_Visualizar &j) { paginas = j.ultimaPagina(); });
    VisualizaExecucao(engine, false);
    EXPECT_FALSE(aninhou);
    EXPECT_EQ(ativo.log.count(QStringLiteral("IniciarRelatorio 0")), 2);
    EXPECT_EQ(paginas, 5);
    EXPECT_EQ(engine.Ajustes.Orientacao, 2);
}

TEST_F(JanelaExecucao, DirectSaveLeavesTheOutputButtonsOffUntilTheEnd)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(engine.PreparaRelatorio());
    // No preview and no printing, but printer output with a file name: the pages go to that file,
    // and during the run all output buttons stay off.
    engine.Ajustes.Visualizar = false;
    engine.Ajustes.Imprimir = false;
    engine.SaidaImpressora = true;
    engine.EventoIniciar = 2;
    engine.Ajustes.NomeArquivo = pasta.filePath(QStringLiteral("saida.qpg"));
    bool desligados = false;
    ativo.aoRegistro = [&](int registro) {
        frm_Visualizar *j = janelaAberta();
        if (registro == 5)
            desligados = !j->cmd_Salvar->isEnabled() && !j->cmd_Imprimir->isEnabled() && !j->cmd_PropImp->isEnabled();
    };
    VisualizaExecucao(engine, false);
    EXPECT_TRUE(desligados);
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath(QStringLiteral("saida.qpg"))));
    EXPECT_FALSE(impressora->finished());
}

TEST_F(JanelaExecucao, PrintingPanelAloneForDirectOutput)
{
    ASSERT_TRUE(engine.PreparaRelatorio());
    engine.Ajustes.Visualizar = false;
    engine.SaidaImpressora = true;
    engine.EventoIniciar = 2;
    bool soPainel = false;
    ativo.aoRegistro = [&](int registro) {
        frm_Visualizar *j = janelaAberta();
        if (registro == 5)
            soPainel = j->pic_Impressao->isVisible() && !j->cmd_Imprimir->isVisible() && j->imprimindo();
    };
    VisualizaExecucao(engine, true);
    EXPECT_TRUE(soPainel);
    EXPECT_TRUE(impressora->finished());
    EXPECT_EQ(impressora->pages().size(), 5u);
}

TEST_F(JanelaExecucao, DirectOutputStartingPastTheLastPagePrintsNothingAndSaysWhy)
{
    ASSERT_TRUE(engine.PreparaRelatorio());
    engine.Ajustes.ModoSilencioso = true;   // the reason is kept, not shown
    engine.Ajustes.Visualizar = false;
    engine.SaidaImpressora = true;
    engine.EventoIniciar = 2;
    // The report has five pages, so output starting at page 9 prints nothing and leaves the reason
    // in MensagemImpressao.
    engine.setPaginaDe(9);
    VisualizaExecucao(engine, true);
    EXPECT_FALSE(impressora->finished());
    // In the report's interface language (Portuguese here).
    EXPECT_TRUE(engine.MensagemImpressao().contains(QStringLiteral("começa na página 9"))) << engine.MensagemImpressao().toStdString();
}
