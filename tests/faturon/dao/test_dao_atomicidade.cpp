// Atomicity, proven: a child program posts batches into four databases, one transaction per
// batch. Killed (SIGKILL) at random moments, or failing a write in the middle of a commit, it
// leaves the four files intact, each batch whole in all four or in none. And what a killed
// commit leaves beside the workspace file is kept exactly while a rollback still needs it.

#include "test_dao_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include "tests/support/integridade_sqlite.h"
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <set>

using namespace faturon::dao;

namespace {

// The four suite files, each with Lanc(Lote Long, Texto Text 40).
QStringList criaQuatro(const QTemporaryDir &pasta)
{
    QStringList arquivos;
    Engine motor(pasta.filePath(QStringLiteral("criacao.db")));
    for (const char *nome : {"clientes.db", "estoque.db", "pagrec.db", "financeiro.db"}) {
        arquivos << pasta.filePath(QString::fromUtf8(nome));
        Database db = motor.CreateDatabase(arquivos.back());
        TableDef t = db.CreateTableDef(QStringLiteral("Lanc"));
        t.Fields().Append(t.CreateField(QStringLiteral("Lote"), dbLong));
        t.Fields().Append(t.CreateField(QStringLiteral("Texto"), dbText, 40));
        db.TableDefs().Append(t);
    }
    return arquivos;
}

// Reopens the four files as the program would: each must be intact, and each batch whole
// (300 rows) and present in all four or in none. `lotes` gets the batches found.
void confereQuatro(const QTemporaryDir &pasta, const QStringList &arquivos, std::map<int, long> *lotes)
{
    {
        Engine motor(pasta.filePath(QStringLiteral("verificacao.db")));
        for (int i = 0; i < arquivos.size(); ++i) {
            Database db = motor.OpenDatabase(arquivos[i]);
            Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Lote, Count(*) AS N FROM Lanc GROUP BY Lote"), dbOpenSnapshot);
            std::map<int, long> aqui;
            for (; !rs.Eof(); rs.MoveNext())
                aqui[rs.Value(0).toLong()] = rs.Value(1).toLong();
            for (const auto &[lote, n] : aqui)
                ASSERT_EQ(n, 300) << "batch " << lote << " is partial in " << qPrintable(arquivos[i]);
            if (i == 0)
                *lotes = aqui;
            else
                ASSERT_EQ(aqui, *lotes) << "the files disagree";
        }
    }
    for (const QString &a : arquivos)
        ASSERT_EQ(IntegridadeSqlite(a), QStringLiteral("ok")) << qPrintable(a);
}

QStringList argumentosFilho(const QTemporaryDir &pasta, const QStringList &arquivos, int primeiro)
{
    return QStringList{pasta.filePath(QStringLiteral("filho.db"))} + arquivos + QStringList{QString::number(primeiro)};
}

TEST(Atomicidade, KilledAtRandomMomentsLeavesEachTransactionWholeOrAbsent)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QStringList arquivos = criaQuatro(pasta);
    const quint32 semente = QRandomGenerator::global()->generate();
    QRandomGenerator sorteio(semente);
    SCOPED_TRACE(::testing::Message() << "seed " << semente);

    std::set<int> confirmados;
    int proximo = 1;
    int interrompidas = 0;
    for (int rodada = 0; rodada < 50; ++rodada) {
        SCOPED_TRACE(::testing::Message() << "round " << rodada);
        QProcess filho;
        filho.start(QStringLiteral(DAO_ATOMICIDADE_FILHO), argumentosFilho(pasta, arquivos, proximo));
        ASSERT_TRUE(filho.waitForStarted(10000));
        // Once the child is in its loop, let it run a random while, then kill it.
        ASSERT_TRUE(filho.waitForReadyRead(20000)) << filho.readAllStandardError().constData();
        QThread::msleep(sorteio.bounded(0, 40));
        filho.kill();
        filho.waitForFinished(10000);
        for (const QByteArray &linha : filho.readAllStandardOutput().split('\n'))
            if (!linha.trimmed().isEmpty())
                confirmados.insert(linha.trimmed().toInt());
        for (const QString &a : arquivos)
            interrompidas += QFile::exists(a + QStringLiteral("-journal"));

        std::map<int, long> referencia;
        ASSERT_NO_FATAL_FAILURE(confereQuatro(pasta, arquivos, &referencia));
        for (int lote : confirmados)
            ASSERT_TRUE(referencia.count(lote)) << "a committed batch is missing: " << lote;
        proximo = (referencia.empty() ? proximo : referencia.rbegin()->first) + 1000;
    }
    // Most kills land inside a transaction (the child spends its time there): the rollback path
    // was exercised, not only clean stops between batches.
    EXPECT_GT(interrompidas, 0);
    std::printf("atomicity: %d kills, %zu committed batches, %d hot journals rolled back\n", 50, confirmados.size(), interrompidas);
}

