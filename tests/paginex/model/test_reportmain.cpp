/*
 * Tests the report control: its defaults and persisted property table, the clamps and side effects
 * of its setters, how printer borders and the chosen unit change what lengths read, the settings
 * handed to and back from a run, and how Ativar checks its state before handing the run to an
 * engine. Lengths are kept in twips and converted to the current Escala when read, so tests mix
 * unit values with twip constants. Printer state comes from the fixture's test printers, and
 * several tests replace them to model a machine without printers. Engine doubles keep what they
 * observe in static members, because the engine is built from a factory the test does not hold.
 */
#include "ambiente.h"

#include "paginex/model/ajustesrelatorio.h"

#include "runtime/rterror.h"

#include <cmath>

using namespace pgx;

namespace {

// Persisted name and default of every persisted property of the report control.
struct Persistido {
    const char *nome;
    const char *persistido;
};

} // namespace

TEST_F(ModeloTeste, ReportMainDefaultsOfANewControl)
{
    ReportMain *r = relatorio();
    EXPECT_FALSE(r->EmAndamento());
    EXPECT_EQ(r->PaginaAtual(), 0);
    EXPECT_EQ(r->Recordset(), nullptr);
    EXPECT_TRUE(r->UsarPapelAtual());
    EXPECT_EQ(r->Copias(), 1);
    EXPECT_EQ(r->Titulo(), "");
    EXPECT_EQ(r->Orientacao(), oriRetrato);
    EXPECT_EQ(r->Escala(), scmMilimetros);
    // The form's own scale follows the report's Escala, and later tests check this after each
    // change.
    EXPECT_EQ(form->escala(), scmMilimetros);
    EXPECT_FALSE(r->Regua());
    EXPECT_FLOAT_EQ(r->Divisao(), 20);
    EXPECT_EQ(r->Pagina(), pagA4);   // the test printer's current paper
    EXPECT_EQ(r->TipoColunas(), tpcHorizontal);
    EXPECT_EQ(r->NumeroColunas(), 0);
    EXPECT_EQ(r->NomeImpressora(), "");
    EXPECT_FALSE(r->PaginaReal());
    EXPECT_EQ(r->NumeroRegistros(), 0);
    EXPECT_EQ(r->PaginaFinal(), 0);
    EXPECT_EQ(r->PaginaInicial(), 0);
    EXPECT_TRUE(r->Visualizar());
    EXPECT_TRUE(r->Salvar());
    EXPECT_TRUE(r->Imprimir());
    EXPECT_FALSE(r->HTMLUnico());
    EXPECT_EQ(r->Resolucao(), resPadrao);
    EXPECT_EQ(r->OrigemPapel(), orpPadrao);
    EXPECT_EQ(r->Cores(), corPadrao);
    EXPECT_EQ(r->Duplex(), dpxPadrao);
    EXPECT_FALSE(r->SelecionarImpressora());
    EXPECT_FALSE(r->ModoSilencioso());
    EXPECT_EQ(r->LimiteCopias(), 0);
    EXPECT_EQ(r->NomeArquivo(), "");
    EXPECT_DOUBLE_EQ(r->Width(), 480);
    EXPECT_DOUBLE_EQ(r->Height(), 480);
    // Margins read as the printer's unprintable border (6.35 mm) while PaginaReal is False.
    EXPECT_NEAR(r->MargemEsquerda(), 6.35, 1e-4);
    EXPECT_NEAR(r->MargemSuperior(), 6.35, 1e-4);
    EXPECT_NEAR(r->LarguraPapel(), 210, 1e-4);
    EXPECT_NEAR(r->AlturaPapel(), 297, 1e-4);
    // Usable width is the paper width minus both raised margins: 210 - 2 × 6.35 = 197.3 mm.
    EXPECT_NEAR(r->LarguraUtil(), 210 - 2 * 6.35, 0.05);
}

