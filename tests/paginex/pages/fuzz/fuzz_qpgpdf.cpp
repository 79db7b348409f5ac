// libFuzzer entry: any bytes as a QPG page file, loaded the way `paginex convert` loads it, its
// first page drawn as the preview draws it and every page written as a PDF. Loading may refuse
// the bytes; whatever it accepts must draw without touching memory it does not own.
#include "paginex/pages/carregaqpg.h"
#include "paginex/pages/pdf.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/pages/pintor.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {
QTemporaryDir *pasta = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept for the life of the process: Qt's own exit routines still need it.
    new QApplication(*argc, *argv);
    static QTemporaryDir temporaria;
    pasta = &temporaria;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString entrada = pasta->filePath(QStringLiteral("entrada.qpg"));
    QFile arquivo(entrada);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || arquivo.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        __builtin_trap();
    arquivo.close();
    pgx::PgxFile paginas;
    QString erro;
    if (!pgx::CarregaQpg(entrada, paginas, erro))
        return 0;
    pgx::ImagemDaPagina(paginas, 1);
    pgx::EscrevePdf(paginas, pasta->filePath(QStringLiteral("saida.pdf")), erro);
    return 0;
}
