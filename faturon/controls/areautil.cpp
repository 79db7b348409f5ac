/*
 * Replaces a window's maximize with a plain resize to its screen's work area.
 */
#include "faturon/controls/areautil.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace faturon {

QRect AreaUtil(const QWidget *janela)
{
    QScreen *tela = janela->screen() ? janela->screen() : QApplication::primaryScreen();
    return tela ? tela->availableGeometry() : QRect();
}

void MaximizaNaAreaUtil(QWidget *janela, const QEvent *evento)
{
    // Acts only on a change into the maximized state, and not while the window is minimized.
    if (evento->type() != QEvent::WindowStateChange || !janela->isMaximized() || janela->isMinimized())
        return;
    const QRect util = AreaUtil(janela);
    if (!util.isValid())
        return;
    // The window manager is still applying the maximize: undo it once it is done.
    QTimer::singleShot(0, janela, [janela, util] {
        // The maximized flag is cleared so the window becomes a normal one sized to the work area.
        // The timer is tied to janela and is dropped if the window is destroyed first.
        janela->setWindowState(janela->windowState() & ~Qt::WindowMaximized);
        janela->setGeometry(util);
    });
}

} // namespace faturon
