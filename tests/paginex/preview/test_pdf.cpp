// PDF output of stored pages and the convert command: text stays text (pdftotext), one PDF page
// per stored page, a failed write keeps the earlier file, the pages look like the direct drawing
// (pdftoppm), fonts and pictures are written once, the file passes a structure check (qpdf).
#include "paginex/pages/carregaqpg.h"
#include "paginex/pages/pdf.h"
#include "paginex/pages/pdf_dispositivo.h"
#include "paginex/pages/pdf_fonte_p.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/pages/pintor.h"
#include "paginex/preview/comandos.h"
#include "paginex/engine/saidaimpressao.h"

#include "cobertura.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QProcess>
#include <QRegion>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace pgx;

namespace {

QString saidaDe(const QString &programa, const QStringList &args, int *status = nullptr)
{
    QProcess p;
    p.start(programa, args);
    const bool terminou = p.waitForFinished(30000);
    if (status)
        *status = terminou && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return terminou ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// The structure check of the whole file: cross-reference offsets, objects, streams.
void confereEstrutura(const QString &pdf)
{
    int status = 0;
    const QString saida = saidaDe(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &status);
    EXPECT_EQ(status, 0) << "qpdf (scripts/setup installs it): " << saida.toStdString();
}

QByteArray conteudo(const QString &arquivo)
{
    QFile a(arquivo);
    return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
}

void paginas(PgxFile &f)
{
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(12);
    for (int p = 1; p <= 3; ++p) {
        if (p > 1)
            f.NewPage(p);
        f.InsertText(0, 0, 6000, 300, fonte, 0, 0, 0, false, false, QStringLiteral("=Pagina [Pagina] de [Paginas] ção"),
                     true, 0, 0, 0, 0, 0xFFFFFF, 0, true);
        f.InsertText(0, 600, 6000, 300, fonte, 0, 0, 0, false, false, QStringLiteral("so na tela"), false, 0, 0, 0, 0,
                     0xFFFFFF, 0, false);
    }
    f.NewPage(4);
}

} // namespace

TEST(Pdf, TextoVetorialUmaPaginaPorPagina)
{
    QTemporaryDir pasta;
    PgxFile f;
    paginas(f);
    f.Titulo = QStringLiteral("Relatório (ação) \\ final");
    const QString pdf = pasta.filePath(QStringLiteral("saida.pdf"));
    QString erro;
    ASSERT_TRUE(EscrevePdf(f, pdf, erro)) << erro.toStdString();
    confereEstrutura(pdf);
    const QString texto = saidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("Pagina 2 de 3 ção"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("so na tela")));
    const QString info = saidaDe(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Relatório (ação) \\ final"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Paginex")))) << info.toStdString();
    // The fonts travel with the file.
    const QString fontes = saidaDe(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fontes.contains(QStringLiteral("LiberationSans"))) << fontes.toStdString();
    const QRegularExpression embutida(QStringLiteral("LiberationSans.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+"));
    EXPECT_EQ(embutida.match(fontes).captured(1), QStringLiteral("yes")) << fontes.toStdString();

    // A range, and a range that does not exist keeps the earlier file.
    ASSERT_TRUE(EscrevePdf(f, pdf, erro, 2, 3));
    EXPECT_TRUE(saidaDe(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
    // A range past the last page stops at it: no blank pages.
    ASSERT_TRUE(EscrevePdf(f, pdf, erro, 2, 10)) << erro.toStdString();
    EXPECT_TRUE(saidaDe(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
    const QByteArray antes = conteudo(pdf);
    ASSERT_FALSE(antes.isEmpty());
    EXPECT_FALSE(EscrevePdf(f, pdf, erro, 5, 0));
    EXPECT_EQ(conteudo(pdf), antes);
}

TEST(Pdf, ConvertDeUmArquivoQpgSalvo)
{
    QTemporaryDir pasta;
    PgxFile f;
    paginas(f);
    const QString qpg = pasta.filePath(QStringLiteral("rel.qpg"));
    QString erro;
    f.fixaOpcoesQpg({});
    ASSERT_TRUE(SalvaPaginas(f, qpg, erro)) << erro.toStdString();

    PgxFile lido;
    ASSERT_TRUE(CarregaQpg(qpg, lido, erro)) << erro.toStdString();
    EXPECT_EQ(lido.LastPage(), 3);

    QString mensagens;
    QTextStream err(&mensagens);
    const QString pdf = pasta.filePath(QStringLiteral("rel.pdf"));
    EXPECT_EQ(ComandoConvert({qpg, pdf}, err), 0) << mensagens.toStdString();
    EXPECT_TRUE(saidaDe(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("Pagina 3 de 3")));
    EXPECT_EQ(ComandoConvert({QStringLiteral("/nonexistent.qpg"), pdf}, err), 1);
    EXPECT_EQ(ComandoConvert({qpg, pasta.filePath(QStringLiteral("x.txt"))}, err), 2);
    EXPECT_EQ(ComandoConvert({qpg}, err), 2);
}

namespace {

constexpr qint32 kAzul = 0xFF0000;   // 0x00BBGGRR
constexpr qint32 kVermelho = 0x0000FF;
constexpr qint32 kAmarelo = 0x80FFFF;
constexpr qint32 kVerde = 0x00A000;

QFont arial(int pontos, bool sublinhada = false)
{
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(pontos);
    fonte.setUnderline(sublinhada);
    return fonte;
}

// A picture of two halves, red over green, saved as PNG.
QString figura(const QTemporaryDir &pasta)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    QPainter(&img).fillRect(0, 15, 40, 15, QColor(0, 160, 0));
    const QString nome = pasta.filePath(QStringLiteral("figura.png"));
    img.save(nome);
    return nome;
}

// Page 1 of `pdf` at 96 dpi.
QImage renderiza(const QTemporaryDir &pasta, const QString &pdf)
{
    const QString prefixo = pasta.filePath(QStringLiteral("pagina"));
    saidaDe(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf, prefixo});
    const QStringList png = QDir(pasta.path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name);
    return png.isEmpty() ? QImage() : QImage(pasta.filePath(png.first())).convertToFormat(QImage::Format_RGB32);
}

// Page 1 of `f` written to "pagina.pdf" in `pasta` and rendered at 96 dpi, and drawn directly.
std::pair<QImage, QImage> pdfEDireto(const QTemporaryDir &pasta, PgxFile &f)
{
    const QString pdf = pasta.filePath(QStringLiteral("pagina.pdf"));
    QString erro;
    if (!EscrevePdf(f, pdf, erro)) {
        ADD_FAILURE() << erro.toStdString();
        return {};
    }
    confereEstrutura(pdf);
    return {renderiza(pasta, pdf), ImagemDaPagina(f, 1, 96, true)};
}

bool perto(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 && std::abs(qBlue(a) - b.blue()) < 40;
}

} // namespace

TEST(Pdf, PaginaComoODesenhoDireto)
{
    QTemporaryDir pasta;
    PgxFile f;
    f.SetPaper(256, 8640, 5760, 0, 0, 0, 0, false, true, 1);   // 6 x 4 inches
    const QString longo = QStringLiteral("Relatorio de vendas do mes com texto justificado e quebra automatica de linhas");
    struct Texto {
        qint32 x, y, w, h;
        QString texto;
        qint32 alinhamento = 0, vertical = 0;
        bool quebra = false;
        qint32 borda = 15, estilo = 0, largura = 1, fundo = 0xFFFFFF;
        qint16 angulo = 0;
        QFont fonte = arial(10);
    };
    const Texto textos[] = {
        {300, 300, 2400, 300, QStringLiteral("Esquerda"), 0},
        {300, 700, 2400, 300, QStringLiteral("Direita"), 1},
        {300, 1100, 2400, 300, QStringLiteral("Centro ção"), 2},
        {300, 1500, 2400, 1300, longo, 3, 0, true},
        {300, 3000, 2400, 1100, longo, 0, 2, true, 15, 1, 1, kAmarelo},
        {3000, 300, 400, 2000, QStringLiteral("Girado 90"), 0, 0, false, 15, 0, 2, 0xFFFFFF, 90},
        {3600, 300, 2000, 300, QStringLiteral("Sublinhado um"), 0, 0, false, 0, 0, 0, 0xFFFFFF, 0, arial(12, true)},
        {3600, 800, 2000, 300, QStringLiteral("Sublinhado dois"), 1, 0, false, 0, 0, 0, 0xFFFFFF, 0, arial(12, true)},
        {3600, 1300, 1000, 300, QStringLiteral("Texto largo demais para a caixa"), 0, 0, false, 2},
    };
    for (const Texto &t : textos)
        f.InsertText(t.x, t.y, t.w, t.h, t.fonte, 0, t.alinhamento, t.vertical, t.quebra, false, t.texto, false, t.borda,
                     t.estilo, kAzul, qint16(t.largura), t.fundo, t.angulo, true);
    f.InsertLine(3600, 1900, 8000, 1900, 0, 2, 13, 0, true);
    f.InsertLine(3600, 2100, 8000, 2100, 1, 1, 13, kVermelho, true);
    f.InsertShape(3600, 2400, 1800, 1200, 0, 1, 13, 0, 0, kVerde, 0, true);        // filled rectangle
    f.InsertShape(5700, 2400, 1800, 1200, 0, 1, 13, kAzul, 2, kVermelho, 6, true);  // ellipse, cross hatch
    f.InsertPicture(3600, 3900, 1800, 1350, true, figura(pasta), true);
    f.InsertText(5700, 4200, 2000, 300, arial(10), 0, 0, 0, false, false, QStringLiteral("so na tela"), false, 0, 0, 0, 0,
                 0xFFFFFF, 0, false);
    f.NewPage(2);

    const auto [impresso, direto] = pdfEDireto(pasta, f);
    ASSERT_EQ(impresso.size(), direto.size());
    // Glyphs hinted for the screen and anti-aliased ones differ by a pixel here and there.
    EXPECT_GT(cobertura(direto, impresso, 2), 0.99);
    EXPECT_GT(cobertura(impresso, direto, 2), 0.99);

    // Colours: the filled rectangle, the picture's halves, the text's background.
    const auto px = [](qint32 twX, qint32 twY) { return QPoint(twX / 15, twY / 15); };
    for (const QPoint p : {px(4500, 3000), px(4500, 4200), px(4500, 5000), px(1500, 3200)})
        EXPECT_TRUE(perto(impresso.pixel(p), QColor(direto.pixel(p))))
            << p.x() << "," << p.y() << ": " << std::hex << impresso.pixel(p) << " vs " << direto.pixel(p);
    EXPECT_TRUE(perto(impresso.pixel(px(4500, 4200)), Qt::red));
    EXPECT_TRUE(perto(impresso.pixel(px(4500, 5000)), QColor(0, 160, 0)));
}

TEST(Pdf, FontesEFigurasEscritasUmaVez)
{
    QTemporaryDir pasta;
    PgxFile f;
    const QString imagem = figura(pasta);
    QFont negrito = arial(14);
    negrito.setBold(true);
    const QStringList familias = {QStringLiteral("Arial"), QStringLiteral("Times New Roman")};
    for (int p = 1; p <= 3; ++p) {
        if (p > 1)
            f.NewPage(p);
        f.InsertText(0, 0, 6000, 400, negrito, 0, 0, 0, false, false, QStringLiteral("Titulo %1").arg(p), false, 0, 0, 0,
                     0, 0xFFFFFF, 0, true);
        for (int i = 0; i < familias.size(); ++i) {
            QFont fonte(familias[i]);
            fonte.setPointSize(p == 2 ? 9 : 11);   // other sizes share the face's font
            f.InsertText(0, 500 + i * 400, 6000, 300, fonte, 0, 0, 0, false, false,
                         QStringLiteral("Família %1 página %2").arg(i).arg(p), false, 0, 0, 0, 0, 0xFFFFFF, 0, true);
        }
        f.InsertPicture(0, 2000, 600, 450, true, imagem, true);
        f.InsertPicture(1000, 2000, 1200, 900, true, imagem, true);
    }
    f.NewPage(4);
    f.Titulo = QStringLiteral("Vendas (2024) \\ resumo");
    const QString pdf = pasta.filePath(QStringLiteral("fontes.pdf"));
    QString erro;
    ASSERT_TRUE(EscrevePdf(f, pdf, erro)) << erro.toStdString();
    confereEstrutura(pdf);

    // Object dictionaries are plain text in the file (only stream data is compressed).
    const QByteArray bytes = conteudo(pdf);
    EXPECT_EQ(bytes.count("/Subtype /Image"), 1);
    EXPECT_EQ(bytes.count("/Subtype /Type0"), familias.size() + 1);
    const QString fontes = saidaDe(QStringLiteral("pdffonts"), {pdf});
    const QStringList linhas = fontes.split(u'\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_EQ(linhas.size(), familias.size() + 1) << fontes.toStdString();
    for (const QString &l : linhas)
        EXPECT_TRUE(l.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+\\s.*Identity-H\\s+yes\\s+yes\\s+yes"))))
            << "embedded, subset, with ToUnicode: " << l.toStdString();
    const QString texto = saidaDe(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (int i = 0; i < familias.size(); ++i)
        EXPECT_TRUE(texto.contains(QStringLiteral("Família %1 página 2").arg(i))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Titulo 3")));
    EXPECT_TRUE(saidaDe(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("Vendas (2024) \\ resumo")));
}

namespace {

// Refuses every write, as a full disk does.
class DiscoCheio : public QIODevice {
protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override
    {
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
};

} // namespace

TEST(Pdf, FalhaDeEscritaNaoPassaPorSucesso)
{
    DiscoCheio disco;
    disco.open(QIODevice::WriteOnly);
    DispositivoPdf pdf(disco, QSizeF(200, 200), 600);
    QPainter p(&pdf);
    p.drawLine(0, 0, 100, 100);
    EXPECT_FALSE(p.end());
    EXPECT_EQ(pdf.erro(), QStringLiteral("No space left on device"));
}

// A face with CFF outlines travels as OpenType; glyph runs handed straight to the surface keep
// their characters and decorations.
TEST(Pdf, FonteCffEGlifosDiretos)
{
    const QString arquivo = QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
    const QRawFont bruta(arquivo, 100);
    if (!bruta.isValid() || bruta.fontTable("CFF ").isEmpty())
        GTEST_SKIP() << "no CFF font at " << arquivo.toStdString();
    QTemporaryDir pasta;
    const QString nome = pasta.filePath(QStringLiteral("cff.pdf"));
    const QString texto = QStringLiteral("Fonte CFF ação");
    const QList<quint32> glifos = bruta.glyphIndexesForString(texto);
    QList<QPointF> posicoes;
    double largura = 0;   // device pixels at 600 dpi
    for (const QPointF &a : bruta.advancesForGlyphIndexes(glifos)) {
        posicoes << QPointF(largura, 0);
        largura += a.x();
    }
    {
        QFile saida(nome);
        ASSERT_TRUE(saida.open(QIODevice::WriteOnly));
        DispositivoPdf pdf(saida, QSizeF(300, 200), 600);
        QPainter p(&pdf);
        pdf.desenhaGlifos({bruta, Qt::black, glifos.constData(), posicoes.constData(), int(glifos.size()), texto,
                           QPointF(100, 300), true, false});
        ASSERT_TRUE(p.end()) << pdf.erro().toStdString();
    }
    confereEstrutura(nome);
    const QString fontes = saidaDe(QStringLiteral("pdffonts"), {nome});
    EXPECT_TRUE(fontes.contains(QRegularExpression(QStringLiteral("NimbusSans-Regular\\s+CID Type 0C \\(OT\\)\\s+Identity-H\\s+yes"))))
        << fontes.toStdString();
    EXPECT_TRUE(saidaDe(QStringLiteral("pdftotext"), {nome, QStringLiteral("-")}).contains(texto));
    // The underline: the longest dark row at 96 dpi runs the text's width.
    QTemporaryDir imagens;
    const QImage pagina = renderiza(imagens, nome);
    ASSERT_FALSE(pagina.isNull());
    int maisLonga = 0;
    for (int y = 0; y < pagina.height(); ++y) {
        int n = 0;
        for (int x = 0; x < pagina.width(); ++x)
            n += qGray(pagina.pixel(x, y)) < 128;
        maisLonga = std::max(maisLonga, n);
    }
    EXPECT_NEAR(maisLonga, largura * 96 / 600, 3);
}

namespace {

// The columns of `img` with a dark pixel, as runs separated by at least `vao` light columns:
// where each run starts.
QList<int> inicioDasColunas(const QImage &img, int vao)
{
    QList<int> inicios;
    int ultima = -vao - 1;
    for (int x = 0; x < img.width(); ++x) {
        bool tinta = false;
        for (int y = 0; y < img.height() && !tinta; ++y)
            tinta = qGray(img.pixel(x, y)) < 128;
        if (!tinta)
            continue;
        if (x - ultima > vao)
            inicios << x;
        ultima = x;
    }
    return inicios;
}

int ultimaColunaComTinta(const QImage &img)
{
    for (int x = img.width() - 1; x >= 0; --x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) < 128)
                return x;
    return -1;
}

} // namespace

// Text the painter lays out itself (wrapped, vertically aligned, with tabs, with characters
// from a fallback font, right to left) comes out as Qt placed it: kerned, so right-aligned
// text keeps its last letter inside the box, and with the fallback font's glyphs.
TEST(Pdf, TextoDoCaminhoGeralComoOQtODispoe)
{
    struct Caso {
        QString texto;
        qint32 alinhamento, vertical;
        bool quebra;
        qint32 largura;
        QString extraido;   // what pdftotext finds (empty: not checked)
    };
    const Caso casos[] = {
        {QStringLiteral("Cliente: TAVARES LTDA"), 1, 1, false, 2400, QStringLiteral("Cliente: TAVARES LTDA")},
        {QStringLiteral("AVATAR WAVE To"), 1, 0, true, 1800, QStringLiteral("AVATAR WAVE To")},
        {QStringLiteral("VAT\tAVATAR WAVE"), 2, 0, true, 3600, QStringLiteral("AVATAR WAVE")},
        {QStringLiteral("Conferido \u2713 AVA"), 1, 0, false, 2400, QStringLiteral("Conferido \u2713 AVA")},
        {QStringLiteral("\u05E9\u05DC\u05D5\u05DD AV"), 1, 0, false, 2400, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        QTemporaryDir pasta;
        PgxFile f;
        f.SetPaper(256, 4320, 1440, 0, 0, 0, 0, false, true, 1);   // 3 x 1 inches
        f.InsertText(300, 300, c.largura, 600, arial(10), 0, c.alinhamento, c.vertical, c.quebra, false, c.texto, false,
                     0, 0, 0, 0, 0xFFFFFF, 0, true);
        f.NewPage(2);
        const auto [impresso, direto] = pdfEDireto(pasta, f);
        ASSERT_EQ(impresso.size(), direto.size());
        EXPECT_GT(cobertura(direto, impresso, 2), 0.97);
        EXPECT_GT(cobertura(impresso, direto, 2), 0.97);
        const int direita = ultimaColunaComTinta(impresso);
        EXPECT_LE(direita, (300 + c.largura) / 15);
        EXPECT_NEAR(direita, ultimaColunaComTinta(direto), 2);
        const QString extraido =
            saidaDe(QStringLiteral("pdftotext"), {pasta.filePath(QStringLiteral("pagina.pdf")), QStringLiteral("-")}).simplified();
        EXPECT_TRUE(c.extraido.isEmpty() || extraido.contains(c.extraido)) << extraido.toStdString();
    }
}

// Tab stops stand at the same distance on paper whatever the device's resolution.
TEST(Pdf, TabulacaoIgualEmQualquerResolucao)
{
    PgxFile f;
    f.SetPaper(256, 8640, 1440, 0, 0, 0, 0, false, true, 1);   // 6 x 1 inches
    f.InsertText(0, 300, 8000, 400, arial(10), 0, 0, 0, true, false, QStringLiteral("Col1\tCol2\tCol3"), false, 0, 0, 0,
                 0, 0xFFFFFF, 0, true);
    f.NewPage(2);
    const QList<int> tela = inicioDasColunas(ImagemDaPagina(f, 1, 96, true), 10);
    const QList<int> papel = inicioDasColunas(ImagemDaPagina(f, 1, 600, true), 60);
    ASSERT_EQ(tela.size(), 3);
    ASSERT_EQ(papel.size(), 3);
    for (int i = 1; i < 3; ++i)
        EXPECT_NEAR(tela[i] / 96.0, papel[i] / 600.0, 2 / 96.0) << "column " << i + 1;
}

// An empty clip lets nothing through.
TEST(Pdf, RecorteVazioEscondeTudo)
{
    for (const bool regiao : {true, false}) {
        SCOPED_TRACE(regiao ? "region" : "path");
        QTemporaryDir pasta;
        const QString nome = pasta.filePath(QStringLiteral("recorte.pdf"));
        {
            QFile saida(nome);
            ASSERT_TRUE(saida.open(QIODevice::WriteOnly));
            DispositivoPdf pdf(saida, QSizeF(144, 144), 96);
            QPainter p(&pdf);
            if (regiao)
                p.setClipRegion(QRegion());
            else
                p.setClipPath(QPainterPath());
            p.fillRect(0, 0, 192, 192, Qt::black);
            ASSERT_TRUE(p.end()) << pdf.erro().toStdString();
        }
        confereEstrutura(nome);
        const QImage pagina = renderiza(pasta, nome);
        ASSERT_FALSE(pagina.isNull());
        EXPECT_EQ(ultimaColunaComTinta(pagina), -1);
    }
}

namespace {

// One line of ink of a page: how much ink (darkness summed) and how far the ink's horizontal
// centre in the top quarter of the line lies right of the one in the bottom quarter.
struct Linha {
    double tinta = 0, inclinacao = 0;
};

// The lines of `img`: runs of rows with ink.
QList<Linha> linhasDeTinta(const QImage &img)
{
    const auto escuro = [](QRgb c) { return 255 - qGray(c); };
    const auto centro = [&](int de, int ate) {
        double soma = 0, x = 0;
        for (int y = de; y < ate; ++y)
            for (int i = 0; i < img.width(); ++i) {
                soma += escuro(img.pixel(i, y));
                x += escuro(img.pixel(i, y)) * i;
            }
        return soma > 0 ? x / soma : 0;
    };
    QList<Linha> linhas;
    int inicio = -1;
    for (int y = 0; y <= img.height(); ++y) {
        double tinta = 0;
        for (int x = 0; y < img.height() && x < img.width(); ++x)
            tinta += escuro(img.pixel(x, y)) > 64 ? escuro(img.pixel(x, y)) : 0;
        if (tinta > 0 && inicio < 0)
            inicio = y;
        if (tinta > 0 || inicio < 0)
            continue;
        const int quarto = std::max(1, (y - inicio) / 4);
        Linha l;
        for (int k = inicio; k < y; ++k)
            for (int x = 0; x < img.width(); ++x)
                l.tinta += escuro(img.pixel(x, k));
        l.inclinacao = centro(inicio, inicio + quarto) - centro(y - quarto, y);
        linhas << l;
        inicio = -1;
    }
    return linhas;
}

} // namespace

// A style the family has no face for, which the screen fakes (a regular-only family asked bold
// or italic), looks on paper as it does on the screen and embeds the face once; a family with
// real bold and italic faces embeds them and draws them as they are.
TEST(Pdf, EstiloSemFacePropriaImitadoComoNaTela)
{
    struct Caso {
        QString familia;
        int fontes;
        bool imitado;
    };
    const Caso casos[] = {{QStringLiteral("Standard Symbols PS"), 1, true}, {QStringLiteral("Liberation Sans"), 3, false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.familia.toStdString());
        QTemporaryDir pasta;
        PgxFile f;
        for (int i = 0; i < 3; ++i) {
            QFont fonte(c.familia);
            fonte.setPointSize(36);
            fonte.setBold(i == 1);
            fonte.setItalic(i == 2);
            f.InsertText(300, 300 + i * 1400, 6000, 1000, fonte, 0, 0, 0, false, false, QStringLiteral("IIII"), false, 0,
                         0, 0, 0, 0xFFFFFF, 0, true);
        }
        f.NewPage(2);
        const auto [pdf, direto] = pdfEDireto(pasta, f);
        const QList<Linha> noPdf = linhasDeTinta(pdf), naTela = linhasDeTinta(direto);
        ASSERT_EQ(noPdf.size(), 3);
        ASSERT_EQ(naTela.size(), 3);
        EXPECT_GT(noPdf[1].tinta, noPdf[0].tinta * 1.15) << "bold";
        EXPECT_NEAR(noPdf[1].tinta / naTela[1].tinta, 1, 0.2) << "bold as on screen";
        EXPECT_NEAR(noPdf[0].inclinacao, 0, 1.5);
        EXPECT_GT(noPdf[2].inclinacao, 3) << "italic";
        EXPECT_NEAR(noPdf[2].inclinacao, naTela[2].inclinacao, 2) << "italic as on screen";

        const QString arquivo = pasta.filePath(QStringLiteral("pagina.pdf"));
        const QStringList fontes = saidaDe(QStringLiteral("pdffonts"), {arquivo}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        EXPECT_EQ(fontes.size(), c.fontes) << fontes.join(u'\n').toStdString();
        // Streams uncompressed: the faked bold is the fill-and-stroke rendering mode.
        const QString aberto = pasta.filePath(QStringLiteral("aberto.pdf"));
        saidaDe(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), arquivo, aberto});
        EXPECT_EQ(conteudo(aberto).contains("2 Tr"), c.imitado);
    }
}

// Only the outlines of the glyphs drawn travel: accented letters made of other glyphs (a base
// letter and an accent) look as on screen, the text extracts as written, and the embedded
// font is smaller than the face's outlines alone.
TEST(Pdf, FonteEmbutidaSoComOsGlifosUsados)
{
    QTemporaryDir pasta;
    PgxFile f;
    f.SetPaper(256, 8640, 1440, 0, 0, 0, 0, false, true, 1);   // 6 x 1 inches
    const QString texto = QStringLiteral("ção ÁÉÍ ãõ Ñ");
    f.InsertText(300, 300, 8000, 800, arial(28), 0, 0, 0, false, false, texto, false, 0, 0, 0, 0, 0xFFFFFF, 0, true);
    f.NewPage(2);
    const auto [impresso, direto] = pdfEDireto(pasta, f);
    ASSERT_EQ(impresso.size(), direto.size());
    EXPECT_GT(cobertura(direto, impresso, 2), 0.99);
    EXPECT_GT(cobertura(impresso, direto, 2), 0.99);

    const QString pdf = pasta.filePath(QStringLiteral("pagina.pdf"));
    EXPECT_TRUE(saidaDe(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(texto));
    const QString fontes = saidaDe(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fontes.contains(QRegularExpression(QStringLiteral("[A-Z]{6}\\+LiberationSans\\s.*Identity-H\\s+yes\\s+yes\\s+yes"))))
        << fontes.toStdString();
    const QRegularExpressionMatch tamanho = QRegularExpression(QStringLiteral("/Length1 (\\d+)")).match(QString::fromLatin1(conteudo(pdf)));
    ASSERT_TRUE(tamanho.hasMatch());
    const QByteArray contornos = QRawFont::fromFont(arial(28)).fontTable("glyf");
    ASSERT_FALSE(contornos.isEmpty());
    EXPECT_LT(tamanho.captured(1).toLongLong(), contornos.size());
}

namespace {

// Outline tables of a tiny face: the outlines and their offsets, long or short.
struct Contornos {
    QByteArray glyf, loca;
    std::vector<QByteArray> glifos;   // each glyph's outline
};

void poe16(QByteArray &b, int v)
{
    b.append(char(v >> 8));
    b.append(char(v));
}

// A simple glyph: one contour, its bounding box and a few bytes that tell it apart.
QByteArray simples(int marca)
{
    QByteArray g;
    poe16(g, 1);
    for (int k = 0; k < 4; ++k)
        poe16(g, marca);
    g.append(6, char(marca));
    return g;
}

// A composite glyph of `partes`: each is (flags, component); the arguments and transform the
// flags announce follow as zeros, and every part but the last says more follow.
QByteArray composto(const std::vector<std::pair<int, int>> &partes)
{
    QByteArray g;
    poe16(g, -1);
    g.append(8, '\0');
    for (size_t i = 0; i < partes.size(); ++i) {
        const int flags = partes[i].first | (i + 1 < partes.size() ? 0x0020 : 0);
        poe16(g, flags);
        poe16(g, partes[i].second);
        g.append((flags & 0x0001 ? 4 : 2) + (flags & 0x0008 ? 2 : flags & 0x0040 ? 4 : flags & 0x0080 ? 8 : 0), '\0');
    }
    return g;
}

Contornos monta(const std::vector<QByteArray> &glifos, bool longo)
{
    Contornos c;
    c.glifos = glifos;
    const auto offset = [&] {
        if (longo) {
            poe16(c.loca, int(c.glyf.size() >> 16));
            poe16(c.loca, int(c.glyf.size() & 0xFFFF));
        } else {
            poe16(c.loca, int(c.glyf.size() / 2));
        }
    };
    for (const QByteArray &g : glifos) {
        offset();
        c.glyf.append(g);
    }
    offset();
    return c;
}

// The outline of glyph `g` after the tables were rewritten.
QByteArray contorno(const Contornos &c, int g, bool longo)
{
    const auto em = [&](int i) {
        const auto b = [&](int k) { return int(quint8(c.loca[k])); };
        return longo ? (b(i * 4) << 24 | b(i * 4 + 1) << 16 | b(i * 4 + 2) << 8 | b(i * 4 + 3)) : (b(i * 2) << 8 | b(i * 2 + 1)) * 2;
    };
    return c.glyf.mid(em(g), em(g + 1) - em(g));
}

} // namespace

// Glyphs drawn keep their outlines byte for byte, as do glyph 0 and every component a kept
// composite glyph needs (also through a composite inside a composite, whatever argument and
// transform sizes come between the components); the others are emptied.
TEST(Pdf, SubconjuntoDosContornos)
{
    // 0 .notdef, 1 "A", 2 acute, 3 Aacute = A + acute, 4 = Aacute (composite within composite)
    // + tilde, 5 space (no outline), 6 tilde, 7 unused, 8 = 7, 6 and 2 with every transform size.
    const std::vector<QByteArray> glifos = {
        simples(10), simples(11), simples(12), composto({{0x0001, 1}, {0x0008, 2}}), composto({{0x0000, 3}, {0x0040, 6}}),
        {}, simples(16), simples(17), composto({{0x0080, 7}, {0x0001 | 0x0040, 6}, {0x0008, 2}})};
    struct Caso {
        std::vector<int> usados, guardados;
    };
    const Caso casos[] = {
        {{1}, {0, 1}},
        {{3}, {0, 1, 2, 3}},
        {{4, 5}, {0, 1, 2, 3, 4, 5, 6}},
        {{8}, {0, 2, 6, 7, 8}},
        {{}, {0}},
    };
    for (const bool longo : {true, false})
        for (const Caso &caso : casos) {
            SCOPED_TRACE(::testing::Message() << (longo ? "long" : "short") << " offsets, " << caso.usados.size() << " drawn");
            Contornos c = monta(glifos, longo);
            std::vector<bool> marcas(glifos.size(), false);
            for (int g : caso.usados)
                marcas[size_t(g)] = true;
            ASSERT_TRUE(pdf::EsvaziaContornosNaoUsados(c.glyf, c.loca, longo, marcas));
            EXPECT_EQ(c.loca.size(), qsizetype(glifos.size() + 1) * (longo ? 4 : 2));
            for (int g = 0; g < int(glifos.size()); ++g) {
                const bool guardado = std::find(caso.guardados.begin(), caso.guardados.end(), g) != caso.guardados.end();
                EXPECT_EQ(contorno(c, g, longo), guardado ? glifos[size_t(g)] : QByteArray()) << "glyph " << g;
                EXPECT_EQ(marcas[size_t(g)], guardado) << "glyph " << g;
            }
        }
}

// Tables that break the format's rules are left whole.
TEST(Pdf, SubconjuntoRecusaTabelasForaDaRegra)
{
    const auto tabelas = [](const std::vector<QByteArray> &glifos) { return monta(glifos, true); };
    struct Caso {
        const char *nome;
        Contornos c;
    };
    Caso casos[] = {
        {"component past the last glyph", tabelas({simples(10), composto({{0, 9}})})},
        {"composite cut short", tabelas({simples(10), composto({{0x0001 | 0x0020, 0}})})},
        {"outline shorter than its header", tabelas({simples(10), QByteArray(6, '\1')})},
        {"offsets out of order", tabelas({simples(10), simples(11)})},
        {"offsets past the outlines", tabelas({simples(10), simples(11)})},
        {"fewer offsets than glyphs", tabelas({simples(10), simples(11)})},
    };
    casos[3].c.loca[7] = char(40);                                   // glyph 1 starts past glyph 2's start
    casos[4].c.glyf.chop(2);                                         // the last offset past the table's end
    casos[5].c.loca.chop(4);
    for (Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QByteArray glyf = caso.c.glyf, loca = caso.c.loca;
        std::vector<bool> marcas(caso.c.glifos.size(), true);
        EXPECT_FALSE(pdf::EsvaziaContornosNaoUsados(caso.c.glyf, caso.c.loca, true, marcas));
        EXPECT_EQ(caso.c.glyf, glyf);
        EXPECT_EQ(caso.c.loca, loca);
    }
}
