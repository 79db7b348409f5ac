/*
 * Declares the drawing controls: label, line, shape, and image or picture box. Each is a Controle
 * with a static member table, and its invoke and idOfName look in that table before the extender.
 * Most setters store the value and request a repaint; the range-checked ones ignore out-of-range
 * values but still request the repaint. The line is different: its geometry is derived from its
 * end points, so changing a point or the width refits the widget. Pictures are held as QImage,
 * with a text form used for persistence and late binding.
 */
#pragma once
// The ordinary drawing controls a report form holds besides the report controls: labels, lines,
// shapes, images and picture boxes, with the properties the engine draws from. Colours are
// 0x00BBGGRR; lengths twips in the container; pictures are kept as images and persisted as PNG.

#include "paginex/model/controle.h"
#include "paginex/paginex_global.h"

#include <QImage>

namespace pgx {

// Identifiers of the drawing controls' members: the platform's standard ones where they exist.
enum : std::int32_t {
    // The negative identifiers are the platform's standard ones; the positive ones from 0x00010001
    // upward belong to this library. Every class that has a given member shares the same
    // identifier for it.
    DispAutoSize = -500, DispBackColorStd = -501, DispBackStyle = -502, DispBorderColor = -503,
    DispBorderStyle = -504, DispBorderWidth = -505, DispDrawMode = -507, DispFillColor = -510,
    DispFillStyle = -511, DispFontStd = -512, DispForeColorStd = -513, DispCaptionStd = -518,
    DispAlignmentStd = 0x00010001, DispWordWrapStd = 0x00010002, DispX1 = 0x00010003, DispY1 = 0x00010004,
    DispX2 = 0x00010005, DispY2 = 0x00010006, DispShape = 0x00010007, DispPicture = 0x00010008,
    DispStretch = 0x00010009,
};

// A picture as a persisted text ("data:image/png;base64,..."); empty for no picture.
QString TextoDaFigura(const QImage &figura);
// A picture from such a text, or from a file name; `ok` false when it is neither.
QImage FiguraDoTexto(const QString &texto, bool *ok);

// A text label with caption, font, colours, alignment and border, drawn by paintEvent when the
// widget is shown.
class PAGINEX_EXPORT Rotulo : public Controle {
    Q_OBJECT
public:
    explicit Rotulo(QWidget *parent = nullptr);
    QString typeName() const override { return QStringLiteral("Label"); }
    static const MemberTable<Rotulo> &tabela();
    // Late binding looks in Rotulo's table first and then in the extender. The using-declaration
    // below keeps Controle's by-name invoke visible next to this override.
    InvokeResult invoke(std::int32_t dispid, InvokeKind kind, const QList<rt::Variant> &args) override
    {
        return invocaPelaTabela<Rotulo>(dispid, kind, args);
    }
    using Controle::invoke;
    // Names of events in the table are not returned from the table here; such a name resolves only
    // as far as the extender does.
    std::int32_t idOfName(const QString &name) const override { return idPelaTabela<Rotulo>(name); }

