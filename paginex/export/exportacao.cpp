/*
 * Splits a target path into folder, base and extension, gives each item its box in whole screen
 * pixels, and writes pictures as JPEG. MedidorExportacao keeps one small off-screen surface, its
 * QPainter and a PgxPintor alive for its whole lifetime, so auto-sized texts are measured with the
 * same code and resolution the page drawing uses. caixa turns twips into pixels and adds the page
 * margins. The path overload of SalvaJpeg decodes the file and hands the image to the image
 * overload, which flattens transparency onto white before writing.
 */
#include "paginex/export/exportacao_p.h"

#include <QImageReader>
#include <QImageWriter>

#include <cmath>

namespace pgx {

NomeAlvo::NomeAlvo(const QString &caminho)
{
    // Both separators are searched and the later one wins; -1 means the path has no folder.
    // Example: a/b\c.txt gives barra 3, folder "a/b", name "c.txt", base "c" and extension ".txt".
    const qsizetype barra = std::max(caminho.lastIndexOf(u'/'), caminho.lastIndexOf(u'\\'));
    pasta = barra >= 0 ? caminho.left(barra) : QStringLiteral(".");
    // A path like "/x.html" has its separator at 0, where left(0) would give an empty folder, so
    // the root is used instead.
    if (barra == 0)
        pasta = QStringLiteral("/");
    const QString nome = caminho.mid(barra + 1);
    const qsizetype ponto = nome.lastIndexOf(u'.');
    // ponto > 0 keeps a leading dot in the base, so ".profile" has no extension.
    base = ponto > 0 ? nome.left(ponto) : nome;
    extensao = ponto > 0 ? nome.mid(ponto) : QString();
}

MedidorExportacao::MedidorExportacao() : m_superficie(8, 8, QImage::Format_RGB32)
{
    // 3780 dots per metre is about 96 per inch, so fonts are measured as they are on the screen.
    m_superficie.setDotsPerMeterX(3780);
    m_superficie.setDotsPerMeterY(3780);
    m_painter = std::make_unique<QPainter>(&m_superficie);
    // The members are declared surface, painter, pintor, so they are destroyed pintor first and
    // surface last: the painter never outlives its pintor or outlasts its image.
    m_pintor = std::make_unique<PgxPintor>(*m_painter, kTwipsPorPixel, kTwipsPorPixel);
}

QRect MedidorExportacao::caixa(const PgxItem &item, const QString &texto, const PgxFile &arquivo)
{
    // The box in twips relative to the printable area, then whole pixels as the drawing takes them.
    const QRect t = item.AutoSize != 0 ? m_pintor->medeAutoTamanho(item, texto, arquivo)
                                       : QRect(item.X, item.Y, item.Width, item.Height);
    // The position is rounded and the size rounded up. Example: X 100 with MLeft 1440 gives
    // 1540/15 = 102.67, so left is 103; a width of 100 gives ceil(6.67) = 7.
    const int esq = int(std::lround((t.x() + arquivo.MLeft) / kTwipsPorPixel));
    const int topo = int(std::lround((t.y() + arquivo.MTop) / kTwipsPorPixel));
    return QRect(esq, topo, int(std::ceil(t.width() / kTwipsPorPixel)), int(std::ceil(t.height() / kTwipsPorPixel)));
}

QSize TamanhoEmPixels(const PgxFile &arquivo)
{
    const QSizeF papel = TamanhoDaPagina(arquivo);
    // Rounding up keeps a partial pixel at the paper's edge inside the image.
    return QSize(int(std::ceil(papel.width() / kTwipsPorPixel)), int(std::ceil(papel.height() / kTwipsPorPixel)));
}

bool SalvaJpeg(const QImage &imagem, const QString &destino, int qualidade, QString &erro)
{
    QImageWriter escritor(destino, "jpeg");
    escritor.setQuality(qualidade);
    if (escritor.write(imagem.hasAlphaChannel() ? [&] {
            // JPEG has no transparency: transparent parts become white, as on the page.
            QImage branco(imagem.size(), QImage::Format_RGB32);
            branco.fill(Qt::white);
            QPainter(&branco).drawImage(0, 0, imagem);
            return branco;
        }() : imagem))
        return true;
    // erro is set only on failure and then carries the writer's own reason.
    erro = QStringLiteral("cannot write %1: %2").arg(destino, escritor.errorString());
    return false;
}

bool SalvaJpeg(const QString &origem, const QString &destino, int qualidade, QString &erro)
{
    QImageReader leitor(origem);
    const QImage imagem = leitor.read();
    // A null image is how QImageReader reports a failed decode.
    if (imagem.isNull()) {
        erro = QStringLiteral("the picture %1 cannot be read: %2").arg(origem, leitor.errorString());
        return false;
    }
    return SalvaJpeg(imagem, destino, qualidade, erro);
}

} // namespace pgx
