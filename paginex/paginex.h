#pragma once
// Paginex, the report library: version information for hosts.

#include "paginex/paginex_global.h"

#include <QString>

namespace pgx {

// The library's version as "major.minor.patch".
PAGINEX_EXPORT QString versao();

} // namespace pgx
