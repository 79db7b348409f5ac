// Page geometry, section growth and the field text pipeline.
#include "motor_teste.h"

#include "paginex/engine/medidortexto.h"

using namespace pgx;

namespace {
// Twips per millimetre: 1440 twips an inch over 25.4 mm an inch, about 56.69. So 10 mm is about
// 566.9 twips.
constexpr double kMm = 1440.0 / 25.4;
const QString kLongo = QStringLiteral("um texto comprido que precisa de varias linhas para caber na largura do campo estreito");
}

TEST_F(MotorTeste, A4MarginsAndPaginaReal)
{
    // The 6.35 mm border is 6.35 × 56.69 ≈ 360 twips, the 360 in the cases.
    TestPrinter a4;   // A4 at 600 dpi with 6.35 mm unprintable borders
    engine.setImpressora(&a4);
    engine.Ajustes.Pagina = pagA4;
    secao(secDetalhe, 300);
    secao(secRodape, 400);
    // Example: 3 mm is about 170 twips, below the 360 border. Without PaginaReal it is raised to
    // 360, while with PaginaReal it stays at 170. A 10 mm margin (about 567) is kept either way.
    struct Caso {
        double margem;
        bool real;
        double offset, efetiva;
    } casos[] = {
        {10 * kMm, false, 10 * kMm - 360, 10 * kMm},   // margin beyond the border
        {3 * kMm, false, 0, 360},                      // raised to the border
        {3 * kMm, true, 3 * kMm - 360, 3 * kMm},       // from the paper edge, into the border
    };
    for (const Caso &c : casos) {
        AjustesRelatorio &ajustes = engine.Ajustes;
        ajustes.MargemEsquerda = ajustes.MargemDireita = ajustes.MargemSuperior = ajustes.MargemInferior = c.margem;
        ajustes.PaginaReal = c.real;
        // The same engine runs each case in turn, with no SetUp between them.
        ASSERT_TRUE(roda());
        const PgxFile &a = *engine.ArquivoTmp();
        EXPECT_NEAR(a.MLeft, c.efetiva, 0.01);
        EXPECT_NEAR(a.MTop, c.efetiva, 0.01);
        // The right and bottom borders come from whole device pixels (2.4 twips at 600 dpi).
        EXPECT_NEAR(a.MRight, c.efetiva, 2.4);
        EXPECT_NEAR(a.MBottom, c.efetiva, 2.4);
        // A4 height is 297 mm, about 16838 twips. Taking off top and bottom margins and the
        // 400-high footer gives the body. For 10 mm margins that is about 16838 − 567 − 567 − 400
        // ≈ 15304.
        EXPECT_NEAR(engine.LimiteCorpo(), 297 * kMm - a.MTop - a.MBottom - 400, 0.01);
        // 210 mm is about 11905.5 twips, hence the tolerance of 0.5.
        EXPECT_NEAR(engine.Ajustes.LarguraPapel, 210 * kMm, 0.5);
        EXPECT_TRUE(host.erros.empty());
    }
}

TEST_F(MotorTeste, GrowthSequences)
{
    // Designed 300; the wrapped field needs `alto` for the long text and `baixo` for a word.
    const QFont fonte = QFont(QStringLiteral("Arial"), 8);
    // Measured with the same font and 3000 width as the field below. This makes the expected
    // heights exactly what the engine should compute.
    const double alto = MedidorTexto::altura(fonte, 3000, kLongo);
    const double baixo = MedidorTexto::altura(fonte, 3000, QStringLiteral("curto"));
    ASSERT_GT(alto, 300);
    ASSERT_LT(baixo, 300);
    // Expected section heights for the first two records. The field sits at Top 40, so a section
    // sized to its content is the text height plus 40.
    struct Caso {
        bool expandir, encolher;
        double h1, h2;
    } casos[] = {
        {true, false, alto + 40, 300},         // grows, back to the designed height
        {true, true, alto + 40, baixo + 40},   // always its content (field Top 40)
        {false, true, 300, 300},               // shrinking alone does nothing
    };
    for (const Caso &c : casos) {
        SetUp();
        auto *d = secao(secDetalhe, 300);
        d->setAutoExpandir(c.expandir);
        d->setAutoEncolher(c.encolher);
        auto *f = campo(d, QStringLiteral("t"), 0, 40, 3000);
        f->setFonte(fonte);
        f->setWordWrap(true);
        f->setTamanhoAuto(true);
        // A third record is added so that the second record's height shows up as a Y difference.
        host.linhas = {{{"t", kLongo}}, {{"t", "curto"}}, {{"t", "x"}}};
        engine.Ajustes.NumeroRegistros = 3;
        ASSERT_TRUE(roda());
        std::vector<int> ys;
        engine.ArquivoTmp()->LePagina(1, [&](const PgxItem &i) { ys.push_back(i.Y); return true; });
        ASSERT_EQ(ys.size(), 3u);
        // One item per record, so each Y difference is the height of the section just printed.
        EXPECT_EQ(ys[1] - ys[0], c.h1);
        EXPECT_EQ(ys[2] - ys[1], c.h2);
    }
}