// A full disk or a file-size quota: the third file's write fails in the middle of the commit,
// after the first two files were written. The child reports the layer's error; the first two
// are rolled back with it.
TEST(Atomicidade, AWriteFailingMidCommitReportsTheErrorAndKeepsTheFourConsistent)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QStringList arquivos = criaQuatro(pasta);
    {
        // The third file is the largest by far, so it alone reaches the limit.
        Engine motor(pasta.filePath(QStringLiteral("criacao.db")));
        Database pagrec = motor.OpenDatabase(arquivos[2]);
        TableDef t = pagrec.CreateTableDef(QStringLiteral("Enchimento"));
        t.Fields().Append(t.CreateField(QStringLiteral("Texto"), dbMemo));
        pagrec.TableDefs().Append(t);
        for (int i = 0; i < 60; ++i)
            pagrec.Execute(QStringLiteral("INSERT INTO Enchimento (Texto) VALUES ('%1')").arg(QString(4000, u'x')), dbFailOnError);
    }
    const qint64 limite = QFileInfo(arquivos[2]).size() + 48 * 1024;
    ASSERT_LT(QFileInfo(arquivos[1]).size() + 128 * 1024, limite);

    QProcess filho;
    filho.start(QStringLiteral(DAO_ATOMICIDADE_FILHO), argumentosFilho(pasta, arquivos, 1) << QString::number(limite));
    ASSERT_TRUE(filho.waitForFinished(60000));
    EXPECT_EQ(filho.exitCode(), 3) << filho.readAllStandardError().constData();
    std::set<int> confirmados;
    int erro = 0, loteFalho = 0;
    for (const QByteArray &linha : filho.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> partes = linha.trimmed().split(' ');
        if (partes.size() == 3 && partes[0] == "erro") {
            erro = partes[1].toInt();
            loteFalho = partes[2].toInt();
        } else if (!linha.trimmed().isEmpty()) {
            confirmados.insert(linha.trimmed().toInt());
        }
    }
    EXPECT_TRUE(erro == ErrDiscoOuRede || erro == ErrDiscoCheio) << "error " << erro;
    ASSERT_FALSE(confirmados.empty()) << "the limit stopped the first batch: no commit was tried with data in it";

    std::map<int, long> lotes;
    ASSERT_NO_FATAL_FAILURE(confereQuatro(pasta, arquivos, &lotes));
    EXPECT_EQ(lotes.count(loteFalho), 0u) << "the failed batch was kept";
    for (int lote : confirmados)
        EXPECT_EQ(lotes.count(lote), 1u) << "a committed batch is missing: " << lote;
}

// The default file system of SQLite, with one change: the process ends where a commit over
// several files would delete its super-journal (its commit point).
sqlite3_vfs *sistemaPadrao = nullptr;
sqlite3_vfs sistemaInterrompido;

int apagaOuInterrompe(sqlite3_vfs *, const char *nome, int sincroniza)
{
    if (std::strstr(nome, "-mj"))
        _exit(0);
    return sistemaPadrao->xDelete(sistemaPadrao, nome, sincroniza);
}

void envelhece(const QString &arquivo)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
}

TEST(Atomicidade, StaleSuperJournalsAreRemovedAtStartAndNeededOnesKept)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QStringList arquivos = criaQuatro(pasta);
    const QString workspace = pasta.filePath(QStringLiteral("filho.db"));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sistemaPadrao = sqlite3_vfs_find(nullptr);
        sistemaInterrompido = *sistemaPadrao;
        sistemaInterrompido.zName = "interrompido";
        sistemaInterrompido.xDelete = apagaOuInterrompe;
        sqlite3_vfs_register(&sistemaInterrompido, 1);
        try {
            Engine motor(workspace);
            std::vector<Database> bases;
            for (const QString &a : arquivos.mid(0, 2))
                bases.push_back(motor.OpenDatabase(a));
            motor.BeginTrans();
            for (Database &db : bases)
                db.Execute(QStringLiteral("INSERT INTO Lanc (Lote, Texto) VALUES (1, 'x')"), dbFailOnError);
            motor.CommitTrans(dbForceOSFlush);
        } catch (...) {
        }
        _exit(1);
    }
    int estado = 0;
    ASSERT_EQ(waitpid(pid, &estado, 0), pid);
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the commit did not stop at its super-journal";

    const QDir dir(pasta.path());
    const QStringList supers = dir.entryList({QStringLiteral("filho.db-mj*")}, QDir::Files);
    ASSERT_EQ(supers.size(), 1);
    const QString nomeado = dir.filePath(supers[0]);
    // Copies list the same journals, but no journal names them: what a kill before the naming leaves.
    const QString orfao = dir.filePath(QStringLiteral("filho.db-mj0000009AA"));
    const QString recente = dir.filePath(QStringLiteral("filho.db-mj0000009BB"));
    ASSERT_TRUE(QFile::copy(nomeado, orfao));
    ASSERT_TRUE(QFile::copy(nomeado, recente));
    ASSERT_NO_FATAL_FAILURE(envelhece(nomeado));
    ASSERT_NO_FATAL_FAILURE(envelhece(orfao));

    Engine motor(workspace);
    EXPECT_FALSE(QFile::exists(orfao));
    EXPECT_TRUE(QFile::exists(nomeado)) << "the journals still need it to roll the commit back";
    EXPECT_TRUE(QFile::exists(recente)) << "it may belong to a commit in progress";
    // Kept, it rolls the interrupted commit back in both files.
    for (const QString &a : arquivos.mid(0, 2)) {
        Database db = motor.OpenDatabase(a);
        EXPECT_EQ(db.TableDefs()[QStringLiteral("Lanc")].RecordCount(), 0) << qPrintable(a);
    }
}

} // namespace
