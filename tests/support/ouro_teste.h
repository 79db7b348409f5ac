#pragma once
// Drawing compared with a golden image: pixels whose colour differs by more than a small step
// from the golden are counted, and up to 0.5 % may differ (anti-aliased glyph edges move a little
// between font library versions). A missing golden is written (run with PAGINEX_UPDATE_GOLDEN=1
// to rewrite them all) and the test then fails, so that a new golden is always looked at before
// it is kept.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdlib>

inline void ComparaComOuro(const QImage &imagem, const QString &caminho)
{
    if (std::getenv("PAGINEX_UPDATE_GOLDEN") || !QFile::exists(caminho)) {
        QDir().mkpath(QFileInfo(caminho).path());
        ASSERT_TRUE(imagem.save(caminho));
        FAIL() << "golden written: " << caminho.toStdString();
    }
    const QString nome = QFileInfo(caminho).fileName();
    const QImage ouro = QImage(caminho).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(ouro.size(), imagem.size()) << nome.toStdString();
    const QImage a = imagem.convertToFormat(QImage::Format_RGB32);
    qint64 diferentes = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *l1 = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *l2 = reinterpret_cast<const QRgb *>(ouro.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(l1[x]) - qRed(l2[x])), std::abs(qGreen(l1[x]) - qGreen(l2[x])),
                                    std::abs(qBlue(l1[x]) - qBlue(l2[x]))});
            if (d > 48)
                ++diferentes;
        }
    }
    EXPECT_LE(diferentes, qint64(a.width()) * a.height() / 200) << nome.toStdString() << ": " << diferentes << " pixels differ";
}
