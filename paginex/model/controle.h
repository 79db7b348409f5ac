#pragma once
// The common base of every control on a report form: the extender properties the host form
// gives each control (`Name`, `Index`, `Tag`, `Visible`, `Left`, `Top`, `Width`, `Height`,
// `Container`, `Align`), kept in twips as the master copy, the ambient user mode, and the font
// object that late-bound hosts receive for `Font`.
//
// Controls are widgets: at design time they paint themselves; at run time they stay hidden
// and serve only as the description of the report. The widget's geometry follows the twips at
// a fixed 15 twips per pixel.

#include "paginex/model/dispatch.h"
#include "paginex/model/enums.h"
#include "paginex/model/eventos.h"
#include "paginex/paginex_global.h"

#include "runtime/rterror.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

namespace pgx {

class Formulario;

// The standard font object handed to late-bound hosts for a `Font` property: its properties
// change the owner's font at once.
class PAGINEX_EXPORT Fonte : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE setName)
    Q_PROPERTY(double Size READ Size WRITE setSize)
    Q_PROPERTY(bool Bold READ Bold WRITE setBold)
    Q_PROPERTY(bool Italic READ Italic WRITE setItalic)
    Q_PROPERTY(bool Underline READ Underline WRITE setUnderline)
    Q_PROPERTY(bool Strikethrough READ Strikethrough WRITE setStrikethrough)
public:
    Fonte(std::function<QFont()> ler, std::function<void(const QFont &)> gravar, QObject *parent);

    QString Name() const { return m_ler().family(); }
    double Size() const { return m_ler().pointSizeF(); }
    bool Bold() const { return m_ler().bold(); }
    bool Italic() const { return m_ler().italic(); }
    bool Underline() const { return m_ler().underline(); }
    bool Strikethrough() const { return m_ler().strikeOut(); }
    void setName(const QString &v);
    void setSize(double v);
    void setBold(bool v);
    void setItalic(bool v);
    void setUnderline(bool v);
    void setStrikethrough(bool v);

    QFont font() const { return m_ler(); }

private:
    void muda(const std::function<void(QFont &)> &f);
    std::function<QFont()> m_ler;
    std::function<void(const QFont &)> m_gravar;
};

// A font read from a late-bound value: a font object (or any object with the same
// properties) or a text in QFont's string form; `ok` false otherwise.
QFont FonteDeVariant(const rt::Variant &v, const QFont &atual, bool *ok);

// The `Font` member of a control class: its font object through late binding, a font object or
// a font text on assignment, the container's font as the persisted default.
template <class C>
Member<C> MembroFonte(std::int32_t dispid, Fonte *(C::*objeto)() const, QFont (C::*ler)() const,
                      void (C::*gravar)(QFont), void (C::*carregar)(QFont))
{
    Member<C> m;
    m.dispid = dispid;
    m.name = QStringLiteral("Font");
    m.type = ValueType::Font;
    m.persisted = QStringLiteral("Font");
    m.defaultValue = [](const C &c) { return rt::Variant(c.fonteDoContainer().toString()); };
    m.get = [objeto](const C &c) { return rt::Variant(static_cast<QObject *>((c.*objeto)())); };
    m.save = m.get;
    m.set = [ler, gravar](C &c, const rt::Variant &v) {
        bool ok = false;
        const QFont f = FonteDeVariant(v, (c.*ler)(), &ok);
        if (!ok)
            throw rt::Error(rt::ErrTypeMismatch);
        (c.*gravar)(f);
    };
    m.load = [ler, carregar](C &c, const rt::Variant &v) {
        bool ok = false;
        const QFont f = FonteDeVariant(v, (c.*ler)(), &ok);
        if (ok)
            (c.*carregar)(f);
    };
    return m;
}

class PAGINEX_EXPORT Controle : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisivel)
    Q_PROPERTY(double Left READ Left WRITE setLeft)
    Q_PROPERTY(double Top READ Top WRITE setTop)
    Q_PROPERTY(double Width READ Width WRITE setWidth)
    Q_PROPERTY(double Height READ Height WRITE setHeight)
