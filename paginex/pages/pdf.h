#pragma once
// Stored pages as a PDF document: vector text with the fonts embedded, one PDF page per stored
// page at the paper's size. The file is written atomically: a failure leaves an earlier file.

#include <QString>

namespace pgx {

class PgxFile;

// Writes pages `de`..`ate` (0 = the last page) to `nome`; only the items that print appear.
// False with `erro` when there is no such page or the file cannot be written.
bool EscrevePdf(PgxFile &arquivo, const QString &nome, QString &erro, qint32 de = 1, qint32 ate = 0);

} // namespace pgx
