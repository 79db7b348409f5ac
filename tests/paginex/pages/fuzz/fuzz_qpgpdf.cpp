// libFuzzer entry: any bytes as a QPG page file, loaded the way `paginex convert` loads it, its
// first page drawn as the preview draws it and every page written as a PDF. Loading may refuse
// the bytes; whatever it accepts must draw without touching memory it does not own.
#include "paginex/pages/carregaqpg.h"
#include "paginex/pages/pdf.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/pages/pintor.h"

#include "tests/paginex/fuzz_entrada.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::iniciaQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString entrada = fuzz::gravaEntrada("entrada.qpg", data, size);
    pgx::PgxFile paginas;
    QString erro;
    if (!pgx::CarregaQpg(entrada, paginas, erro))
        return 0;
    pgx::ImagemDaPagina(paginas, 1);
    pgx::EscrevePdf(paginas, fuzz::pasta().filePath(QStringLiteral("saida.pdf")), erro);
    return 0;
}
