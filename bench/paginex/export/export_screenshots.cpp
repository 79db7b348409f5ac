// Pictures for the documentation: export_screenshots OUTPUT_DIR (under a display, e.g.
// xvfb-run). Writes opcoes-exportacao.png (the options dialog) and html-listagem.png (the HTML
// export of a listing as headless Chromium shows it, navigation bar included).
#include "listagem.h"

#include "paginex/engine/saidaimpressao.h"
#include "paginex/preview/frm_opcoes.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Returns 2 for a usage error, which keeps it apart from the 1 returned when the export fails.
    if (argc < 2) {
        std::fprintf(stderr, "usage: export_screenshots OUTPUT_DIR\n");
        return 2;
    }
    const QDir destino(QString::fromLocal8Bit(argv[1]));
    // Configuration written during the run goes to this temporary folder, which is removed when
    // config is destroyed at exit.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());

    pgx::frm_Opcoes dialogo;
    dialogo.show();
    // Twenty rounds of event processing let the shown dialog lay itself out and paint before grab
    // copies it.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    dialogo.grab().save(destino.filePath(QStringLiteral("opcoes-exportacao.png")));
    dialogo.close();

    pgx::PgxFile f;
    // 200 records at 53 rows per page fill four pages.
    MontaListagem(f, 200);
    f.ModoSilencioso = true;
    QTemporaryDir pasta;
    const QString html = pasta.filePath(QStringLiteral("listagem.html"));
    QString erro;
    if (!pgx::SalvaPaginas(f, html, erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    QProcess chromium;
    // The picture is 1000 × 800 pixels. --virtual-time-budget gives the page's scripts 3000 ms of
    // virtual time before the screenshot is taken.
    chromium.start(QStringLiteral("chromium"),
                   {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                    QStringLiteral("--hide-scrollbars"), QStringLiteral("--window-size=1000,800"),
                    QStringLiteral("--virtual-time-budget=3000"),
                    QStringLiteral("--screenshot=") + destino.filePath(QStringLiteral("html-listagem.png")),
                    QUrl::fromLocalFile(html).toString()});
    // Waits up to 120 s, and Chromium's exit code becomes this program's status.
    chromium.waitForFinished(120000);
    return chromium.exitCode();
}
