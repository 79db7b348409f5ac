// Faults of the original run that are mended here, and forms that cannot be run.
#include "motor_teste.h"

#include "paginex/pages/pintor.h"

#include "runtime/rterror.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <new>
#include <stdexcept>

using namespace pgx;

namespace {
const QString kLongo = QStringLiteral("um texto comprido que precisa de varias linhas para caber na largura do campo estreito");

// Builds one entry per text item ('T') of the page, as text@X,Y. A caption "cab" at (0,0) gives
// "cab@0,0", and a field left empty at Y 300 gives "@0,300". Other item kinds are passed over. The
// callback answers true for every item.
QStringList textos(const PgxFile &a, int pagina)
{
    QStringList r;
    a.LePagina(pagina, [&](const PgxItem &i) {
        if (i.Kind == 'T')
            r << QStringLiteral("%1@%2,%3").arg(a.TextoDoItem(i)).arg(i.X).arg(i.Y);
        return true;
    });
    return r;
}
} // namespace

// A detail whose field is 2500 tall can never fit the body, even on a fresh page. The run must
// report ErroAlturaPagina once, lay the first record out once under the 200-high header (at Y 200)
// and stop. So only page 1 exists, and it holds nothing but the header and that record.
TEST_F(MotorTeste, DetailTallerThanTheBodyIsLaidOutOnceThenTheRunStops)
{
    campo(secao(secCabecalho, 200), QString(), 0)->setCaption(QStringLiteral("cab"));
    auto *d = secao(secDetalhe, 300);
    d->setAutoExpandir(true);
    campo(d, QStringLiteral("v"), 0, 0, 1000, 2500);   // 2500 > 1800 of body
    secao(secRodape, 200);
    linhas(3);
    ASSERT_TRUE(roda());   // returns: no endless pages
    EXPECT_EQ(host.erros, (std::vector<std::int32_t>{ErroAlturaPagina}));
    ASSERT_EQ(engine.ArquivoTmp()->LastPage(), 1);
    EXPECT_EQ(textos(*engine.ArquivoTmp(), 1), (QStringList{"cab@0,0", "1@0,200"}));
}

// The first run prints the first "A" at 0 and the repeated "A" as an empty text at 300. The total
// 1 + 2 = 3 comes at 600. Page 1 of the second run must be the same. A total carried over would
// read 6, and a kept last value would blank the first "A" too.
TEST_F(MotorTeste, EveryRunStartsWithFreshTotalsAndLastValues)
{
    auto *d = secao(secDetalhe, 300);
    auto *f = campo(d, QStringLiteral("g"), 0);
    f->setMostrarSeRepetir(false);
    auto *t = campo(secao(secTotal, 300), QStringLiteral("v"), 0);
    t->setAcumulador(tacGeral);
    host.linhas = {{{"g", "A"}, {"v", 1}}, {{"g", "A"}, {"v", 2}}};
    engine.Ajustes.NumeroRegistros = 2;
    const QStringList esperado = {"A@0,0", "@0,300", "3@0,600"};
    ASSERT_TRUE(roda());
    EXPECT_EQ(textos(*engine.ArquivoTmp(), 1), esperado);
    // The same form, still loaded, run again by a new engine (as a second Ativar does).
    PgxEngine outro;
    // The second engine shares the form object, host and printer and gets paper and record
    // settings of its own. Its page 1 is compared with the first run's.
    outro.FormRelatorio = form.get();
    outro.setEventos(&host);
    outro.setImpressora(impressora);
    outro.Ajustes.Pagina = pagUsuario;
    outro.Ajustes.LarguraPapel = 6000;
    outro.Ajustes.AlturaPapel = 2000;
    outro.Ajustes.NumeroRegistros = 2;
    // Set back to 0 so that the host's two rows are served again to the second engine.
    host.cursor = 0;
    // PreparaRelatorio must succeed before AtivarRelatorio lays out the pages.
    ASSERT_TRUE(outro.PreparaRelatorio());
    outro.AtivarRelatorio();
    EXPECT_EQ(textos(*outro.ArquivoTmp(), 1), esperado);
}

