#pragma once
// What the export kinds share: the split of the target name, the measuring surface that gives
// each text item its box in screen pixels as the page drawing lays it out, and the conversion
// of pictures to JPEG.

#include "paginex/pages/pgxfile.h"
#include "paginex/pages/pintor.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <memory>

namespace pgx {

// Folder (without the trailing "/"), base name and extension (with its dot, as typed) of a
// target; "\" separates folders too, and an extension is never taken from a folder's name.
struct NomeAlvo {
    QString pasta, base, extensao;
    explicit NomeAlvo(const QString &caminho);
};

// Screen pixels: the page drawing's 15 twips a pixel.
inline constexpr double kTwipsPorPixel = 15;

// Boxes of items in pixels on the page (page margins included), auto-sized texts measured the
// way the page drawing measures them.
class MedidorExportacao {
public:
    MedidorExportacao();
    QRect caixa(const PgxItem &item, const QString &texto, const PgxFile &arquivo);

private:
    QImage m_superficie;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PgxPintor> m_pintor;
};

// The size of a page image at 96 pixels per inch.
QSize TamanhoEmPixels(const PgxFile &arquivo);

// Decodes `origem` and writes it to `destino` as JPEG with `qualidade`; false with `erro` when
// the picture cannot be decoded or written.
bool SalvaJpeg(const QString &origem, const QString &destino, int qualidade, QString &erro);
bool SalvaJpeg(const QImage &imagem, const QString &destino, int qualidade, QString &erro);

} // namespace pgx
