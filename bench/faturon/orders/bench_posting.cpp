// Posting into a demo suite, on database files and, when a server is given, on PostgreSQL in
// the same run: one order of 100 lines, then orders of 3 lines in a row, each its own
// transaction over the four databases with a durable commit; the same orders once more inside
// one outer transaction (the difference is what the commits cost); and the latency of a Seek
// on the products' primary key. Prints each store's figures and the two side by side.
//
// Usage: bench_posting [postgresql://HOST/DATABASE]   (default: $FATURON_TEST_PG when set; the
// suite goes into schemas of a fresh random prefix)
#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/demo/demo.h"
#include "faturon/orders/catalogo_dao.h"
#include "faturon/orders/gravacaopedido.h"
#include "faturon/upgrade/atualizacao.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

using namespace faturon;
using Relogio = std::chrono::steady_clock;

namespace {

double ms(Relogio::time_point a, Relogio::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Accumulated milliseconds over `pedidos` orders: antes runs from the Grava call to
// InicioGravacao, gravacao from InicioGravacao to FimGravacao, and total covers the whole Grava
// call.
struct Tempos {
    double antes = 0, gravacao = 0, total = 0;
    int pedidos = 0;
};

class Banca {
public:
    // The callbacks stamp m_inicio and m_fim during Grava; grava() reads those stamps to split
    // each posting into its phases.
    explicit Banca(CatalogoProdutos &catalogo) : m_catalogo(catalogo)
    {
        // Confirma always answers true, so a posting never waits on a question.
        m_gravacao.Confirma = [this](const QString &, bool) {
            m_confirmado = Relogio::now();
            return true;
        };
        m_gravacao.InicioGravacao = [this] { m_inicio = Relogio::now(); };
        m_gravacao.FimGravacao = [this] { m_fim = Relogio::now(); };
    }

    // Builds order n with `linhas` product lines and one freight service line. Product codes are
    // 1001 + (n*7 + i) % 200, zero-padded to six digits; for example, n = 3 and i = 5 give
    // "001027", and every code lies between 001001 and 001200.
    DocumentoPedido pedido(int n, int linhas)
    {
        DocumentoPedido p;
        p.Catalogo = &m_catalogo;
        p.TabelaPreco = 1;
        p.Empresa = {5, 18, 0, 1.5, 1, 0.65, 3};
        p.Limpa();
        p.Documento = QStringLiteral("B%1").arg(n);
        p.Cliente = rt::Variant(1 + n % 50);
        p.Transportadora = rt::Variant(1);
        p.Vendedor = rt::Variant(1);
        p.Condicao = rt::Variant(1);
        for (int i = 0; i < linhas; ++i) {
            p.AlteraItem(i, ItemCodigo, rt::Variant(QStringLiteral("%1").arg(1001 + (n * 7 + i) % 200, 6, 10, QLatin1Char('0'))));
            p.AlteraItem(i, ItemQtde, rt::Variant(double(1 + i % 4)));
        }
        p.AlteraServico(0, ServicoQtde, rt::Variant(1.0));
        p.AlteraServico(0, ServicoDescricao, rt::Variant("Frete"));
        p.AlteraServico(0, ServicoValorUnitario, rt::Variant("25,00"));
        return p;
    }

    // Any posting that does not end as Gravado stops the process with its message, so the printed
    // figures include successful postings only.
    void grava(const DocumentoPedido &p, Tempos &t)
    {
        const auto a = Relogio::now();
        const ResultadoGravacao r = m_gravacao.Grava(p);
        const auto b = Relogio::now();
        if (r.estado != ResultadoGravacao::Gravado) {
            std::fprintf(stderr, "posting failed: %s\n", qPrintable(r.Mensagem));
            std::exit(1);
        }
        t.antes += ms(a, m_inicio);
        t.gravacao += ms(m_inicio, m_fim);
        t.total += ms(a, b);
        ++t.pedidos;
    }

private:
    CatalogoProdutos &m_catalogo;
    GravacaoPedido m_gravacao;
    Relogio::time_point m_confirmado, m_inicio, m_fim;
};

void mostra(const char *titulo, const Tempos &t)
{
    // The per-order figures are averages over t.pedidos, and the rate is orders / (total ms /
    // 1000).
    std::printf("  %-44s %5d orders %9.1f ms  %7.1f orders/s  (per order: before the transaction %.2f ms, "
                "transaction %.2f ms)\n",
                titulo, t.pedidos, t.total, t.pedidos / (t.total / 1000), t.antes / t.pedidos, t.gravacao / t.pedidos);
}

constexpr int PedidosEmSequencia = 300;
constexpr int Buscas = 2000;

struct Figuras {
    double pedidosPorSegundo = 0, msPorPedidoGrande = 0, microsPorSeek = 0;
};

// Percentile `p` (0..1) of the sorted samples.
double percentil(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1))];
}

