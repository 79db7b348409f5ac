#pragma once
// Loads a saved QPG page file into a page store, so that the preview, the printer output and the
// PDF writer treat a saved file like the pages of a run. Embedded pictures go to temporary files
// of the store.

#include <QString>

namespace pgx {

class PgxFile;

// Fills `destino` (expected empty) with the saved pages. The paper of the header is recorded
// with SetPaper and the margins become the drawing offsets. False with `erro` on a bad file.
bool CarregaQpg(const QString &caminho, PgxFile &destino, QString &erro);

} // namespace pgx