TEST_F(MotorTeste, FooterTotalsAreResetByTheGroupTheFooterBelongsTo)
{
    // Footers numbered apart from their headers still pair by rank: 7 with 2 (inner), 5 with 1.
    secao(secCabecalhoGrupo, 0, 1);
    // Header orders 1 and 2 sit against footer orders 5 and 7. Ranking each side puts 2 with 7
    // (inner, x 0) and 1 with 5 (outer, x 1000).
    secao(secCabecalhoGrupo, 0, 2);
    secao(secDetalhe, 0);
    auto *interno = campo(secao(secRodapeGrupo, 300, 7), QStringLiteral("v"), 0);
    interno->setAcumulador(tacAutomatico);
    auto *externo = campo(secao(secRodapeGrupo, 300, 5), QStringLiteral("v"), 1000);
    externo->setAcumulador(tacAutomatico);
    // Trace through the records (a,b,v) = (1,1,1), (1,2,2), (2,2,4). b changes after record 1,
    // giving inner footer 1. a changes after record 2, giving inner footer 2 and then outer footer
    // 1 + 2 = 3. The end gives inner 4 and outer 4. With a zero-height detail, the 300-high
    // footers stack at 0, 300, 600, 900 and 1200.
    host.linhas = {{{"a", 1}, {"b", 1}, {"v", 1}}, {{"a", 1}, {"b", 2}, {"v", 2}}, {{"a", 2}, {"b", 2}, {"v", 4}}};
    host.grupos = {{1, "a"}, {2, "b"}};
    engine.Ajustes.NumeroRegistros = 3;
    ASSERT_TRUE(roda());
    // Inner footers 1, 2, 4 (each inner group alone); outer footer 3 after the first two.
    EXPECT_EQ(textos(*engine.ArquivoTmp(), 1), (QStringList{"1@0,0", "2@0,300", "3@1000,600", "4@0,900", "4@1000,1200"}));
}

TEST_F(MotorTeste, RunningTotalInAGrowingDetailShowsThisRecord)
{
    auto *d = secao(secDetalhe, 300);
    d->setAutoExpandir(true);
    // The expected 1, 3, 6 are running sums that already include the record being printed. A sum
    // taken before adding it would read 0, 1, 3.
    campo(d, QStringLiteral("v"), 0)->setAcumulador(tacGeral);
    linhas(3);
    ASSERT_TRUE(roda());
    EXPECT_EQ(textos(*engine.ArquivoTmp(), 1), (QStringList{"1@0,0", "3@0,300", "6@0,600"}));
}

// Three 600-high details fill the body, so the fourth is measured on page 1 and placed on page 2.
// Its "B" differs from the "A" before it. It must print, which means measuring it on page 1 must
// not count "B" as the last value shown.
TEST_F(MotorTeste, ARecordMeasuredWhereItDidNotFitIsNotSuppressedOnTheNextPage)
{
    auto *d = secao(secDetalhe, 600);
    d->setAutoExpandir(true);
    auto *f = campo(d, QStringLiteral("g"), 0);
    f->setMostrarSeRepetir(false);
    for (int i = 1; i <= 4; ++i)   // three details of 600 fill the body of 2000
        host.linhas.push_back({{"g", i <= 3 ? "A" : "B"}});
    engine.Ajustes.NumeroRegistros = 4;
    ASSERT_TRUE(roda());
    ASSERT_EQ(engine.ArquivoTmp()->LastPage(), 2);
    EXPECT_EQ(textos(*engine.ArquivoTmp(), 2), (QStringList{"B@0,0"}));
}

// The first record's long text makes it taller than 300. The second record fills the second column
// at X 2500 and Y 0. The third must start the next row at X 0, below the taller of the two.
TEST_F(MotorTeste, HorizontalColumnsOfDifferentHeightsNeverOverlap)
{
    auto *d = secao(secDetalhe, 300);
    d->setGeometria(0, 0, 2500, 300);
    d->setAutoExpandir(true);
    auto *f = campo(d, QStringLiteral("t"), 0);
    f->setWordWrap(true);
    f->setTamanhoAuto(true);
    engine.Ajustes.NumeroColunas = 2;
    host.linhas = {{{"t", kLongo}}, {{"t", "b"}}, {{"t", "c"}}};
    engine.Ajustes.NumeroRegistros = 3;
    ASSERT_TRUE(roda());
    std::vector<PgxItem> itens;
    // Every item is collected, whatever its kind. Each record has one field, so three records give
    // three items.
    engine.ArquivoTmp()->LePagina(1, [&](const PgxItem &i) { itens.push_back(i); return true; });
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_EQ(itens[1].X, 2500);
    EXPECT_EQ(itens[1].Y, 0);
    // The second row starts right below the taller record of the first row as the page drawing
    // sizes its stored item (at the screen's 15 twips per pixel).
    QImage tela(1, 1, QImage::Format_RGB32);
    QPainter p(&tela);
    PgxPintor pintor(p, 15, 15);
    const PgxFile &a = *engine.ArquivoTmp();
    // Measured with a 1×1 image painter at 15 twips per pixel each way. This gives the height the
    // page drawing uses for the stored item.
    const QRect desenhado = pintor.medeAutoTamanho(itens[0], a.TextoDoItem(itens[0]), a);
    EXPECT_EQ(desenhado.top(), 0);
    EXPECT_GT(desenhado.height(), 300);
    EXPECT_EQ(itens[2].X, 0);
    // The second row's Y equals the drawn height of the first record, not the designed 300.
    EXPECT_EQ(itens[2].Y, desenhado.height());
}

