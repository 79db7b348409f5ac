// Printer output of stored pages on the test printer: range, parity, copies, cancel, a printer
// that refuses or loses the job, and the print setup dialog's rules.
#include "tests/paginex/engine/motor_teste.h"

#include "paginex/pages/pgxfile.h"
#include "paginex/platform/printer_test.h"
#include "paginex/preview/frm_configurar.h"
#include "paginex/engine/saidaimpressao.h"
#include "tests/support/respondemodal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPicture>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

using namespace pgx;

namespace {

// Page n carries one line n × 1440 twips long, so a sheet tells which page it holds.
void paginas(PgxFile &f, int n)
{
    for (int p = 1; p <= n; ++p) {
        if (p > 1)
            f.NewPage(p);
        // Page p gets a horizontal line p × 1440 twips long, which folhas reads back as the page
        // number.
        f.InsertLine(0, 0, p * 1440, 0, 0, 1, 13, 0, true);
    }
    f.NewPage(n + 1);
}

// The page on each printed sheet (0 for an empty sheet).
std::vector<int> folhas(const TestPrinter &impressora)
{
    std::vector<int> r;
    for (const QPicture &p : impressora.pages())
        r.push_back(p.boundingRect().width() <= 1 ? 0 : (p.boundingRect().width() + 300) / 600);
    return r;
}

// setCopies always fails here, so SaidaImpressao has to repeat the pages itself to make copies.
class SemCopias : public TestPrinter {
public:
    bool setCopies(int) override { return false; }
};

// ate 0 means up to the last page ("tudo" prints all seven). By the cases, paridade 1 is even
// pages, 2 is odd pages and 3 is both.
struct Caso {
    const char *nome;
    qint32 de, ate;
    int copias, paridade;
    bool aceitaCopias;
    std::vector<int> esperado;
};

} // namespace

TEST(SaidaImpressao, IntervaloParidadeECopias)
{
    // Even pages from page 1 print 2 and 4 with no blank sheet for page 1. Copies made here are
    // collated, repeating the whole range (1 2 3 1 2 3) rather than each page.
    const Caso casos[] = {
        {"tudo", 1, 0, 1, 3, true, {1, 2, 3, 4, 5, 6, 7}},
        {"impares", 1, 4, 1, 2, true, {1, 3}},
        {"pares desde a pagina 1 sem folha em branco", 1, 4, 1, 1, true, {2, 4}},
        {"intervalo 3 a 5", 3, 5, 1, 3, true, {3, 4, 5}},
        {"copias pela impressora", 1, 3, 2, 3, true, {1, 2, 3}},
        {"copias feitas aqui, agrupadas", 1, 3, 2, 3, false, {1, 2, 3, 1, 2, 3}},
        {"copias impares feitas aqui", 1, 3, 2, 2, false, {1, 3, 1, 3}},
        {"pares, copias feitas aqui", 1, 4, 2, 1, false, {2, 4, 2, 4}},
    };
    for (const Caso &c : casos) {
        PgxFile f;
        paginas(f, 7);
        std::unique_ptr<TestPrinter> impressora = c.aceitaCopias ? std::make_unique<TestPrinter>() : std::make_unique<SemCopias>();
        SaidaImpressao s(f, *impressora);
        s.PaginaDe = c.de;
        s.PaginaAte = c.ate;
        s.Copias = c.copias;
        s.Paridade = c.paridade;
        ASSERT_TRUE(s.Inicia()) << c.nome;
        // When the printer accepted setCopies it keeps the copy count itself. Otherwise it reports
        // 1, and the repetition shows up in the sheets instead.
        s.Finaliza(s.PaginaDe);
        EXPECT_TRUE(impressora->finished()) << c.nome;
        EXPECT_EQ(folhas(*impressora), c.esperado) << c.nome;
        EXPECT_EQ(impressora->copies(), c.aceitaCopias ? c.copias : 1) << c.nome;
    }
}

TEST(SaidaImpressao, InicioDepoisDaUltimaPaginaNaoImprimeEAvisa)
{
    PgxFile f;
    paginas(f, 3);
    TestPrinter impressora;
    SaidaImpressao s(f, impressora);
    // A start page beyond the three pages makes Inicia fail before any job opens. The message
    // comes in interface language 1, which is English here.
    s.PaginaDe = 5;
    s.LinguaInterface = 1;
    EXPECT_FALSE(s.Inicia());
    EXPECT_EQ(s.Mensagem(), QStringLiteral("Nothing to print: the report has 3 page(s) and printing starts at page 5."));
    EXPECT_FALSE(impressora.printing());
    EXPECT_TRUE(impressora.pages().empty());
}

