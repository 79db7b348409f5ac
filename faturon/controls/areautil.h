#pragma once
// Windows that maximize into the desktop's work area (above and beside the panels), never over
// the whole screen.

#include <QRect>

class QEvent;
class QWidget;

namespace faturon {

// The work area of the window's screen (the primary screen's when it has none yet).
QRect AreaUtil(const QWidget *janela);
// Called from the window's changeEvent: a maximize becomes the work area's geometry.
void MaximizaNaAreaUtil(QWidget *janela, const QEvent *evento);

} // namespace faturon
