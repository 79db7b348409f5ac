/*
 * Finds the help file and opens it through a replaceable opener, with xdg-open as the default.
 * ArquivoAjuda prefers the copy beside the program, AbreAjuda reports a missing file at once, and
 * a failed opening is reported through the `falhou` callback, which the opener may call only
 * later. The installed opener lives in a function-local static that DefineAbridorAjuda and
 * AbreAjuda share.
 */
#include "faturon/comum/ajuda.h"

#include "faturon/comum/mensageiro.h"
#include "faturon/comum/pastaprograma.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace faturon {

namespace {

// xdg-open reports through its exit status whether any program took the file; it may run as
// long as the browser it started, so the answer is awaited without blocking the windows.
void abreComXdgOpen(const QString &arquivo, std::function<void()> falhou)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // No xdg-open on the PATH: the failure is reported at once.
    if (xdgOpen.isEmpty()) {
        falhou();
        return;
    }
    // The process has no parent; it deletes itself with deleteLater once it finishes or fails to
    // start, and its output is discarded.
    auto *processo = new QProcess;
    processo->setStandardOutputFile(QProcess::nullDevice());
    processo->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(processo, &QProcess::finished, processo, [processo, falhou](int status, QProcess::ExitStatus modo) {
        if (modo != QProcess::NormalExit || status != 0)
            falhou();
        processo->deleteLater();
    });
    QObject::connect(processo, &QProcess::errorOccurred, processo, [processo, falhou](QProcess::ProcessError erro) {
        // Only FailedToStart is handled here; other errors are left to the finished handler.
        if (erro != QProcess::FailedToStart)
            return;
        falhou();
        processo->deleteLater();
    });
    processo->start(xdgOpen, {arquivo});
}

AbridorAjuda &abridorInstalado()
{
    static AbridorAjuda abridor;
    return abridor;
}

} // namespace

QString ArquivoAjuda()
{
    const QString noPrograma = PastaPrograma() + QStringLiteral("Faturon.html");
    // Without an application object the program folder's path is returned even when the file is
    // absent.
    if (QFileInfo::exists(noPrograma) || !QCoreApplication::instance())
        return noPrograma;
    return PastaDados() + QStringLiteral("Faturon.html");
}

void AbreAjuda()
{
    const QString arquivo = ArquivoAjuda();
    if (!QFileInfo::exists(arquivo)) {
        mensageiro().erro(QStringLiteral("O arquivo de ajuda não foi encontrado:\r\n") + arquivo, QStringLiteral("Ajuda"));
        return;
    }
    auto falhou = [arquivo] {
        mensageiro().erro(QStringLiteral("A ajuda não pôde ser aberta: nenhum navegador foi encontrado para "
                                         "abrir o arquivo\r\n")
                              + arquivo,
                          QStringLiteral("Ajuda"));
    };
    // An empty std::function tests false, so xdg-open is used until an opener is installed.
    if (abridorInstalado())
        abridorInstalado()(arquivo, falhou);
    else
        abreComXdgOpen(arquivo, falhou);
}

void DefineAbridorAjuda(AbridorAjuda abridor)
{
    abridorInstalado() = std::move(abridor);
}

} // namespace faturon