TEST_F(ModeloTeste, ReportMainPersistedNamesAndDefaults)
{
    ReportMain *r = relatorio();
    struct Caso {
        const char *propriedade;
        const char *persistido;
        // Defaults are checked with Variant::compare returning 0 rather than with ==, so each
        // padrao only has to compare equal to the table's value.
        rt::Variant padrao;
    };
    // These are the table's persisted defaults, which can differ from what a new control reads:
    // Titulo persists with a default of "Relatorio" while a new control's Titulo is empty, and the
    // paper and margin lengths persist with 0.
    const Caso casos[] = {
        {"AlturaPapel", "AlturaPapel", 0.0},       {"LarguraPapel", "LarguraPapel", 0.0},
        {"UsarPapelAtual", "UserPapelAtual", true}, {"Copias", "Copias", 1},
        {"Titulo", "Titulo", "Relatorio"},          {"MargemInferior", "MargemInferior", 0.0},
        {"MargemSuperior", "MargemSuperior", 0.0}, {"MargemDireita", "MargemDireita", 0.0},
        {"MargemEsquerda", "MargemEsquerda", 0.0}, {"Orientacao", "Orientacao", 1},
        {"Escala", "Escala", 6},                   {"Regua", "Regua", false},
        {"Divisao", "Divisao", 20.0},              {"Pagina", "Pagina", 1},
        {"TipoColunas", "TipoColunas", 0},         {"NumeroColunas", "NumeroColunas", 0},
        {"NomeImpressora", "NomeImpressora", ""},  {"PaginaReal", "PaginaReal", false},
        {"NumeroRegistros", "NumeroRegistros", 0}, {"PaginaFinal", "PaginaFinal", 0},
        {"PaginaInicial", "PaginaInicial", 0},     {"Visualizar", "Visualizar", true},
        {"Salvar", "Salvar", true},                {"Imprimir", "Imprimir", true},
        {"HTMLUnico", "HTMLUnico", false},         {"Resolucao", "Resolucao", 0},
        {"OrigemPapel", "OrigemPapel", 7},         {"Cores", "Cores", 0},
        {"Duplex", "Duplex", 0},                   {"SelecionarImpressora", "SelecionarImpressora", false},
        {"ModoSilencioso", "ModoSilencioso", false}, {"LimiteCopias", "LimiteCopias", 0},
        {"NomeArquivo", "NomeArquivo", ""},
    };
    int persistidos = 0;
    // Counting every member with a non-empty persisted name makes the test fail if a property is
    // persisted without a row in casos.
    for (const auto &m : ReportMain::tabela().members())
        persistidos += m.persisted.isEmpty() ? 0 : 1;
    EXPECT_EQ(persistidos, int(std::size(casos)));
    for (const Caso &c : casos) {
        const auto *m = ReportMain::tabela().byName(QString::fromLatin1(c.propriedade));
        ASSERT_NE(m, nullptr) << c.propriedade;
        EXPECT_EQ(m->persisted, QString::fromLatin1(c.persistido)) << c.propriedade;
        EXPECT_EQ(rt::Variant::compare(m->defaultValue(*r), c.padrao), 0) << c.propriedade;
    }
    // Run-time state and derived lengths are in the table but carry no persisted name.
    for (const char *naoPersistido : {"EmAndamento", "PaginaAtual", "AlturaUtil", "LarguraUtil", "Recordset"})
        EXPECT_TRUE(ReportMain::tabela().byName(QString::fromLatin1(naoPersistido))->persisted.isEmpty());
}

