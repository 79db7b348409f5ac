// Drawing of stored items: pages rendered at 96 dpi with the Liberation fonts and compared with
// golden images, plus the line layout and the geometry rules checked pixel by pixel.
#include "paginex/pages/pgxfile.h"
#include "paginex/pages/pintor.h"
#include "paginex/platform/utilitarios.h"
#include "tests/support/ouro_teste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstdlib>

using namespace pgx;

namespace {

constexpr qint32 kBranco = 0xFFFFFF;
constexpr qint32 kPreto = 0;
constexpr qint32 kAzul = 0xFF0000;   // 0x00BBGGRR
constexpr qint32 kVermelho = 0x0000FF;
constexpr qint32 kAmarelo = 0x80FFFF;

const QString kTextoLongo = QStringLiteral("Relatorio de vendas do mes com texto justificado e quebra automatica de linhas");

// A small page (4 x 3 inches) so that the golden images stay small.
void paginaPequena(PgxFile &f)
{
    f.SetPaper(256, 5760, 4320, 0, 0, 0, 0, false, true, 1);
}

QFont arial(int pontos = 10)
{
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(pontos);
    return fonte;
}

struct Texto {
    qint32 x, y, w, h;
    QString texto;
    qint32 alinhamento = 0, vertical = 0;
    bool quebra = true;
    qint32 borda = 15, estiloBorda = 0, larguraBorda = 1;
    qint32 fundo = kBranco;
    qint16 angulo = 0;
    bool autoTamanho = false;
    QFont fonte = arial();
};

void poe(PgxFile &f, const Texto &t)
{
    f.InsertText(t.x, t.y, t.w, t.h, t.fonte, kPreto, t.alinhamento, t.vertical, t.quebra, t.autoTamanho,
                 t.texto, false, t.borda, t.estiloBorda, kAzul, qint16(t.larguraBorda), t.fundo, t.angulo, true);
}

void comparaComOuro(const QImage &imagem, const char *nome)
{
    ComparaComOuro(imagem, QStringLiteral(FIXTURES_DIR "/desenho/%1.png").arg(QLatin1String(nome)));
}

class Desenho : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
            << "the Liberation fonts (fonts-liberation2) are needed";
        paginaPequena(f);
    }
    QImage pagina() { f.NewPage(2); return ImagemDaPagina(f, 1); }
    PgxFile f;
};

// The box of pixels that are not white inside `r`.
QRect tinta(const QImage &img, QRect r, QRgb ignorar = 0xFFFFFFFF)
{
    QRect caixa;
    r = r.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (c != 0xFFFFFFFF && c != ignorar)
                caixa |= QRect(x, y, 1, 1);
        }
    return caixa;
}

} // namespace

TEST_F(Desenho, AlinhamentosEQuebra)
{
    // Left, right, centre and justified wrapped paragraphs; a no-wrap text too wide for its box.
    for (int a = 0; a < 4; ++a)
        poe(f, {150 + a * 1380, 150, 1290, 2100, kTextoLongo, a});
    poe(f, {150, 2400, 2400, 300, QStringLiteral("Sem quebra: muitas palavras que nao cabem"), 0, 0, false});
    poe(f, {2700, 2400, 600, 300, QStringLiteral("Palavralonga demais"), 0, 0, false});
    poe(f, {150, 2850, 5400, 600, QStringLiteral("Linha um\r\nLinha dois do paragrafo"), 2});
    comparaComOuro(pagina(), "alinhamentos");
}

TEST_F(Desenho, AlinhamentoVerticalEFundo)
{
    for (int v = 0; v < 3; ++v)
        poe(f, {150 + v * 1500, 150, 1400, 1500, QStringLiteral("Texto alinhado"), v % 3, v, true, 15, 0, 1, kAmarelo});
    // A white background leaves the shape below it visible; a coloured one covers it.
    f.InsertShape(300, 1900, 4800, 900, 0, 1, 13, kPreto, 0, kVermelho, 0, true);
    poe(f, {450, 2000, 2000, 600, QStringLiteral("Fundo branco"), 2, 1, true, 0, 0, 0, kBranco});
    poe(f, {2900, 2000, 2000, 600, QStringLiteral("Fundo azul"), 2, 1, true, 0, 0, 0, kAzul});
    comparaComOuro(pagina(), "vertical_fundo");
}

TEST_F(Desenho, Rotacao)
{
    const qint16 angulos[] = {0, 90, 180, 270};
    for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a)
            poe(f, {150 + i * 1380, 150 + a * 1350, 1290, 1290, QStringLiteral("Rotacao"), a, a, false, 15, 0, 1,
                    kBranco, angulos[i]});
    comparaComOuro(pagina(), "rotacao");
}