public:
    // Identifiers of the extender members for late binding.
    enum : std::int32_t {
        DispName = std::int32_t(0x80010000u),
        DispVisible = std::int32_t(0x80010007u),
        DispIndex = std::int32_t(0x80010009u),
        DispContainer = std::int32_t(0x8001000Au),
        DispLeft = std::int32_t(0x80010100u),
        DispTop = std::int32_t(0x80010101u),
        DispWidth = std::int32_t(0x80010102u),
        DispHeight = std::int32_t(0x80010103u),
        DispTag = std::int32_t(0x80010104u),
        DispAlign = std::int32_t(0x80010105u),
    };

    explicit Controle(QWidget *parent = nullptr);
    ~Controle() override;

    // The type name hosts and the engine use ("ReportMain", "ReportSection", "ReportField",
    // "Label", "Line", "Shape", "Image", "PictureBox").
    virtual QString typeName() const = 0;

    // Late binding: the class's own members, then the extender's.
    virtual InvokeResult invoke(std::int32_t dispid, InvokeKind kind, const QList<rt::Variant> &args) = 0;
    virtual std::int32_t idOfName(const QString &name) const = 0;
    // Late binding by name: the identifier's member, or error 438.
    InvokeResult invoke(const QString &name, InvokeKind kind, const QList<rt::Variant> &args = {});

    // ---- Extender ----
    QString Name() const { return objectName(); }
    std::int32_t Index() const { return m_index; }
    void setIndex(std::int32_t index) { m_index = index; }
    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    bool Visible() const { return m_visivel; }
    void setVisivel(bool visible);
    // Geometry in twips relative to the container.
    double Left() const { return m_left; }
    double Top() const { return m_top; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    void setLeft(double twips);
    void setTop(double twips);
    virtual void setWidth(double twips);
    virtual void setHeight(double twips);
    void setGeometria(double left, double top, double width, double height);
    // 0 none, 1 top (stacked from the top of the form, full width).
    std::int32_t Align() const { return m_align; }
    void setAlign(std::int32_t align);
    // The control or form that contains this one.
    QWidget *Container() const { return parentWidget(); }
    bool setContainer(QWidget *container);

    // ---- Ambient ----
    Formulario *formulario() const;
    // True at run time (the host form is running), false at design time.
    bool modoExecucao() const;
    // The form's font, or the library's default when the control is on no form.
    QFont fonteDoContainer() const;

    // Marks a property changed on the form (design tools save on it).
    void marcaAlterado(const QString &propriedade);

    // Geometry of the widget from the twips; called when the twips or the user mode change.
    void aplicaGeometria();
    // Shows the widget at design time when Visible, hides it at run time.
    virtual void aplicaModo();

signals:
    void propriedadeAlterada(const QString &propriedade);

protected:
    // Late binding through the member table of class C, then the extender.
    template <class C>
    InvokeResult invocaPelaTabela(std::int32_t dispid, InvokeKind kind, const QList<rt::Variant> &args)
    {
        if (C::tabela().byId(dispid))
            return C::tabela().invoke(static_cast<C &>(*this), dispid, kind, args);
        return invokeExtender(dispid, kind, args);
    }
    template <class C>
    std::int32_t idPelaTabela(const QString &name) const
    {
        const auto *m = C::tabela().byName(name);
        return m && m->kind != MemberKind::Event ? m->dispid : idOfExtender(name);
    }
    InvokeResult invokeExtender(std::int32_t dispid, InvokeKind kind, const QList<rt::Variant> &args);
    std::int32_t idOfExtender(const QString &name) const;
    // Lengths of the extender are given in the container's unit: the form's scale for a
    // control placed on the form, twips inside another control.
    int escalaDoContainer() const;
    // Called once the form has given the control its name.
    virtual void nomeado() {}
    // Called after the height was set (fields re-fit, sections refresh).
    virtual void alturaMudou() {}
    // The host's sink for the mouse events of this control, if it has any.
    virtual EventosMouse *eventosMouse() const { return nullptr; }
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    friend class Formulario;
    std::int32_t m_index = -1;
    QString m_tag;
    bool m_visivel = true;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    std::int32_t m_align = 0;
};

// The library's default font for controls on no form: Arial 8.
QFont FontePadrao();

// A 0x00BBGGRR colour (system colours resolved) as a QColor.
QColor CorQt(Cor cor);
// A QColor as 0x00BBGGRR.
Cor CorDeQt(const QColor &cor);

} // namespace pgx