TEST(SaidaImpressao, CancelarMataOTrabalhoEDevolveOsDeslocamentos)
{
    PgxFile f;
    paginas(f, 5);
    f.MLeft = 720;
    TestPrinter impressora;
    SaidaImpressao s(f, impressora);
    // While printing, MLeft is replaced by DeslocamentoEsq. Andamento checks the value on each
    // page and returns true at page 3 to cancel.
    s.DeslocamentoEsq = 100;
    s.Andamento = [&](qint32 pagina, int) {
        EXPECT_EQ(f.MLeft, 100);
        return pagina == 3;
    };
    ASSERT_TRUE(s.Inicia());
    s.Finaliza(1);
    EXPECT_TRUE(s.cancelada());
    EXPECT_TRUE(impressora.killed());
    // After the cancel, the job is killed and MLeft goes back to 720.
    EXPECT_EQ(f.MLeft, 720);
}

TEST(SaidaImpressao, ImpressoraQueRecusaOuPerdeOTrabalhoAvisaNaLinguaDoRelatorio)
{
    PgxFile f;
    paginas(f, 2);
    f.MLeft = 720;
    TestPrinter impressora;

    // AtBegin makes Inicia fail: the job is refused, nothing is printing, and the margin is
    // untouched.
    impressora.setJobFailure(TestPrinter::JobFailure::AtBegin);
    SaidaImpressao recusada(f, impressora);
    recusada.LinguaInterface = 1;
    EXPECT_FALSE(recusada.Inicia());
    EXPECT_EQ(recusada.Mensagem(), QStringLiteral("The printer did not accept the job."));
    EXPECT_FALSE(impressora.printing());
    EXPECT_EQ(f.MLeft, 720);

    // AtEnd accepts the job but loses it at the end, with the message in French for language 3.
    // The output counts as cancelled, and MLeft is restored despite the 100 offset.
    impressora.setJobFailure(TestPrinter::JobFailure::AtEnd);
    SaidaImpressao perdida(f, impressora);
    perdida.LinguaInterface = 3;
    perdida.DeslocamentoEsq = 100;
    ASSERT_TRUE(perdida.Inicia());
    perdida.Finaliza(1);
    EXPECT_EQ(perdida.Mensagem(), QStringLiteral("L'imprimante n'a pas pu terminer le travail : rien n'a été imprimé."));
    EXPECT_TRUE(perdida.cancelada());   // not counted as printed
    EXPECT_FALSE(impressora.finished());
    EXPECT_FALSE(impressora.printing());
    EXPECT_EQ(f.MLeft, 720);
}

// The same failures through the engine, whose message the preview shows to the user.
class ImpressaoDoMotor : public MotorTeste {
protected:
    void TearDown() override
    {
        // The engine fixture is torn down first. Then the printer facility is cleared so later
        // tests do not inherit this printer.
        MotorTeste::TearDown();
        setPrinters(nullptr);
    }
};

TEST_F(ImpressaoDoMotor, TrabalhoRecusadoOuPerdidoChegaAoRelatorio)
{
    // One detail field and three rows are run before printing. Language 2 makes the engine's
    // messages Spanish.
    campo(secao(secDetalhe, 300), QStringLiteral("v"), 0);
    linhas(3);
    engine.LinguaInterface = 2;
    ASSERT_TRUE(roda());
    bool cancelar = false;

    impressora->setJobFailure(TestPrinter::JobFailure::AtBegin);
    EXPECT_FALSE(engine.IniciaImpressao(cancelar));
    EXPECT_EQ(engine.MensagemImpressao(), QStringLiteral("La impresora no aceptó el trabajo."));

    impressora->setJobFailure(TestPrinter::JobFailure::AtEnd);
    ASSERT_TRUE(engine.IniciaImpressao(cancelar));
    engine.FinalizaImpressao(1);
    EXPECT_EQ(engine.MensagemImpressao(), QStringLiteral("La impresora no pudo terminar el trabajo: no se imprimió nada."));
    EXPECT_FALSE(impressora->finished());

    // With no failure, the message is empty and the job finishes.
    impressora->setJobFailure(TestPrinter::JobFailure::None);
    ASSERT_TRUE(engine.IniciaImpressao(cancelar));
    engine.FinalizaImpressao(1);
    EXPECT_TRUE(engine.MensagemImpressao().isEmpty()) << engine.MensagemImpressao().toStdString();
    EXPECT_TRUE(impressora->finished());
}

TEST(SaidaImpressao, DuranteAExecucaoComTotalDePaginasEsperaOFim)
{
    PgxFile f;
    paginas(f, 2);
    TestPrinter impressora;
    SaidaImpressao s(f, impressora);
    // During a run that uses the page total, pages wait for the run to end, so page 1 is refused.
    // Once the run has ended page 1 prints, but page 3 of a two-page report does not.
    s.ExecucaoTerminou = false;
    s.UsouFormula = true;
    ASSERT_TRUE(s.Inicia());
    bool cancelar = false;
    EXPECT_FALSE(s.ImprimePagina(1, cancelar));
    s.ExecucaoTerminou = true;
    EXPECT_TRUE(s.ImprimePagina(1, cancelar));
    EXPECT_FALSE(s.ImprimePagina(3, cancelar));   // not produced
    s.Finaliza(2);
    EXPECT_EQ(folhas(impressora), (std::vector<int>{1, 2}));
}