TEST_F(MotorTeste, SummaryStandsAtTheTopOfTheBody)
{
    campo(secao(secDetalhe, 300), QStringLiteral("v"), 0);
    rotulo(secao(secSumario, 300), QStringLiteral("sumario"));
    // The top margin of 500 must not show up in the stored Y. The summary, alone on page 2, is
    // expected at 0.
    engine.Ajustes.MargemSuperior = 500;
    linhas(1);
    ASSERT_TRUE(roda());
    ASSERT_EQ(engine.ArquivoTmp()->LastPage(), 2);
    EXPECT_EQ(textos(*engine.ArquivoTmp(), 2), (QStringList{"sumario@0,0"}));
}

TEST_F(MotorTeste, BreakBeforeAtTheTopOfAFreshPageMakesNoBlankPage)
{
    rotulo(secao(secCabecalho, 200), QStringLiteral("cab"));
    auto *g = secao(secCabecalhoGrupo, 200, 1);
    // Group A already opens page 1 under the header, so its break-before must not add an empty
    // page. Only group B's break starts page 2, giving two pages in all.
    g->setQuebraAntes(true);
    campo(g, QStringLiteral("g"), 0);
    auto *d = secao(secDetalhe, 300);
    d->setQuebraAntes(false);
    campo(d, QStringLiteral("v"), 0);
    // Gives the group header a footer of the same order, as the form requires (see the "two
    // headers, one footer" case). With height 0 it takes no room.
    secao(secRodapeGrupo, 0, 1);
    host.linhas = {{{"g", "A"}, {"v", 1}}, {{"g", "B"}, {"v", 2}}};
    host.grupos = {{1, "g"}};
    engine.Ajustes.NumeroRegistros = 2;
    ASSERT_TRUE(roda());
    ASSERT_EQ(engine.ArquivoTmp()->LastPage(), 2);
    EXPECT_EQ(textos(*engine.ArquivoTmp(), 1), (QStringList{"cab@0,0", "A@0,200", "1@0,400"}));
    EXPECT_EQ(textos(*engine.ArquivoTmp(), 2), (QStringList{"cab@0,0", "B@0,200", "2@0,400"}));
}

TEST_F(MotorTeste, InconsistentFormsEndWithTheirErrorNumber)
{
    // Each case names the form, builds its sections on the fixture, and gives the only error
    // number the run may report.
    struct Caso {
        const char *nome;
        std::function<void(MotorTeste &)> monta;
        std::int32_t erro;
    };
    const Caso casos[] = {
        {"no detail", [](MotorTeste &t) { t.secao(secCabecalho, 200); }, ErroSemDetalhe},
        {"footer without header",
         [](MotorTeste &t) { t.secao(secDetalhe, 300); t.secao(secRodapeGrupo, 300, 1); }, ErroGrupos},
        {"two headers, one footer",
         [](MotorTeste &t) {
             t.secao(secDetalhe, 300);
             t.secao(secCabecalhoGrupo, 300, 1);
             t.secao(secCabecalhoGrupo, 300, 2);
             t.secao(secRodapeGrupo, 300, 1);
         },
         ErroGrupos},
        {"duplicate group order",
         [](MotorTeste &t) {
             t.secao(secDetalhe, 300);
             t.secao(secCabecalhoGrupo, 300, 1);
             t.secao(secCabecalhoGrupo, 300, 1);
             t.secao(secRodapeGrupo, 300, 1);
             t.secao(secRodapeGrupo, 300, 2);
         },
         ErroGrupos},
        {"zero-height body",
         [](MotorTeste &t) {
             t.secao(secDetalhe, 0);
             // The two 1000 margins leave no height for the body.
             t.engine.Ajustes.MargemSuperior = 1000;
             t.engine.Ajustes.MargemInferior = 1000;
         },
         ErroAlturaPagina},
        {"fixed sections taller than the page",
         [](MotorTeste &t) { t.secao(secCabecalho, 1500); t.secao(secDetalhe, 600); }, ErroAlturaPagina},
    };
    for (const Caso &c : casos) {
        // Resets the fixture for each case. The margins are set to 0 before monta, so a case can
        // still set its own.
        SetUp();
        engine.Ajustes.MargemSuperior = engine.Ajustes.MargemInferior = 0;
        c.monta(*this);
        linhas(2);
        // The return value is not checked. Each case is judged only by the list of errors the host
        // recorded.
        roda();
        EXPECT_EQ(host.erros, (std::vector<std::int32_t>{c.erro})) << c.nome;
    }
}

