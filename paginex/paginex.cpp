/*
 * Returns the library version string built in as PAGINEX_VERSION.
 */
#include "paginex.h"

namespace pgx {

QString versao()
{
    return QStringLiteral(PAGINEX_VERSION);
}

} // namespace pgx