TEST_F(ModeloTeste, ReportMainAssignmentRules)
{
    ReportMain *r = relatorio();
    // Zero and negative copy counts fall back to 1, not to the previous value.
    for (int copias : {0, -3}) {
        r->setCopias(std::int16_t(copias));
        EXPECT_EQ(r->Copias(), 1) << copias;
    }
    r->setCopias(4);
    EXPECT_EQ(r->Copias(), 4);
    // LimiteCopias and Divisao are raised to 0, while a negative NumeroRegistros is dropped and
    // the previous 10 is kept.
    r->setLimiteCopias(-1);
    EXPECT_EQ(r->LimiteCopias(), 0);
    r->setDivisao(-1);
    EXPECT_FLOAT_EQ(r->Divisao(), 0);
    r->setNumeroRegistros(10);
    r->setNumeroRegistros(-5);
    EXPECT_EQ(r->NumeroRegistros(), 10);

    // ModoSilencioso forces Visualizar to read False; a Visualizar set during silent mode is kept
    // and reads True once silent mode ends.
    r->setModoSilencioso(true);
    EXPECT_FALSE(r->Visualizar());
    r->setVisualizar(true);
    r->setModoSilencioso(false);
    EXPECT_TRUE(r->Visualizar());

    // Pagina is ignored while the printer's paper is used.
    r->setPagina(pagA3);
    EXPECT_EQ(r->Pagina(), pagA4);
    // Once the control stops using the printer's paper, Pagina is written through to the current
    // printer, and the paper width follows the new size (297 mm across for A3).
    r->setUsarPapelAtual(false);
    r->setPagina(pagA3);
    EXPECT_EQ(r->Pagina(), pagA3);
    EXPECT_EQ(printers().current()->paperSize(), pagA3);
    EXPECT_NEAR(r->LarguraPapel(), 297, 1e-3);
    // An unknown paper code is ignored, so A3 remains.
    r->setPagina(TPaginas(999));   // not a paper code
    EXPECT_EQ(r->Pagina(), pagA3);

    // LarguraPapel only with a user paper size, and only when the printer takes it.
    r->setLarguraPapel(100);
    EXPECT_NEAR(r->LarguraPapel(), 297, 1e-3);
    // With a user size, 100 × 150 is taken; a negative width afterwards is ignored.
    r->setPagina(pagUsuario);
    r->setLarguraPapel(100);
    r->setAlturaPapel(150);
    EXPECT_NEAR(r->LarguraPapel(), 100, 0.02);
    EXPECT_NEAR(r->AlturaPapel(), 150, 0.02);
    r->setLarguraPapel(-10);
    EXPECT_NEAR(r->LarguraPapel(), 100, 0.02);

    // An orientation outside the enum is ignored; a valid one is passed on to the current printer,
    // which then reports 2.
    r->setOrientacao(TOrientacao(3));
    EXPECT_EQ(r->Orientacao(), oriRetrato);
    r->setOrientacao(oriPaisagem);
    EXPECT_EQ(printers().current()->orientation(), 2);
}

TEST_F(ModeloTeste, PageRangeClamping)
{
    struct Caso {
        std::int32_t inicial, final, esperadoInicial, esperadoFinal;
        bool inicialPrimeiro;
    };
    // Each case sets PaginaInicial and PaginaFinal in the order given by inicialPrimeiro, because
    // each setter clamps against the value the other already holds.
    const Caso casos[] = {
        {0, 5, 0, 5, true},      // either one set while the other is 0 is stored as given
        {7, 0, 7, 0, true},      // 0 stays "to the last page" after a first page was set
        {10, 5, 5, 5, false},    // PaginaInicial above PaginaFinal becomes PaginaFinal
        {4, 2, 4, 4, true},      // PaginaFinal below PaginaInicial becomes PaginaInicial
        {-3, -1, 0, 0, true},    // negatives become 0
        {3, 9, 3, 9, true},
    };
    for (const Caso &c : casos) {
        // A fresh report per case keeps one case's range from clamping the next; it is deleted at
        // the end of each iteration.
        ReportMain *r = relatorio();
        if (c.inicialPrimeiro) {
            r->setPaginaInicial(c.inicial);
            r->setPaginaFinal(c.final);
        } else {
            r->setPaginaFinal(c.final);
            r->setPaginaInicial(c.inicial);
        }
        EXPECT_EQ(r->PaginaInicial(), c.esperadoInicial) << c.inicial << ".." << c.final;
        EXPECT_EQ(r->PaginaFinal(), c.esperadoFinal) << c.inicial << ".." << c.final;
        delete r;
    }
}

