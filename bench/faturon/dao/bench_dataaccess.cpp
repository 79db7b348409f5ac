// Figures of the data-access layer on a 100,000-row products table: AddNew/Update in one
// transaction, Seek on the primary key, FindFirst, a dynaset walk, and transactions over four
// databases. Prints rows (or operations) per second.

#include "faturon/dao/dao.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace faturon::dao;

namespace {

// Row count of Produtos; the later Seek and FindFirst loops draw codes with bounded(Linhas), so
// every drawn code, 0 to Linhas-1, was written by the insert loop.
constexpr int Linhas = 100000;

// Seconds since `desde`, measured on the monotonic clock so that wall-clock changes cannot distort
// a figure.
double segundos(std::chrono::steady_clock::time_point desde)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

// Prints the count, the time and the rate n / s, the rate in the given unit.
void imprime(const char *oque, long n, double s, const char *unidade = "rows/s")
{
    std::printf("%-46s %10ld in %7.3f s  %12.0f %s\n", oque, n, s, n / s, unidade);
}

// Builds Produtos with its primary key on (Empresa, Codigo), the index that the Seek section
// selects by the name "PrimaryKey".
void criaProdutos(Database &db)
{
    TableDef t = db.CreateTableDef(QStringLiteral("Produtos"));
    t.Fields().Append(t.CreateField(QStringLiteral("Empresa"), dbLong));
    t.Fields().Append(t.CreateField(QStringLiteral("Codigo"), dbLong));
    t.Fields().Append(t.CreateField(QStringLiteral("Descricao"), dbText, 50));
    t.Fields().Append(t.CreateField(QStringLiteral("Unidade"), dbText, 3));
    // Preco1 to Preco6 are appended one after another; the insert loop relies on that when it
    // addresses them as preco1 + p.
    for (int i = 1; i <= 6; ++i)
        t.Fields().Append(t.CreateField(QStringLiteral("Preco%1").arg(i), dbCurrency));
    t.Fields().Append(t.CreateField(QStringLiteral("QtdFisica"), dbDouble));
    t.Fields().Append(t.CreateField(QStringLiteral("AliquotaICMS"), dbDouble));
    db.TableDefs().Append(t);
    Index pk = t.CreateIndex(QStringLiteral("PrimaryKey"));
    pk.Fields().Append(pk.CreateField(QStringLiteral("Empresa")));
    pk.Fields().Append(pk.CreateField(QStringLiteral("Codigo")));
    pk.SetPrimary(true);
    t.Indexes().Append(pk);
}

} // namespace

