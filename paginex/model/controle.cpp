/*
 * Gives the report's controls their shared behaviour as widgets: a position and size kept in twips
 * and turned into pixels, visibility that depends on the form's run mode, and the common extender
 * properties (Name, Visible, Left, Top, Align, Container…) reached by name or id through `invoke`.
 * Each control finds its `Formulario` by walking up its parents. The form stacks bands with Align
 * 1 and is told of every property change. `Fonte` lets script code change one attribute of a
 * control's font through read and write callbacks, and mouse input goes to `EventosMouse` with
 * twips coordinates.
 */
#include "paginex/model/controle.h"
#include "paginex/model/formulario.h"
#include "paginex/model/unidades.h"

#include "paginex/platform/utilitarios.h"

#include <QMouseEvent>

#include <cmath>

namespace pgx {

QFont FontePadrao()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8);
    return f;
}

// The value is resolved through `CorDoSistema` first, then read with red in the low byte, green
// next and blue above: 0x0000FF gives QColor(255, 0, 0).
QColor CorQt(Cor cor)
{
    const auto c = std::uint32_t(CorDoSistema(std::int32_t(cor)));
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The inverse packing of `CorQt`, with alpha dropped: QColor(255, 0, 0) gives 0x0000FF.
Cor CorDeQt(const QColor &cor)
{
    return Cor(cor.red()) | (Cor(cor.green()) << 8) | (Cor(cor.blue()) << 16);
}

Fonte::Fonte(std::function<QFont()> ler, std::function<void(const QFont &)> gravar, QObject *parent)
    : QObject(parent), m_ler(std::move(ler)), m_gravar(std::move(gravar))
{
}

// Read, change, write back: `Fonte` keeps no font of its own, so each setter starts from the
// owner's current font and the owner receives the whole font with one attribute changed.
void Fonte::muda(const std::function<void(QFont &)> &f)
{
    QFont font = m_ler();
    f(font);
    m_gravar(font);
}

void Fonte::setName(const QString &v) { muda([&](QFont &f) { f.setFamily(v); }); }
// Sizes outside (0, 2048] are ignored without an error, and the font stays as it was.
void Fonte::setSize(double v)
{
    if (v > 0 && v <= 2048)
        muda([&](QFont &f) { f.setPointSizeF(v); });
}
void Fonte::setBold(bool v) { muda([&](QFont &f) { f.setBold(v); }); }
void Fonte::setItalic(bool v) { muda([&](QFont &f) { f.setItalic(v); }); }
void Fonte::setUnderline(bool v) { muda([&](QFont &f) { f.setUnderline(v); }); }
void Fonte::setStrikethrough(bool v) { muda([&](QFont &f) { f.setStrikeOut(v); }); }

// An object only overrides what it exposes: each valid property is copied onto `atual`, and a Size
// of 0 or less is skipped. A string must parse with `QFont::fromString`; otherwise `*ok` is false
// and `atual` comes back unchanged. `ok` is written on every path.
QFont FonteDeVariant(const rt::Variant &v, const QFont &atual, bool *ok)
{
    *ok = true;
    if (v.type() == rt::Variant::Object && v.toObject()) {
        const QObject *o = v.toObject();
        QFont f = atual;
        if (const QVariant name = o->property("Name"); name.isValid())
            f.setFamily(name.toString());
        if (const QVariant size = o->property("Size"); size.isValid() && size.toDouble() > 0)
            f.setPointSizeF(size.toDouble());
        if (const QVariant b = o->property("Bold"); b.isValid())
            f.setBold(b.toBool());
        if (const QVariant i = o->property("Italic"); i.isValid())
            f.setItalic(i.toBool());
        if (const QVariant u = o->property("Underline"); u.isValid())
            f.setUnderline(u.toBool());
        if (const QVariant s = o->property("Strikethrough"); s.isValid())
            f.setStrikeOut(s.toBool());
        return f;
    }
    if (v.type() == rt::Variant::String) {
        QFont f;
        if (f.fromString(v.rawString()))
            return f;
    }
    *ok = false;
    return atual;
}

Controle::Controle(QWidget *parent)
    : QWidget(parent)
{
}

// The form keeps its own record of its controls, so the control takes itself out of it before it
// goes.
Controle::~Controle()
{
    if (Formulario *f = formulario())
        f->remove(this);
}

// An id of 0 means the name is unknown, so the member error is returned without dispatching.
InvokeResult Controle::invoke(const QString &name, InvokeKind kind, const QList<rt::Variant> &args)
{
    const std::int32_t id = idOfName(name);
    if (id == 0)
        return {ErrNoSuchMember, {}};
    return invoke(id, kind, args);
}

// The nearest `Formulario` among all ancestors, so controls inside containers still find their
// form.
Formulario *Controle::formulario() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *f = qobject_cast<Formulario *>(w))
            return f;
    }
    return nullptr;
}

