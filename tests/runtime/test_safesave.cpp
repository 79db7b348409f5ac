// Saves of user files: symbolic links followed as the kernel's protected-links rule allows, and
// the earlier file kept whole until a save is complete.
#include "runtime/safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using rt::SafeSaveFile;

namespace {

constexpr uid_t kNobody = 65534;

QByteArray le(const QString &nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void escreve(const QString &nome, const QByteArray &conteudo)
{
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

bool salva(const QString &nome, const QByteArray &conteudo, QString *erro = nullptr)
{
    SafeSaveFile f(nome);
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size() && f.commit();
    if (erro)
        *erro = f.errorString();
    return ok;
}

// A base folder with the file "alvo" ("old") and a folder "pasta" of the given mode holding
// "pasta/link" -> ../alvo, the link owned by `dono` (and the folder by `donoPasta`).
struct Cena {
    QTemporaryDir base;
    QString alvo, pasta, link;

    Cena(mode_t modo, uid_t dono, uid_t donoPasta)
        : alvo(base.filePath(QStringLiteral("alvo"))), pasta(base.filePath(QStringLiteral("pasta"))),
          link(base.filePath(QStringLiteral("pasta/link")))
    {
        escreve(alvo, "old");
        QDir().mkdir(pasta);
        ::chmod(QFile::encodeName(pasta).constData(), modo);
        QFile::link(QStringLiteral("../alvo"), link);
        if (dono != ::geteuid()) {
            EXPECT_EQ(::lchown(QFile::encodeName(link).constData(), dono, dono), 0);
        }
        if (donoPasta != ::geteuid()) {
            EXPECT_EQ(::chown(QFile::encodeName(pasta).constData(), donoPasta, donoPasta), 0);
        }
    }
    QStringList naPasta() const { return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System); }
};

struct CasoLink {
    const char *nome;
    mode_t modo;
    bool deOutro;        // the link belongs to another user
    bool pastaDoDono;    // the folder belongs to the link's owner
    bool segue;
};

void confere(const CasoLink &c)
{
    const uid_t eu = ::geteuid();
    const uid_t dono = c.deOutro ? kNobody : eu;
    Cena cena(c.modo, dono, c.pastaDoDono ? dono : eu);
    QString erro;
    EXPECT_EQ(salva(cena.link, "new", &erro), c.segue) << c.nome << ": " << erro.toStdString();
    EXPECT_EQ(le(cena.alvo), c.segue ? QByteArray("new") : QByteArray("old")) << c.nome;
    // The link stays a link, and a refused save leaves nothing behind.
    EXPECT_TRUE(QFileInfo(cena.link).isSymLink()) << c.nome;
    EXPECT_EQ(cena.naPasta(), QStringList{QStringLiteral("link")}) << c.nome;
    if (!c.segue) {
        EXPECT_TRUE(erro.contains(QLatin1String("symbolic link that another user owns"))) << erro.toStdString();
    }
}

} // namespace

TEST(SafeSave, LinksOfTheUserAreFollowedEverywhere)
{
    const CasoLink casos[] = {
        {"own link in a shared sticky folder", 01777, false, false, true},
        {"own link in a plain folder", 0755, false, false, true},
        {"own link in a world-writable folder without sticky bit", 0777, false, false, true},
    };
    for (const CasoLink &c : casos)
        confere(c);
}

TEST(SafeSave, ALinkAnotherUserPlantedInASharedStickyFolderIsNotFollowed)
{
    if (::geteuid() != 0) {
        // Only root can make a link another user owns (lchown): scripts/test, started as root,
        // plants one before it runs the tests as an unprivileged user.
        const QString plantado = qEnvironmentVariable("FATURON_TEST_PLANTED_LINK");
        if (plantado.isEmpty())
            GTEST_SKIP() << "a link owned by another user can only be made by root (lchown); run as root, "
                            "or set FATURON_TEST_PLANTED_LINK as scripts/test does";
        const QString alvo = QFileInfo(plantado).symLinkTarget();
        ASSERT_FALSE(alvo.isEmpty()) << "not a link: " << plantado.toStdString();
        escreve(alvo, "old");
        QString erro;
        EXPECT_FALSE(salva(plantado, "new", &erro));
        EXPECT_EQ(le(alvo), QByteArray("old"));
        EXPECT_TRUE(QFileInfo(plantado).isSymLink());
        EXPECT_TRUE(erro.contains(QLatin1String("symbolic link that another user owns"))) << erro.toStdString();
        return;
    }
    const CasoLink casos[] = {
        {"planted in a shared sticky folder", 01777, true, false, false},
        {"in a shared sticky folder of the link's owner", 01777, true, true, true},
        {"in a world-writable folder without sticky bit", 0777, true, false, true},
        {"in a sticky folder others cannot write", 01755, true, false, true},
        {"in a plain folder", 0755, true, false, true},
    };
    for (const CasoLink &c : casos)
        confere(c);

    // Reached through a chain: an innocent link elsewhere pointing at the planted one.
    Cena cena(01777, kNobody, ::geteuid());
    const QString outro = cena.base.filePath(QStringLiteral("atalho"));
    ASSERT_TRUE(QFile::link(QStringLiteral("pasta/./link"), outro));
    QString erro;
    EXPECT_TRUE(rt::resolveSaveTarget(outro, &erro).isEmpty());
    EXPECT_FALSE(salva(outro, "new"));
    EXPECT_EQ(le(cena.alvo), QByteArray("old"));
}

TEST(SafeSave, ResolvesChainsAndRelativeLinksPhysically)
{
    QTemporaryDir base;
    const QString raiz = QFileInfo(base.path()).canonicalFilePath();
    QDir(raiz).mkpath(QStringLiteral("a/b"));
    QDir(raiz).mkpath(QStringLiteral("c"));
    // pb -> a/b, so pb/.. is a (physically), not the folder that holds the link.
    ASSERT_TRUE(QFile::link(QStringLiteral("a/b"), raiz + QStringLiteral("/pb")));
    EXPECT_EQ(rt::resolveSaveTarget(raiz + QStringLiteral("/pb/../x")), raiz + QStringLiteral("/a/x"));
    // l2 -> (absolute) pb/l1 -> (relative to a/b) ../../c/novo.qpg
    ASSERT_TRUE(QFile::link(QStringLiteral("../../c/novo.qpg"), raiz + QStringLiteral("/a/b/l1")));
    ASSERT_TRUE(QFile::link(raiz + QStringLiteral("/pb/l1"), raiz + QStringLiteral("/l2")));
    EXPECT_EQ(rt::resolveSaveTarget(raiz + QStringLiteral("/l2")), raiz + QStringLiteral("/c/novo.qpg"));
    ASSERT_TRUE(salva(raiz + QStringLiteral("/l2"), "novo"));
    EXPECT_EQ(le(raiz + QStringLiteral("/c/novo.qpg")), QByteArray("novo"));

    ASSERT_TRUE(QFile::link(QStringLiteral("laco2"), raiz + QStringLiteral("/laco1")));
    ASSERT_TRUE(QFile::link(QStringLiteral("laco1"), raiz + QStringLiteral("/laco2")));
    QString erro;
    EXPECT_TRUE(rt::resolveSaveTarget(raiz + QStringLiteral("/laco1"), &erro).isEmpty());
    EXPECT_FALSE(erro.isEmpty());
}

TEST(SafeSave, TheEarlierFileStaysWholeUntilCommitAndKeepsItsPermissions)
{
    QTemporaryDir base;
    const QString nome = base.filePath(QStringLiteral("relatorio.qpg"));
    escreve(nome, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(nome).constData(), 0640), 0);