    QString Caption() const { return m_caption; }
    void setCaption(QString v) { m_caption = std::move(v); update(); }
    QFont Font() const { return m_font; }
    // setFonte repaints and serves assignments and the font object. carregaFonte stores the font
    // without repainting and is used for loading.
    void setFonte(QFont v) { m_font = std::move(v); update(); }
    void carregaFonte(QFont v) { m_font = std::move(v); }
    // The font object is the label's QObject child, so the label owns it.
    Fonte *objetoFonte() const { return m_fonte; }
    Cor ForeColor() const { return m_foreColor; }
    void setForeColor(Cor v) { m_foreColor = v; update(); }
    Cor BackColor() const { return m_backColor; }
    void setBackColor(Cor v) { m_backColor = v; update(); }
    std::int32_t BackStyle() const { return m_backStyle; }
    // Only 0 and 1 are kept; any other value leaves BackStyle unchanged, though a repaint is still
    // requested.
    void setBackStyle(std::int32_t v) { if (v == 0 || v == 1) m_backStyle = v; update(); }
    std::int32_t Alignment() const { return m_alignment; }
    void setAlignment(std::int32_t v) { if (v >= 0 && v <= 2) m_alignment = v; update(); }
    bool AutoSize() const { return m_autoSize; }
    // AutoSize is only stored here; it triggers no repaint and no resize.
    void setAutoSize(bool v) { m_autoSize = v; }
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool v) { m_wordWrap = v; update(); }
    std::int32_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(std::int32_t v) { if (v == 0 || v == 1) m_borderStyle = v; update(); }

protected:
    void paintEvent(QPaintEvent *) override;
    // A new label's caption is its name.
    void nomeado() override
    {
        // Runs after the form names the label, so a new label shows its name. A caption that is
        // already set is kept.
        if (m_caption.isEmpty())
            m_caption = Name();
    }

private:
    Fonte *m_fonte;
    QString m_caption;
    QFont m_font;
    // The colour defaults have the high bit set, which marks a system colour for CorQt to resolve
    // when painting.
    Cor m_foreColor = 0x80000012;
    Cor m_backColor = 0x8000000F;
    std::int32_t m_backStyle = 1;
    std::int32_t m_alignment = 0;
    bool m_autoSize = false;
    bool m_wordWrap = false;
    std::int32_t m_borderStyle = 0;
};

// A straight line between two points given in container twips. The widget covers only the points'
// bounding box plus a pen margin.
class PAGINEX_EXPORT Linha : public Controle {
    Q_OBJECT
public:
    explicit Linha(QWidget *parent = nullptr);
    QString typeName() const override { return QStringLiteral("Line"); }
    static const MemberTable<Linha> &tabela();
    InvokeResult invoke(std::int32_t dispid, InvokeKind kind, const QList<rt::Variant> &args) override
    {
        return invocaPelaTabela<Linha>(dispid, kind, args);
    }
    using Controle::invoke;
    std::int32_t idOfName(const QString &name) const override { return idPelaTabela<Linha>(name); }

    double X1() const { return m_x1; }
    double Y1() const { return m_y1; }
    double X2() const { return m_x2; }
    double Y2() const { return m_y2; }
    // Each coordinate setter refits the widget through ajusta, so Left, Top, Width and Height
    // follow the points.
    void setX1(double v) { m_x1 = v; ajusta(); }
    void setY1(double v) { m_y1 = v; ajusta(); }
    void setX2(double v) { m_x2 = v; ajusta(); }
    void setY2(double v) { m_y2 = v; ajusta(); }
    void setPontos(double x1, double y1, double x2, double y2);
    Cor BorderColor() const { return m_borderColor; }
    void setBorderColor(Cor v) { m_borderColor = v; update(); }
    std::int32_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(std::int32_t v) { if (v >= 0 && v <= 6) m_borderStyle = v; update(); }
    std::int32_t BorderWidth() const { return m_borderWidth; }
    // The width sets the margin that ajusta adds, so a new width refits the widget instead of only
    // repainting it.
    void setBorderWidth(std::int32_t v) { if (v >= 1 && v <= 8192) m_borderWidth = v; ajusta(); }
    std::int32_t DrawMode() const { return m_drawMode; }
    // DrawMode is range-checked and stored, and nothing here repaints.
    void setDrawMode(std::int32_t v) { if (v >= 1 && v <= 16) m_drawMode = v; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // Recomputes the widget's twips geometry from the points and the pen width.
    void ajusta();
    // End points in the container's twips, the same space as Left and Top.
    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    Cor m_borderColor = 0x80000008;
    std::int32_t m_borderStyle = 1;
    std::int32_t m_borderWidth = 1;
    std::int32_t m_drawMode = 13;
};

class PAGINEX_EXPORT Forma : public Controle {
    Q_OBJECT
public:
    explicit Forma(QWidget *parent = nullptr);
    QString typeName() const override { return QStringLiteral("Shape"); }
    static const MemberTable<Forma> &tabela();
    InvokeResult invoke(std::int32_t dispid, InvokeKind kind, const QList<rt::Variant> &args) override
    {
        return invocaPelaTabela<Forma>(dispid, kind, args);
    }
    using Controle::invoke;
    std::int32_t idOfName(const QString &name) const override { return idPelaTabela<Forma>(name); }