TEST(Configurar, RegrasDeCopiasEResolucao)
{
    // A positive second argument caps the typed count, so 10 becomes 3. With 0 there is no cap and
    // 7 stays 7. Zero or text that is not a number gives 1.
    EXPECT_EQ(NormalizaCopias(QStringLiteral("10"), 3), 3);
    EXPECT_EQ(NormalizaCopias(QStringLiteral("0"), 0), 1);
    EXPECT_EQ(NormalizaCopias(QStringLiteral("abc"), 0), 1);
    EXPECT_EQ(NormalizaCopias(QStringLiteral("7"), 0), 7);
    // The printer's resolutions give the lowest, middle and highest values. With only two, the
    // medium is their mean, (300 + 600) / 2 = 450. An empty list returns the second argument as
    // alta.
    const Resolucoes r = ResolucoesDe({{1200, 1200}, {300, 300}, {600, 600}}, -2);
    EXPECT_EQ(r.baixa, 300);
    EXPECT_EQ(r.media, 600);
    EXPECT_EQ(r.alta, 1200);
    const Resolucoes d = ResolucoesDe({{300, 300}, {600, 600}}, -2);
    EXPECT_EQ(d.media, 450);
    EXPECT_EQ(ResolucoesDe({}, -3).alta, -3);
}

class DialogoConfigurar : public ::testing::Test {
protected:
    void SetUp() override { setPrinters(std::make_unique<TestPrinters>()); }
    void TearDown() override { setPrinters(nullptr); }
    frm_Configurar d;
};

TEST_F(DialogoConfigurar, IntervaloDePaginasAoAbrir)
{
    // Each row gives PageFrom, PageTo and Page, and which page option should be checked. The
    // current-page option 3 is enabled only when Page is above 0, and option 2 never is here.
    struct { qint32 de, ate, pagina; int opcao; } casos[] = {{1, 0, 0, 0}, {0, 0, 2, 0}, {4, 4, 4, 3}, {3, 5, 4, 1}};
    for (const auto &c : casos) {
        d.PageFrom = c.de, d.PageTo = c.ate, d.Page = c.pagina;
        d.carrega();
        EXPECT_TRUE(d.opt_Pagina[c.opcao]->isChecked()) << c.de << "-" << c.ate;
        EXPECT_EQ(d.opt_Pagina[3]->isEnabled(), c.pagina > 0);
        EXPECT_FALSE(d.opt_Pagina[2]->isEnabled());
    }
    // The from field keeps the last case's PageFrom, 3.
    EXPECT_EQ(d.txt_PaginaDe->text(), QStringLiteral("3"));
}

TEST_F(DialogoConfigurar, OkSemMudancasEPaginaAtual)
{
    // With Page 4 and MaxCopies 3, the 10 typed copies become 3 once editing finishes. Choosing
    // the current-page option and pressing Ok gives a 4-to-4 range and Page -1.
    d.Page = 4;
    d.MaxCopies = 3;
    d.carrega();
    EXPECT_EQ(d.cmb_Printers->currentText(), QStringLiteral("Paginex Test Printer"));
    EXPECT_EQ(d.cmb_PrinterPapers->currentText(), QStringLiteral("A4"));
    EXPECT_TRUE(d.opt_Qualidade[1]->isChecked());   // the printer's current quality: medium
    d.opt_Pagina[3]->setChecked(true);
    d.txt_Copias->setText(QStringLiteral("10"));
    emit d.txt_Copias->editingFinished();
    EXPECT_EQ(d.txt_Copias->text(), QStringLiteral("3"));
    d.cmd_Ok->click();
    EXPECT_TRUE(d.ResultOk);
    // Colour and quality left untouched come back as 0. NumeracaoPaginas 3 means both parities.
    EXPECT_EQ(d.ColorMode, 0);
    EXPECT_EQ(d.PrintQuality, 0);
    EXPECT_EQ(d.PageFrom, 4);
    EXPECT_EQ(d.PageTo, 4);
    EXPECT_EQ(d.Page, -1);
    EXPECT_EQ(d.Copies, 3);
    EXPECT_EQ(d.NumeracaoPaginas, 3);
}

