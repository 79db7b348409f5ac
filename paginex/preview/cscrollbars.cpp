/*
 * Gives a plain widget scroll bars. Up to two QScrollBar children are created on the window, its
 * events are hooked through `SubClass`, and the bars are treated as a view of `ModeloBarras`,
 * which holds the values and raises the events. User actions on a bar go to the model through
 * `acao` or `valueChanged`, and `sincroniza` then copies the model back into every bar.
 * `m_sincronizando` keeps the bars' own signals from writing back into the model during that copy.
 * Resizes reposition the bars and wheel turns go to the model. Setters called before `Create` only
 * change the model.
 */
#include "paginex/preview/cscrollbars.h"

#include "paginex/platform/utilitarios.h"

#include <QEvent>
#include <QWheelEvent>

#include <optional>

namespace pgx {

cScrollBars::cScrollBars(QObject *pai) : QObject(pai)
{
    // The hook's callback forwards every window event here; setting `cancelar` lets `mensagem`
    // swallow an event.
    m_gancho.NewMessage = [this](QWidget *janela, QEvent *evento, bool &cancelar) {
        mensagem(janela, evento, cancelar);
    };
}

cScrollBars::~cScrollBars()
{
    solta();
}

void cScrollBars::solta()
{
    if (m_janela)
        m_gancho.SubClassHwnd(m_janela, false);
    // The bars are held through QPointer, so a bar already destroyed together with its window
    // reads as null here and is not deleted twice.
    for (QPointer<QScrollBar> &barra : m_barras) {
        delete barra.data();
        barra = nullptr;
    }
    m_janela = nullptr;
}

void cScrollBars::Create(QWidget *janela)
{
    solta();
    if (!janela)
        return;
    m_janela = janela;
    // Indexed by EBarra like `m_barras`. The horizontal bar is made unless the orientation is
    // vertical-only, and the vertical bar unless it is horizontal-only; `oriAmbas` gives both.
    const bool com[2] = {m_orientacao != oriVertical, m_orientacao != oriHorizontal};
    for (EBarra b : {barHorizontal, barVertical}) {
        if (!com[b])
            continue;
        auto *barra = new QScrollBar(b == barHorizontal ? Qt::Horizontal : Qt::Vertical, janela);
        m_barras[b] = barra;
        // Clicks and drags go through `acao`, which lets the model choose the value. Releasing the
        // thumb sends `rolFimRolagem`, and pressing it reports a click.
        connect(barra, &QAbstractSlider::actionTriggered, this, [this, b](int a) { acao(b, a); });
        connect(barra, &QAbstractSlider::sliderReleased, this,
                [this, b] { m_modelo.Rola(b, rolFimRolagem); });
        connect(barra, &QAbstractSlider::sliderPressed, this, [this] { m_modelo.Clique(); });
        // Changes from the keyboard or the wheel over the bar itself.
        connect(barra, &QAbstractSlider::valueChanged, this, [this, b](int valor) {
            // During a copy from the model this signal is ignored, so the model keeps its own
            // value. The nested `sincroniza` then returns at once.
            if (!m_sincronizando)
                m_modelo.setValue(b, valor);
            sincroniza();
        });
    }
    // The hook is installed only after the bars exist, so the first Resize can position them. The
    // wheel setting is read before the first copy.
    m_gancho.SubClassHwnd(janela, true);
    m_modelo.setLinhasDaRoda(LinhasDaRoda());
    sincroniza();
    posiciona();
}

QRect cScrollBars::AreaUtil() const
{
    if (!m_janela)
        return {};
    QRect area = m_janela->rect();
    // Uses `isVisibleTo` so the area is right even before the window is shown. For example, a
    // 400×300 window with a 16-pixel vertical bar gives right edge 383, a width of 384.
    if (m_barras[barVertical] && m_barras[barVertical]->isVisibleTo(m_janela))
        area.setRight(area.right() - m_barras[barVertical]->sizeHint().width());
    if (m_barras[barHorizontal] && m_barras[barHorizontal]->isVisibleTo(m_janela))
        area.setBottom(area.bottom() - m_barras[barHorizontal]->sizeHint().height());
    return area;
}

void cScrollBars::posiciona()
{
    if (!m_janela)
        return;
    const QRect area = AreaUtil();
    if (QScrollBar *v = m_barras[barVertical])
        v->setGeometry(area.right() + 1, 0, v->sizeHint().width(), area.height());
    if (QScrollBar *h = m_barras[barHorizontal])
        h->setGeometry(0, area.bottom() + 1, area.width(), h->sizeHint().height());
}

// Copies the model into the bars; the bars' own signals are not fed back meanwhile.
void cScrollBars::sincroniza()
{
    // Setting range or value makes the bar emit `valueChanged`, whose handler calls back in here.
    // This guard stops that recursion.
    if (m_sincronizando)
        return;
    m_sincronizando = true;
    for (EBarra b : {barHorizontal, barVertical}) {
        QScrollBar *barra = m_barras[b];
        if (!barra)
            continue;
        // A model maximum below its minimum is raised to the minimum: Min 10 and Max 5 give the
        // range 10..10.
        barra->setRange(m_modelo.Min(b), std::max(m_modelo.Min(b), m_modelo.Max(b)));
        barra->setPageStep(m_modelo.LargeChange(b));
        barra->setSingleStep(m_modelo.SmallChange(b));
        barra->setValue(m_modelo.Value(b));
        barra->setEnabled(m_modelo.Enabled(b));
        const bool visivel = m_modelo.Visible(b);
        // Repositions only when visibility actually changes, because `AreaUtil` depends on which
        // bars are visible.
        if (barra->isVisibleTo(m_janela) != visivel) {
            barra->setVisible(visivel);
            posiciona();
        }
    }
    m_sincronizando = false;
}

void cScrollBars::acao(EBarra b, int acao)
{
    QScrollBar *barra = m_barras[b];
    std::optional<PedidoRolagem> pedido;
    switch (acao) {
    case QAbstractSlider::SliderSingleStepSub: pedido = rolLinhaAcima; break;
    case QAbstractSlider::SliderSingleStepAdd: pedido = rolLinhaAbaixo; break;
    case QAbstractSlider::SliderPageStepSub: pedido = rolPaginaAcima; break;
    case QAbstractSlider::SliderPageStepAdd: pedido = rolPaginaAbaixo; break;
    case QAbstractSlider::SliderToMinimum: pedido = rolInicio; break;
    case QAbstractSlider::SliderToMaximum: pedido = rolFim; break;
    case QAbstractSlider::SliderMove: pedido = rolArrastaPolegar; break;
    default: break;
    }
    if (!pedido)
        return;
    m_sincronizando = true; // the bar applies the action itself; the model decides the value
    // `sliderPosition` carries the thumb position for drags. Afterwards the bar is forced to the
    // model's value, overriding the step the bar applied on its own.
    m_modelo.Rola(b, *pedido, barra->sliderPosition());
    m_sincronizando = false;
    barra->setSliderPosition(m_modelo.Value(b));
    sincroniza();
}

void cScrollBars::mensagem(QWidget *, QEvent *evento, bool &cancelar)
{
    switch (evento->type()) {
    case QEvent::Resize:
        posiciona();
        break;
    case QEvent::Wheel: {
        auto *roda = static_cast<QWheelEvent *>(evento);
        // The wheel event is consumed only when the model reports that it handled the turn. Resize
        // events are never cancelled.
        if (m_modelo.Roda(roda->angleDelta().y())) {
            cancelar = true;
            sincroniza();
        }
        break;
    }
    default:
        break;
    }
}

// Each generated setter writes the model and then copies it to the bars, so a property change
// shows at once. Before `Create` there are no bars and the copy does nothing.
#define PGX_PROPRIEDADE(Nome, Tipo)                                                                \
    void cScrollBars::set##Nome(EBarra b, Tipo v)                                                  \
    {                                                                                              \
        m_modelo.set##Nome(b, v);                                                                  \
        sincroniza();                                                                              \
    }
PGX_PROPRIEDADE(Min, std::int32_t)
PGX_PROPRIEDADE(Max, std::int32_t)
PGX_PROPRIEDADE(Value, std::int32_t)
PGX_PROPRIEDADE(LargeChange, std::int32_t)
PGX_PROPRIEDADE(SmallChange, std::int32_t)
PGX_PROPRIEDADE(Visible, bool)
PGX_PROPRIEDADE(Enabled, bool)
#undef PGX_PROPRIEDADE

} // namespace pgx
