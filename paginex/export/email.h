#pragma once
// Sending saved report files by e-mail: the desktop's mail program opens a new message with the
// files attached (xdg-email). The files go to a private folder of the process that nobody else
// can read or replace, removed with the process's temporary folder at exit.

#include <QString>
#include <QStringList>

namespace pgx {

// A new, empty private folder for the files of one message (inside the process's temporary
// folder), ending in "/"; empty when none can be made.
QString PastaParaEmail();

// Opens a new message with `assunto` and the `anexos` attached, through `programa` (arguments
// passed as a list, never through a shell). False with `erro` in the interface language when no
// mail program is configured or it refused the message.
bool EnviaEmail(const QStringList &anexos, const QString &assunto, int lingua, QString &erro,
                const QString &programa = QStringLiteral("xdg-email"));

} // namespace pgx