bool Controle::modoExecucao() const
{
    const Formulario *f = formulario();
    return f && f->modoExecucao();
}

QFont Controle::fonteDoContainer() const
{
    const Formulario *f = formulario();
    return f ? f->font() : FontePadrao();
}

void Controle::marcaAlterado(const QString &propriedade)
{
    emit propriedadeAlterada(propriedade);
    if (Formulario *f = formulario())
        emit f->propriedadeAlterada(this, propriedade);
}

void Controle::setVisivel(bool visible)
{
    m_visivel = visible;
    aplicaModo();
}

// `m_visivel` keeps the Visible value that was set, but the widget itself is shown only at design
// time; in run mode it stays hidden whatever Visible says.
void Controle::aplicaModo()
{
    QWidget::setVisible(m_visivel && !modoExecucao());
}

// Twips are rounded to pixels, and width and height never go below one pixel, so a control with a
// size of 0 twips still has a 1-pixel widget while `m_width` and `m_height` stay 0.
void Controle::aplicaGeometria()
{
    auto px = [](double twips) { return int(std::lround(twips / kTwipsPorPixel)); };
    setGeometry(px(m_left), px(m_top), std::max(1, px(m_width)), std::max(1, px(m_height)));
    update();
}

// Non-finite values are ignored, so the control keeps its place.
void Controle::setLeft(double twips)
{
    if (!std::isfinite(twips))
        return;
    m_left = twips;
    aplicaGeometria();
}

void Controle::setTop(double twips)
{
    if (!std::isfinite(twips))
        return;
    Formulario *f = formulario();
    // For a band with Align 1 placed directly on the form, the stack decides where it sits: any
    // Top other than 0 is dropped, and `m_top` is left unchanged.
    if (m_align == 1 && f && parentWidget() == f) {
        // A band stacked from the top: Top 0 moves it to the top; other places follow the stack.
        if (twips == 0)
            f->paraOTopo(this);
        return;
    }
    m_top = twips;
    aplicaGeometria();
}

void Controle::setWidth(double twips)
{
    if (!std::isfinite(twips) || twips < 0)
        return;
    m_width = twips;
    aplicaGeometria();
}

// A negative or non-finite height is ignored. After a change, a stacked band makes the form
// restack, because the bands below it have to move, and then `alturaMudou` runs.
void Controle::setHeight(double twips)
{
    if (!std::isfinite(twips) || twips < 0)
        return;
    m_height = twips;
    aplicaGeometria();
    if (m_align == 1) {
        if (Formulario *f = formulario())
            f->empilha();
    }
    alturaMudou();
}

// Unlike the single setters, bad values become 0 here instead of being ignored. Neither restacking
// nor `alturaMudou` follows.
void Controle::setGeometria(double left, double top, double width, double height)
{
    m_left = std::isfinite(left) ? left : 0;
    m_top = std::isfinite(top) ? top : 0;
    m_width = std::isfinite(width) && width >= 0 ? width : 0;
    m_height = std::isfinite(height) && height >= 0 ? height : 0;
    aplicaGeometria();
}

// Only 0 and 1 are accepted; other values leave the alignment as it is.
void Controle::setAlign(std::int32_t align)
{
    if (align != 0 && align != 1)
        return;
    m_align = align;
    if (Formulario *f = formulario())
        f->empilha();
}

// Rejects null, the control itself, any of its own descendants (which would make a cycle) and any
// widget outside its form. `setParent` hides a widget, so the geometry and the mode are applied
// again after the move, and the form restacks.
bool Controle::setContainer(QWidget *container)
{
    if (!container || container == this || isAncestorOf(container))
        return false;
    Formulario *f = formulario();
    if (container != f && !(f && f->isAncestorOf(container)))
        return false;
    setParent(container);
    aplicaGeometria();
    aplicaModo();
    if (f)
        f->empilha();
    return true;
}

// Only controls placed directly on the form use the form's `escala`; nested controls take their
// values in twips.
int Controle::escalaDoContainer() const
{
    const Formulario *f = formulario();
    return f && parentWidget() == f ? f->escala() : scmTwips;
}

std::int32_t Controle::idOfExtender(const QString &name) const
{
    static const QHash<QString, std::int32_t> ids = {
        {QStringLiteral("name"), DispName},   {QStringLiteral("visible"), DispVisible},
        {QStringLiteral("index"), DispIndex}, {QStringLiteral("container"), DispContainer},
        {QStringLiteral("left"), DispLeft},   {QStringLiteral("top"), DispTop},
        {QStringLiteral("width"), DispWidth}, {QStringLiteral("height"), DispHeight},
        {QStringLiteral("tag"), DispTag},     {QStringLiteral("align"), DispAlign}};
    // Names are matched without regard to case, and an unknown name gives 0.
    return ids.value(name.toLower(), 0);
}