int main()
{
    QTemporaryDir pasta;
    Engine motor(pasta.filePath(QStringLiteral("workspace.db")));
    Database db = motor.CreateDatabase(pasta.filePath(QStringLiteral("estoque.db")));
    criaProdutos(db);

    {
        // Field indexes are looked up once, before the timer starts, so each row's SetValue works
        // by index and the name lookups are not timed.
        Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenTable);
        const int empresa = rs.FieldIndex(QStringLiteral("Empresa")), codigo = rs.FieldIndex(QStringLiteral("Codigo"));
        const int descricao = rs.FieldIndex(QStringLiteral("Descricao")), unidade = rs.FieldIndex(QStringLiteral("Unidade"));
        const int preco1 = rs.FieldIndex(QStringLiteral("Preco1")), qtd = rs.FieldIndex(QStringLiteral("QtdFisica"));
        const auto t0 = std::chrono::steady_clock::now();
        // All rows go into one transaction, so the figure includes a single commit, which is
        // forced to disk by dbForceOSFlush.
        motor.BeginTrans();
        for (int i = 0; i < Linhas; ++i) {
            rs.AddNew();
            // Empresa alternates between 1 and 2 while Codigo is i, so every key pair is distinct:
            // i = 7 gives (2, 7) and i = 8 gives (1, 8).
            rs.SetValue(empresa, 1 + i % 2);
            rs.SetValue(codigo, i);
            rs.SetValue(descricao, QStringLiteral("Produto de demonstração %1").arg(i));
            rs.SetValue(unidade, QStringLiteral("UN"));
            for (int p = 0; p < 6; ++p)
                rs.SetValue(preco1 + p, rt::Currency::fromRaw(1000 + i * 10 + p));
            rs.SetValue(qtd, double(i % 500));
            rs.Update();
        }
        motor.CommitTrans(dbForceOSFlush);
        imprime("AddNew/Update, one transaction", Linhas, segundos(t0));
    }

    // A fixed seed makes every run seek the same codes in the same order, so the figures of
    // separate runs can be compared.
    QRandomGenerator sorteio(42);
    {
        Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenTable, dbReadOnly);
        rs.SetIndex(QStringLiteral("PrimaryKey"));
        const int qtd = rs.FieldIndex(QStringLiteral("QtdFisica"));
        constexpr int Buscas = 200000;
        // The quantities are summed and the sum is printed to stderr at the end, so the values
        // read inside the loop are used.
        double soma = 0;
        // Outside a transaction every statement takes and drops the files' shared lock, so that
        // other programs of the suite see each read current; inside one, the lock is kept.
        for (bool emTransacao : {false, true}) {
            if (emTransacao)
                motor.BeginTrans();
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < Buscas; ++i) {
                // Empresa is derived from c by the same rule the insert loop used; for example, c
                // = 42 seeks (1, 42), the row written at i = 42.
                const int c = int(sorteio.bounded(Linhas));
                rs.Seek(QStringLiteral("="), 1 + c % 2, c);
                if (!rs.NoMatch())
                    soma += rs.Value(qtd).toDouble();
            }
            imprime(emTransacao ? "Seek \"=\" on PrimaryKey, inside a transaction" : "Seek \"=\" on PrimaryKey (two values)",
                    Buscas, segundos(t0), "seeks/s");
            const auto t1 = std::chrono::steady_clock::now();
            // Positions on the first key not below (1, 0), the smallest pair written; MoveNext
            // then runs to Eof, so n counts the rows from that key to the end of the index.
            rs.Seek(QStringLiteral(">="), 1, 0);
            long n = 0;
            for (; !rs.Eof(); rs.MoveNext())
                ++n;
            imprime(emTransacao ? "Seek \">=\" then MoveNext, inside a transaction" : "Seek \">=\" then MoveNext through the index",
                    n, segundos(t1));
            // Nothing was written, so this commit only ends the transaction opened for this pass.
            if (emTransacao)
                motor.CommitTrans();
        }
        std::fprintf(stderr, "%g\n", soma);
    }

    {
        // The clock starts before OpenRecordset, so the figure covers opening the dynaset as well
        // as walking it.
        const auto t0 = std::chrono::steady_clock::now();
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos"), dbOpenDynaset);
        const int desc = rs.FieldIndex(QStringLiteral("Descricao")), preco = rs.FieldIndex(QStringLiteral("Preco1"));
        long n = 0;
        qint64 total = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            // Both fields are read on every row; the price goes into total and the null test feeds
            // n, and since every description was set, n equals the row count.
            total += rs.Value(preco).toCurrency().raw();
            n += rs.Value(desc).isNull() ? 0 : 1;
        }
        imprime("dynaset open + walk reading two fields", n, segundos(t0));

        constexpr int Procuras = 100;
        long linhas = 0;
        const auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < Procuras; ++i) {
            const int c = int(sorteio.bounded(Linhas));
            rs.FindFirst(QStringLiteral("Codigo = %1").arg(c));
            // AbsolutePosition + 1 is taken as the number of rows examined to reach the match; a
            // match at position 41999 adds 42000.
            linhas += rs.AbsolutePosition() + 1;
        }
        const double s = segundos(t1);
        imprime("FindFirst \"Codigo = n\" (random n)", Procuras, s, "finds/s");
        imprime("  rows examined by FindFirst", linhas, s);
        const auto t2 = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; ++i)
            rs.FindFirst(QStringLiteral("Descricao LIKE '*stração 9999*'"));
        // The rate counts each of the 20 finds as a full pass over Linhas rows.
        imprime("FindFirst LIKE '*...*' (scans 100,000)", 20L * Linhas, segundos(t2));
    }

    {
        std::vector<Database> bases;
        std::vector<Recordset> tabelas;
        // Each of the four databases gets a Lancamentos table with Documento as field 0 and Valor
        // as field 1; the insert loop writes to them by those indexes.
        for (const char *nome : {"clientes.db", "estoque2.db", "pagrec.db", "financeiro.db"}) {
            bases.push_back(motor.CreateDatabase(pasta.filePath(QString::fromUtf8(nome))));
            TableDef t = bases.back().CreateTableDef(QStringLiteral("Lancamentos"));
            t.Fields().Append(t.CreateField(QStringLiteral("Documento"), dbText, 20));
            t.Fields().Append(t.CreateField(QStringLiteral("Valor"), dbCurrency));
            bases.back().TableDefs().Append(t);
            tabelas.push_back(bases.back().OpenRecordset(QStringLiteral("Lancamentos"), dbOpenTable));
        }
        // With four tables, a transaction writes 4 or 400 rows; 200 transactions give 800 or
        // 80,000 rows in all.
        for (int porTransacao : {1, 100}) {
            constexpr int Transacoes = 200;
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < Transacoes; ++i) {
                motor.BeginTrans();
                for (Recordset &rs : tabelas)
                    for (int k = 0; k < porTransacao; ++k) {
                        rs.AddNew();
                        // Documento is "i-k", for example "12-3", which stays within its 20
                        // characters.
                        rs.SetValue(0, QStringLiteral("%1-%2").arg(i).arg(k));
                        rs.SetValue(1, rt::Currency(i));
                        rs.Update();
                    }
                // Each of the 200 transactions ends with a flushed commit, so the figure shows
                // what a durable commit costs per transaction.
                motor.CommitTrans(dbForceOSFlush);
            }
            const double s = segundos(t0);
            std::printf("transactions over four databases, %3d rows each: %8.0f transactions/s, %10.0f rows/s\n",
                        porTransacao * 4, Transacoes / s, Transacoes * porTransacao * 4 / s);
        }
    }
    return 0;
}