TEST_F(MotorTeste, FieldTextPipeline)
{
    auto *d = secao(secDetalhe, 300);
    auto *padrao = campo(d, QStringLiteral("n"), 0);
    padrao->setFormato(QStringLiteral("Standard"));
    auto *total = campo(d, QStringLiteral("n"), 1000);
    total->setAcumulador(tacGeral);
    total->setFormato(QStringLiteral("Standard"));
    auto *fixo = campo(d, QString(), 2000);
    fixo->setCaption(QStringLiteral("fixo"));
    auto *rot = rotulo(d, QString(), 3000);
    rot->setTag(QStringLiteral("n"));
    auto *formula = rotulo(d, QString(), 4000);
    formula->setTag(QStringLiteral("@=[Data]"));
    // One row holds a Currency and the other a double. The same "Standard" format then meets both
    // value types.
    host.linhas = {{{"n", rt::Variant(rt::Currency::fromDouble(1234.5))}}, {{"n", 0.25}}};
    engine.Ajustes.NumeroRegistros = 2;
    ASSERT_TRUE(roda());
    // Currency labels show "Standard"; doubles "Fixed"; an unanswered @= tag keeps its text.
    confere(QStringLiteral("textos"), dump());
}

// The header and footer are 200 each and the details 400, which leaves four details a page. Record
// 5 opens page 2 with the same "A" as record 4, and record 6 brings "B".
TEST_F(MotorTeste, SuppressionOfRepeatedValuesContinuesAcrossAPage)
{
    secao(secCabecalho, 200);
    auto *d = secao(secDetalhe, 400);
    auto *f = campo(d, QStringLiteral("g"), 0);
    f->setMostrarSeRepetir(false);
    auto *idem = campo(d, QStringLiteral("g"), 1000);
    idem->setMostrarSeRepetir(false);
    idem->setTextoRepetir(QStringLiteral("idem"));
    campo(d, QStringLiteral("v"), 2000);
    secao(secRodape, 200);
    for (int i = 1; i <= 6; ++i)   // four details a page
        host.linhas.push_back({{"g", i <= 5 ? "A" : "B"}, {"v", i}});
    engine.Ajustes.NumeroRegistros = 6;
    ASSERT_TRUE(roda());
    confere(QStringLiteral("supressao"), dump());
}

TEST_F(MotorTeste, TotalPageCountIsAFormulaExpandedByThePageFile)
{
    campo(secao(secDetalhe, 900), QStringLiteral("v"), 0);
    auto *rodape = secao(secRodape, 200);
    auto *p = campo(rodape, QStringLiteral("=Página [Pagina] de [Paginas]"), 0, 0, 3000, 200);
    p->setFormula(true);
    // At 900 each, two details fit a page, so five records take ceil(5 / 2) = 3 pages.
    linhas(5);   // two details a page: three pages
    ASSERT_TRUE(roda());
    EXPECT_TRUE(engine.UsouFormula());
    const PgxFile &a = *engine.ArquivoTmp();
    ASSERT_EQ(a.LastPage(), 3) << dump().toStdString();
    QStringList textos;
    // Formula items keep their placeholders in the stored text. ExpandPlaceholders with page 2
    // turns them into "Página 2 de 3" once the total is known.
    a.LePagina(2, [&](const PgxItem &i) {
        if (i.Formula)
            textos << a.TextoDoItem(i) << a.ExpandPlaceholders(a.TextoDoItem(i), 2);
        return true;
    });
    EXPECT_EQ(textos, (QStringList{QStringLiteral("=Página [Pagina] de [Paginas]"), QStringLiteral("Página 2 de 3")}));
}

TEST_F(MotorTeste, LinesShapesAndARepeatedPictureStoredOnce)
{
    auto *d = secao(secDetalhe, 300);
    auto *l = form->adiciona<Linha>(QStringLiteral("lin"), d);
    l->setPontos(0, 10, 900, 10);
    l->setTag(QStringLiteral("viewonly"));
    auto *s = form->adiciona<Forma>(QStringLiteral("shp"), d);
    s->setGeometria(1000, 0, 500, 200);
    s->setBorderStyle(0);
    auto *img = form->adiciona<Figura>(QStringLiteral("img"), d);
    img->setGeometria(2000, 0, 300, 300);
    QImage figura(4, 4, QImage::Format_RGB32);
    figura.fill(Qt::red);
    img->setPicture(figura);
    linhas(3);
    ASSERT_TRUE(roda());
    int imprimir = 0;
    // The bool adds as 0 or 1, counting line items marked with Imprimir 0. There is one per
    // record, three in all.
    engine.ArquivoTmp()->LePagina(1, [&](const PgxItem &i) { imprimir += i.Kind == 'L' && i.Imprimir == 0; return true; });
    EXPECT_EQ(imprimir, 3);   // view-only lines are not printed
    // Pictures first, then shapes, then lines; one picture file for the three records.
    confere(QStringLiteral("desenhos"), dump());
}
