// Four `faturon order post` processes post their orders at the same time against the same
// products, on database files and on the test server. Half of the document numbers are the
// same in every process. Afterwards each product's stock moved by exactly the orders reported
// posted, every order is whole or absent, no number is stored twice, and a number someone else
// saved first is refused with a message, never replaced.
#include "faturon/dao/dao.h"
#include "faturon/demo/demo.h"

#include "processo_teste.h"
#include "tests/support/armazem_teste.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <map>
#include <memory>
#include <set>

namespace {

using namespace faturon::dao;

// The number of processes started together. Each uses its own quantities through quantidade.
constexpr int Clientes = 4;
// 100, not 200: four times 200 postings took over two minutes on the shared build machine.
constexpr int PedidosPorCliente = 200;
// Each order has one line per product, with codes 001001 to 001003.
constexpr int Produtos = 3;

// Six digits, zero-padded: j = 0 gives "001001".
QString produto(int j) { return QStringLiteral("%1").arg(1001 + j, 6, 10, QLatin1Char('0')); }
// Each process takes its own quantities, so the stored lines tell which one posted an order.
int quantidade(int cliente, int j) { return cliente + 1 + j; }
// The units one process takes per order. For process 0 that is 1 + 2 + 3 = 6; for process 3 it is
// 4 + 5 + 6 = 15.
int somaQuantidades(int cliente)
{
    int s = 0;
    for (int j = 0; j < Produtos; ++j)
        s += quantidade(cliente, j);
    return s;
}
// Even orders share their number with the other processes.
QString documento(int cliente, int n)
{
    // n = 4 gives "C4" in every process, so all four race for it. n = 5 in process 2 gives "P2-5",
    // which only that process posts.
    return n % 2 == 0 ? QStringLiteral("C%1").arg(n) : QStringLiteral("P%1-%2").arg(cliente).arg(n);
}

// Documento → the values of one grouped query (missing documents are absent).
std::map<QString, std::vector<long>> porDocumento(Database &db, const QString &sql)
{
    // Every column after the first is appended under the key in column 0, with Null read as 0. For
    // example, a row ("C4", 3, 6) gives C4 → {3, 6}.
    std::map<QString, std::vector<long>> r;
    Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot);
    for (; !rs.Eof(); rs.MoveNext())
        for (int i = 1; i < int(rs.Fields().Count()); ++i)
            r[rs.Value(0).toString()].push_back(rs.Value(i).isNull() ? 0 : rs.Value(i).toLong());
    rs.Close();
    return r;
}

// Physical stock per product code, summed over that code's rows. The expected figures are derived
// from this starting value.
std::map<QString, long> estoque(Database &db)
{
    std::map<QString, long> r;
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Codigo, Sum(QtdFisica) FROM Produtos GROUP BY Codigo"), dbOpenSnapshot);
    for (; !rs.Eof(); rs.MoveNext())
        r[rs.Value(0).toString()] = rs.Value(1).toLong();
    rs.Close();
    return r;
}

class PedidosConcorrentes : public LinhaComando, public ::testing::WithParamInterface<faturon::teste::Armazem> {};

