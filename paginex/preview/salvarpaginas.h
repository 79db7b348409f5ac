#pragma once
// Choosing the file the pages of a store are saved to; the kind follows the chosen extension.

#include <QString>

class QWidget;

namespace pgx {

class PgxFile;

// The save dialog for the pages of `arquivo`: filters of the interface language (QPG, HTML, JPEG,
// workbook) plus "PDF", the
// preferred file type's entry selected, the store's name proposed without its extension. The
// chosen name, or empty when the user cancelled.
QString EscolheArquivoParaSalvar(const PgxFile &arquivo, QWidget *dono, int lingua);

} // namespace pgx
