// Helper program of the atomicity test: posts batches of rows into the four databases named on
// its command line, one transaction per batch, and prints each batch number once committed.
// The test kills it at random moments.

#include "faturon/startup/dao.h"

#include <cstdio>

using namespace faturon::dao;

int main(int argc, char **argv)
{
    if (argc != 7)
        return 2;
    Engine motor(QString::fromLocal8Bit(argv[1]));
    std::vector<Database> bases;
    for (int i = 2; i < 6; ++i)
        bases.push_back(motor.OpenDatabase(QString::fromLocal8Bit(argv[i])));
    const int primeiro = std::atoi(argv[6]);
    std::vector<Recordset> tabelas;
    for (Database &db : bases)
        tabelas.push_back(db.OpenRecordset(QStringLiteral("Lanc"), dbOpenTable));
    for (int lote = primeiro;; ++lote) {
        motor.BeginTrans();
        for (Recordset &rs : tabelas)
            for (int i = 0; i < 300; ++i) {
                rs.AddNew();
                rs.SetValue(0, lote);
                rs.SetValue(1, QStringLiteral("linha %1 do lote %2").arg(i).arg(lote));
                rs.Update();
            }
        motor.CommitTrans(dbForceOSFlush);
        std::printf("%d\n", lote);
        std::fflush(stdout);
    }
}
