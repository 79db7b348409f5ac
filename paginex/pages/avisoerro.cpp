/*
 * Shows a critical message box only when the application object is a QApplication.
 */
#include "avisoerro.h"

#include <QApplication>
#include <QMessageBox>

namespace pgx {

void MostraErroArquivo(const QString &texto)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QMessageBox::critical(nullptr, QStringLiteral("Paginex"), texto);
}

} // namespace pgx