TEST_F(Desenho, BordasEAutoTamanho)
{
    const qint32 estilos[] = {0, 1, 2, 4};
    for (int i = 0; i < 4; ++i)
        poe(f, {150 + i * 1380, 150, 1290, 600, QStringLiteral("Estilo %1").arg(estilos[i]), 2, 1, false, 15, estilos[i], 1});
    const qint32 bordas[] = {1, 2, 4, 8, 5, 10};
    for (int i = 0; i < 6; ++i)
        poe(f, {150 + i * 900, 1000, 800, 500, QStringLiteral("B%1").arg(bordas[i]), 2, 1, false, bordas[i], 0, 2});
    poe(f, {150, 1800, 3000, 300, QStringLiteral("Auto tamanho"), 0, 0, false, 15, 0, 1, kAmarelo, 0, true});
    poe(f, {150, 2400, 2000, 300, kTextoLongo, 0, 0, true, 15, 0, 3, kAmarelo, 0, true});
    poe(f, {3000, 2400, 2500, 300, QStringLiteral("Direita"), 1, 0, false, 15, 0, 1, kBranco, 0, true});
    comparaComOuro(pagina(), "bordas");
}

TEST_F(Desenho, FormasELinhas)
{
    // Shapes 0..5, wide boxes and tall boxes, transparent and filled.
    for (int s = 0; s < 6; ++s) {
        f.InsertShape(150 + s * 930, 150, 840, 500, 0, 1, 13, kPreto, s, kAmarelo, s % 2 ? 1 : 0, true);
        f.InsertShape(150 + s * 930, 800, 500, 840, 0, 2, 13, kAzul, s, kVermelho, 5, true);
    }
    // Line styles 0..4 and a wide pen.
    for (int d = 0; d < 5; ++d)
        f.InsertLine(150, 1900 + d * 240, 5500, 1900 + d * 240, d, 1, 13, kPreto, true);
    f.InsertLine(150, 3200, 5500, 4000, 0, 3, 13, kVermelho, true);
    // A system colour (window text) draws black.
    f.InsertLine(150, 4100, 5500, 4100, 0, 2, 13, qint32(0x80000008u), true);
    comparaComOuro(pagina(), "formas");
}

TEST_F(Desenho, FiguraEscaladaEFiguraAusente)
{
    QImage origem(4, 4, QImage::Format_RGB32);
    origem.fill(Qt::red);
    const QString nome = f.NewTmpFileName() + QStringLiteral(".png");
    ASSERT_TRUE(origem.save(nome, "PNG"));
    f.InsertPicture(1500, 1500, 1500, 750, true, nome, true);
    f.InsertPicture(0, 0, 1500, 750, false, QStringLiteral("/nonexistent/picture.png"), true);
    const QImage img = pagina();
    EXPECT_EQ(tinta(img, img.rect()), QRect(100, 100, 100, 50));
    EXPECT_EQ(img.pixel(150, 125), qRgb(255, 0, 0));
    QFile::remove(nome);
}

TEST_F(Desenho, FundoEBordaDoisPixelsRecuamOTexto)
{
    // Border 15 width 2: a two-pixel frame; the yellow background stays inside it.
    poe(f, {1500, 1500, 1500, 600, QString(), 0, 0, false, 15, 0, 2, kAmarelo});
    const QImage img = pagina();
    const QRect caixa(100, 100, 100, 40);
    EXPECT_EQ(tinta(img, caixa.adjusted(-5, -5, 5, 5)), caixa);
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(img.pixel(100 + d, 120), qRgb(0, 0, 255)) << d;
        EXPECT_EQ(img.pixel(199 - d, 120), qRgb(0, 0, 255)) << d;
        EXPECT_EQ(img.pixel(150, 100 + d), qRgb(0, 0, 255)) << d;
        EXPECT_EQ(img.pixel(150, 139 - d), qRgb(0, 0, 255)) << d;
    }
    EXPECT_EQ(img.pixel(102, 102), qRgb(255, 255, 128));
}

TEST_F(Desenho, SoOQueImprimeVaiParaOPapel)
{
    f.InsertLine(150, 150, 3000, 150, 0, 1, 13, kPreto, false);
    f.NewPage(2);
    EXPECT_FALSE(tinta(ImagemDaPagina(f, 1, 96, false), QRect(0, 0, 384, 288)).isEmpty());
    EXPECT_TRUE(tinta(ImagemDaPagina(f, 1, 96, true), QRect(0, 0, 384, 288)).isEmpty());
    EXPECT_TRUE(ImagemDaPagina(f, 2).isNull());
}

