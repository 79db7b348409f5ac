/*
 * ZoomDoTexto reads a typed zoom, and CalculaZoom turns a zoom choice into picture size, steps and
 * scroll ranges.
 */
#include "paginex/preview/zoom.h"

#include <algorithm>
#include <cmath>

namespace pgx {

int ZoomDoTexto(const QString &texto)
{
    QString t = texto.trimmed();
    if (t.endsWith(u'%'))
        t.chop(1);
    bool ok = false;
    // A comma decimal is accepted: "12,5 %" reads 12.5 and rounds to 13.
    const double v = t.trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 100;
    return int(std::clamp(std::lround(v), long(kZoomMin), long(kZoomMax)));
}

LayoutZoom CalculaZoom(int indice, int percentual, QSize pagina, QSize viewport, int barra)
{
    LayoutZoom z;
    const int pw = pagina.width(), ph = pagina.height();
    if (indice == kZoomAjuste) {
        // Fit takes the viewport width less a 12-pixel border and one bar's thickness, keeping the
        // height in proportion.
        const int w = std::max(1, viewport.width() - 12 - barra);
        z.figura = QSize(w, pw > 0 ? int(std::lround(double(w) * ph / pw)) : 0);
    } else {
        const int p = indice >= 0 && indice < kZoomAjuste ? kZoomLista[indice] : percentual;
        z.figura = QSize(int(qint64(pw) * p / 100), int(qint64(ph) * p / 100));
        if (indice < 0) {
            z.passoPequeno = std::max(1, int(std::lround(p / 10.0)));
            z.passoGrande = p * 2;
        } else if (p <= 75) {
            z.passoPequeno = 5, z.passoGrande = 50;
        } else if (p > 100) {
            z.passoPequeno = 20, z.passoGrande = 400;
        }
    }
    const int sobraH = z.figura.width() + 12 - viewport.width();
    const int sobraV = z.figura.height() + 12 - viewport.height();
    z.barraH = sobraH > 0;
    z.barraV = sobraV > 0;
    const bool ambas = z.barraH && z.barraV;
    // With both bars each one covers part of the other's viewport, so both ranges grow by the
    // thickness.
    z.maxH = z.barraH ? sobraH + (ambas ? barra : 0) : 0;
    z.maxV = z.barraV ? sobraV + (ambas ? barra : 0) : 0;
    // Without a horizontal bar sobraH is negative, and half of it centres the picture: viewport
    // 900 and picture 788 give 50.
    z.deslocamentoH = z.barraH ? 0 : -sobraH / 2;
    return z;
}

} // namespace pgx