TEST_F(ModeloTeste, EscalaConvertsEveryLength)
{
    ReportMain *r = relatorio();
    // PaginaReal keeps the margins from being raised to the printer border, and a user paper lets
    // width and height be set, so every length reads back exactly what was stored.
    r->setPaginaReal(true);
    r->setUsarPapelAtual(false);
    r->setPagina(pagUsuario);
    // In twips, the values set below are the stored figures; 1440 twips make one inch.
    r->setEscala(scmTwips);
    r->setMargemEsquerda(1440);
    r->setMargemDireita(720);
    r->setMargemSuperior(2880);
    r->setMargemInferior(240);
    r->setDivisao(1440);
    r->setLarguraPapel(12000);
    r->setAlturaPapel(18000);
    struct Caso {
        TScala escala;
        // h and v are twips per unit across and down; characters differ by axis (120 across, 240
        // down), while every other unit is the same on both axes.
        double h, v;  // twips per unit
    };
    // For example, in millimetres MargemEsquerda reads 1440 / (1440 / 25.4) = 25.4.
    const Caso casos[] = {{scmTwips, 1, 1},          {scmPontos, 20, 20},
                          {scmPixels, 15, 15},       {scmCaracteres, 120, 240},
                          {scmPolegadas, 1440, 1440}, {scmMilimetros, 1440 / 25.4, 1440 / 25.4},
                          {scmCentimetros, 14400 / 25.4, 14400 / 25.4}};
    // Back and forth many times: twips are the master copy, nothing drifts.
    for (int volta = 0; volta < 50; ++volta) {
        for (const Caso &c : casos) {
            r->setEscala(c.escala);
            ASSERT_EQ(r->Escala(), c.escala);
            EXPECT_EQ(form->escala(), c.escala);
            // The float comparison allows for rounding in one division, so drift in the stored
            // twips would still show after repeated round trips.
            EXPECT_FLOAT_EQ(float(r->MargemEsquerda()), float(1440 / c.h));
            EXPECT_FLOAT_EQ(float(r->MargemDireita()), float(720 / c.h));
            EXPECT_FLOAT_EQ(float(r->MargemSuperior()), float(2880 / c.v));
            EXPECT_FLOAT_EQ(float(r->MargemInferior()), float(240 / c.v));
            EXPECT_FLOAT_EQ(r->Divisao(), float(1440 / c.h));
            EXPECT_FLOAT_EQ(float(r->LarguraPapel()), float(12000 / c.h));
            EXPECT_FLOAT_EQ(float(r->AlturaPapel()), float(18000 / c.v));
        }
    }
    // After 50 rounds the twip values are exactly the ones first stored.
    EXPECT_DOUBLE_EQ(r->margemEsquerdaTwips(), 1440);
    EXPECT_DOUBLE_EQ(r->divisaoTwips(), 1440);
    // A value outside 1..7 is ignored like 0.
    for (int invalida : {0, 8, -1, 256}) {
        r->setEscala(TScala(invalida));
        EXPECT_EQ(r->Escala(), scmCentimetros) << invalida;
    }
}

TEST_F(ModeloTeste, MarginsAreRaisedToThePrinterBorderUnlessPaginaReal)
{
    ReportMain *r = relatorio();
    // Without PaginaReal, a left margin of 3 mm reads as the 6.35 mm border, while 10 mm, already
    // past the border, reads as set.
    r->setMargemEsquerda(3);
    r->setMargemDireita(10);
    EXPECT_NEAR(r->MargemEsquerda(), 6.35, 1e-4);
    EXPECT_NEAR(r->MargemDireita(), 10, 1e-4);
    // The stored 3 was kept, so PaginaReal shows it.
    r->setPaginaReal(true);
    EXPECT_NEAR(r->MargemEsquerda(), 3, 1e-4);
    // An empty printer list gives no unprintable border, so 3 reads as 3 even with PaginaReal off,
    // and AlturaUtil reads 0.
    setPrinters(std::make_unique<TestPrinters>(QList<TestPrinterSpec>{}));
    r->setPaginaReal(false);
    EXPECT_NEAR(r->MargemEsquerda(), 3, 1e-4);   // no printer: borders are 0
    EXPECT_DOUBLE_EQ(r->AlturaUtil(), 0);
}

