#pragma once
// `faturon suite copy FROM TO`: a whole suite (its four databases) copied from one store to
// another. A suite is named as --make-demo names one: a folder holding the four database files,
// or a postgresql:// URI whose server database holds them as four schemas.

#include <QString>
#include <QTextStream>

namespace faturon {

// Copies every table, with its schema and rows, from the suite `origem` to `destino`, in one
// transaction on the target: all of it or nothing. A target that already holds any of the
// suite's databases (a file, or a schema with tables) is refused before anything is written; a
// failure later leaves the target as it was (no file left behind, no schema created). Progress
// goes to `avisos`. Returns false with `erro` set; a URI with a password is refused.
bool CopiaSuite(const QString &origem, const QString &destino, QTextStream &avisos, QString &erro);

} // namespace faturon
