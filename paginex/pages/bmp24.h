#pragma once
// Pictures of the page store travel as uncompressed 24-bit BMP files: the engine saves a field's
// picture that way, and a QPG save embeds them so.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace pgx {

// The image as a 24-bit bottom-up BMP file (54-byte headers, rows padded to 4 bytes, 96 dpi).
QByteArray Bmp24(const QImage &imagem);
// Writes Bmp24(imagem) to `arquivo`; false when it cannot be written or the image is null.
bool GravaBmp24(const QImage &imagem, const QString &arquivo);
// Whether the first bytes of a file are the headers of an uncompressed 24-bit BMP.
bool EhBmp24(const char *inicio, qsizetype tamanho);

} // namespace pgx