    // 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle, 5 rounded square.
    std::int32_t Shape() const { return m_shape; }
    // Values 1, 3 and 5 are drawn inside a centred square whose side is the shorter of the
    // widget's width and height.
    void setShape(std::int32_t v) { if (v >= 0 && v <= 5) m_shape = v; update(); }
    Cor BackColor() const { return m_backColor; }
    void setBackColor(Cor v) { m_backColor = v; update(); }
    std::int32_t BackStyle() const { return m_backStyle; }
    void setBackStyle(std::int32_t v) { if (v == 0 || v == 1) m_backStyle = v; update(); }
    Cor BorderColor() const { return m_borderColor; }
    void setBorderColor(Cor v) { m_borderColor = v; update(); }
    std::int32_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(std::int32_t v) { if (v >= 0 && v <= 6) m_borderStyle = v; update(); }
    std::int32_t BorderWidth() const { return m_borderWidth; }
    // Unlike the line, a wider border does not resize the widget; paintEvent insets the outline
    // instead.
    void setBorderWidth(std::int32_t v) { if (v >= 1 && v <= 8192) m_borderWidth = v; update(); }
    Cor FillColor() const { return m_fillColor; }
    void setFillColor(Cor v) { m_fillColor = v; update(); }
    // 0 solid, 1 transparent, 2..7 hatches.
    std::int32_t FillStyle() const { return m_fillStyle; }
    // Out-of-range values are ignored, which keeps the index into preenchimento's table valid.
    void setFillStyle(std::int32_t v) { if (v >= 0 && v <= 7) m_fillStyle = v; update(); }
    std::int32_t DrawMode() const { return m_drawMode; }
    void setDrawMode(std::int32_t v) { if (v >= 1 && v <= 16) m_drawMode = v; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::int32_t m_shape = 0;
    Cor m_backColor = 0x80000005;
    std::int32_t m_backStyle = 0;
    Cor m_borderColor = 0x80000008;
    std::int32_t m_borderStyle = 1;
    std::int32_t m_borderWidth = 1;
    Cor m_fillColor = 0;
    std::int32_t m_fillStyle = 1;
    std::int32_t m_drawMode = 13;
};

// An image ("Image") or a picture box ("PictureBox").
class PAGINEX_EXPORT Figura : public Controle {
    Q_OBJECT
public:
    // caixa fixes the kind of control for its whole life. It decides the type name and whether the
    // back colour is painted.
    explicit Figura(QWidget *parent = nullptr, bool caixa = false);
    QString typeName() const override { return m_caixa ? QStringLiteral("PictureBox") : QStringLiteral("Image"); }
    static const MemberTable<Figura> &tabela();
    InvokeResult invoke(std::int32_t dispid, InvokeKind kind, const QList<rt::Variant> &args) override
    {
        return invocaPelaTabela<Figura>(dispid, kind, args);
    }
    using Controle::invoke;
    std::int32_t idOfName(const QString &name) const override { return idPelaTabela<Figura>(name); }

    QImage Picture() const { return m_picture; }
    void setPicture(QImage v) { m_picture = std::move(v); update(); }
    // Encodes the picture as PNG text on every call, and gives an empty text when there is no
    // picture.
    QString pictureTexto() const { return TextoDaFigura(m_picture); }
    void setPictureTexto(QString texto);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool v) { m_stretch = v; update(); }
    Cor BackColor() const { return m_backColor; }
    void setBackColor(Cor v) { m_backColor = v; update(); }
    bool caixa() const { return m_caixa; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // Set only by the constructor; there is no setter.
    bool m_caixa;
    QImage m_picture;
    bool m_stretch = false;
    Cor m_backColor = 0x8000000F;
};

class PAGINEX_EXPORT CaixaFigura : public Figura {
    Q_OBJECT
public:
    // Always a picture box: it passes caixa as true, so typeName returns PictureBox.
    explicit CaixaFigura(QWidget *parent = nullptr) : Figura(parent, true) {}
};

} // namespace pgx