TEST_P(PedidosConcorrentes, EstoqueInteiroENumerosSemSobreposicao)
{
    QString suite, programa;
    // Fills suite and programa; programa is later turned into each process's environment by
    // ambiente.
    ASSERT_NO_FATAL_FAILURE(preparaSuite(faturon::teste::NomesDeBancos(GetParam(), casa.path()), suite, programa));
    const QStringList arquivos = faturon::ArquivosSuiteDemo(suite);
    std::map<QString, long> inicial;
    {
        // A separate engine session, closed before any process starts, so reading the initial
        // stock does not overlap the posting.
        Engine motor(casa.filePath(QStringLiteral("inicio.db")));
        Database db = motor.OpenDatabase(arquivos[1]);
        inicial = estoque(db);
        motor.Close();
    }


    // File name → (process, order number).
    std::map<QString, std::pair<int, int>> deQuem;
    // All four processes are fully set up before any starts, so writing the 800 order files does
    // not hold back later processes.
    std::array<std::unique_ptr<QProcess>, Clientes> processos;
    for (int k = 0; k < Clientes; ++k) {
        // One invocation posts every file listed after "post". It prints one JSON line per order
        // it posted.
        QStringList args{QStringLiteral("order"), QStringLiteral("post")};
        for (int n = 0; n < PedidosPorCliente; ++n) {
            QJsonArray itens;
            for (int j = 0; j < Produtos; ++j)
                itens.append(QJsonObject{{QStringLiteral("Produto"), produto(j)}, {QStringLiteral("Quantidade"), quantidade(k, j)}});
            const QString arquivo = casa.filePath(QStringLiteral("c%1-%2.json").arg(k).arg(n));
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(QJsonObject{{QStringLiteral("Documento"), documento(k, n)},
                                              {QStringLiteral("CodCli"), 1}, {QStringLiteral("CodTransp"), 1},
                                              {QStringLiteral("Condicao"), 1}, {QStringLiteral("Itens"), itens},
                                              {QStringLiteral("Servicos"), QJsonArray{QJsonObject{
                                                   {QStringLiteral("Quantidade"), 1}, {QStringLiteral("Descricao"), QStringLiteral("Frete")},
                                                   {QStringLiteral("Unitario"), 10}}}}})
                        .toJson(QJsonDocument::Compact));
            args << arquivo;
            // Maps each file back to its process and order number, so the checks later visit every
            // document.
            deQuem[arquivo] = {k, n};
        }
        processos[size_t(k)] = std::make_unique<QProcess>();
        processos[size_t(k)]->setProcessEnvironment(ambiente(programa));
        processos[size_t(k)]->setArguments(args);
        processos[size_t(k)]->setProgram(QStringLiteral(FATURON_EXE));
    }
    // Started in their own loop, right after one another, so the posts overlap as much as
    // possible.
    for (auto &p : processos)
        p->start();

    // Document → the processes that reported it posted; every order that was not names its file
    // on standard error.
    std::map<QString, std::set<int>> relatados;
    for (int k = 0; k < Clientes; ++k) {
        QProcess &p = *processos[size_t(k)];
        // -1 waits with no timeout.
        ASSERT_TRUE(p.waitForFinished(-1));
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        for (const QByteArray &linha : p.readAllStandardOutput().split('\n'))
            if (!linha.isEmpty())
                relatados[QJsonDocument::fromJson(linha).object()[QStringLiteral("Documento")].toString()].insert(k);
        const QString erros = QString::fromUtf8(p.readAllStandardError());
        for (int n = 0; n < PedidosPorCliente; ++n) {
            const QString arquivo = casa.filePath(QStringLiteral("c%1-%2.json").arg(k).arg(n));
            // An order that its own process did not report must name its file, followed by ": ",
            // on standard error.
            if (!relatados[documento(k, n)].count(k)) {
                EXPECT_TRUE(erros.contains(arquivo + QStringLiteral(": "))) << "order " << n << " of process " << k << " is silent";
            }
        }
    }

    // A new engine, opened after every process has ended, reads the stock, receivables and ledger
    // files (indexes 1 to 3).
    Engine motor(casa.filePath(QStringLiteral("conferencia.db")));
    Database db = motor.OpenDatabase(arquivos[1]);
    Database pagrec = motor.OpenDatabase(arquivos[2]);
    Database financeiro = motor.OpenDatabase(arquivos[3]);
    const auto cabecalhos = porDocumento(db, QStringLiteral("SELECT Documento, Count(*) FROM Estoque GROUP BY Documento"));
    // For each document: the number of lines and their total quantity, which identifies the
    // process that stored it.
    const auto linhas = porDocumento(db, QStringLiteral("SELECT Documento, Count(*), Sum(ItensEstoque.Quantidade) FROM ItensEstoque "
                                                        "INNER JOIN Estoque ON Estoque.Codigo = ItensEstoque.Estoque GROUP BY Documento"));
    const auto servicos = porDocumento(db, QStringLiteral("SELECT Documento, Count(*) FROM ItensServicos "
                                                          "INNER JOIN Estoque ON Estoque.Codigo = ItensServicos.Estoque GROUP BY Documento"));
    const auto receber = porDocumento(pagrec, QStringLiteral("SELECT Documento, Count(*) FROM Lancamentos GROUP BY Documento"));
    const auto baixas = porDocumento(pagrec, QStringLiteral("SELECT Documento, Count(*) FROM Baixas GROUP BY Documento"));
    const auto razao = porDocumento(financeiro, QStringLiteral("SELECT Documento, Count(*) FROM Lancamentos GROUP BY Documento"));
    // A document missing from a query gives an empty vector, so an absent order matches six empty
    // vectors.
    const auto valor = [](const auto &m, const QString &doc) { return m.count(doc) ? m.at(doc) : std::vector<long>(); };

    std::map<QString, long> esperado = inicial;
    std::set<QString> vistos;
    for (const auto &[arquivo, kn] : deQuem) {
        const QString doc = documento(kn.first, kn.second);
        // Shared numbers appear in four files but are checked only once.
        if (!vistos.insert(doc).second)
            continue;
        const std::set<int> &quem = relatados[doc];
        ASSERT_LE(quem.size(), 1u) << doc.toStdString() << " reported posted by several processes";
        // Receivable and ledger rows carry the document number with the instalment suffix -000.
        const QString parcela = doc + QStringLiteral("-000");
        const std::vector<std::vector<long>> achado{valor(cabecalhos, doc), valor(linhas, doc), valor(servicos, doc),
                                                    valor(receber, parcela), valor(baixas, parcela), valor(razao, parcela)};
        if (quem.empty()) {
            // An unreported order must leave nothing in any of the six queries.
            EXPECT_EQ(achado, std::vector<std::vector<long>>(6)) << doc.toStdString() << " stored but not reported";
            continue;
        }
        const int k = *quem.begin();
        // A reported order must be whole: one header, Produtos lines summing to that process's
        // quantities (3 and 6 for process 0), one service, one receivable, one settlement and one
        // ledger entry.
        const std::vector<std::vector<long>> inteiro{{1}, {Produtos, somaQuantidades(k)}, {1}, {1}, {1}, {1}};
        EXPECT_EQ(achado, inteiro) << doc.toStdString() << " posted by process " << k;
        // Only orders reported as posted lower the expected stock.
        for (int j = 0; j < Produtos; ++j)
            esperado[produto(j)] -= quantidade(k, j);
    }
    // Final stock must equal the initial stock minus exactly the reported orders.
    EXPECT_EQ(estoque(db), esperado);
    motor.Close();
}

INSTANTIATE_TEST_SUITE_P(Armazens, PedidosConcorrentes, faturon::teste::TodosArmazens, faturon::teste::nomeArmazem);

} // namespace
