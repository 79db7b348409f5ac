/*
 * Measures wrapped text on the shared measuring device, converting twips to pixels and back.
 */
#include "paginex/engine/medidortexto.h"

#include "paginex/model/reportfield.h"
#include "paginex/model/unidades.h"

#include <QFontMetricsF>

#include <cmath>

namespace pgx {

double MedidorTexto::altura(const QFont &fonte, double largura, const QString &texto)
{
    const QFontMetricsF fm(fonte, const_cast<QPaintDevice *>(DispositivoDeMedida()));
    const double pixels = std::ceil(largura / kTwipsPorPixel);
    const QRectF r = fm.boundingRect(QRectF(0, 0, pixels, 1e6), Qt::TextWordWrap, texto);
    // For example, 37.2 pixels rounds up to 38, which gives 570 twips.
    return std::round(std::ceil(r.height()) * kTwipsPorPixel);
}

} // namespace pgx
