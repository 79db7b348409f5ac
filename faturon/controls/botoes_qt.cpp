/*
 * Qt widgets for the record toolbar and for small picture buttons, both drawing their figures with
 * QPainter paths. BarraFerramentasQt wraps a BarraFerramentas logic object: mouse presses and
 * releases go to it, it asks for single cells to be repainted through PintaCelula, and paintEvent
 * asks it how each icon should look. A release first pauses in EsperaProcessando so the pressed
 * look is seen, then uses a QPointer to check that the widget still exists before it touches state
 * or calls Click. BotaoFigura keeps its own pressed flag and draws a host icon or a built-in
 * figure, then the frame lines from Moldura.
 */
#include "faturon/controls/botoes_qt.h"

#include <QEventLoop>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

namespace faturon {

int ComandoDoAtalhoNaJanela(const QWidget *janela, QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress || !objeto->isWidgetType())
        return 0;
    auto *w = static_cast<QWidget *>(objeto);
    // The filter can see events for any object, so only the window itself or one of its
    // descendants counts; a shortcut typed in another window gives 0.
    if (w != janela && !janela->isAncestorOf(w))
        return 0;
    auto *k = static_cast<QKeyEvent *>(evento);
    // The modifiers must equal Ctrl exactly, so Ctrl+Shift+G is refused. The key maps to an
    // uppercase letter: Ctrl+G is Qt::Key_G, offset 6 from Key_A, so 'A' + 6 = 'G' goes to
    // ComandoDoAtalho.
    if (k->modifiers() != Qt::ControlModifier || k->key() < Qt::Key_A || k->key() > Qt::Key_Z)
        return 0;
    return ComandoDoAtalho(QChar(u'A' + (k->key() - Qt::Key_A)));
}

