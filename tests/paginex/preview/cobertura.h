#pragma once
// Compares a page rendered from a file (printer queue, PDF) with the same page drawn directly:
// the two rasterisers differ in anti-aliasing and glyph hinting, so the check is whether the
// ink of one has ink near it in the other.

#include <QImage>

// Share of the reference's dark pixels that have a dark pixel within `raio` pixels in `img`
// (scaled to the reference's size).
inline double cobertura(const QImage &ref, const QImage &img, int raio = 3)
{
    const QImage a = ref.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = img.scaled(ref.size()).convertToFormat(QImage::Format_Grayscale8);
    qint64 escuros = 0, achados = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.constScanLine(y)[x] > 128)
                continue;
            ++escuros;
            bool achou = false;
            for (int dy = -raio; dy <= raio && !achou; ++dy)
                for (int dx = -raio; dx <= raio && !achou; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    achou = xx >= 0 && yy >= 0 && xx < b.width() && yy < b.height() && b.constScanLine(yy)[xx] <= 160;
                }
            achados += achou;
        }
    return escuros ? double(achados) / escuros : 0;
}
