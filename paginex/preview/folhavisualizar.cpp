/*
 * Draws one page of a PgxFile scaled to the widget's size, and turns left-button drags into
 * scroll-bar moves. Each paint asks the content callback for the file, page, base size and
 * margins, so nothing about the page is kept here between paints. A press records the global point
 * and both scroll values. Each move with the button held sets the visible bars to those values
 * plus the distance dragged, then calls the drag callback so the window can place the picture
 * again.
 */
#include "paginex/preview/folhavisualizar.h"

#include "paginex/model/unidades.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/pages/pintor.h"
#include "paginex/preview/cscrollbars.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pgx {

FolhaVisualizar::FolhaVisualizar(std::function<Conteudo()> conteudo, cScrollBars &barras,
                                 std::function<void()> aoArrastar, QWidget *pai)
    : QWidget(pai), m_conteudo(std::move(conteudo)), m_barras(barras), m_aoArrastar(std::move(aoArrastar))
{
    setCursor(Qt::OpenHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FolhaVisualizar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Conteudo c = m_conteudo();
    const QSize base = c.base;
    if (base.isEmpty() || !c.arquivo)
        return;
    // From here on every coordinate is in 100 % pixels: a 600-pixel-wide base shown in a
    // 300-pixel-wide widget is drawn at half size.
    p.scale(double(width()) / base.width(), double(height()) / base.height());
    const QColor azul(0, 0, 255), azulClaro(0xE0, 0xE0, 0xFF);
    const QRect pagina(0, 0, base.width() - 1, base.height() - 1);
    p.fillRect(pagina, Qt::white);
    p.fillRect(pagina, QBrush(azulClaro, Qt::FDiagPattern));
    // Converts twips to whole pixels, rounding to the nearest one.
    const auto px = [](double t) { return int(std::lround(t / kTwipsPorPixel)); };
    // The left and top guides stay at least one pixel in, so they never lie on the blue border
    // drawn last.
    const int esq = std::max(1, px(c.esquerda)), sup = std::max(1, px(c.superior));
    // A right or bottom margin of one pixel or less puts the guide two pixels in from the edge;
    // otherwise it stands that many pixels in from the edge.
    const int dir = px(c.direita) <= 1 ? base.width() - 2 : base.width() - px(c.direita);
    const int inf = px(c.inferior) <= 1 ? base.height() - 2 : base.height() - px(c.inferior);
    p.setPen(azulClaro);
    p.setBrush(Qt::white);
    p.drawRect(QRect(QPoint(esq, sup), QPoint(dir, inf)));
    p.setBrush(Qt::NoBrush);
    PgxPintor pintor(p, kTwipsPorPixel, kTwipsPorPixel);
    c.arquivo->PrintPage(pintor, c.pagina, false);
    // Called once the page has been printed, and before the border goes on top.
    pintor.descarrega();
    p.setPen(azul);
    p.setBrush(Qt::NoBrush);
    p.drawRect(pagina);
}

void FolhaVisualizar::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    setCursor(Qt::ClosedHandCursor);
    // Global coordinates are used because the widget itself moves while the bars scroll, so local
    // ones would shift under the pointer.
    m_arrasto = e->globalPosition().toPoint();
    m_valorH = m_barras.Value(barHorizontal);
    m_valorV = m_barras.Value(barVertical);
}

void FolhaVisualizar::mouseMoveEvent(QMouseEvent *e)
{
    if (!(e->buttons() & Qt::LeftButton))
        return;
    // The start point minus the current point: dragging 10 pixels right lowers the horizontal
    // value by 10, so the page follows the hand.
    const QPoint d = m_arrasto - e->globalPosition().toPoint();
    if (m_barras.Visible(barHorizontal))
        m_barras.setValue(barHorizontal, m_valorH + d.x());
    if (m_barras.Visible(barVertical))
        m_barras.setValue(barVertical, m_valorV + d.y());
    m_aoArrastar();
}

void FolhaVisualizar::mouseReleaseEvent(QMouseEvent *) { setCursor(Qt::OpenHandCursor); }

} // namespace pgx
