// Time of one CalculaTotais over a large order, the figure the order window pays on every
// change of a grid row. Prints the median and the best of many runs.
#include "faturon/orders/totais.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace faturon;

int main()
{
    DocumentoPedido p;
    p.Empresa = {5, 18, 0, 1.5, 1, 0.65, 3};
    p.Desconto = rt::Variant("7,5");
    p.ISS = rt::Variant("5");
    // Values are passed as text with a decimal comma; for example, i = 123 gives quantity "5" (1 +
    // 123 % 17) and unit price "126,23".
    for (int i = 0; i < 1000; ++i) {
        p.AlteraItem(i, ItemQtde, rt::Variant(QString::number(1 + i % 17)));
        p.AlteraItem(i, ItemValorUnitario, rt::Variant(QStringLiteral("%1,%2").arg(3 + i % 500).arg(i % 100)));
        p.AlteraItem(i, ItemServico, rt::Variant(QStringLiteral("1,%1").arg(i % 100)));
        p.AlteraItem(i, ItemIPI, rt::Variant(QString::number(i % 15)));
        p.AlteraItem(i, ItemISS, rt::Variant(QString::number(i % 6)));
    }
    for (int i = 0; i < 100; ++i) {
        p.AlteraServico(i, ServicoQtde, rt::Variant(QString::number(1 + i % 3)));
        p.AlteraServico(i, ServicoValorUnitario, rt::Variant(QStringLiteral("%1,50").arg(50 + i)));
    }

    // With 2000 sorted samples, the median is us[1000] and the p95 is us[1900], because 2000 * 95
    // / 100 = 1900.
    constexpr int runs = 2000;
    std::vector<double> us;
    us.reserve(runs);
    rt::Currency total;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        const TotaisPedido t = CalculaTotais(p);
        const auto t1 = std::chrono::steady_clock::now();
        // The total is kept and printed, so the result of each CalculaTotais call is used.
        total = t.Total;
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    std::printf("CalculaTotais, %d product lines + %d service lines: median %.1f us, best %.1f us, "
                "p95 %.1f us (total %s)\n",
                p.Itens.Rows(), p.Servicos.Rows(), us[us.size() / 2], us.front(), us[us.size() * 95 / 100],
                qPrintable(total.toString()));
    return 0;
}