void EsperaProcessando(int ms)
{
    QEventLoop laco;
    // The single-shot timer is parented to the loop and quits it after `ms`. Until then the local
    // loop keeps painting and dispatching other events. Those events may delete the caller's
    // widget, which is why callers guard with a QPointer.
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

namespace {

// The colours of one drawing of a picture; a disabled picture is drawn in one grey over a
// white relief.
struct Tinta {
    QColor traco, preenchimento, destaque;
};

Tinta tintaDe(int conjunto, Aparencia a, const QPalette &p)
{
    // A disabled icon ignores `conjunto` and uses the palette's disabled text colour for all three
    // inks.
    if (a == Aparencia::Desabilitada) {
        const QColor cinza = p.color(QPalette::Disabled, QPalette::WindowText);
        return {cinza, cinza, cinza};
    }
    if (conjunto == 0)   // the plain set: one ink
        return {QColor(0x1f, 0x3a, 0x68), QColor(0x1f, 0x3a, 0x68), QColor(0x1f, 0x3a, 0x68)};
    return {QColor(0x20, 0x20, 0x20), QColor(0x2f, 0x6f, 0xc0), QColor(0xc8, 0x2a, 0x20)};
}

// The icon of a record command in a 15 × 15 cell whose top left is the painter's origin.
void desenhaIcone(QPainter &p, int indice, const Tinta &t)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPen traco(t.traco, 1.0);
    traco.setJoinStyle(Qt::MiterJoin);
    // The tip sits at x = `ponta` at mid-height, and the base is a vertical edge at x = `base`
    // from y 3 to 12. For example, triangulo(11.5, 4.5) puts the tip on the right for CmdProximo.
    auto triangulo = [&](qreal ponta, qreal base) {   // pointing left when ponta < base
        QPainterPath c;
        c.moveTo(ponta, 7.5);
        c.lineTo(base, 3.0);
        c.lineTo(base, 12.0);
        c.closeSubpath();
        p.fillPath(c, t.preenchimento);
    };
    switch (indice) {
    case CmdNovo: {   // a sheet with a folded corner
        QPainterPath folha;
        folha.moveTo(3.5, 1.5);
        folha.lineTo(9.5, 1.5);
        folha.lineTo(12.5, 4.5);
        folha.lineTo(12.5, 13.5);
        folha.lineTo(3.5, 13.5);
        folha.closeSubpath();
        // When stroke and fill are equal (the one-ink set, the disabled grey, or the white
        // relief), the sheet stays hollow instead of being filled white, so only its outline
        // shows.
        p.fillPath(folha, t.traco == t.preenchimento ? Qt::transparent : QColor(Qt::white));
        p.strokePath(folha, traco);
        p.setPen(traco);
        p.drawPolyline(QPolygonF({QPointF(9.5, 1.5), QPointF(9.5, 4.5), QPointF(12.5, 4.5)}));
        break;
    }
    case CmdGravar: {   // a diskette
        // The body is filled, a label window is cut in white (left clear in one-ink drawings), and
        // then the outline and a shutter in the stroke colour are drawn over it.
        p.fillRect(QRectF(2, 2, 11, 11), t.preenchimento);
        p.fillRect(QRectF(4, 2.5, 7, 4.5), t.traco == t.preenchimento ? QColor(Qt::transparent) : QColor(Qt::white));
        p.setPen(traco);
        p.drawRect(QRectF(2.5, 2.5, 10, 10));
        p.fillRect(QRectF(5, 9.5, 5, 3), t.traco);
        break;
    }
    case CmdExcluir: {   // a cross
        // The cross alone uses the accent ink, so in the three-colour set it stands apart from the
        // other icons.
        QPen x(t.destaque, 2.2, Qt::SolidLine, Qt::RoundCap);
        p.setPen(x);
        p.drawLine(QPointF(3.5, 3.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 3.5), QPointF(3.5, 11.5));
        break;
    }
    case CmdCancelar: {   // an arrow turning back
        QPen seta(t.preenchimento, 1.6, Qt::SolidLine, Qt::RoundCap);
        p.setPen(seta);
        QPainterPath curva;
        curva.moveTo(4.5, 6.0);
        curva.cubicTo(7.0, 3.0, 13.0, 4.0, 12.0, 9.0);
        curva.cubicTo(11.5, 11.5, 9.0, 12.5, 7.0, 12.0);
        p.drawPath(curva);
        QPainterPath ponta;
        ponta.moveTo(2.0, 3.0);
        ponta.lineTo(7.0, 4.0);
        ponta.lineTo(3.5, 8.5);
        ponta.closeSubpath();
        p.fillPath(ponta, t.preenchimento);
        break;
    }
    case CmdPrimeiro:
        // The bar covers x 2.5–4.5 and the triangle's tip starts at 5.0, just to its right;
        // CmdUltimo mirrors this on the right edge.
        p.fillRect(QRectF(2.5, 3, 2, 9), t.preenchimento);
        triangulo(5.0, 12.0);
        break;
    case CmdAnterior: triangulo(3.5, 10.5); break;
    case CmdProximo: triangulo(11.5, 4.5); break;
    case CmdUltimo:
        triangulo(10.0, 3.0);
        p.fillRect(QRectF(10.5, 3, 2, 9), t.preenchimento);
        break;
    // Indices without a drawing leave their cell blank.
    default: break;
    }
}

// A picture button's figure, centred in `r`.
void desenhaFigura(QPainter &p, Figura f, const QRectF &r, const QColor &cor)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    switch (f) {
    case Figura::Seta: {   // a small triangle pointing down
        QPainterPath s;
        s.moveTo(c.x() - 3.5, c.y() - 1.5);
        s.lineTo(c.x() + 3.5, c.y() - 1.5);
        s.lineTo(c.x(), c.y() + 2.0);
        s.closeSubpath();
        p.fillPath(s, cor);
        break;
    }
    case Figura::Lupa: {   // a magnifying glass
        p.setPen(QPen(cor, 1.4));
        p.setBrush(Qt::NoBrush);
        // The lens is centred one pixel up and to the left so that the handle, drawn toward the
        // lower right, stays inside the area.
        p.drawEllipse(QPointF(c.x() - 1.0, c.y() - 1.0), 3.2, 3.2);
        p.setPen(QPen(cor, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x() + 1.5, c.y() + 1.5), QPointF(c.x() + 4.0, c.y() + 4.0));
        break;
    }
    case Figura::Reticencias:
        // Three 1.5-pixel squares sit at −3, 0 and +3 from the centre, one pixel below it.
        for (int i = -1; i <= 1; ++i)
            p.fillRect(QRectF(c.x() + i * 3.0 - 0.75, c.y() + 1.0, 1.5, 1.5), cor);
        break;
    case Figura::Nenhuma: break;
    }
}

} // namespace

