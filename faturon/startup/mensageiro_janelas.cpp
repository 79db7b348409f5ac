/*
 * Shows the program's messages as modal Qt message boxes, and sets up Qt's Brazilian Portuguese
 * texts. Each Mensageiro method goes through one helper. The helper picks the icon and buttons,
 * runs the box and returns the pressed button, which the method maps to its own answer.
 */
#include "faturon/startup/mensageiro_janelas.h"

#include "faturon/comum/version.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace faturon {

namespace {

QMessageBox::StandardButton mostra(QMessageBox::Icon icone, const QString &texto, const QString &titulo,
                                   QMessageBox::StandardButtons botoes)
{
    QString corpo = texto;
    // Windows line ends are replaced first, then lone carriage returns. So "a\r\nb\rc" becomes
    // "a\nb\nc". In the other order, each "\r\n" would become two line breaks.
    corpo.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // An empty title falls back to tituloPrograma(). The active window, when there is one, is the
    // parent, so the box stays over it.
    QMessageBox caixa(icone, titulo.isEmpty() ? tituloPrograma() : titulo, corpo, botoes,
                      QApplication::activeWindow());
    return QMessageBox::StandardButton(caixa.exec());
}

} // namespace

void MensageiroJanelas::erro(const QString &texto, const QString &titulo)
{
    mostra(QMessageBox::Critical, texto, titulo, QMessageBox::Ok);
}

void MensageiroJanelas::informacao(const QString &texto, const QString &titulo)
{
    mostra(QMessageBox::Information, texto, titulo, QMessageBox::Ok);
}

bool MensageiroJanelas::pergunta(const QString &texto, const QString &titulo)
{
    return mostra(QMessageBox::Question, texto, titulo, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Mensageiro::Resposta MensageiroJanelas::perguntaCancelavel(const QString &texto, const QString &titulo)
{
    switch (mostra(QMessageBox::Question, texto, titulo, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return Resposta::Sim;
    case QMessageBox::No: return Resposta::Nao;
    // Cancel, and any other button value the box returns, maps to Cancela.
    default: return Resposta::Cancela;
    }
}

bool CarregaTraducoesQt()
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brasil);
    // The translator is parented to the application object, so it lives as long as the
    // application. On a failed load it is deleted at once. The default locale has already been set
    // to Brazilian Portuguese either way.
    auto *traducao = new QTranslator(QCoreApplication::instance());
    if (!traducao->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    // Returns installTranslator's own result, so true needs both a loaded file and a successful
    // install.
    return QCoreApplication::installTranslator(traducao);
}

} // namespace faturon
