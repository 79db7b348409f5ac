// libFuzzer entry: any bytes as a report form, read and, when it is one, run the way
// `paginex run FORM --records 3 --out OUT.qpg` runs it. The reader may refuse the bytes or warn;
// neither the reader nor the run may touch memory they do not own.
#include "paginex/tool/comandorun.h"

#include "tests/paginex/fuzz_entrada.h"

#include <QTextStream>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::iniciaQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString formulario = fuzz::gravaEntrada("formulario.json", data, size);
    QString saida, erros;
    QTextStream out(&saida), err(&erros);
    pgx::ComandoRun({formulario, QStringLiteral("--records"), QStringLiteral("3"), QStringLiteral("--out"),
                     fuzz::pasta().filePath(QStringLiteral("saida.qpg"))},
                    out, err);
    return 0;
}