// A run starts from the settings as they read (margins raised to the printer's border, the
// printer's paper) and hands back only what its print dialogs may change.
TEST_F(ModeloTeste, SettingsARunGetsAndHandsBack)
{
    ReportMain *r = relatorio();
    r->setMargemEsquerda(3);   // inside the 6.35 mm border
    r->setMargemDireita(10);
    r->setCopias(2);
    r->setTitulo(QStringLiteral("Mensal"));
    // ajustesDaExecucao hands the run its lengths in twips, taken as they read: the 3 mm margin
    // arrives raised to 6.35 mm, and the paper is the printer's A4.
    AjustesRelatorio a = r->ajustesDaExecucao();
    EXPECT_NEAR(a.MargemEsquerda, 6.35 * kTwipsPorMm, 1e-6);
    EXPECT_NEAR(a.MargemDireita, 10 * kTwipsPorMm, 1e-6);
    EXPECT_NEAR(a.LarguraPapel, 210 * kTwipsPorMm, 1e-6);
    EXPECT_NEAR(a.AlturaPapel, 297 * kTwipsPorMm, 1e-6);
    EXPECT_EQ(a.Copias, 2);
    EXPECT_EQ(a.Titulo, QStringLiteral("Mensal"));

    // These are the fields the print dialogs may change: paper, orientation, copies, page range,
    // file name, colour, paper source and resolution.
    a.Pagina = pagUsuario;
    a.UsarPapelAtual = false;
    a.LarguraPapel = 100 * kTwipsPorMm;
    a.AlturaPapel = 150 * kTwipsPorMm;
    a.Orientacao = oriPaisagem;
    a.Copias = 3;
    a.PaginaInicial = 2;
    a.PaginaFinal = 4;
    a.NomeArquivo = QStringLiteral("/tmp/mensal.qpg");
    a.Cores = corColorido;
    a.OrigemPapel = orpManual;
    a.Resolucao = resAlta;
    // Not for the dialogs to change.
    a.MargemEsquerda = 0;
    a.Titulo = QStringLiteral("Outro");
    a.Visualizar = false;
    a.Duplex = dpxVertical;
    // The message passed along with the settings is stored and read back through MensagemSaida.
    r->devolveAjustes(a, QStringLiteral("recusado"));

    EXPECT_EQ(r->Pagina(), pagUsuario);
    EXPECT_FALSE(r->UsarPapelAtual());
    EXPECT_NEAR(r->LarguraPapel(), 100, 1e-4);
    EXPECT_NEAR(r->AlturaPapel(), 150, 1e-4);
    EXPECT_EQ(r->Orientacao(), oriPaisagem);
    EXPECT_EQ(r->Copias(), 3);
    EXPECT_EQ(r->PaginaInicial(), 2);
    EXPECT_EQ(r->PaginaFinal(), 4);
    EXPECT_EQ(r->NomeArquivo(), QStringLiteral("/tmp/mensal.qpg"));
    EXPECT_EQ(r->Cores(), corColorido);
    EXPECT_EQ(r->OrigemPapel(), orpManual);
    EXPECT_EQ(r->Resolucao(), resAlta);
    EXPECT_EQ(r->MensagemSaida(), QStringLiteral("recusado"));
    // The margin reads 6.35 again: the 0 was not taken back, and the stored 3 is still raised to
    // the border.
    EXPECT_NEAR(r->MargemEsquerda(), 6.35, 1e-4);
    EXPECT_EQ(r->Titulo(), QStringLiteral("Mensal"));
    EXPECT_TRUE(r->Visualizar());
    EXPECT_EQ(r->Duplex(), dpxPadrao);
}

TEST_F(ModeloTeste, NomeArquivoKeepsSlashAndCleansTheName)
{
    ReportMain *r = relatorio();
    // The ':' and '?' in the file name become spaces, while the '/' separators stay.
    r->setNomeArquivo("/tmp/relatorios/mensal:01?.qpg");
    EXPECT_EQ(r->NomeArquivo(), "/tmp/relatorios/mensal 01 .qpg");
    r->setNomeArquivo("");
    EXPECT_EQ(r->NomeArquivo(), "");
}

TEST_F(ModeloTeste, PrinterSelectionByNameIgnoresCase)
{
    TestPrinterSpec laser;
    laser.name = "Laser";
    // This printer's paperSize of 1 is what makes Pagina read pagCarta below.
    laser.paperSize = 1;
    setPrinters(std::make_unique<TestPrinters>(QList<TestPrinterSpec>{TestPrinterSpec{}, laser}));
    ReportMain *r = relatorio();
    // Names match regardless of case, and choosing a printer stops the list from following the
    // default printer.
    r->setNomeImpressora("LASER");
    EXPECT_FALSE(printers().trackDefault());
    EXPECT_EQ(printers().current()->deviceName(), "Laser");
    EXPECT_EQ(r->Pagina(), pagCarta);   // the printer's paper, UsarPapelAtual being True
    // A name with no match goes back to following the default printer.
    r->setNomeImpressora("Missing");
    EXPECT_TRUE(printers().trackDefault());
    EXPECT_EQ(printers().current()->deviceName(), "Paginex Test Printer");
}