// ---- the toolbar ----------------------------------------------------------------------------------

BarraFerramentasQt::BarraFerramentasQt(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Ferramentas"));
    setFocusPolicy(Qt::NoFocus);
    // The height is fixed at the logic's bar height; only the width follows the layout.
    setFixedHeight(BarraFerramentas::AlturaBarra);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // This lets the logic repaint just one icon's rectangle when that icon's look changes.
    m_barra.PintaCelula = [this](int indice) { update(BarraFerramentas::AreaIcone(indice)); };
}

void BarraFerramentasQt::Reset()
{
    m_barra.Reset();
    update();
}

QSize BarraFerramentasQt::sizeHint() const
{
    // The width ends 3 pixels past the right edge of CmdUltimo's cell.
    return {BarraFerramentas::AreaIcone(CmdUltimo).right() + 3, BarraFerramentas::AlturaBarra};
}

void BarraFerramentasQt::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int i = 0; i < BarraFerramentas::NumIndices; ++i) {
        const QRect area = BarraFerramentas::AreaIcone(i);
        // Indices that have no cell on the bar are skipped.
        if (area.isEmpty())
            continue;
        const Aparencia a = m_barra.AparenciaDe(i);
        // Saving and restoring for each icon keeps the translations from one cell out of the next.
        p.save();
        // A pressed cell gets a darker fill and shadow lines along its top and left edges, and its
        // icon is shifted by (1, 1) so it looks sunk.
        if (a == Aparencia::Pressionada) {
            p.fillRect(area, palette().color(QPalette::Mid));
            p.setPen(palette().color(QPalette::Shadow));
            p.drawLine(area.topLeft(), area.topRight());
            p.drawLine(area.topLeft(), area.bottomLeft());
        }
        p.translate(area.topLeft() + (a == Aparencia::Pressionada ? QPoint(1, 1) : QPoint()));
        // A disabled icon is drawn first in the light colour one pixel down and to the right, then
        // in grey over it, which gives an engraved look.
        if (a == Aparencia::Desabilitada) {
            const QColor branco = palette().color(QPalette::Light);
            p.save();
            p.translate(1, 1);
            desenhaIcone(p, i, {branco, branco, branco});
            p.restore();
        }
        desenhaIcone(p, i, tintaDe(m_barra.IndiceIcones, a, palette()));
        p.restore();
    }
}

void BarraFerramentasQt::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_barra.Pressiona(BarraFerramentas::IconeEm(e->position().toPoint()));
}

void BarraFerramentasQt::mouseReleaseEvent(QMouseEvent *e)
{
    // A release counts only when the logic reports a press in progress; other buttons and stray
    // releases are ignored.
    if (e->button() != Qt::LeftButton || !m_barra.Pressionado())
        return;
    QPointer<BarraFerramentasQt> vivo(this);
    EsperaProcessando(100);
    // The pause can run events that destroy this widget, and then nothing more may be touched.
    if (!vivo)
        return;
    const int icone = m_barra.Solta();
    // Solta gives the released icon's index; 0, or no Click handler set, means no callback.
    if (icone && Click)
        Click(icone);
}