    {
        SafeSaveFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abcdef");
        EXPECT_EQ(le(nome), QByteArray("old"));
        f.cancelWriting();
    }
    {
        SafeSaveFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abcdef");
    }   // dropped without commit
    EXPECT_EQ(le(nome), QByteArray("old"));
    EXPECT_EQ(QDir(base.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("relatorio.qpg")});

    SafeSaveFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write("abcdef"), 6);
    ASSERT_TRUE(f.seek(2));
    ASSERT_EQ(f.write("XY"), 2);
    EXPECT_EQ(f.size(), 6);
    ASSERT_TRUE(f.commit()) << f.errorString().toStdString();
    EXPECT_EQ(le(nome), QByteArray("abXYef"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(nome).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(SafeSave, TargetsThatCannotBeWrittenFailWithAReason)
{
    QTemporaryDir base;
    QString erro;
    EXPECT_FALSE(salva(base.path(), "x", &erro));   // a folder
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(salva(base.filePath(QStringLiteral("falta/x.pdf")), "x", &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(salva(QString(), "x", &erro));
    EXPECT_FALSE(erro.isEmpty());
    // A pipe (or a device such as /dev/null) is not replaced by a plain file.
    const QString fifo = base.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(salva(fifo, "x", &erro));
    EXPECT_TRUE(erro.contains(QLatin1String("not a regular file"))) << erro.toStdString();
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(QDir(base.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{QStringLiteral("fifo")});
}
