/*
 * Opens a new mail message with attachments by starting a mail program, xdg-email by default, and
 * reading how it ended. Also makes the private folders that the files of one message go into.
 * Failures come back as texts in one of four languages, with the program's own output as detail.
 */
#include "paginex/export/email.h"

#include "paginex/platform/utilitarios.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace pgx {

namespace {

// Waits this long for the mail program to take the message.
constexpr int kEsperaMs = 60'000;

QString Mensagem(int lingua, bool semPrograma, const QString &detalhe)
{
    static const char16_t *const sem[] = {
        u"Nenhum programa de e-mail está configurado para enviar o relatório.",
        u"No e-mail program is set up to send the report.",
        u"Ningún programa de correo electrónico está configurado para enviar el informe.",
        u"Aucun programme de courrier électronique n'est configuré pour envoyer le rapport.",
    };
    static const char16_t *const falha[] = {
        u"O programa de e-mail não abriu a mensagem",
        u"The e-mail program did not open the message",
        u"El programa de correo electrónico no abrió el mensaje",
        u"Le programme de courrier électronique n'a pas ouvert le message",
    };
    // A language outside 0..3 falls back to Portuguese. A detail follows a colon; with no detail,
    // a full stop ends the text.
    const int i = lingua >= 0 && lingua <= 3 ? lingua : 0;
    if (semPrograma)
        return QString::fromUtf16(sem[i]);
    return QString::fromUtf16(falha[i]) + (detalhe.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + detalhe);
}

} // namespace

QString PastaParaEmail()
{
    const QString raiz = PastaTemporaria();
    if (raiz.isEmpty())
        return {};
    QTemporaryDir pasta(raiz + QStringLiteral("email-XXXXXX"));
    if (!pasta.isValid())
        return {};
    // Auto-removal is turned off so the folder outlives the QTemporaryDir object.
    pasta.setAutoRemove(false);
    return pasta.path() + u'/';
}

bool EnviaEmail(const QStringList &anexos, const QString &assunto, int lingua, QString &erro, const QString &programa)
{
    QStringList argumentos{QStringLiteral("--utf8"), QStringLiteral("--subject"), assunto};
    for (const QString &a : anexos)
        argumentos << QStringLiteral("--attach") << QDir(a).absolutePath();
    QProcess processo;
    processo.setProgram(programa);
    processo.setArguments(argumentos);
    // Output and errors are merged so that readAll below gets either one as the detail.
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start();
    // A program that cannot start at all is reported as no mail program configured.
    if (!processo.waitForStarted()) {
        erro = Mensagem(lingua, true, {});
        return false;
    }
    if (!processo.waitForFinished(kEsperaMs)) {
        // Still running: the mail program has the message in front of the user.
        return true;
    }
    if (processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0)
        return true;
    // xdg-email: 3 = no tool for the job, 4 = the action failed (no mail program answered).
    const int codigo = processo.exitCode();
    // Any other failure, a crash included, reports that the message was not opened.
    erro = Mensagem(lingua, codigo == 3 || codigo == 4, QString::fromLocal8Bit(processo.readAll()).trimmed());
    return false;
}

} // namespace pgx
