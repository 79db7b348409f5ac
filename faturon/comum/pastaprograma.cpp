/*
 * Locates the executable, the shipped data files and the writable program folder. PastaDados
 * prefers the executable's folder and falls back to ../share/faturon. Instalado reads that choice
 * back so that an installed program's own folder is refused. EscolhePastaPrograma then tries
 * FATURON_HOME, then the executable's folder, and finally the per-user data folder, checking each
 * with PastaGravavel. AvisoPastaPrograma reports when FATURON_HOME was passed over.
 */
#include "faturon/comum/pastaprograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace faturon {

namespace {

// Folders are compared and joined as text, so every returned folder ends in exactly one '/'. An
// empty text becomes "/".
QString comBarra(QString pasta)
{
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

// An installed executable has its data files in ../share/faturon, none beside it.
bool Instalado(const QString &pastaExecutavel)
{
    // The two differ only when PastaDados chose the shared folder over the executable's own.
    return PastaDados(pastaExecutavel) != comBarra(QDir::cleanPath(pastaExecutavel));
}

} // namespace

QString PastaExecutavel()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object, the Linux link to the running executable gives its folder.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString PastaDados(const QString &pastaExecutavel)
{
    const QString nome = QStringLiteral("NFConfig.txt");
    const QDir executavel(pastaExecutavel);
    const QDir compartilhada(executavel.filePath(QStringLiteral("../share/faturon")));
    // A copy of NFConfig.txt beside the executable wins even when the shared folder also holds
    // one.
    if (!executavel.exists(nome) && compartilhada.exists(nome))
        return comBarra(QDir::cleanPath(compartilhada.absolutePath()));
    return comBarra(QDir::cleanPath(pastaExecutavel));
}

QString PastaDados()
{
    return PastaDados(PastaExecutavel());
}

void CopiaDadosEnviados(const QString &pasta, const QString &origem)
{
    for (const char *nome : {"NFConfig.txt", "CFOP.txt", "Faturon.html"}) {
        const QString destino = QDir(pasta).filePath(QString::fromLatin1(nome));
        // Existing files are left as they are, and a failed copy is skipped without notice.
        if (!QFileInfo::exists(destino))
            QFile::copy(QDir(origem).filePath(QString::fromLatin1(nome)), destino);
    }
}

bool PastaGravavel(const QString &pasta)
{
    // Trying is the only honest test: permission bits say nothing for root or read-only mounts.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        return false;
    // The probe file is removed again when sonda is destroyed.
    QTemporaryFile sonda(comBarra(pasta) + QStringLiteral(".faturon-XXXXXX"));
    return sonda.open();
}

QString EscolhePastaPrograma(const QString &pastaExecutavel)
{
    QString pasta = qEnvironmentVariable("FATURON_HOME");
    if (!pasta.isEmpty())
        QDir().mkpath(pasta);
    else if (!Instalado(pastaExecutavel))   // never beside an installed executable, even for root
        pasta = pastaExecutavel;
    // When FATURON_HOME is unset and the executable is installed, pasta is still empty here, so
    // PastaGravavel fails and the per-user folder is used.
    if (PastaGravavel(pasta))
        return comBarra(QDir::cleanPath(QDir(pasta).absolutePath()));
    const QString usuario = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/faturon");
    QDir().mkpath(usuario);
    return comBarra(usuario);
}

QString AvisoPastaPrograma(const QString &pasta)
{
    const QString pedida = qEnvironmentVariable("FATURON_HOME");
    // There is no warning when FATURON_HOME can be written or already is the chosen folder; the
    // two are compared after cleaning and with a final '/'.
    if (pedida.isEmpty() || PastaGravavel(pedida)
        || comBarra(QDir::cleanPath(QDir(pedida).absolutePath())) == comBarra(QDir::cleanPath(pasta)))
        return {};
    return QStringLiteral("Faturon -> Pasta do programa: a pasta de FATURON_HOME (%1) não pode ser gravada; "
                          "usando %2 em seu lugar.")
        .arg(QDir::toNativeSeparators(pedida), QDir::toNativeSeparators(pasta));
}

QString PastaPrograma()
{
    return EscolhePastaPrograma(PastaExecutavel());
}

} // namespace faturon
