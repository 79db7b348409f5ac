/*
 * Paints the drawing controls, builds their late-binding member tables, and converts pictures to
 * and from their persisted text. Each class's static table maps identifiers to its getters and
 * setters, with the persisted name and the default value, and invocaPelaTabela falls back to the
 * extender for identifiers not in the table. Controle keeps geometry in twips, while paint events
 * work in widget pixels. The line therefore subtracts its own Left and Top from its end points
 * before converting them. Pictures round-trip as base64 PNG text behind a fixed prefix, and a
 * plain file name is also accepted when reading.
 */
#include "paginex/model/controlesdesenho.h"

#include "paginex/model/unidades.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pgx {

namespace {

// Marks a picture text as inline PNG data. FiguraDoTexto strips exactly this prefix's length
// before decoding, so both directions must use this one constant.
const QString kPrefixoPng = QStringLiteral("data:image/png;base64,");

// Maps BorderStyle to a pen: 0 draws nothing and 2 to 5 are the dash patterns. 1, 6 or any other
// value falls through to a solid line.
Qt::PenStyle estilo(std::int32_t borderStyle)
{
    switch (borderStyle) {
    case 0: return Qt::NoPen;
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle preenchimento(std::int32_t fillStyle)
{
    // Indexed by FillStyle, so the order here is the property's numbering: 0 solid, 1 no brush
    // (transparent), and 2 to 7 the hatch patterns.
    static const Qt::BrushStyle estilos[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern, Qt::VerPattern,
                                             Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    // A value outside 0..7 paints no fill instead of reading past the array.
    return fillStyle >= 0 && fillStyle <= 7 ? estilos[fillStyle] : Qt::NoBrush;
}

} // namespace

QString TextoDaFigura(const QImage &figura)
{
    // A null image gives an empty text, which FiguraDoTexto reads back as "no picture".
    if (figura.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer writes into png. The PNG bytes are then base64-encoded and placed after the
    // prefix, so the whole picture persists as one ASCII string.
    buffer.open(QIODevice::WriteOnly);
    figura.save(&buffer, "PNG");
    return kPrefixoPng + QString::fromLatin1(png.toBase64());
}

QImage FiguraDoTexto(const QString &texto, bool *ok)
{
    *ok = true;
    // An empty text is a valid "no picture": ok stays true and a null image is returned.
    if (texto.isEmpty())
        return {};
    QImage imagem;
    // Inline data is checked before files, so a text carrying the prefix is never looked up as a
    // path. Any other text must name an existing file.
    if (texto.startsWith(kPrefixoPng))
        imagem.loadFromData(QByteArray::fromBase64(texto.mid(kPrefixoPng.size()).toLatin1()), "PNG");
    else if (QFile::exists(texto))
        imagem.load(texto);
    *ok = !imagem.isNull();
    // ok reports only whether an image came out, so corrupt base64, an unreadable file and a
    // missing file all give false.
    return imagem;
}

// ---- Label ----

const MemberTable<Rotulo> &Rotulo::tabela()
{
    using R = Rotulo;
    static const MemberTable<R> t({
        [] {
            // Caption's default is computed from the control's name. This matches nomeado, which
            // fills an empty caption with the name once the form has named the label.
            Member<R> m = Property(DispCaptionStd, "Caption", &R::Caption, &R::setCaption, "Caption", QString());
            m.defaultValue = [](const R &c) { return rt::Variant(c.Name()); };
            return m;
        }(),
        MembroFonte<R>(DispFontStd, &R::objetoFonte, &R::Font, &R::setFonte, &R::carregaFonte),
        Property(DispForeColorStd, "ForeColor", &R::ForeColor, &R::setForeColor, "ForeColor", Cor(0x80000012)),
        Property(DispBackColorStd, "BackColor", &R::BackColor, &R::setBackColor, "BackColor", Cor(0x8000000F)),
        Property(DispBackStyle, "BackStyle", &R::BackStyle, &R::setBackStyle, "BackStyle", std::int32_t(1)),
        Property(DispAlignmentStd, "Alignment", &R::Alignment, &R::setAlignment, "Alignment", std::int32_t(0)),
        Property(DispAutoSize, "AutoSize", &R::AutoSize, &R::setAutoSize, "AutoSize", false),
        Property(DispWordWrapStd, "WordWrap", &R::WordWrap, &R::setWordWrap, "WordWrap", false),
        Property(DispBorderStyle, "BorderStyle", &R::BorderStyle, &R::setBorderStyle, "BorderStyle", std::int32_t(0)),
    });
    return t;
}

// m_fonte is declared before m_font and so is built first. That is fine because its lambdas
// capture only this and read m_font later. Writes through the font object go to setFonte, so they
// repaint. The font starts as whatever font the container has at construction time.
Rotulo::Rotulo(QWidget *parent)
    : Controle(parent),
      m_fonte(new Fonte([this] { return m_font; }, [this](const QFont &f) { setFonte(f); }, this)),
      m_font(fonteDoContainer())
{
    // A new label is 1215 by 255 twips, which is 81 by 17 pixels at 15 twips per pixel.
    setGeometria(0, 0, 1215, 255);
}

void Rotulo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // BackStyle 1 is opaque; with 0, whatever lies behind the label stays visible.
    if (m_backStyle == 1)
        p.fillRect(rect(), CorQt(m_backColor));
    if (m_borderStyle == 1) {
        p.setPen(Qt::black);
        // Shrinking the rectangle by one pixel keeps the right and bottom edges of the border
        // inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.setFont(m_font);
    p.setPen(CorQt(m_foreColor));
    // Alignment 0 is left, 1 right and 2 centred. The text is always anchored to the top, and it
    // wraps only when WordWrap is set.
    const Qt::Alignment h = m_alignment == 1 ? Qt::AlignRight : m_alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    p.drawText(rect(), int(h | Qt::AlignTop) | Qt::TextExpandTabs | (m_wordWrap ? Qt::TextWordWrap : 0), m_caption);
}

// ---- Line ----

const MemberTable<Linha> &Linha::tabela()
{
    using L = Linha;
    static const MemberTable<L> t({
        Property(DispX1, "X1", &L::X1, &L::setX1, "X1", 0.0),
        Property(DispY1, "Y1", &L::Y1, &L::setY1, "Y1", 0.0),
        Property(DispX2, "X2", &L::X2, &L::setX2, "X2", 0.0),
        Property(DispY2, "Y2", &L::Y2, &L::setY2, "Y2", 0.0),
        Property(DispBorderColor, "BorderColor", &L::BorderColor, &L::setBorderColor, "BorderColor", Cor(0x80000008)),
        Property(DispBorderStyle, "BorderStyle", &L::BorderStyle, &L::setBorderStyle, "BorderStyle", std::int32_t(1)),
        Property(DispBorderWidth, "BorderWidth", &L::BorderWidth, &L::setBorderWidth, "BorderWidth", std::int32_t(1)),
        Property(DispDrawMode, "DrawMode", &L::DrawMode, &L::setDrawMode, "DrawMode", std::int32_t(13)),
    });
    return t;
}

Linha::Linha(QWidget *parent)
    : Controle(parent)
{
    // Fits the widget around the zero points. With the default width 1, this gives a widget 2 × 15
    // = 30 twips wide and high around the origin.
    ajusta();
}

void Linha::setPontos(double x1, double y1, double x2, double y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    // Refits the widget once for all four coordinates, instead of once per coordinate.
    ajusta();
}

void Linha::ajusta()
{
    // The widget covers the line's bounding box, widened by the pen.
    const double folga = m_borderWidth * kTwipsPorPixel;
    // Worked example at 15 twips per pixel: points (100,200) and (400,200) with BorderWidth 1 give
    // folga 15. The widget then spans Left 85, Top 185, Width 330, Height 30, so a horizontal
    // line's pen stays inside it.
    const double x = std::min(m_x1, m_x2) - folga;
    const double y = std::min(m_y1, m_y2) - folga;
    setGeometria(x, y, std::abs(m_x2 - m_x1) + 2 * folga, std::abs(m_y2 - m_y1) + 2 * folga);
}

void Linha::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(CorQt(m_borderColor), m_borderWidth, estilo(m_borderStyle)));
    // The end points are in container twips. Subtracting the widget's own Left and Top moves them
    // into widget space before the pixel conversion; for example, (100 − 85) / 15 puts the point 1
    // pixel in from the edge.
    const double x0 = Left(), y0 = Top();
    auto px = [](double twips) { return twips / kTwipsPorPixel; };
    p.drawLine(QPointF(px(m_x1 - x0), px(m_y1 - y0)), QPointF(px(m_x2 - x0), px(m_y2 - y0)));
}

// ---- Shape ----

const MemberTable<Forma> &Forma::tabela()
{
    using S = Forma;
    static const MemberTable<S> t({
        Property(DispShape, "Shape", &S::Shape, &S::setShape, "Shape", std::int32_t(0)),
        Property(DispBackColorStd, "BackColor", &S::BackColor, &S::setBackColor, "BackColor", Cor(0x80000005)),
        Property(DispBackStyle, "BackStyle", &S::BackStyle, &S::setBackStyle, "BackStyle", std::int32_t(0)),
        Property(DispBorderColor, "BorderColor", &S::BorderColor, &S::setBorderColor, "BorderColor", Cor(0x80000008)),
        Property(DispBorderStyle, "BorderStyle", &S::BorderStyle, &S::setBorderStyle, "BorderStyle", std::int32_t(1)),
        Property(DispBorderWidth, "BorderWidth", &S::BorderWidth, &S::setBorderWidth, "BorderWidth", std::int32_t(1)),
        Property(DispFillColor, "FillColor", &S::FillColor, &S::setFillColor, "FillColor", Cor(0)),
        Property(DispFillStyle, "FillStyle", &S::FillStyle, &S::setFillStyle, "FillStyle", std::int32_t(1)),
        Property(DispDrawMode, "DrawMode", &S::DrawMode, &S::setDrawMode, "DrawMode", std::int32_t(13)),
    });
    return t;
}

Forma::Forma(QWidget *parent)
    : Controle(parent)
{
    // A new shape is 1215 by 855 twips, which is 81 by 57 pixels.
    setGeometria(0, 0, 1215, 855);
}

void Forma::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Qt centres the stroke on the outline, so insetting by half the pen width keeps the whole
    // stroke inside the widget.
    const double meio = m_borderWidth / 2.0;
    QRectF r = QRectF(rect()).adjusted(meio, meio, -meio, -meio);
    // Square, circle and rounded square use the largest centred square. At 81 by 57 pixels with
    // width 1, r is 80 by 56, so the side is 56 and the square is centred horizontally.
    if (m_shape == 1 || m_shape == 3 || m_shape == 5) {
        const double lado = std::min(r.width(), r.height());
        r = QRectF(r.center().x() - lado / 2, r.center().y() - lado / 2, lado, lado);
    }
    auto desenha = [&] {
        switch (m_shape) {
        case 2: case 3: p.drawEllipse(r); break;
        // The corner radii are an eighth of the figure's own width and height in pixels, for
        // example 7 for a 56-pixel square.
        case 4: case 5: p.drawRoundedRect(r, r.width() / 8, r.height() / 8); break;
        default: p.drawRect(r);
        }
    };
    // The back colour is painted first with no pen; the outline and fill pattern are then drawn
    // over it. With the default FillStyle 1 the brush is empty, so the back colour shows through.
    if (m_backStyle == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(CorQt(m_backColor));
        desenha();
    }
    p.setPen(QPen(CorQt(m_borderColor), m_borderWidth, estilo(m_borderStyle)));
    p.setBrush(QBrush(CorQt(m_fillColor), preenchimento(m_fillStyle)));
    desenha();
}

// ---- Image and picture box ----

const MemberTable<Figura> &Figura::tabela()
{
    using G = Figura;
    static const MemberTable<G> t({
        LoadedBy<G>(Property(DispPicture, "Picture", &G::pictureTexto, &G::setPictureTexto, "Picture", QString()),
                    [](G &c, const rt::Variant &v) {
                        // This lambda, handed to LoadedBy, reads a stored picture text. Unlike
                        // setPictureTexto, which ignores bad texts, it raises a type mismatch on
                        // an unreadable text. It also stores the image in m_picture directly,
                        // without a repaint.
                        bool ok = false;
                        const QImage imagem = FiguraDoTexto(v.toString(), &ok);
                        if (!ok)
                            throw rt::Error(rt::ErrTypeMismatch);
                        c.m_picture = imagem;
                    }),
        Property(DispStretch, "Stretch", &G::Stretch, &G::setStretch, "Stretch", false),
        Property(DispBackColorStd, "BackColor", &G::BackColor, &G::setBackColor, "BackColor", Cor(0x8000000F)),
    });
    return t;
}

Figura::Figura(QWidget *parent, bool caixa)
    : Controle(parent), m_caixa(caixa)
{
    // A new image or picture box is 1215 twips square, which is 81 by 81 pixels.
    setGeometria(0, 0, 1215, 1215);
}

void Figura::setPictureTexto(QString texto)
{
    bool ok = false;
    const QImage imagem = FiguraDoTexto(texto, &ok);
    // An empty text clears the picture, because it comes back ok with a null image. A text that
    // yields no image leaves the current picture unchanged.
    if (ok)
        setPicture(imagem);
}

void Figura::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Only a picture box paints its back colour; an image leaves the area around its picture
    // unpainted.
    if (m_caixa)
        p.fillRect(rect(), CorQt(m_backColor));
    if (!m_picture.isNull()) {
        // With Stretch, the image is scaled to the whole widget. Otherwise it is drawn at its own
        // size from the top-left corner and clipped by the widget.
        if (m_stretch)
            p.drawImage(QRectF(rect()), m_picture);
        else
            p.drawImage(QPointF(0, 0), m_picture);
    } else if (!m_caixa) {
        // An image with no picture shows a grey dashed outline of its extent. A picture box
        // without a picture shows only its back colour.
        p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace pgx
