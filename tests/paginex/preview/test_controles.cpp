// The support controls as windows, on the offscreen platform.
#include "paginex/platform/utilitarios.h"
#include "paginex/preview/cscrollbars.h"
#include "paginex/preview/ctk_anmprn.h"
#include "paginex/preview/odometro.h"
#include "paginex/preview/subclass.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using namespace pgx;

// Renders the widget into an image and reads one pixel. The odometer test calls this before
// show(), so the grab must work on a window that has never been shown.
QColor pixel(QWidget &w, int x, int y) { return w.grab().toImage().pixelColor(x, y); }

// Counts the user events that reach it.
class Alvo : public QWidget {
public:
    // Counts only QEvent::User events that get as far as event(). Events the hook swallows never
    // arrive here, so this is the number that got through.
    int recebidos = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            ++recebidos;
        // Handing everything to the base class keeps normal handling for every other event type.
        return QWidget::event(e);
    }
};

TEST(SubClass, HooksOnceSeesAndSwallowsEvents)
{
    Alvo janela;
    // The hook lives in a unique_ptr so the test can destroy it part way through with reset().
    // That shows destroying a hook lets go of its window.
    auto gancho = std::make_unique<SubClass>();
    int vistos = 0;
    bool engole = false;
    gancho->NewMessage = [&](QWidget *w, QEvent *e, bool &cancelar) {
        if (w == &janela && e->type() == QEvent::User) {
            ++vistos;
            cancelar = engole;
        }
    };
    // The first attach succeeds. The calls that follow show a window takes only one hook: the same
    // hook attaching again, another hook attaching or passing false, and a null window all return
    // false.
    ASSERT_TRUE(gancho->SubClassHwnd(&janela, true));
    EXPECT_FALSE(gancho->SubClassHwnd(&janela, true));
    SubClass outro;
    EXPECT_FALSE(outro.SubClassHwnd(&janela, true));
    EXPECT_FALSE(outro.SubClassHwnd(&janela, false));
    EXPECT_FALSE(gancho->SubClassHwnd(nullptr, true));

    // The same event object is sent twice. The first time the callback leaves cancelar false and
    // the window gets the event. The second time engole makes the callback cancel it. That gives
    // vistos 2 but recebidos 1.
    QEvent evento(QEvent::User);
    QApplication::sendEvent(&janela, &evento);
    engole = true;
    QApplication::sendEvent(&janela, &evento);
    EXPECT_EQ(vistos, 2);
    EXPECT_EQ(janela.recebidos, 1);

    // Ending the hook releases the window.
    gancho.reset();
    // Once the first hook is destroyed another one can attach, and passing false afterwards
    // succeeds for the hook that holds the window.
    EXPECT_TRUE(outro.SubClassHwnd(&janela, true));
    EXPECT_TRUE(outro.SubClassHwnd(&janela, false));
    // With outro detached, the event reaches the window again and recebidos rises to 2.
    QApplication::sendEvent(&janela, &evento);
    EXPECT_EQ(janela.recebidos, 2);
}

TEST(cScrollBars, BarsFollowTheModelAndTheUser)
{
    QWidget janela;
    janela.resize(300, 200);
    cScrollBars barras;
    // With the default orientation, Create builds both bars as children of the window. The
    // vertical bar sits flush with the right edge; QRect::right is inclusive, so that edge is
    // width - 1.
    barras.Create(&janela);
    QScrollBar *v = barras.barra(barVertical);
    ASSERT_TRUE(v);
    ASSERT_TRUE(barras.barra(barHorizontal));
    EXPECT_EQ(v->parentWidget(), &janela);
    EXPECT_EQ(v->geometry().right(), janela.width() - 1);

    // Max, LargeChange and SmallChange set on the model carry through to the QScrollBar's maximum
    // and pageStep.
    barras.setMax(barVertical, 500);
    barras.setLargeChange(barVertical, 50);
    barras.setSmallChange(barVertical, 10);
    EXPECT_EQ(v->maximum(), 500);
    EXPECT_EQ(v->pageStep(), 50);

    std::vector<EBarra> mudancas;
    // Change fires only when the value really moves. Stepping down at the minimum emits nothing.
    // Jumping to the maximum emits once, for barVertical.
    barras.eventos().Change = [&](EBarra b) { mudancas.push_back(b); };
    v->triggerAction(QAbstractSlider::SliderSingleStepSub); // already at Min
    EXPECT_TRUE(mudancas.empty());
    v->triggerAction(QAbstractSlider::SliderToMaximum); // "Bottom" of the bar's menu
    EXPECT_EQ(barras.Value(barVertical), 500);
    EXPECT_EQ(v->value(), 500);
    EXPECT_EQ(mudancas, std::vector<EBarra>{barVertical});
    // A page step up from 500 by LargeChange 50 lands on 450.
    v->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(v->value(), 450);

    // One notch toward the user scrolls SmallChange × wheel lines, and the window never sees it.
    QWheelEvent roda(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // The wheel event goes to the parent window, not to the bar. The value still drops by 10 per
    // wheel line: if LinhasDaRoda() is 3, 450 becomes 420, and the QScrollBar follows the model.
    QApplication::sendEvent(&janela, &roda);
    EXPECT_EQ(barras.Value(barVertical), 450 - 10 * LinhasDaRoda());
    EXPECT_EQ(v->value(), barras.Value(barVertical));

    // AreaUtil is the window minus the visible bars, so both sides shrink while both bars show.
    // Hiding the horizontal bar gives the full height back.
    const QRect util = barras.AreaUtil();
    EXPECT_LT(util.width(), janela.width());
    EXPECT_LT(util.height(), janela.height());
    barras.setVisible(barHorizontal, false);
    EXPECT_EQ(barras.AreaUtil().height(), janela.height());
}

TEST(cScrollBars, OrientationAndReattaching)
{
    QWidget a, b;
    cScrollBars barras;
    // Choosing the vertical-only orientation before Create means only the vertical bar is built.
    barras.setOrientation(oriVertical);
    barras.Create(&a);
    EXPECT_TRUE(barras.barra(barVertical));
    EXPECT_FALSE(barras.barra(barHorizontal));
    // A second Create with another window moves the bar. None are left under a, and the vertical
    // bar now has b as its parent.
    barras.Create(&b);
    EXPECT_TRUE(a.findChildren<QScrollBar *>().isEmpty());
    EXPECT_EQ(barras.barra(barVertical)->parentWidget(), &b);
    SubClass outro;
    // Another SubClass can attach to a only because the bars' own hook left a when they moved.
    // Each window takes just one hook.
    EXPECT_TRUE(outro.SubClassHwnd(&a, true)); // the first window was released
}

// Counts paints, to see when the odometer repaints.
class OdometroContado : public Odometro {
public:
    // pinturas counts paintEvent calls, so the test can tell whether a value change led to a
    // repaint.
    int pinturas = 0;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        ++pinturas;
        Odometro::paintEvent(e);
    }
};

