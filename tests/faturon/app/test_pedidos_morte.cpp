// A process posting orders through `faturon order post` is killed (SIGKILL) at random moments,
// 50 times, on database files and on the test server. After each kill the four files are intact,
// every order is whole in all four databases or absent from all, every order the command reported
// is there, and the stock moved by exactly the orders present.
#include "faturon/dao/dao.h"
#include "faturon/demo/demo.h"

#include "processo_teste.h"
#include "tests/support/armazem_teste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>

#include "tests/support/integridade_sqlite.h"

#include <set>

namespace {

using namespace faturon::dao;

constexpr int Linhas = 120;

long conta(Database &db, const QString &sql)
{
    Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot);
    const long n = rs.Eof() || rs.Value(0).isNull() ? 0 : rs.Value(0).toLong();
    rs.Close();
    return n;
}

class MortePedidos : public LinhaComando, public ::testing::WithParamInterface<faturon::teste::Armazem> {
protected:
    QByteArray pedido(int n)
    {
        QJsonArray itens;
        for (int i = 0; i < Linhas; ++i)
            itens.append(QJsonObject{{QStringLiteral("Produto"), QStringLiteral("%1").arg(1001 + i % 18, 6, 10, QLatin1Char('0'))},
                                     {QStringLiteral("Quantidade"), 1}});
        return QJsonDocument(QJsonObject{{QStringLiteral("Documento"), QStringLiteral("K%1").arg(n)},
                                         {QStringLiteral("CodCli"), 1}, {QStringLiteral("CodTransp"), 1},
                                         {QStringLiteral("Condicao"), 1}, {QStringLiteral("Itens"), itens},
                                         {QStringLiteral("Servicos"), QJsonArray{QJsonObject{
                                              {QStringLiteral("Quantidade"), 1}, {QStringLiteral("Descricao"), QStringLiteral("Frete")},
                                              {QStringLiteral("Unitario"), 10}}}}})
            .toJson();
    }

    // The orders present, after checking each is whole in all four databases.
    std::set<int> confere(const QString &suite, int tentativas)
    {
        const QStringList arquivos = faturon::ArquivosSuiteDemo(suite);
        std::set<int> presentes;
        {
            // Opening as the program does rolls back what a killed commit left half done.
            Engine motor(casa.filePath(QStringLiteral("conferencia.db")));
            Database estoque = motor.OpenDatabase(arquivos[1]);
            Database pagrec = motor.OpenDatabase(arquivos[2]);
            Database financeiro = motor.OpenDatabase(arquivos[3]);
            for (int n = 0; n < tentativas; ++n) {
                const QString doc = QStringLiteral("'K%1'").arg(n);
                const QString parcela = QStringLiteral("'K%1-000'").arg(n);
                const long cab = conta(estoque, QStringLiteral("SELECT Count(*) FROM Estoque WHERE Documento=") + doc);
                const long linhas = conta(estoque, QStringLiteral("SELECT Count(*) FROM ItensEstoque INNER JOIN Estoque ON "
                                                                  "Estoque.Codigo = ItensEstoque.Estoque WHERE Documento=") + doc);
                const long servicos = conta(estoque, QStringLiteral("SELECT Count(*) FROM ItensServicos INNER JOIN Estoque ON "
                                                                    "Estoque.Codigo = ItensServicos.Estoque WHERE Documento=") + doc);
                const long receber = conta(pagrec, QStringLiteral("SELECT Count(*) FROM Lancamentos WHERE Documento=") + parcela);
                const long baixas = conta(pagrec, QStringLiteral("SELECT Count(*) FROM Baixas WHERE Documento=") + parcela);
                const long razao = conta(financeiro, QStringLiteral("SELECT Count(*) FROM Lancamentos WHERE Documento=") + parcela);
                const std::vector<long> achado{cab, linhas, servicos, receber, baixas, razao};
                const std::vector<long> inteiro{1, Linhas, 1, 1, 1, 1};
                EXPECT_TRUE(achado == inteiro || achado == std::vector<long>(6, 0)) << "order K" << n;
                if (cab)
                    presentes.insert(n);
            }
            EXPECT_EQ(conta(estoque, QStringLiteral("SELECT Sum(QtdFisica) FROM Produtos")),
                      estoqueInicial - long(presentes.size()) * Linhas);
            motor.Close();
        }
        if (GetParam() == faturon::teste::Armazem::Arquivos) {
            for (const QString &a : arquivos)
                EXPECT_EQ(IntegridadeSqlite(a), QStringLiteral("ok")) << a.toStdString();
        }
        return presentes;
    }

    long estoqueInicial = 0;
};

TEST_P(MortePedidos, CadaPedidoInteiroOuAusente)
{
    // The suite's folder, or on the server its schemas with a program folder whose settings name them.
    QString suite, programa;
    ASSERT_NO_FATAL_FAILURE(preparaSuite(faturon::teste::NomesDeBancos(GetParam(), casa.path()), suite, programa));
    {
        Engine motor(casa.filePath(QStringLiteral("inicio.db")));
        Database estoque = motor.OpenDatabase(faturon::ArquivosSuiteDemo(suite)[1]);
        estoqueInicial = conta(estoque, QStringLiteral("SELECT Sum(QtdFisica) FROM Produtos"));
        motor.Close();
    }

    const QProcessEnvironment ambienteFilho = ambiente(programa);
    // The order is in a file: the child reads it at once, with no pipe left for this side to feed.
    const auto inicia = [&](QProcess &p, int n) {
        const QString arquivo = casa.filePath(QStringLiteral("pedido%1.json").arg(n));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pedido(n));
        f.close();
        p.setProcessEnvironment(ambienteFilho);
        p.start(QStringLiteral(FATURON_EXE), {QStringLiteral("order"), QStringLiteral("post"), arquivo});
        ASSERT_TRUE(p.waitForStarted());
    };

    // How long one posting takes when left alone.
    QElapsedTimer relogio;
    relogio.start();
    int n = 0;
    std::set<int> relatados;
    {
        QProcess p;
        inicia(p, n);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        relatados.insert(n++);
    }
    const int duracao = std::max<int>(50, int(relogio.elapsed()));

    QRandomGenerator aleatorio(20240611);
    for (int mortes = 0; mortes < 50; ++mortes, ++n) {
        QProcess p;
        inicia(p, n);
        QThread::msleep(unsigned(aleatorio.bounded(duracao + duracao / 5)));
        p.kill();
        ASSERT_TRUE(p.waitForFinished(60000));
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
            const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
            EXPECT_EQ(o[QStringLiteral("Documento")].toString(), QStringLiteral("K%1").arg(n));
            relatados.insert(n);
        }
        const std::set<int> presentes = confere(suite, n + 1);
        for (int r : relatados)
            EXPECT_TRUE(presentes.count(r)) << "reported order K" << r << " is missing";
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Armazens, MortePedidos, faturon::teste::TodosArmazens, faturon::teste::nomeArmazem);

} // namespace
