/*
 * Writes an export's files as a set. novo reserves each name and hands out a temporary path in the
 * target folder. confirma renames them all into place, deletes files of the previous export to the
 * same main file that this one did not write, and records the new names. The record lives in a
 * per-user folder and is keyed by a hash of the main file's absolute path. cancela removes only
 * the temporary files, and the destructor runs it when nothing was confirmed.
 */
#include "paginex/export/conjuntoarquivos.h"

#include "paginex/pages/pgxfile.h"
#include "paginex/platform/utilitarios.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace pgx {

namespace {

bool NomeSimples(const QString &nome)
{
    // Rejects any name that could reach outside the folder: empty, ".", "..", either path
    // separator, or NUL.
    return !nome.isEmpty() && nome != u"." && nome != u".." && !nome.contains(u'/') && !nome.contains(u'\\')
        && !nome.contains(QChar(0));
}

// The names recorded for `principal`, or none when nothing was recorded.
QStringList LeRegistro(const QString &principal)
{
    QFile f(ConjuntoArquivos::ArquivoDoRegistro(principal));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList nomes = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The first line names the main file the record belongs to: a hash collision is not a match.
    if (nomes.isEmpty() || nomes.takeFirst() != principal)
        return {};
    return nomes;
}

// The record holds the main file's path, then one name per line. If it cannot be opened for
// writing, the old record stays as it was.
void GravaRegistro(const QString &principal, const QStringList &nomes)
{
    const QString arquivo = ConjuntoArquivos::ArquivoDoRegistro(principal);
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write((QStringList{principal} + nomes).join(u'\n').toUtf8());
    f.write("\n");
    f.commit();
}

} // namespace

ConjuntoArquivos::ConjuntoArquivos(const QString &principal)
    : m_principal(QFileInfo(principal).absoluteFilePath()), m_pasta(QFileInfo(m_principal).absolutePath())
{
}

ConjuntoArquivos::~ConjuntoArquivos()
{
    if (!m_concluido)
        cancela();
}

QString ConjuntoArquivos::ArquivoDoRegistro(const QString &principal)
{
    // The hex SHA-1 of the absolute path names the record, so a path of any length or characters
    // maps to one plain file name.
    const QByteArray chave = QCryptographicHash::hash(QFileInfo(principal).absoluteFilePath().toUtf8(),
                                                      QCryptographicHash::Sha1).toHex();
    return QFileInfo(ArquivoDePreferencias(QStringLiteral("paginex"))).absolutePath() + QStringLiteral("/exports/")
        + QString::fromLatin1(chave);
}

bool ConjuntoArquivos::contem(const QString &nome) const
{
    for (const Arquivo &a : m_arquivos)
        if (a.nome == nome)
            return true;
    return false;
}

QString ConjuntoArquivos::novo(const QString &nome, QString &erro)
{
    if (!NomeSimples(nome)) {
        erro = QStringLiteral("invalid file name \"%1\"").arg(nome);
        return {};
    }
    if (!QFileInfo(m_pasta).isDir()) {
        erro = QStringLiteral("the folder %1 does not exist").arg(m_pasta);
        return {};
    }
    // The temporary file is made in the target folder, so the later rename stays on one file
    // system. With auto-removal off, the file outlives this object.
    QTemporaryFile t(m_pasta + QStringLiteral("/.pgx-XXXXXX.tmp"));
    t.setAutoRemove(false);
    if (!t.open()) {
        erro = QStringLiteral("cannot write in the folder %1: %2").arg(m_pasta, t.errorString());
        return {};
    }
    // A temporary file is private; the exported file gets the mode a new file normally has.
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    ::fchmod(t.handle(), 0666 & ~mascara);
    m_arquivos.push_back({nome, t.fileName()});
    return t.fileName();
}

bool ConjuntoArquivos::confirma(QString &erro)
{
    QSet<QString> novos;
    for (const Arquivo &a : m_arquivos) {
        const QString destino = m_pasta + u'/' + a.nome;
        // rename() replaces an existing file in one step: the target is never missing.
        if (std::rename(QFile::encodeName(a.temporario).constData(), QFile::encodeName(destino).constData()) != 0) {
            erro = QStringLiteral("cannot write %1: %2").arg(destino, QString::fromLocal8Bit(std::strerror(errno)));
            // cancela removes the temporaries not yet renamed, while files already renamed stay in
            // place.
            cancela();
            return false;
        }
        novos.insert(a.nome);
    }
    // From here on the set counts as done, so the destructor no longer removes anything.
    m_concluido = true;
    for (const QString &antigo : LeRegistro(m_principal)) {
        // An old name is removed only when this export did not write it, it is plain, and it is a
        // regular file rather than a symbolic link.
        if (novos.contains(antigo) || !NomeSimples(antigo))
            continue;
        const QFileInfo info(m_pasta + u'/' + antigo);
        if (info.isFile() && !info.isSymLink())
            QFile::remove(info.filePath());
    }
    QStringList nomes;
    for (const Arquivo &a : m_arquivos)
        nomes << a.nome;
    GravaRegistro(m_principal, nomes);
    return true;
}

bool ConjuntoArquivos::confirma(PgxFile &arquivo, QString &erro)
{
    if (!confirma(erro))
        return false;
    // Index 0 is skipped because the first file reserved is the main file.
    for (qsizetype i = 1; i < qsizetype(m_arquivos.size()); ++i)
        arquivo.adicionaArquivoExportado(m_pasta + u'/' + m_arquivos[size_t(i)].nome);
    return true;
}

void ConjuntoArquivos::cancela()
{
    for (const Arquivo &a : m_arquivos)
        QFile::remove(a.temporario);
    m_arquivos.clear();
    m_concluido = true;
}

} // namespace pgx
