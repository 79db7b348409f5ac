// Damaged page files: whatever values a page file carries, loading refuses it with a reason or
// its pages draw (preview picture, printer resolution, PDF) without a fault.
#include "paginex/pages/carregaqpg.h"
#include "paginex/pages/pdf.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/pages/pintor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

using namespace pgx;

namespace {

// The extremes of qint32, used as item coordinates and sizes far beyond any paper.
constexpr qint32 kMaior = std::numeric_limits<qint32>::max();
constexpr qint32 kMenor = std::numeric_limits<qint32>::min();

// Any pixel other than opaque white (0xFFFFFFFF in ARGB) counts as ink. An empty image has no
// pixels and gives false.
bool temTinta(const QImage &imagem)
{
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (imagem.pixel(x, y) != 0xFFFFFFFF)
                return true;
    return false;
}

QFont fonte(int pontos)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(pontos);
    return f;
}

// Draws page 1 as the preview does (and, with `impressora`, at a printer's resolution) and
// writes every page as a PDF.
void desenhaTudo(PgxFile &paginas, const QString &pdf, QImage *previa = nullptr, bool impressora = true)
{
    // Page 1 is drawn at the default resolution first; this picture is the one handed back through
    // `previa`.
    const QImage imagem = ImagemDaPagina(paginas, 1);
    EXPECT_FALSE(imagem.isNull());
    if (impressora) {
        // At 600 dpi with the last flag set to true. In the drawing tests, that flag set to true
        // leaves out items not marked to print.
        EXPECT_FALSE(ImagemDaPagina(paginas, 1, 600, true).isNull());
    }
    QString erro;
    // Writing the PDF must succeed, and any error text is shown on failure.
    EXPECT_TRUE(EscrevePdf(paginas, pdf, erro)) << erro.toStdString();
    if (previa)
        *previa = imagem;
}

} // namespace

TEST(PaginasDanificadas, TheFileWithAnAbsurdFontSizeConverts)
{
    PgxFile paginas;
    QString erro;
    ASSERT_TRUE(CarregaQpg(QStringLiteral(FIXTURES_DIR "/damaged-font-size.qpg"), paginas, erro)) << erro.toStdString();
    QTemporaryDir dir;
    desenhaTudo(paginas, dir.filePath(QStringLiteral("x.pdf")));
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("x.pdf"))).size(), 0);
}

TEST(PaginasDanificadas, AbsurdItemValuesAreClampedOrTheItemIsLeftOut)
{
    const struct Caso {
        const char *nome;
        std::function<void(PgxFile &)> poe;
        // An empty value means no ink check for that case, because the outcome is not fixed.
        std::optional<bool> desenhado;   // whether the page shows ink, where that is certain
    } casos[] = {
        {"font size 13320", [](PgxFile &f) {
             // A 13320-point glyph in a 2000 by 800 box. At least some of it must still land on
             // the page.
             f.InsertText(100, 100, 2000, 800, fonte(13320), 0, 0, 0, false, false, "X", false, 0, 0, 0, 0, 0xFF, 0, true);
         }, true},
        {"font size 32767, rotated", [](PgxFile &f) {
             f.InsertText(100, 100, 2000, 2000, fonte(32767), 0, 2, 1, true, true, "XY", false, 0, 0, 0, 0, 0xFFFFFF, 90, true);
         }, std::nullopt},
        {"border 32767 pixels", [](PgxFile &f) {
             f.InsertText(100, 100, 1000, 500, fonte(10), 0, 0, 0, false, true, "a", false, 15, 1, 0, 32767, 0xFFFFFF, 0, true);
         }, true},
        {"angles off the quarter turns", [](PgxFile &f) {
             for (qint16 angulo : {qint16(45), qint16(-90), qint16(32767), qint16(-32768)})
                 f.InsertText(500, 500, 2000, 2000, fonte(10), 0, 3, 2, true, false, "abc def", false, 0, 0, 0, 0,
                              0xFFFFFF, angulo, true);
         }, true},
        {"text box beyond any paper", [](PgxFile &f) {
             // Both boxes lie wholly off the page, so the page must stay blank and neither item
             // may reach the picture.
             f.InsertText(kMaior, kMaior, kMaior, kMaior, fonte(10), 0, 1, 0, true, true, "a", false, 15, 0, 0, 1, 0xFF, 0, true);
             f.InsertText(kMenor, kMenor, kMaior, kMaior, fonte(10), 0, 2, 0, false, true, "a", false, 15, 0, 0, 1, 0xFF, 0, true);
         }, false},
        {"line pen 32767 pixels", [](PgxFile &f) { f.InsertLine(0, 0, 4000, 3000, 0, 32767, 13, 0, true); }, true},
        {"line to the ends of the range", [](PgxFile &f) {
             // A line between the two extremes of the range must leave the page blank.
             f.InsertLine(kMenor, kMenor, kMaior, kMaior, 1, 1, 13, 0, true);
         }, false},
        {"shapes beyond any paper", [](PgxFile &f) {
             // Every shape code from 0 to 5 placed at the largest x, with a pen width of 32767.
             // None may show.
             for (qint32 forma = 0; forma <= 5; ++forma)
                 f.InsertShape(kMaior, 0, kMaior, kMaior, 0, 32767, 13, 0, forma, 0, 0, true);
         }, false},
        {"shapes of negative size, pen and fill codes out of range", [](PgxFile &f) {
             // Negative widths and heights, with pen and fill codes beyond those used elsewhere.
             // Only the absence of a fault is checked.
             for (qint32 forma : {-1, 0, 1, 2, 3, 4, 5, 99})
                 f.InsertShape(3000, 2000, -500000, -800000, 77, -5, 13, 0, forma, 0, 99, true);
         }, std::nullopt},
    };
    QTemporaryDir dir;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        PgxFile paginas;
        // The same paper the drawing tests describe as 4 by 3 inches, so a 96 dpi preview is 384
        // by 288 pixels.
        paginas.SetPaper(256, 5760, 4320, 0, 0, 0, 0, false, true, 1);
        c.poe(paginas);
        // Opening page 2 completes page 1. A page still being built cannot be drawn.
        paginas.NewPage(2);
        QImage previa;
        desenhaTudo(paginas, dir.filePath(QStringLiteral("caso.pdf")), &previa);
        if (c.desenhado) {
            EXPECT_EQ(temTinta(previa), *c.desenhado);
        }
    }
}