InvokeResult Controle::invokeExtender(std::int32_t dispid, InvokeKind kind, const QList<rt::Variant> &args)
{
    // A get or method call takes no arguments and a put takes exactly one; any other count is an
    // argument error.
    const bool get = kind == InvokeKind::PropertyGet || kind == InvokeKind::Method;
    if (get ? !args.isEmpty() : args.size() != 1)
        return {ErrArgumentCount, {}};
    const int escala = escalaDoContainer();
    try {
        switch (dispid) {
        case DispName:
            if (!get)
                return {ErrReadOnly, {}};
            return {0, Name()};
        case DispIndex:
            if (!get)
                return {ErrReadOnly, {}};
            return {0, rt::Variant(int(m_index))};
        case DispVisible:
            if (get)
                return {0, m_visivel};
            setVisivel(args[0].toBool());
            return {};
        case DispTag:
            if (get)
                return {0, m_tag};
            m_tag = args[0].toString();
            return {};
        case DispAlign:
            if (get)
                return {0, rt::Variant(int(m_align))};
            setAlign(args[0].toLong());
            return {};
        case DispContainer:
            if (get)
                return {0, rt::Variant(static_cast<QObject *>(parentWidget()))};
            // Container changes only through a reference assignment of an object that passes
            // `setContainer`.
            if (kind != InvokeKind::PropertyPutRef || args[0].type() != rt::Variant::Object)
                return {ErrTypeMismatch, {}};
            if (!setContainer(qobject_cast<QWidget *>(args[0].toObject())))
                return {ErrTypeMismatch, {}};
            return {};
        case DispLeft:
        case DispWidth: {
            const double atual = dispid == DispLeft ? m_left : m_width;
            if (get)
                return {0, rt::Variant(DeTwips(atual, escala, true))};
            // The value is converted with the container's scale; the last argument is true for
            // Left and Width and false for Top and Height.
            const double tw = ParaTwips(args[0].toDouble(), escala, true);
            dispid == DispLeft ? setLeft(tw) : setWidth(tw);
            return {};
        }
        case DispTop:
        case DispHeight: {
            const double atual = dispid == DispTop ? m_top : m_height;
            if (get)
                return {0, rt::Variant(DeTwips(atual, escala, false))};
            const double tw = ParaTwips(args[0].toDouble(), escala, false);
            dispid == DispTop ? setTop(tw) : setHeight(tw);
            return {};
        }
        default:
            return {ErrNoSuchMember, {}};
        }
    } catch (const rt::Error &e) {
        // A conversion failure is reported as an overflow when it was one, and as a type mismatch
        // otherwise.
        return {e.number() == ErrOverflow ? ErrOverflow : ErrTypeMismatch, {}};
    }
}

namespace {

// Left gives 1, right 2 and middle 4, so left and right held together give 3.
std::int16_t botao(Qt::MouseButtons b)
{
    return std::int16_t((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0));
}

std::int16_t shift(Qt::KeyboardModifiers m)
{
    return std::int16_t((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

} // namespace

// Press and release report `button()`, the button that changed, while a move reports `buttons()`,
// every button held. Pixel positions are turned into twips.
void Controle::mousePressEvent(QMouseEvent *e)
{
    if (EventosMouse *ev = eventosMouse())
        ev->MouseDown(this, botao(e->button()), shift(e->modifiers()), float(e->position().x() * kTwipsPorPixel),
                      float(e->position().y() * kTwipsPorPixel));
}

void Controle::mouseMoveEvent(QMouseEvent *e)
{
    if (EventosMouse *ev = eventosMouse())
        ev->MouseMove(this, botao(e->buttons()), shift(e->modifiers()), float(e->position().x() * kTwipsPorPixel),
                      float(e->position().y() * kTwipsPorPixel));
}

void Controle::mouseReleaseEvent(QMouseEvent *e)
{
    EventosMouse *ev = eventosMouse();
    if (!ev)
        return;
    ev->MouseUp(this, botao(e->button()), shift(e->modifiers()), float(e->position().x() * kTwipsPorPixel),
                float(e->position().y() * kTwipsPorPixel));
    // A click is sent after MouseUp, and only when the release happens inside the control's own
    // rectangle.
    if (rect().contains(e->position().toPoint()))
        ev->Click(this);
}

void Controle::mouseDoubleClickEvent(QMouseEvent *)
{
    if (EventosMouse *ev = eventosMouse())
        ev->DblClick(this);
}

} // namespace pgx
