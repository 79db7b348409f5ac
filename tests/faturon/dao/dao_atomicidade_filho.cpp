// Helper program of the atomicity tests: posts batches of rows into the four databases named on
// its command line, one transaction per batch, and prints each batch number once committed.
// One test kills it at random moments; another gives it a file-size limit, so that a write in
// the middle of a commit fails, and reads the error it reports ("erro NUMBER BATCH").

#include "faturon/dao/dao.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace faturon::dao;

int main(int argc, char **argv)
{
    if (argc != 7 && argc != 8)
        return 2;
    if (argc == 8) {
        // Writes past the limit fail with EFBIG instead of killing the program.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limite = std::strtoull(argv[7], nullptr, 10);
        const rlimit r{limite, limite};
        if (setrlimit(RLIMIT_FSIZE, &r) != 0)
            return 2;
    }
    Engine motor(QString::fromLocal8Bit(argv[1]));
    std::vector<Database> bases;
    for (int i = 2; i < 6; ++i)
        bases.push_back(motor.OpenDatabase(QString::fromLocal8Bit(argv[i])));
    const int primeiro = std::atoi(argv[6]);
    std::vector<Recordset> tabelas;
    for (Database &db : bases)
        tabelas.push_back(db.OpenRecordset(QStringLiteral("Lanc"), dbOpenTable));
    for (int lote = primeiro;; ++lote) {
        try {
            motor.BeginTrans();
            for (Recordset &rs : tabelas)
                for (int i = 0; i < 300; ++i) {
                    rs.AddNew();
                    rs.SetValue(0, lote);
                    rs.SetValue(1, QStringLiteral("linha %1 do lote %2").arg(i).arg(lote));
                    rs.Update();
                }
            motor.CommitTrans(dbForceOSFlush);
        } catch (const DaoError &e) {
            std::printf("erro %d %d\n", e.number(), lote);
            return 3;
        }
        std::printf("%d\n", lote);
        std::fflush(stdout);
    }
}