// A failure escaping the host's code is reported by what it is: only a lack of memory is "out of
// memory". A value that cannot be fetched leaves its field empty; a lack of memory or a fault of
// the program while fetching it ends the run instead of printing the report without the value.
TEST_F(MotorTeste, AFailureInsideTheRunIsReportedByWhatItIs)
{
    // Each override first runs the recording host's own handler, so rows and values are served as
    // usual. Only then does it call the injected function that throws.
    struct HostQueFalha : HostGravador {
        std::function<void()> naContinuacao, noCampo;
        void Continua(bool &cancelar) override
        {
            HostGravador::Continua(cancelar);
            if (naContinuacao)
                naContinuacao();
        }
        void FormulaCampo(const QString &campo, rt::Variant &v) override
        {
            HostGravador::FormulaCampo(campo, v);
            if (noCampo)
                noCampo();
        }
    };
    using Falha = std::function<void()>;
    // These are three kinds of failure: a run-time error with its own number, a lack of memory,
    // and a plain std::runtime_error.
    const Falha tipo = [] { throw rt::Error(rt::ErrTypeMismatch); };
    const Falha memoria = [] { throw std::bad_alloc(); };
    const Falha defeito = [] { throw std::runtime_error("defeito"); };
    // Expected per case: a run-time error in an event is reported under its own number, bad_alloc
    // as ErrOutOfMemory, and any other exception as ErrInternal. A run-time error while fetching a
    // value is not reported, and the field prints empty.
    const struct {
        const char *nome;
        Falha naContinuacao, noCampo;
        std::vector<std::int32_t> erros;
        QStringList pagina1;
    } casos[] = {
        {"run-time error in an event", tipo, {}, {rt::ErrTypeMismatch}, {}},
        {"no memory in an event", memoria, {}, {rt::ErrOutOfMemory}, {}},
        {"fault in an event", defeito, {}, {rt::ErrInternal}, {}},
        {"value that cannot be fetched", {}, tipo, {}, {"@0,0", "@0,300"}},
        {"no memory fetching a value", {}, memoria, {rt::ErrOutOfMemory}, {}},
        {"fault fetching a value", {}, defeito, {rt::ErrInternal}, {}},
    };
    for (const auto &c : casos) {
        SetUp();
        campo(secao(secDetalhe, 300), QStringLiteral("v"), 0);
        linhas(2);
        HostQueFalha h;
        // linhas(2) filled the fixture's host, but the engine is pointed at h, so the rows are
        // copied over.
        h.linhas = host.linhas;
        h.naContinuacao = c.naContinuacao;
        h.noCampo = c.noCampo;
        engine.setEventos(&h);
        // In every case the run returns true and Terminou reports it ended.
        ASSERT_TRUE(roda()) << c.nome;
        EXPECT_EQ(h.erros, c.erros) << c.nome;
        EXPECT_TRUE(engine.Terminou()) << c.nome;
        // Only the unfetchable-value case has a page to check. Its two records print empty texts
        // at 0 and 300.
        if (!c.pagina1.isEmpty()) {
            EXPECT_EQ(textos(*engine.ArquivoTmp(), 1), c.pagina1) << c.nome;
        }
    }
}
