/*
 * Encodes an image as a 24-bit uncompressed BMP, writes it to a file, and recognises such headers
 * by their signature, info size, bit depth and compression fields.
 */
#include "bmp24.h"

#include "lebytes.h"

#include <QFile>

namespace pgx {

namespace {
constexpr int kCabecalhos = 14 + 40;
constexpr std::int32_t kPontosPorMetro = 3780; // 96 dpi
}

QByteArray Bmp24(const QImage &imagem)
{
    if (imagem.isNull())
        return {};
    const QImage rgb = imagem.convertToFormat(QImage::Format_RGB888);
    const qint64 largura = rgb.width(), altura = rgb.height();
    // Rows are padded to 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives 16.
    const qint64 passo = (largura * 3 + 3) & ~qint64(3);
    const qint64 dados = passo * altura;
    // The file size must fit the header's 32-bit field, otherwise the result is empty.
    if (kCabecalhos + dados > INT32_MAX)
        return {};
    QByteArray bmp(static_cast<qsizetype>(kCabecalhos + dados), '\0');
    le::Escritor w(bmp.data());
    w.u8('B').u8('M').i32(static_cast<std::int32_t>(bmp.size())).i16(0).i16(0).i32(kCabecalhos);
    w.i32(40).i32(static_cast<std::int32_t>(largura)).i32(static_cast<std::int32_t>(altura));
    w.i16(1).i16(24).i32(0).i32(static_cast<std::int32_t>(dados));
    w.i32(kPontosPorMetro).i32(kPontosPorMetro).i32(0).i32(0);
    for (qint64 y = 0; y < altura; ++y) {
        // BMP rows go bottom-up, so output row 0 takes the image's last scanline.
        const uchar *origem = rgb.constScanLine(static_cast<int>(altura - 1 - y));
        char *linha = bmp.data() + kCabecalhos + y * passo;
        for (qint64 x = 0; x < largura; ++x) {
            // RGB888 is stored in BMP order, blue first.
            linha[3 * x + 0] = static_cast<char>(origem[3 * x + 2]);
            linha[3 * x + 1] = static_cast<char>(origem[3 * x + 1]);
            linha[3 * x + 2] = static_cast<char>(origem[3 * x + 0]);
        }
    }
    return bmp;
}

bool GravaBmp24(const QImage &imagem, const QString &arquivo)
{
    const QByteArray bmp = Bmp24(imagem);
    if (bmp.isEmpty())
        return false;
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bmp) == bmp.size() && f.flush();
}

bool EhBmp24(const char *inicio, qsizetype tamanho)
{
    // The info header size is at 14, the bit count at 28 and compression at 30; 0 there means
    // uncompressed.
    return tamanho >= kCabecalhos && inicio[0] == 'B' && inicio[1] == 'M'
        && le::get32(inicio + 14) >= 40 && le::get16(inicio + 28) == 24 && le::get32(inicio + 30) == 0;
}

} // namespace pgx