TEST_F(ModeloTeste, LinguaInterfaceFromTheTag)
{
    ReportMain *r = relatorio();
    const struct {
        const char *tag;
        int lingua;
    } casos[] = {{"lng=por", 0}, {"x;LNG=ENG", 1}, {"lng=ESP", 2}, {"lng=fra;y", 3}};
    for (const auto &c : casos) {
        r->setTag(c.tag);
        EXPECT_EQ(r->LinguaInterface(), c.lingua) << c.tag;
    }
    // Portuguese unless the form says otherwise, whatever the system's locale.
    for (const char *semLingua : {"", "lng=deu"}) {
        r->setTag(semLingua);
        EXPECT_EQ(r->LinguaInterface(), 0) << semLingua;
    }
}

namespace {

// Collects the error numbers raised through the Erro event, in order.
struct Registro : EventosReportMain {
    QList<std::int32_t> erros;
    void Erro(std::int32_t numero) override { erros.append(numero); }
};

// An engine double: records what the control handed it and re-enters Ativar.
struct MotorDeTeste : MotorRelatorio {
    // These members are static so the test can read what the engine saw after the control has made
    // and run its own instance.
    static inline TScala escalaVista = scmMilimetros;
    static inline double margemVista = 0;
    static inline int execucoes = 0;
    static inline bool reentra = false;
    static inline int erroLancado = 0;
    // Runs inside Ativar: records the scale and margin the control hands over, tries two setters
    // to show which ones are accepted during a run, then optionally re-enters Ativar or throws a
    // runtime error.
    void executa(ReportMain &r) override
    {
        ++execucoes;
        escalaVista = r.Escala();
        margemVista = r.MargemEsquerda();
        r.setCopias(9);          // no-run: ignored
        r.setTitulo("durante");  // stored also during a run
        if (reentra)
            r.Ativar();
        if (erroLancado)
            throw rt::Error(erroLancado);
    }
    // The page and record-count hooks are stubs; paginaAtual returns a fixed 3.
    std::int32_t paginaAtual() const override { return 3; }
    void setNumeroRegistros(std::int32_t) override {}
};

} // namespace

TEST_F(ModeloTeste, AtivarChecksAndTheEngineSeam)
{
    ReportMain *r = relatorio();
    Registro eventos;
    r->setEventos(&eventos);
    // From here, Ativar's runs go to a new MotorDeTeste from this factory; execucoes is reset
    // because static state outlives earlier tests.
    const MotorTrocado motor([] { return std::make_unique<MotorDeTeste>(); });
    MotorDeTeste::execucoes = 0;

    r->Ativar();   // design time: nothing
    EXPECT_EQ(MotorDeTeste::execucoes, 0);

    form->setModoExecucao(true);
    // 25.4 mm is one inch, so the engine must see this margin as 1440 twips.
    r->setMargemEsquerda(25.4);
    MotorDeTeste::reentra = true;
    // Re-entering Ativar during the run raises ErroEmAndamento through Erro instead of starting a
    // second run, so execucoes is 1.
    r->Ativar();
    EXPECT_EQ(MotorDeTeste::execucoes, 1);
    EXPECT_EQ(MotorDeTeste::escalaVista, scmTwips);
    EXPECT_NEAR(MotorDeTeste::margemVista, 1440, 1e-3);
    EXPECT_EQ(eventos.erros, QList<std::int32_t>{ErroEmAndamento});
    EXPECT_EQ(ErroEmAndamento, -2147220497);
    // After the run, the scale and the millimetre margin are restored; the Copias change made
    // during the run is lost, while the Titulo change is kept.
    EXPECT_EQ(r->Escala(), scmMilimetros);
    EXPECT_EQ(form->escala(), scmMilimetros);
    EXPECT_NEAR(r->MargemEsquerda(), 25.4, 1e-4);
    EXPECT_EQ(r->Copias(), 1);
    EXPECT_EQ(r->Titulo(), "durante");
    EXPECT_FALSE(r->EmAndamento());

    MotorDeTeste::reentra = false;
    // An rt::Error thrown by the engine is caught, and its number is reported through Erro.
    MotorDeTeste::erroLancado = ErroAlturaPagina;
    eventos.erros.clear();
    r->Ativar();
    EXPECT_EQ(eventos.erros, QList<std::int32_t>{-2147220498});
    MotorDeTeste::erroLancado = 0;

    // With no printer, Ativar reports an error itself and never calls the engine, so execucoes
    // stays at 2.
    setPrinters(std::make_unique<TestPrinters>(QList<TestPrinterSpec>{}));
    eventos.erros.clear();
    r->Ativar();
    EXPECT_EQ(eventos.erros, QList<std::int32_t>{-2147220503});
    EXPECT_EQ(MotorDeTeste::execucoes, 2);
}

