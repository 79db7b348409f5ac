#pragma once
// The message box of a failed save, shown only when the program has windows.

#include <QString>

namespace pgx {

void MostraErroArquivo(const QString &texto);

} // namespace pgx
