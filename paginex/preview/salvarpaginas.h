#pragma once
// Saving the pages of a store to a file chosen by its extension: ".pdf" writes a PDF document,
// anything else goes through the store's own saves (QPG and the export kinds registered).

#include <QString>

class QWidget;

namespace pgx {

class PgxFile;

// Pages de..ate (0 = last) to `nome`. False with `erro` on failure; the earlier file stays.
bool SalvaPaginas(PgxFile &arquivo, const QString &nome, QString &erro, qint32 de = 1, qint32 ate = 0);

// The save dialog (filters of the interface language plus "PDF") and the save. False when the
// user cancelled or the save failed (the failure is shown).
bool SalvaComDialogo(PgxFile &arquivo, QWidget *dono, int lingua);

} // namespace pgx