TEST_F(DialogoConfigurar, ParesEImparesNuncaAmbosDesmarcadosEDpiPersonalizado)
{
    // Odd only is loaded, and unchecking odd checks even, so both can never be off. A quality of
    // 400 selects the custom option with 400 in the dpi field. A quality of 1200 selects option 0.
    d.NumeracaoPaginas = 2;
    d.PrintQuality = 400;
    d.carrega();
    EXPECT_FALSE(d.chk_Par->isChecked());
    d.chk_Impar->setChecked(false);
    EXPECT_TRUE(d.chk_Par->isChecked());
    EXPECT_TRUE(d.opt_Qualidade[3]->isChecked());
    EXPECT_EQ(d.txt_Dpi->text(), QStringLiteral("400"));
    d.PrintQuality = 1200;
    d.carrega();
    EXPECT_TRUE(d.opt_Qualidade[0]->isChecked());
}

TEST_F(DialogoConfigurar, ImpressoraSemPaisagemFicaEmRetrato)
{
    TestPrinterSpec spec;
    spec.landscape = false;
    setPrinters(std::make_unique<TestPrinters>(QList<TestPrinterSpec>{spec}));
    // The printer cannot do landscape, so a landscape request loads as portrait and the landscape
    // option is disabled.
    d.Orientation = 2;
    d.carrega();
    EXPECT_TRUE(d.opt_Orientacao[0]->isChecked());
    EXPECT_FALSE(d.opt_Orientacao[1]->isEnabled());
}

namespace {
// Presses Ok (or picks printer `indice` first) in the print setup dialog once it is open.
void respondeDialogo(int indice)
{
    // The callback runs on the next frm_Configurar that opens. An index of -1 leaves the selection
    // as loaded.
    quandoAbrir<frm_Configurar>([indice](frm_Configurar &f) {
        if (indice >= 0)
            f.cmb_Printers->setCurrentIndex(indice);
        f.cmd_Ok->click();
    });
}
} // namespace

TEST(DialogoImpressora, RelatorioNaImpressoraPadraoContinuaNela)
{
    TestPrinterSpec outra;
    outra.name = QStringLiteral("Outra");
    setPrinters(std::make_unique<TestPrinters>(QList<TestPrinterSpec>{TestPrinterSpec{}, outra}));
    AjustesImpressao a;
    a.Copias = 2;
    qint32 pagina = 0;
    bool alterou = true;
    respondeDialogo(-1);
    // Ok on the default printer leaves NomeImpressora empty and keeps the facility following the
    // system default. alterou is false and the copies stay at 2.
    ASSERT_TRUE(DialogoImpressora(a, nullptr, pagina, &alterou));
    EXPECT_TRUE(a.NomeImpressora.isEmpty());
    EXPECT_TRUE(printers().trackDefault());
    EXPECT_FALSE(alterou);
    EXPECT_EQ(a.Copias, 2);

    // Choosing printer 1 stores its name, stops following the default, makes it current and sets
    // alterou.
    respondeDialogo(1);
    ASSERT_TRUE(DialogoImpressora(a, nullptr, pagina, &alterou));
    EXPECT_EQ(a.NomeImpressora, QStringLiteral("Outra"));
    EXPECT_FALSE(printers().trackDefault());
    EXPECT_EQ(printers().current()->deviceName(), QStringLiteral("Outra"));
    EXPECT_TRUE(alterou);
    setPrinters(nullptr);
}

// Opened in the middle of a run, the dialog shows the system default as it is now, asking for
// it once while it is open; the rest of the run goes on with that answer.
TEST(DialogoImpressora, AoAbrirPerguntaPeloPadraoDoSistemaUmaVez)
{
    TestPrinterSpec outra;
    outra.name = QStringLiteral("Outra");
    auto facilidade = std::make_unique<TestPrinters>(QList<TestPrinterSpec>{TestPrinterSpec{}, outra});
    TestPrinters &lista = *facilidade;
    setPrinters(std::move(facilidade));
    // execucao is taken while the first printer is the default. The system default then moves to
    // printer 1 after it.
    const PrinterSnapshot execucao;
    ASSERT_EQ(printers().current()->deviceName(), QStringLiteral("Paginex Test Printer"));
    lista.setSystemDefault(1);
    const int antes = lista.defaultQueries();
    QString mostrada;
    quandoAbrir<frm_Configurar>([&mostrada](frm_Configurar &f) {
        mostrada = f.cmb_Printers->currentText();
        f.cmd_Cancela->click();
    });
    AjustesImpressao a;
    qint32 pagina = 0;
    // Cancel makes DialogoImpressora return false, yet the printer shown and the current one are
    // both the new default. The default was asked for exactly once.
    EXPECT_FALSE(DialogoImpressora(a, nullptr, pagina, nullptr));
    EXPECT_EQ(mostrada, QStringLiteral("Outra"));
    EXPECT_EQ(printers().current()->deviceName(), QStringLiteral("Outra"));
    EXPECT_EQ(lista.defaultQueries() - antes, 1);
    setPrinters(nullptr);
}
