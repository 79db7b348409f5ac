#pragma once
// The page-file commands of the `paginex` tool: `convert FILE.qpg OUT` (PDF, QPG, HTML, workbook
// or JPEG images, by the extension) and `view FILE.qpg`.

#include <QStringList>
#include <QTextStream>

namespace pgx {

int ComandoConvert(const QStringList &args, QTextStream &err);
// Needs a QApplication.
int ComandoView(const QStringList &args, QTextStream &err);
// Whether a command draws (and so needs a QGuiApplication); without a display such a command
// runs on the offscreen platform unless it opens a window.
bool ComandoDesenha(const char *comando);
void PreparaPlataforma(const char *comando);

} // namespace pgx
