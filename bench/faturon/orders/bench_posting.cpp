// Posting into a demo suite on disk: one order of 100 lines, then 1,000 orders in a row, each
// its own transaction over the four databases with a flushed commit. Prints orders per second
// and where the time goes: checks and look-ups before the transaction, the writes, and the
// commits (the same 1,000 orders posted once more inside one outer transaction, so that no
// posting flushes; the difference is what the flushed commits cost).
#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/demo/demo.h"
#include "faturon/orders/catalogo_dao.h"
#include "faturon/orders/gravacaopedido.h"
#include "faturon/upgrade/atualizacao.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace faturon;
using Relogio = std::chrono::steady_clock;

namespace {

double ms(Relogio::time_point a, Relogio::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Tempos {
    double antes = 0, gravacao = 0, total = 0;
    int pedidos = 0;
};

class Banca {
public:
    explicit Banca(CatalogoProdutos &catalogo) : m_catalogo(catalogo)
    {
        m_gravacao.Confirma = [this](const QString &, bool) {
            m_confirmado = Relogio::now();
            return true;
        };
        m_gravacao.InicioGravacao = [this] { m_inicio = Relogio::now(); };
        m_gravacao.FimGravacao = [this] { m_fim = Relogio::now(); };
    }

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
    std::printf("%-44s %5d orders %9.1f ms  %7.1f orders/s  (per order: before the transaction %.2f ms, "
                "transaction %.2f ms)\n",
                titulo, t.pedidos, t.total, t.pedidos / (t.total / 1000), t.antes / t.pedidos, t.gravacao / t.pedidos);
}

} // namespace

int main()
{
    QTemporaryDir pasta;
    dao::Engine motor(pasta.filePath(QStringLiteral("workspace.db")));
    DefineMotorBases(&motor);
    ConfiguracaoDemo demo;
    QString erro;
    if (!CriaSuiteDemo(pasta.filePath(QStringLiteral("suite")), OpcoesDemo::doTamanho(TamanhoDemo::Normal), demo, erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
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
        return 1;
    }
    upgrade::RelatoMudo mudo;
    QDir().mkpath(pasta.filePath(QStringLiteral("programa")));
    upgrade::AtualizaEstoque(motor, dbEstoque, {Ajustes.Empresa, pasta.filePath(QStringLiteral("programa/")), 0}, mudo);

    {
        CatalogoProdutosDao catalogo(dbEstoque.OpenRecordset(QStringLiteral("Produtos"), dao::dbOpenTable),
                                     rt::Variant(Ajustes.Empresa));
        Banca banca(catalogo);
        Tempos cem;
        for (int n = 0; n < 20; ++n)
            banca.grava(banca.pedido(n, 100), cem);
        mostra("one order of 100 lines (20 runs)", cem);

        Tempos mil;
        for (int n = 0; n < 1000; ++n)
            banca.grava(banca.pedido(1000 + n, 3), mil);
        mostra("1,000 orders of 3 lines, one commit each", mil);

        Tempos semFlush;
        motor.BeginTrans();
        for (int n = 0; n < 1000; ++n)
            banca.grava(banca.pedido(1000 + n, 3), semFlush);   // the same documents: each replaces its own
        motor.Rollback();
        mostra("the same inside one outer transaction", semFlush);
        std::printf("flushed commits: %.1f%% of the posting time\n", 100 * (mil.total - semFlush.total) / mil.total);
    }
    FechaBases();
    DefineMotorBases(nullptr);
    return 0;
}
