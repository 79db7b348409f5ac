// Saves a listing (default 100,000 records, about 1,900 pages) as HTML frames, one HTML file,
// a workbook and JPEG images; prints pages/s of each and the growth of the process's peak
// resident memory during it. bench_export [RECORDS] [KINDS...] (kinds: html htm-single xlsx jpg).
// Besides the pages per second, the peak growth is shown per page.
#include "listagem.h"

#include "paginex/engine/saidaimpressao.h"
#include "paginex/pages/pgxfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

long PicoKb()
{
    rusage r {};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// Processor seconds of the process (user and system): on a busy machine a steadier figure than
// the wall clock.
double SegundosCpu()
{
    rusage r {};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const int registros = argc > 1 ? std::atoi(argv[1]) : 100000;
    QStringList tipos;
    for (int i = 2; i < argc; ++i)
        tipos << QString::fromLocal8Bit(argv[i]);
    if (tipos.isEmpty())
        tipos = {QStringLiteral("html"), QStringLiteral("htm-single"), QStringLiteral("xlsx"), QStringLiteral("jpg")};

    // BENCH_EXPORT_KEEP=FOLDER keeps each kind's files in FOLDER/KIND.xxxxxx, to compare outputs.
    const QString guarda = qEnvironmentVariable("BENCH_EXPORT_KEEP");

    pgx::PgxFile f;
    MontaListagem(f, registros);
    f.ModoSilencioso = true;
    std::printf("store: %d records, %d pages; peak memory %ld MB\n", registros, f.LastPage(), PicoKb() / 1024);
    for (const QString &tipo : tipos) {
        QTemporaryDir pasta(guarda.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench_export-XXXXXX") : guarda + u'/' + tipo);
        pasta.setAutoRemove(guarda.isEmpty());
        f.HTMLUnico = tipo == u"htm-single";
        const QString ext = tipo == u"htm-single" ? QStringLiteral("htm") : tipo;
        const long antes = PicoKb();
        const double cpu = SegundosCpu();
        QElapsedTimer t;
        t.start();
        QString erro;
        if (!pgx::SalvaPaginas(f, pasta.filePath(QStringLiteral("listagem.") + ext), erro)) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(tipo), qPrintable(erro));
            return 1;
        }
        const double s = t.nsecsElapsed() / 1e9, c = SegundosCpu() - cpu;
        const long crescimento = PicoKb() - antes;
        std::printf("%-10s %d pages in %.2f s = %.0f pages/s (processor %.2f s = %.0f pages/s); peak memory +%ld MB"
                    " (%.1f KB a page)\n",
                    qPrintable(tipo), f.LastPage(), s, f.LastPage() / s, c, f.LastPage() / c, crescimento / 1024,
                    double(crescimento) / f.LastPage());
        std::fflush(stdout);
    }
    return 0;
}
