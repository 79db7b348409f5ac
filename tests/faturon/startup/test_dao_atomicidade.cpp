// Atomicity, proven: a child program posts batches into four databases, one transaction per
// batch, and is killed (SIGKILL) at random moments. After every kill the four files reopen
// intact and hold every batch whole in all four, or not at all.

#include "test_dao_fixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <sqlite3.h>

#include <map>
#include <set>

using namespace faturon::dao;

namespace {

QString integridade(const QString &arquivo)
{
    sqlite3 *db = nullptr;
    QString r;
    if (sqlite3_open_v2(arquivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            r = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return r;
}

TEST(Atomicidade, KilledAtRandomMomentsLeavesEachTransactionWholeOrAbsent)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QStringList arquivos;
    {
        Engine motor(pasta.filePath(QStringLiteral("criacao.db")));
        for (const char *nome : {"clientes.db", "estoque.db", "pagrec.db", "financeiro.db"}) {
            arquivos << pasta.filePath(QString::fromUtf8(nome));
            Database db = motor.CreateDatabase(arquivos.back());
            TableDef t = db.CreateTableDef(QStringLiteral("Lanc"));
            t.Fields().Append(t.CreateField(QStringLiteral("Lote"), dbLong));
            t.Fields().Append(t.CreateField(QStringLiteral("Texto"), dbText, 40));
            db.TableDefs().Append(t);
        }
    }
    const quint32 semente = QRandomGenerator::global()->generate();
    QRandomGenerator sorteio(semente);
    SCOPED_TRACE(::testing::Message() << "seed " << semente);

    std::set<int> confirmados;
    int proximo = 1;
    int interrompidas = 0;
    for (int rodada = 0; rodada < 50; ++rodada) {
        QProcess filho;
        filho.start(QStringLiteral(DAO_ATOMICIDADE_FILHO),
                    QStringList{pasta.filePath(QStringLiteral("filho.db"))} + arquivos + QStringList{QString::number(proximo)});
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

        // Reopen, as the program would, and compare the four files batch by batch.
        std::map<int, long> referencia;
        {
            Engine motor(pasta.filePath(QStringLiteral("verificacao.db")));
            for (int i = 0; i < arquivos.size(); ++i) {
                Database db = motor.OpenDatabase(arquivos[i]);
                Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Lote, Count(*) AS N FROM Lanc GROUP BY Lote"), dbOpenSnapshot);
                std::map<int, long> lotes;
                for (; !rs.Eof(); rs.MoveNext())
                    lotes[rs.Value(0).toLong()] = rs.Value(1).toLong();
                for (const auto &[lote, n] : lotes)
                    ASSERT_EQ(n, 300) << "batch " << lote << " is partial in " << qPrintable(arquivos[i]);
                if (i == 0)
                    referencia = lotes;
                else
                    ASSERT_EQ(lotes, referencia) << "the files disagree after round " << rodada;
            }
        }
        for (const QString &a : arquivos)
            ASSERT_EQ(integridade(a), QStringLiteral("ok")) << qPrintable(a);
        for (int lote : confirmados)
            ASSERT_TRUE(referencia.count(lote)) << "a committed batch is missing: " << lote;
        proximo = (referencia.empty() ? proximo : referencia.rbegin()->first) + 1000;
    }
    // Most kills land inside a transaction (the child spends its time there): the rollback path
    // was exercised, not only clean stops between batches.
    EXPECT_GT(interrompidas, 0);
    std::printf("atomicity: %d kills, %zu committed batches, %d hot journals rolled back\n", 50, confirmados.size(), interrompidas);
}

} // namespace
