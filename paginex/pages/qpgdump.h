#pragma once
// `paginex dump`: a saved page file as JSON, with the field names of its header and records.

#include <QIODevice>
#include <QString>

namespace pgx {

// Reads `arquivo` whole, checks every page, then writes the JSON to `saida`: the header fields,
// "PrinterName", "Fonts", "PageTable" and "Pages" (each with "Page", "Position" and "Items").
// False with `erro` when the file cannot be read or is damaged; nothing is written then.
bool DumpQpg(const QString &arquivo, QIODevice &saida, QString &erro);
// The same for a file already opened by a reader.
class QpgReader;
bool DumpQpg(QpgReader &leitor, QIODevice &saida, QString &erro);

} // namespace pgx