TEST_F(Desenho, Rotacao180ComecaNaEsquerdaMaisALargura)
{
    poe(f, {1500, 1500, 3000, 600, QStringLiteral("Texto"), 0, 0, false, 0, 0, 0, kBranco, 180});
    const QImage img = pagina();
    const QRect t = tinta(img, QRect(100, 100, 200, 40));
    QImage medida(1, 1, QImage::Format_RGB32);
    medida.setDotsPerMeterX(3780);
    medida.setDotsPerMeterY(3780);
    const QFontMetrics fm(QFont(FamiliaDaFonte(QStringLiteral("Arial")), 10), &medida);
    // Upside down: the ink ends at the box's left edge plus the text's width, near the top.
    EXPECT_NEAR(t.right(), 100 + fm.horizontalAdvance(QStringLiteral("Texto")), 2);
    EXPECT_GE(t.left(), 100);
    EXPECT_LE(t.bottom(), 100 + fm.height());
}

TEST(QuebraLinhas, RegrasDoLayout)
{
    QImage medida(1, 1, QImage::Format_RGB32);
    medida.setDotsPerMeterX(3780);
    medida.setDotsPerMeterY(3780);
    const QFontMetrics fm(QFont(QStringLiteral("Liberation Sans"), 10), &medida);
    const int h = fm.height();

    // Justified: every line but the paragraph's last is marked, free space never negative.
    auto linhas = PgxPintor::quebraLinhas(kTextoLongo, fm, 120, 20 * h, true, true);
    ASSERT_GE(linhas.size(), 3u);
    for (size_t i = 0; i + 1 < linhas.size(); ++i) {
        EXPECT_FALSE(linhas[i].fimParagrafo);
        EXPECT_GE(linhas[i].livre, 0) << linhas[i].texto.toStdString();
        EXPECT_FALSE(linhas[i].texto.endsWith(u' '));
    }
    EXPECT_TRUE(linhas.back().fimParagrafo);

    // Lines that do not fit in the height are dropped whole.
    EXPECT_EQ(PgxPintor::quebraLinhas(kTextoLongo, fm, 120, 2 * h + 1, true, false).size(), 2u);
    EXPECT_TRUE(PgxPintor::quebraLinhas(kTextoLongo, fm, 120, h - 1, true, false).empty());

    // Without wrapping: the words that fit, or the first word alone when even it is too wide.
    linhas = PgxPintor::quebraLinhas(QStringLiteral("um dois tres quatro"), fm, fm.horizontalAdvance(QStringLiteral("um dois")) + 2, 10 * h, false, false);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].texto, QStringLiteral("um dois"));
    linhas = PgxPintor::quebraLinhas(QStringLiteral("Extraordinario fim"), fm, 10, 10 * h, false, false);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].texto, QStringLiteral("Extraordinario"));

    // A hyphen breaks a word only in the hyphen-aware (justified) variant.
    const int largura = fm.horizontalAdvance(QStringLiteral("guarda-")) + 1;
    linhas = PgxPintor::quebraLinhas(QStringLiteral("guarda-chuva"), fm, largura, 10 * h, true, true);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].texto, QStringLiteral("guarda-"));
    EXPECT_EQ(PgxPintor::quebraLinhas(QStringLiteral("guarda-chuva"), fm, largura, 10 * h, true, false).size(), 1u);

    // Paragraphs: CR LF, CR and LF all end one.
    linhas = PgxPintor::quebraLinhas(QStringLiteral("a\r\nb\rc\nd"), fm, 500, 10 * h, true, false);
    ASSERT_EQ(linhas.size(), 4u);
    for (const auto &l : linhas)
        EXPECT_TRUE(l.fimParagrafo);
}

TEST(Cores, ValoresESistema)
{
    EXPECT_EQ(CorQt(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(CorQt(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(CorQt(qint32(0x80000008u)), QColor(0, 0, 0));        // window text
    EXPECT_EQ(CorQt(qint32(0x80000005u)), QColor(255, 255, 255));  // window
    EXPECT_EQ(CorQt(qint32(0x80000063u)), QColor(0, 0, 0));        // unknown index
    EXPECT_EQ(FamiliaDaFonte(QStringLiteral("times new roman")), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(FamiliaDaFonte(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(FamiliaDaFonte(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
}