bool BarraFerramentasQt::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *ajuda = static_cast<QHelpEvent *>(e);
        const int icone = BarraFerramentas::IconeEm(ajuda->pos());
        // Passing the icon's area as the tooltip rectangle hides the tip once the pointer leaves
        // that cell. Disabled icons and empty spots hide any tip, and returning true keeps the
        // base widget from showing its own.
        if (m_barra.Habilitado(icone))
            QToolTip::showText(ajuda->globalPos(), BarraFerramentas::Dica(icone), this, BarraFerramentas::AreaIcone(icone));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

// ---- picture buttons ------------------------------------------------------------------------------

BotaoFigura::BotaoFigura(Figura figura, QWidget *parent) : QWidget(parent), m_figura(figura)
{
    setFocusPolicy(Qt::NoFocus);
}

void BotaoFigura::DefineFigura(Figura f)
{
    m_figura = f;
    update();
}

void BotaoFigura::DefinePicture(const QIcon &icone)
{
    m_icone = icone;
    update();
}

void BotaoFigura::DefineBackColor(const QColor &cor)
{
    m_fundo = cor;
    update();
}

void BotaoFigura::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The background is chosen in this order: an explicit colour, then the parent's
    // background-role colour, then this widget's Button colour.
    const QColor fundo = m_fundo.isValid() ? m_fundo
                         : parentWidget() ? parentWidget()->palette().color(parentWidget()->backgroundRole())
                                          : palette().color(QPalette::Button);
    p.fillRect(rect(), fundo);
    const MolduraBotao m = Moldura(size(), m_pressionado);
    // The area is inset 1 pixel at top and left and 2 at bottom and right, then shifted by the
    // frame's pressed offset. A 17 × 17 button gives a 14 × 14 area.
    const QRectF area = QRectF(rect().adjusted(1, 1, -2, -2)).translated(m.deslocamento);
    if (!m_icone.isNull()) {
        // The icon is drawn in the largest centred square, so for the 17 × 17 button it is 14
        // pixels on a side.
        const int lado = int(qMin(area.width(), area.height()));
        QRect alvo(0, 0, lado, lado);
        alvo.moveCenter(area.center().toPoint());
        m_icone.paint(&p, alvo, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    } else if (isEnabled()) {
        desenhaFigura(p, m_figura, area, palette().color(QPalette::ButtonText));
    } else {
        // A disabled figure is drawn in the light colour offset by (1, 1), then in the disabled
        // text colour on top, matching the toolbar's engraved look.
        desenhaFigura(p, m_figura, area.translated(1, 1), palette().color(QPalette::Light));
        desenhaFigura(p, m_figura, area, palette().color(QPalette::Disabled, QPalette::ButtonText));
    }
    // Antialiasing is turned off so the frame lines stay one pixel wide and sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const LinhaMoldura &l : m.linhas) {
        if (!l.visivel)
            continue;
        const QPalette::ColorRole papel = l.cor == CorMoldura::Realce ? QPalette::Light
                                          : l.cor == CorMoldura::Sombra ? QPalette::Dark
                                                                         : QPalette::Shadow;
        p.setPen(palette().color(papel));
        p.drawLine(l.linha);
    }
}

void BotaoFigura::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_pressionado = true;
    // The widget is painted at once rather than scheduled, so the pressed frame shows immediately.
    repaint();
}

void BotaoFigura::mouseReleaseEvent(QMouseEvent *e)
{
    // A release with no matching left press does nothing.
    if (e->button() != Qt::LeftButton || !m_pressionado)
        return;
    if (m_espera) {
        QPointer<BotaoFigura> vivo(this);
        EsperaProcessando(100);
        // The button may be deleted during the pause; in that case no state is touched and no
        // Click is sent.
        if (!vivo)
            return;
    }
    // The flag is cleared only after the pause, so the pressed frame stays visible throughout it.
    // Click follows wherever the pointer is.
    m_pressionado = false;
    update();
    if (Click)
        Click();
}

} // namespace faturon