TEST_F(ModeloTeste, MostraSecoesRestacksBandsInReportOrder)
{
    relatorio();
    ReportSection *detalhe = secao("Detalhe", secDetalhe);
    ReportSection *grupo2 = secao("Grupo2", secCabecalhoGrupo);
    // Bands with Ordem 2 are created before those with Ordem 1, to show that ordering goes by kind
    // and Ordem rather than by creation.
    grupo2->setOrdem(2);
    ReportSection *cabecalho = secao("Cabecalho", secCabecalho);
    ReportSection *rodape1 = secao("Rodape1", secRodapeGrupo);
    ReportSection *grupo1 = secao("Grupo1", secCabecalhoGrupo);
    ReportSection *titulo = secao("Titulo", secTitulo);
    ReportSection *rodape2 = secao("Rodape2", secRodapeGrupo);
    rodape2->setOrdem(2);
    form->relatorio()->MostraSecoes();
    // Group headers go in ascending Ordem and group footers in descending Ordem, so the inner
    // group's footer Rodape2 comes before Rodape1 and the groups nest.
    const QList<ReportSection *> esperado = {titulo, cabecalho, grupo1, grupo2, detalhe, rodape2, rodape1};
    for (int i = 1; i < esperado.size(); ++i)
        EXPECT_LT(esperado[i - 1]->Top(), esperado[i]->Top()) << esperado[i]->Name().toStdString();
    // Already in order: untouched.
    const double topo = detalhe->Top();
    form->relatorio()->MostraSecoes();
    EXPECT_DOUBLE_EQ(detalhe->Top(), topo);
}

namespace {

// A record source whose count and forward-only flag the test sets; it always reports being at both
// ends and returns null values.
struct FonteFalsa : FonteRegistros {
    std::int32_t registros = 0;
    bool avanco = false;
    std::int32_t RecordCount() override { return registros; }
    std::int32_t AbsolutePosition() override { return -1; }
    bool ForwardOnly() const override { return avanco; }
    bool Eof() override { return true; }
    bool Bof() override { return true; }
    void MoveFirst() override {}
    void MoveNext() override {}
    void MovePrevious() override {}
    rt::Variant Valor(const QString &) override { return rt::Variant::null(); }
};

} // namespace

TEST_F(ModeloTeste, RecordsetChecksBeforeTheEngine)
{
    // Only the control's own checks: no engine takes the run afterwards.
    const MotorTrocado motor({});
    ReportMain *r = relatorio();
    Registro eventos;
    r->setEventos(&eventos);
    auto fonte = std::make_shared<FonteFalsa>();
    r->setRecordset(fonte);
    // At design time, the recordset is not taken.
    EXPECT_EQ(r->Recordset(), nullptr);   // not at design time
    form->setModoExecucao(true);
    r->setRecordset(fonte);
    EXPECT_EQ(r->Recordset(), fonte);
    EXPECT_EQ(r->adaptador().RecordCount(), 0);

    // There are three runs: forward-only gives ErroSomenteAvanco, zero records give
    // ErroSemRegistros, and five records pass, so two errors are logged.
    fonte->avanco = true;
    r->Ativar();
    fonte->avanco = false;
    r->Ativar();
    fonte->registros = 5;
    r->Ativar();
    EXPECT_EQ(eventos.erros, (QList<std::int32_t>{ErroSomenteAvanco, ErroSemRegistros}));
    // With a record count from the host the recordset is not consulted.
    fonte->registros = 0;
    r->setNumeroRegistros(3);
    eventos.erros.clear();
    r->Ativar();
    EXPECT_TRUE(eventos.erros.isEmpty());

    // Late binding takes Nothing, and refuses an object that is no record source.
    EXPECT_TRUE(r->invoke(ReportMain::DispRecordset, InvokeKind::PropertyPutRef, {rt::Variant(static_cast<QObject *>(nullptr))}).ok());
    EXPECT_EQ(r->Recordset(), nullptr);
    EXPECT_EQ(r->invoke(ReportMain::DispRecordset, InvokeKind::PropertyPutRef, {rt::Variant(static_cast<QObject *>(r))}).error,
              ErrTypeMismatch);
}
