/*
 * Renders design-view widgets onto white images and counts pixels of given colours to check what
 * they paint. The cases are band backgrounds and paper-edge lines of the example listing, the
 * ruler grid at a tiny division, the warning fill shown on a band without a report or printers,
 * and a field's text rotation, border and formula frame. Because every image starts white, only
 * painted pixels carry the colours counted.
 */
#include "ambiente.h"

#include "paginex/model/formulario_arquivo.h"

#include <QDir>
#include <QImage>
#include <QPainter>

using namespace pgx;

namespace {

// The image is filled white first so untouched pixels read as white. The widget is then drawn at
// its own size.
QImage renderiza(QWidget &w)
{
    QImage imagem(w.size(), QImage::Format_RGB32);
    imagem.fill(Qt::white);
    w.render(&imagem);
    return imagem;
}

// Grows the form to 8 pixels past its lowest child, keeping its width, so every band lies inside
// the image.
QImage renderizaFormulario(Formulario &f)
{
    const QRect area = f.childrenRect();
    f.resize(f.width(), area.bottom() + 8);
    return renderiza(f);
}

// Counts exact colour matches over the rectangle, with both edges included.
int contaCor(const QImage &imagem, const QRect &area, QRgb cor)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += imagem.pixel(x, y) == cor ? 1 : 0;
    return n;
}

} // namespace

TEST_F(ModeloTeste, ListingDesignView)
{
    FormularioCarregado lido = CarregaFormulario(QStringLiteral(FATURON_SOURCE_ROOT "/examples/forms/listing.json"));
    ASSERT_TRUE(lido.formulario);
    Formulario &f = *lido.formulario;
    const QImage imagem = renderizaFormulario(f);
    auto *detalhe = qobject_cast<ReportSection *>(f.controle("Detalhe"));
    auto *titulo = qobject_cast<ReportSection *>(f.controle("Titulo"));
    const QRect faixa = detalhe->geometry();
    // At least a tenth of the detail band must show its pale green, and over 100 pixels of the
    // title band its pale magenta.
    EXPECT_GT(contaCor(imagem, faixa, qRgb(0xE0, 0xFF, 0xE0)), faixa.width() * faixa.height() / 10);
    EXPECT_GT(contaCor(imagem, titulo->geometry(), qRgb(0xFF, 0xE0, 0xFF)), 100);
    // The paper's right edge (blue) at 210 mm less the left margin, the right margin (red) 10 mm before it.
    const int azul = int((210 - 10) * kTwipsPorMm / 15);
    const int vermelho = int((210 - 20) * kTwipsPorMm / 15);
    int linhasAzuis = 0, linhasVermelhas = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        linhasAzuis += contaCor(imagem, QRect(azul + dx, faixa.top(), 1, faixa.height()), qRgb(0, 0, 0xFF));
        linhasVermelhas += contaCor(imagem, QRect(vermelho + dx, faixa.top(), 1, faixa.height()), qRgb(0xFF, 0, 0));
    }
    EXPECT_GT(linhasAzuis, faixa.height() / 2);
    EXPECT_GT(linhasVermelhas, faixa.height() / 2);

    // The committed screenshot of the design view is made from this very rendering.
    if (const QByteArray pasta = qgetenv("PAGINEX_SCREENSHOTS"); !pasta.isEmpty())
        imagem.save(QDir(QString::fromLocal8Bit(pasta)).filePath("listing-design.png"));
}

TEST_F(ModeloTeste, TinyDivisionDoesNotStallTheGrid)
{
    ReportMain *r = relatorio();
    r->setRegua(true);
    ReportSection *s = secao("Detalhe", secDetalhe);
    r->setDivisao(1e-6f);
    ASSERT_GT(r->Divisao(), 0);
    const QImage imagem = renderiza(*s);   // finishes: lines closer than a few pixels are thinned
    EXPECT_GT(contaCor(imagem, imagem.rect(), qRgb(0xC0, 0xC0, 0xC0)), 0);
}

TEST_F(ModeloTeste, BandMessagesWithoutPrinterOrReport)
{
    ReportSection *s = secao("Detalhe", secDetalhe);
    s->setHeight(900);
    const QRgb rosa = qRgb(0xFF, 0xC0, 0xC0);
    // Before a report exists, the band shows a pink message fill.
    EXPECT_GT(contaCor(renderiza(*s), s->rect(), rosa), 20);   // "Desabilitado"
    relatorio();
    // Once a report exists, a refresh removes the message. An empty printer list brings it back.
    s->Refresh();
    EXPECT_EQ(contaCor(renderiza(*s), s->rect(), rosa), 0);
    setPrinters(std::make_unique<TestPrinters>(QList<TestPrinterSpec>{}));
    EXPECT_GT(contaCor(renderiza(*s), s->rect(), rosa), 20);   // no printers
}

TEST_F(ModeloTeste, FieldPaintsBordersFrameAndRotatedText)
{
    relatorio();
    ReportSection *s = secao("Detalhe", secDetalhe);
    ReportField *campo = form->adiciona<ReportField>("fld", s);
    campo->setAlturaLivre(true);
    campo->setGeometria(0, 0, 1500, 1500);
    campo->setCaption("Rotacionado");
    QFont fonte = campo->Font();
    fonte.setPointSize(12);
    campo->setFonte(fonte);
    campo->setForeColor(0x00FF0000);   // blue text
    // Bounding box of the bluish text pixels, used to tell whether the rendered text runs across
    // or down.
    auto limites = [](const QImage &imagem) {
        QRect r;
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x)
                if (qBlue(imagem.pixel(x, y)) > 150 && qRed(imagem.pixel(x, y)) < 100)
                    r = r.united(QRect(x, y, 1, 1));
        return r;
    };
    const QRect deitado = limites(renderiza(*campo));
    campo->setRotacao(90);
    const QRect empe = limites(renderiza(*campo));
    // Upright text is wider than tall; after rotating by 90 degrees it is taller than wide.
    EXPECT_GT(deitado.width(), deitado.height());
    EXPECT_GT(empe.height(), empe.width());

    campo->setRotacao(0);
    campo->setBorda(brdRetangulo);
    campo->setBordaLargura(3);
    campo->setBordaCor(0x000000FF);   // red border
    const QImage comBorda = renderiza(*campo);
    // Column 1 lies inside the three-pixel red border.
    EXPECT_EQ(comBorda.pixel(1, 50), qRgb(0xFF, 0, 0));
    campo->setFormula(true);
    campo->setBorda(brdNenhuma);
    // With no border, a formula field still draws a dark red frame on its edge column.
    EXPECT_EQ(renderiza(*campo).pixel(0, 50), qRgb(0xC0, 0, 0));   // dark red frame of a formula field
}
