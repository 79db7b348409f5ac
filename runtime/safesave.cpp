/*
 * Implements saving through a temporary file. resolveSaveTarget walks the path one part at a time
 * with lstat and expands symbolic links itself, so that mayFollow can apply the sticky-folder
 * rule. open() resolves and checks the target, then creates a uniquely named temporary beside it,
 * and writeData writes at the device position with pwrite. commit() syncs, closes and renames the
 * temporary over the target, then syncs the folder; cancelWriting() and the destructor unlink it
 * instead. Any failure sets m_failed, after which writes are refused and commit() removes the
 * temporary.
 */
#include "runtime/safesave.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace {

// The kernel gives up after as many links in one lookup.
constexpr int kMaxLinks = 40;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether a link that `link` describes, lying in `folder`, may be followed.
bool mayFollow(const struct stat &link, const QString &folder)
{
    struct stat dir;
    if (::stat(QFile::encodeName(folder).constData(), &dir) != 0)
        return false;
    // A folder counts as shared only when it has both the sticky bit and world write permission.
    // Only then is the link's owner checked. A folder that cannot be stat'ed refuses the link.
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

QByteArray linkTarget(const QByteArray &path, qint64 sizeHint)
{
    // readlink neither terminates the text nor reports truncation, so the buffer is one byte
    // larger than expected. A result that fills the buffer may be cut short, so the buffer doubles
    // and is read again. The minimum of 64 covers links that report a size of 0.
    QByteArray buffer(qMax<qint64>(sizeHint, 64) + 1, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlink(path.constData(), buffer.data(), size_t(buffer.size()));
        if (n < 0)
            return {};
        if (n < buffer.size())
            return buffer.left(n);
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

QString resolveSaveTarget(const QString &name, QString *error)
{
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("No file name was given."));
    // A relative name is only joined to the current folder, not canonicalised. Any ".." or links
    // in that prefix are resolved below like any other part.
    const QString absolute = QDir::isAbsolutePath(name) ? name : QDir::currentPath() + u'/' + name;
    QStringList rest = absolute.split(u'/', Qt::SkipEmptyParts);
    QString done;   // resolved so far; empty is the root
    int links = 0;
    while (!rest.isEmpty()) {
        // rest is a work list. A link's target parts are put in front of it, so they are resolved
        // before the parts that follow the link.
        const QString part = rest.takeFirst();
        if (part == u'.')
            continue;
        if (part == QLatin1String("..")) {
            // `done` holds no links, so its parent is the physical one.
            done.truncate(qMax(0, done.lastIndexOf(u'/')));
            continue;
        }
        const QString next = done + u'/' + part;
        const QByteArray native = QFile::encodeName(next);
        struct stat st;
        if (::lstat(native.constData(), &st) != 0) {
            // Not there (yet): the save creates the last part; a missing folder fails at the open.
            done = rest.isEmpty() ? next : next + u'/' + rest.join(u'/');
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        // The count covers the whole walk, including links inside targets. A loop such as a → b →
        // a therefore ends with ELOOP once 40 links have been passed.
        if (++links > kMaxLinks)
            return refuse(QStringLiteral("%1: %2").arg(name, systemError(ELOOP)));
        const QString folder = done.isEmpty() ? QStringLiteral("/") : done;
        if (!mayFollow(st, folder))
            return refuse(QStringLiteral("%1 is a symbolic link that another user owns in the shared folder %2; "
                                         "it is not followed.")
                              .arg(next, folder));
        const QByteArray target = linkTarget(native, st.st_size);
        if (target.isEmpty())
            return refuse(QStringLiteral("%1: %2").arg(next, systemError(errno)));
        // An absolute target restarts from the root. A relative target is resolved from the folder
        // that holds the link, which done still names.
        if (target.startsWith('/'))
            done.clear();
        rest = QFile::decodeName(target).split(u'/', Qt::SkipEmptyParts) + rest;
    }
    return done.isEmpty() ? QStringLiteral("/") : done;
}

SafeSaveFile::SafeSaveFile(const QString &name, QObject *parent) : QIODevice(parent), m_name(name) {}

SafeSaveFile::~SafeSaveFile()
{
    cancelWriting();
}

void SafeSaveFile::setFileName(const QString &name)
{
    if (!isOpen())
        m_name = name;
}

bool SafeSaveFile::open(OpenMode mode)
{
    // Reading and appending are refused because the temporary always starts empty. Only a
    // write-only open of a closed device is accepted.
    if (isOpen() || (mode & (ReadOnly | Append)) || !(mode & WriteOnly)) {
        setErrorString(QStringLiteral("A save opens once, for writing only."));
        return false;
    }
    QString why;
    const QString target = resolveSaveTarget(m_name, &why);
    if (target.isEmpty()) {
        setErrorString(why);
        return false;
    }
    m_target = QFile::encodeName(target);
    struct stat st;
    const bool found = ::lstat(m_target.constData(), &st) == 0;
    if (found && S_ISDIR(st.st_mode)) {
        setErrorString(QStringLiteral("%1: %2").arg(m_name, systemError(EISDIR)));
        return false;
    }
    // A device, pipe or socket would be replaced by a plain file (/dev/null, say): refused.
    if (found && !S_ISREG(st.st_mode)) {
        setErrorString(QStringLiteral("%1 is not a regular file").arg(m_name));
        return false;
    }
    const bool existing = found;
    // A rename would replace even a read-only file whenever its folder is writable, so the
    // target's own write permission is checked here first.
    if (existing && ::access(m_target.constData(), W_OK) != 0) {
        setErrorString(QStringLiteral("Existing file %1 is not writable").arg(m_name));
        return false;
    }
    const qsizetype barra = m_target.lastIndexOf('/');
    // Example: the target /a/b.txt gives temporaries named /a/.b.txt.<random base-36 number>. They
    // sit in the target's folder, so the rename stays within one file system.
    const QByteArray prefix = m_target.left(barra + 1) + '.' + m_target.mid(barra + 1) + '.';
    int error = EEXIST;
    // O_EXCL with O_NOFOLLOW makes an existing name fail, even a link planted there. EEXIST then
    // retries with a new random name, up to 100 times; any other error stops at once.
    for (int tries = 0; tries < 100 && error == EEXIST; ++tries) {
        m_temp = prefix + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // Owner-only until the target's permissions are copied; a new file gets 0666 less umask.
        m_fd = ::open(m_temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, existing ? 0600 : 0666);
        error = m_fd < 0 ? errno : 0;
    }
    if (m_fd < 0) {
        m_temp.clear();
        setErrorString(systemError(error));
        return false;
    }
    if (existing) {
        // The file keeps its owner when the saver may give it (root saving a user's file), and
        // its permissions; should either fail, the new file stays the saver's, owner-only.
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            (void)::fchown(m_fd, st.st_uid, st.st_gid);
        ::fchmod(m_fd, st.st_mode & 07777);
    }
    m_size = 0;
    m_failed = false;
    // The mode is set only after the descriptor exists, so isOpen() implies a valid m_fd.
    return QIODevice::open(mode);
}

qint64 SafeSaveFile::readData(char *, qint64)
{
    return -1;
}

qint64 SafeSaveFile::writeData(const char *data, qint64 size)
{
    if (m_fd < 0 || m_failed)
        return -1;
    for (qint64 done = 0; done < size;) {
        // Writing at pos() + done lets a seek move the write position with no lseek. QIODevice
        // advances pos() itself after writeData returns.
        const ssize_t n = ::pwrite(m_fd, data + done, size_t(size - done), off_t(pos() + done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would loop forever, so it is treated as a full disk.
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return -1;
        }
        done += n;
    }
    // The size only grows, so writing again after seeking back keeps the file's real length.
    m_size = qMax(m_size, pos() + size);
    return size;
}

void SafeSaveFile::fail(int error)
{
    m_failed = true;
    setErrorString(systemError(error));
}

bool SafeSaveFile::commit()
{
    if (!isOpen())
        return false;
    // QIODevice::close() runs first so that isOpen() turns false. A second commit or a cancel then
    // does nothing.
    QIODevice::close();
    // Each step runs only while nothing has failed, so the first error's text is the one kept. The
    // close still runs after a failure, so the descriptor is released.
    if (!m_failed && ::fsync(m_fd) != 0)
        fail(errno);
    if (::close(m_fd) != 0 && !m_failed)
        fail(errno);
    m_fd = -1;
    // rename() replaces the target in one step within a file system. Readers see either the old
    // file or the complete new one.
    if (!m_failed && ::rename(m_temp.constData(), m_target.constData()) != 0)
        fail(errno);
    if (m_failed) {
        ::unlink(m_temp.constData());
    } else {
        // The rename lasts through a power loss only once the folder is on disk too.
        const qsizetype barra = m_target.lastIndexOf('/');
        // When the only slash is at index 0, the folder is the root.
        const int pasta = ::open(barra > 0 ? m_target.left(barra).constData() : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (pasta < 0 || ::fsync(pasta) != 0)
            fail(errno);
        if (pasta >= 0)
            ::close(pasta);
    }
    m_temp.clear();
    return !m_failed;
}

void SafeSaveFile::cancelWriting()
{
    // Before open and after commit nothing is open, so this returns at once. The destructor relies
    // on this.
    if (!isOpen())
        return;
    QIODevice::close();
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temp.constData());
    m_temp.clear();
}

void SafeSaveFile::close()
{
    cancelWriting();
}

} // namespace rt
