// libFuzzer entry: any bytes as a report form, read and, when it is one, run the way
// `paginex run FORM --records 3 --out OUT.qpg` runs it. The reader may refuse the bytes or warn;
// neither the reader nor the run may touch memory they do not own.
#include "paginex/engine/comandorun.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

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
    const QString formulario = pasta->filePath(QStringLiteral("formulario.json"));
    QFile arquivo(formulario);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || arquivo.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        __builtin_trap();
    arquivo.close();
    QString saida, erros;
    QTextStream out(&saida), err(&erros);
    pgx::ComandoRun({formulario, QStringLiteral("--records"), QStringLiteral("3"), QStringLiteral("--out"),
                     pasta->filePath(QStringLiteral("saida.qpg"))},
                    out, err);
    return 0;
}
