#pragma once
// Windows-1252, the code page of the original's text files and page files.

#include <QByteArray>
#include <QString>

namespace rt {

QString fromCp1252(const QByteArray &bytes);
QString fromCp1252(const char *data, qsizetype size);
// Characters with no Windows-1252 byte become '?'; `unmappable` (when given) receives how many.
QByteArray toCp1252(const QString &text, qsizetype *unmappable = nullptr);
// One character's byte, or '?' (63) when it has none.
char toCp1252(QChar c, bool *mapped = nullptr);

} // namespace rt