// The demo suite at `suite` (a folder, or a server URI with a schema prefix), posted into.
std::optional<Figuras> mede(const QString &suite, const QString &workspace)
{
    // The engine is installed as the program's for the AbreClientes family of calls, and it is
    // uninstalled before it is closed at the end of mede.
    dao::Engine motor(workspace);
    DefineMotorBases(&motor);
    ConfiguracaoDemo demo;
    QString erro;
    if (!CriaSuiteDemo(suite, OpcoesDemo::doTamanho(TamanhoDemo::Normal), demo, erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return std::nullopt;
    }
    // The settings take the paths and codes of the demo just written, so the four Abre calls open
    // that suite.
    Ajustes.BaseClientes = demo.baseClientes;
    Ajustes.BaseEstoque = demo.baseEstoque;
    Ajustes.BasePagRec = demo.basePagRec;
    Ajustes.BaseFinanceiro = demo.baseFinanceiro;
    Ajustes.Empresa = demo.empresa;
    Ajustes.HistoricoPagRec = demo.historicoPagRec;
    Ajustes.HistoricoFinanceiro = demo.historicoFinanceiro;
    Ajustes.CentroCustoPagRec = demo.centroCustoPagRec;
    Ajustes.ContaFinanceiro = demo.contaFinanceiro;
    Ajustes.CentroCustoFinanceiro = demo.centroCustoFinanceiro;
    if (!AbreClientes() || !AbreEstoque() || !AbrePagRec() || !AbreFinanceiro()) {
        std::fprintf(stderr, "cannot open the demo suite\n");
        return std::nullopt;
    }
    upgrade::RelatoMudo mudo;
    QTemporaryDir programa;
    // The stock database is brought up to date, with a temporary program folder and a silent
    // report, before anything is posted.
    upgrade::AtualizaEstoque(motor, dbEstoque, {Ajustes.Empresa, programa.path() + u'/', 0}, mudo);

    Figuras f;
    {
        CatalogoProdutosDao catalogo(dbEstoque.OpenRecordset(QStringLiteral("Produtos"), dao::dbOpenTable),
                                     rt::Variant(Ajustes.Empresa));
        Banca banca(catalogo);
        Tempos cem;
        for (int n = 0; n < 20; ++n)
            banca.grava(banca.pedido(n, 100), cem);
        mostra("one order of 100 lines (20 runs)", cem);
        f.msPorPedidoGrande = cem.total / cem.pedidos;

        Tempos seguidos;
        // Documents B1000 to B1299 are distinct from the B0 to B19 of the 100-line runs.
        for (int n = 0; n < PedidosEmSequencia; ++n)
            banca.grava(banca.pedido(1000 + n, 3), seguidos);
        mostra("orders of 3 lines, one commit each", seguidos);
        f.pedidosPorSegundo = seguidos.pedidos / (seguidos.total / 1000);

        Tempos semCommit;
        // All 300 Grava calls run inside one outer transaction that is then rolled back, so the
        // suite ends as it was after the previous section. The time saved against `seguidos` is
        // reported as the commits' share of the posting time.
        motor.BeginTrans();
        for (int n = 0; n < PedidosEmSequencia; ++n)
            banca.grava(banca.pedido(1000 + n, 3), semCommit);   // the same documents: each replaces its own
        motor.Rollback();
        mostra("the same inside one outer transaction", semCommit);
        std::printf("  commits: %.1f%% of the posting time\n", 100 * (seguidos.total - semCommit.total) / seguidos.total);
    }
    {
        dao::Recordset rs = dbEstoque.OpenRecordset(QStringLiteral("Produtos"), dao::dbOpenTable, dao::dbReadOnly);
        rs.SetIndex(QStringLiteral("PrimaryKey"));
        QRandomGenerator sorteio(42);
        std::vector<double> us;
        us.reserve(Buscas);
        int achados = 0;
        for (int i = 0; i < Buscas; ++i) {
            // Codes are drawn from the same 001001 to 001200 range that the orders used.
            const QString codigo = QStringLiteral("%1").arg(1001 + int(sorteio.bounded(200)), 6, 10, QLatin1Char('0'));
            const auto a = Relogio::now();
            rs.Seek(QStringLiteral("="), Ajustes.Empresa, codigo);
            // The value in milliseconds times 1000 gives the latency in microseconds.
            us.push_back(ms(a, Relogio::now()) * 1000);
            achados += rs.NoMatch() ? 0 : 1;
        }
        rs.Close();
        f.microsPorSeek = percentil(us, 0.5);
        std::printf("  Seek \"=\" on the products' primary key   %5d seeks (%d found)  median %.1f us, 95th percentile %.1f us\n",
                    Buscas, achados, f.microsPorSeek, percentil(us, 0.95));
    }
    // The bases are closed before the engine is uninstalled and closed.
    FechaBases();
    DefineMotorBases(nullptr);
    motor.Close();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    // A URI given on the command line takes precedence over FATURON_TEST_PG.
    const QString servidor = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("FATURON_TEST_PG");
    QTemporaryDir pasta;
    std::printf("database files:\n");
    const auto arquivos = mede(pasta.filePath(QStringLiteral("suite")), pasta.filePath(QStringLiteral("workspace.db")));
    if (!arquivos)
        return 1;
    if (servidor.isEmpty()) {
        std::printf("(no server given: pass a postgresql:// URI or set FATURON_TEST_PG to compare)\n");
        return 0;
    }
    // A random prefix from bench0 to bench999999 gives each run its own schemas on the server.
    const QString prefixo = QStringLiteral("bench%1").arg(QRandomGenerator::global()->bounded(1000000));
    std::printf("PostgreSQL server (schemas %s_*):\n", qPrintable(prefixo));
    const auto pg = mede(servidor + (servidor.contains(u'?') ? u'&' : u'?') + QStringLiteral("schema=") + prefixo,
                         pasta.filePath(QStringLiteral("workspace-pg.db")));
    if (!pg)
        return 1;
    std::printf("\n%-36s %12s %12s %8s\n", "", "files", "server", "ratio");
    // Each ratio is oriented so that a value above 1 means the files were faster: orders per
    // second as files over server, and times as server over files.
    std::printf("%-36s %12.1f %12.1f %7.2fx\n", "orders of 3 lines per second", arquivos->pedidosPorSegundo,
                pg->pedidosPorSegundo, arquivos->pedidosPorSegundo / pg->pedidosPorSegundo);
    std::printf("%-36s %12.1f %12.1f %7.2fx\n", "ms per order of 100 lines", arquivos->msPorPedidoGrande,
                pg->msPorPedidoGrande, pg->msPorPedidoGrande / arquivos->msPorPedidoGrande);
    std::printf("%-36s %12.1f %12.1f %7.2fx\n", "Seek median, microseconds", arquivos->microsPorSeek, pg->microsPorSeek,
                pg->microsPorSeek / arquivos->microsPorSeek);
    return 0;
}
