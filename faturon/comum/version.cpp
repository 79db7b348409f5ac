/*
 * Gives the fixed program title and the version built from the three FATURON_VERSION_* values.
 */
#include "faturon/comum/version.h"

namespace faturon {

QString tituloPrograma()
{
    return QStringLiteral("Faturon");
}

QString versaoPrograma()
{
    return QStringLiteral("%1.%2.%3").arg(FATURON_VERSION_MAJOR).arg(FATURON_VERSION_MINOR).arg(FATURON_VERSION_PATCH);
}

} // namespace faturon
