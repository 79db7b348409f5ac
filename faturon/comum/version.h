#pragma once
#include <QString>

namespace faturon {

// The program's title and its version as "major.minor.revision".
QString tituloPrograma();
QString versaoPrograma();

} // namespace faturon