TEST(PaginasDanificadas, APictureItemWithAHugeBoxDraws)
{
    QTemporaryDir dir;
    PgxFile paginas;
    paginas.SetPaper(256, 5760, 4320, 0, 0, 0, 0, false, true, 1);
    // The store deletes this file itself when it is cleared or destroyed.
    const QString figura = paginas.NewTmpFileName();
    QImage ponto(2, 2, QImage::Format_RGB32);
    ponto.fill(Qt::red);
    ASSERT_TRUE(ponto.save(figura, "PNG"));
    // This box covers the whole page and far more on every side, so some of the red picture must
    // show.
    paginas.InsertPicture(-900000, -900000, 1000000, 1000000, true, figura, true);
    // This second picture starts at the largest x and lies wholly off the page.
    paginas.InsertPicture(kMaior, 0, kMaior, kMaior, true, figura, true);
    paginas.NewPage(2);
    QImage previa;
    desenhaTudo(paginas, dir.filePath(QStringLiteral("figura.pdf")), &previa);
    EXPECT_TRUE(temTinta(previa));
}

TEST(PaginasDanificadas, AHeaderWithImpossibleMarginsOrPaperLoadsWithSaneOnes)
{
    QFile amostra(QStringLiteral(FIXTURES_DIR "/amostra.qpg"));
    ASSERT_TRUE(amostra.open(QIODevice::ReadOnly));
    const QByteArray original = amostra.readAll();
    // Byte offsets of the header's doubles.
    constexpr int kMargemEsquerda = 6, kMargemSuperior = 14, kLarguraPapel = 78, kAlturaPapel = 86;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        int posicao;
        double valor;
    } casos[] = {{kMargemEsquerda, nan}, {kMargemSuperior, -1e300}, {kMargemEsquerda, inf},
                 {kLarguraPapel, 1e300}, {kAlturaPapel, nan}, {kLarguraPapel, -inf}};
    QTemporaryDir dir;
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << "offset " << c.posicao << " = " << c.valor);
        QByteArray dados = original;
        // Overwrites the 8 bytes of one header double in place. The rest of the sample stays as
        // read.
        std::memcpy(dados.data() + c.posicao, &c.valor, sizeof c.valor);
        const QString nome = dir.filePath(QStringLiteral("cabecalho.qpg"));
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dados);
        f.close();
        PgxFile paginas;
        QString erro;
        // The bad header must be accepted rather than refused, and the loaded values replaced.
        ASSERT_TRUE(CarregaQpg(nome, paginas, erro)) << erro.toStdString();
        EXPECT_TRUE(std::isfinite(paginas.MLeft) && std::isfinite(paginas.MTop));
        const QSizeF papel = TamanhoDaPagina(paginas);
        // Paper width and height must each fall in the range above 0 and up to 288000.
        EXPECT_TRUE(papel.width() > 0 && papel.width() <= 288000 && papel.height() > 0 && papel.height() <= 288000);
        // Only the preview and the PDF are drawn here. The printer-resolution picture is skipped.
        desenhaTudo(paginas, dir.filePath(QStringLiteral("cabecalho.pdf")), nullptr, false);
    }
}

// Every input the page-file fuzzers kept: it loads and draws, or is refused with a reason.
TEST(PaginasDanificadas, EveryFileOfTheFuzzCorpusLoadsAndDrawsOrIsRefused)
{
    const QDir corpus(QStringLiteral(FUZZ_CORPUS_DIR));
    const QStringList arquivos = corpus.entryList(QDir::Files);
    // More than 100 files are required, so a missing or thinned-out corpus fails here.
    ASSERT_GT(arquivos.size(), 100);
    QTemporaryDir dir;
    int carregados = 0;
    for (const QString &nome : arquivos) {
        SCOPED_TRACE(nome.toStdString());
        PgxFile paginas;
        QString erro;
        // A refusal must carry a reason.
        if (!CarregaQpg(corpus.filePath(nome), paginas, erro)) {
            EXPECT_FALSE(erro.isEmpty());
            continue;
        }
        ++carregados;
        desenhaTudo(paginas, dir.filePath(QStringLiteral("corpus.pdf")), nullptr, false);
    }
    // At least one file must load, so that the drawing path was exercised.
    EXPECT_GT(carregados, 0);
}