TEST(Odometro, PaintsTheFilledPartAndRepaintsOnlyOnVisibleChange)
{
    OdometroContado o;
    o.resize(100, 20);
    // Value 500 of 1000 fills about half of the 100-pixel width. So x=10 reads the filled colour
    // and x=90 the empty one, each given as a colour code through CorQt.
    o.setMax(1000);
    o.setValue(500);
    EXPECT_EQ(pixel(o, 10, 2), CorQt(std::int32_t(0x8000000Du)));
    EXPECT_EQ(pixel(o, 90, 2), CorQt(std::int32_t(0x8000000Fu)));

    // The widget is shown and events are drained first, so the first paint is over before counting
    // starts from zero.
    o.show();
    QApplication::processEvents();
    o.pinturas = 0;
    // 505 is only half a pixel past 500, which does not change the filled width, so there is no
    // repaint. Increment(10) takes it to 515, a further pixel, which gives exactly one repaint.
    o.setValue(505); // half a pixel more
    QApplication::processEvents();
    EXPECT_EQ(o.pinturas, 0);
    o.Increment(10);
    QApplication::processEvents();
    EXPECT_EQ(o.pinturas, 1);

    // With Min equal to Max the range is zero. fracao then reports 1 rather than dividing by zero,
    // so even x=95 is drawn filled.
    o.setMin(3);
    o.setMax(3);
    EXPECT_EQ(o.fracao(), 1);
    EXPECT_EQ(pixel(o, 95, 2), CorQt(std::int32_t(0x8000000Du)));
}

// A strip of nine solid frames, frame n in grey level 20 × n.
QPixmap faixaDeTeste(int largura, int altura)
{
    // numQuadros frames sit side by side, each largura pixels wide, with frame n starting at x =
    // largura × n.
    QPixmap faixa(largura * ctk_AnmPrn::numQuadros, altura);
    QPainter p(&faixa);
    for (int n = 0; n < ctk_AnmPrn::numQuadros; ++n)
        p.fillRect(largura * n, 0, largura, altura, QColor(20 * n, 20 * n, 20 * n));
    return faixa;
}

TEST(ctk_AnmPrn, FramesInTurnByCallAndByTimer)
{
    ctk_AnmPrn a;
    // setLargura and setAltura size the control to one frame, here 10×8.
    a.setLargura(10);
    a.setAltura(8);
    EXPECT_EQ(a.size(), QSize(10, 8));
    a.setPicture(faixaDeTeste(10, 8));
    // Frame 0 is grey level 0, which is black. Two Quadro calls move to frame 2, grey level 40.
    EXPECT_EQ(pixel(a, 2, 2), QColor(0, 0, 0));
    a.Quadro();
    a.Quadro();
    EXPECT_EQ(a.quadroAtual(), 2);
    EXPECT_EQ(pixel(a, 2, 2), QColor(40, 40, 40));
    // Seven more calls from frame 2 make nine steps in all, and the frame wraps back to 0. The
    // index therefore counts modulo the strip's nine frames.
    for (int i = 0; i < 7; ++i)
        a.Quadro();
    EXPECT_EQ(a.quadroAtual(), 0);

    // While animating, Quadro does nothing and only the timer advances the frame. The loop pumps
    // events for up to ten seconds until the frame moves.
    a.setAnimar(true);
    a.Quadro(); // the timer drives it now
    EXPECT_EQ(a.quadroAtual(), 0);
    QDeadlineTimer prazo(10000);
    while (a.quadroAtual() == 0 && !prazo.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_NE(a.quadroAtual(), 0);
    a.setAnimar(false);
    EXPECT_FALSE(a.Animar());
}

TEST(ctk_AnmPrn, DiskOverTheFrameAndOwnStrip)
{
    ctk_AnmPrn a;
    a.setPicture(faixaDeTeste(32, 32));
    const QColor semDisco = pixel(a, 28, 28);
    // Turning the disk on changes the pixel at (28, 28) near the frame's lower-right corner, so
    // the disk is drawn over the frame.
    a.setComDisco(true);
    EXPECT_NE(pixel(a, 28, 28), semDisco);
    // An empty pixmap makes the control fall back on its own strip. That strip is 32 × numQuadros
    // pixels wide.
    a.setPicture(QPixmap());
    EXPECT_EQ(a.Picture().width(), 32 * ctk_AnmPrn::numQuadros);
}

} // namespace
