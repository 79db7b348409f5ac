// libFuzzer entry: any bytes as a QPG page file. The reader must refuse or read them without
// touching memory outside the input; the dump of whatever it accepts must be complete.
#include "paginex/pages/qpgdump.h"
#include "paginex/pages/qpgreader.h"

#include <QBuffer>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    pgx::QpgReader leitor;
    if (!leitor.abreDados(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))))
        return 0;
    std::vector<pgx::QpgItem> itens;
    unsigned soma = 0;
    for (qint32 p = 0; p < leitor.paginas(); ++p) {
        if (!leitor.lePagina(p, itens))
            return 0;
        for (const pgx::QpgItem &i : itens) {
            const QByteArrayView img = leitor.imagem(i);
            if (!img.isEmpty())
                soma += static_cast<unsigned char>(img.front()) + static_cast<unsigned char>(img.back());
        }
    }
    QBuffer saida;
    saida.open(QIODevice::WriteOnly);
    QString erro;
    if (!pgx::DumpQpg(leitor, saida, erro))
        __builtin_trap();   // every page was readable above
    return static_cast<int>(soma & 0);
}
