#pragma once
// Saves of files that a user names. The new contents are written under a temporary name beside
// the target and renamed over it only when complete, so a failure or a cancel leaves the earlier
// file whole.
//
// Symbolic links in the target's path are followed under the rule the kernel applies to a plain
// open when protected symlinks are on: inside a world-writable folder with the sticky bit (/tmp),
// a link is followed only when it belongs to the user or to the folder's owner. A link that
// another user planted there makes the save fail, rather than replace the file it points to or
// the link itself (which the sticky bit forbids anyway, except to root). Elsewhere links are
// followed as users expect: saving through a link rewrites the file it names and keeps the link.

#include <QIODevice>
#include <QString>

namespace rt {

// Where a save to `name` lands: the absolute path with every symbolic link resolved under the
// rule above; the last part, or a missing folder, need not exist. Empty, with `error` when given,
// when a link may not be followed or there are too many links.
QString resolveSaveTarget(const QString &name, QString *error = nullptr);

// Writes a file as described above; use it where QSaveFile would be used. Seekable.
class SafeSaveFile : public QIODevice {
public:
    explicit SafeSaveFile(const QString &name = {}, QObject *parent = nullptr);
    ~SafeSaveFile() override;   // drops a save that was not committed

    QString fileName() const { return m_name; }
    void setFileName(const QString &name);

    // Write-only: resolves the target and creates the temporary file next to it. An existing
    // target keeps its permissions; a read-only one is refused.
    bool open(OpenMode mode) override;
    // Makes the written contents the target's and closes. False, with errorString(), when a
    // write, the flush to disk or the rename failed; the target is then untouched.
    bool commit();
    // Drops what was written and closes; the target is untouched.
    void cancelWriting();

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    // Closing without commit() would lose the save silently: it drops it, as cancelWriting().
    void close() override;
    void fail(int error);

    QString m_name;
    QByteArray m_target;   // resolved, in the file system's encoding
    QByteArray m_temp;
    int m_fd = -1;
    qint64 m_size = 0;
    bool m_failed = false;
};

} // namespace rt
