#pragma once
// Paginex, the report library: version information for hosts.

#include <QString>

namespace pgx {

// The library's version as "major.minor.patch".
QString versao();

} // namespace pgx
