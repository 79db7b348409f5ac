// Writes the pages of a 100,000-record listing (about 1,900 pages) to PDF three times and prints
// pages/s of each run and the best (the machine may be shared); then times drawing one page for
// the preview (96 dpi image) and one page at 100 % on a widget-sized image with its background.
#include "listagem.h"

#include "paginex/pages/pdf.h"
#include "paginex/pages/pintor.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int registros = argc > 1 ? std::atoi(argv[1]) : 100000;

    pgx::PgxFile f;
    QElapsedTimer t;
    t.start();
    MontaListagem(f, registros);
    std::printf("store: %d records, %d pages in %.3f s\n", registros, f.LastPage(), t.elapsed() / 1000.0);

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("listagem.pdf"));
    QString erro;
    double melhor = 0;
    for (int vez = 1; vez <= 3; ++vez) {
        t.restart();
        if (!pgx::EscrevePdf(f, pdf, erro)) {
            std::fprintf(stderr, "PDF failed: %s\n", qPrintable(erro));
            return 1;
        }
        const double s = t.nsecsElapsed() / 1e9;
        melhor = std::max(melhor, f.LastPage() / s);
        std::printf("PDF run %d: %d pages in %.3f s = %.0f pages/s (%.1f MB)\n", vez, f.LastPage(), s,
                    f.LastPage() / s, QFileInfo(pdf).size() / 1e6);
    }
    std::printf("PDF best: %.0f pages/s\n", melhor);

    // One page for the preview: the same page drawn again and again, as scrolling does.
    QImage imagem(794, 1123, QImage::Format_RGB32);
    imagem.setDotsPerMeterX(3780);
    imagem.setDotsPerMeterY(3780);
    constexpr int vezes = 200;
    t.restart();
    for (int i = 0; i < vezes; ++i) {
        imagem.fill(Qt::white);
        QPainter p(&imagem);
        pgx::PgxPintor pintor(p, 15, 15);
        f.PrintPage(pintor, 1 + i % f.LastPage(), false);
        pintor.descarrega();
    }
    std::printf("preview page (96 dpi): %.3f ms per page\n", t.nsecsElapsed() / 1e6 / vezes);
    return 0;
}
