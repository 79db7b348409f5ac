/*
 * Computes an order's totals. Each product and service line is scaled by the discount factor and
 * rounded to cents on its own, and each line's taxes are taken on that rounded amount. The service
 * base then carries the company-wide withheld taxes. A currency overflow anywhere in the sums is
 * caught and turned into an invalid result with an error text, so callers only need to check
 * Valido.
 */
#include "faturon/orders/totais.h"

#include "faturon/comum/comum.h"
#include "runtime/format.h"
#include "runtime/rterror.h"

namespace faturon {

namespace {

// R(CCur(x)): to currency at four decimals, then to cents.
inline rt::Currency R(double x)
{
    return ArredondaMoeda(rt::Currency::fromDouble(x));
}

// A percentage of an already rounded amount, itself rounded again: 12,34 at 5 % gives 0,617, which
// becomes 0,62.
inline rt::Currency percentual(rt::Currency base, double taxa)
{
    return R(base.toDouble() * taxa / 100);
}

} // namespace

QString TotaisPedido::Texto() const
{
    return Valido ? rt::Format(rt::Variant(Total), QStringLiteral("Standard")) : QString();
}

TotaisPedido CalculaTotais(const DocumentoPedido &pedido)
{
    TotaisPedido t;
    double desconto = 0;
    const bool comDesconto = TemNumero(pedido.Desconto, &desconto);
    if (comDesconto && desconto > 100) {
        t.Valido = false;
        t.Erro = QStringLiteral("O desconto não pode passar de 100%.");
        return t;
    }
    // The factor applied to every line amount: a 10 % discount makes it 0,9, and a box with no
    // number leaves the lines undiscounted.
    const double f = comDesconto ? 1 - desconto / 100 : 1;
    try {
        rt::Currency total;
        for (const LinhaGrid &l : pedido.Itens) {
            double linha = 0, qtde = 0, servico = 0, taxa = 0;
            // A line without a numeric total is skipped entirely, so it adds no IPI or ISS even
            // when rates are filled in.
            if (!TemNumero(l[ItemTotal], &linha))
                continue;
            const rt::Currency w = R(f * linha);
            rt::Currency s;
            // The service part needs both a service price and a quantity; without either it stays
            // zero, and so does this line's ISS.
            if (TemNumero(l[ItemServico], &servico) && TemNumero(l[ItemQtde], &qtde))
                s = R(f * qtde * servico);
            t.BaseServicos += s;
            t.Produtos += w;
            total += w;
            if (TemNumero(l[ItemIPI], &taxa)) {
                const rt::Currency ipi = percentual(w, taxa);
                t.IPI += ipi;
                total += ipi;
            }
            if (TemNumero(l[ItemISS], &taxa))
                t.ISS += percentual(s, taxa);
        }
        for (const LinhaGrid &l : pedido.Servicos) {
            double linha = 0, taxa = 0;
            if (!TemNumero(l[ServicoTotal], &linha))
                continue;
            const rt::Currency d = R(f * linha);
            t.BaseServicos += d;
            t.Servicos += d;
            total += d;
            if (TemNumero(l[ServicoISS], &taxa))
                t.ISS += percentual(d, taxa);
        }
        const AliquotasEmpresa &e = pedido.Empresa;
        t.IRRF = percentual(t.BaseServicos, e.IRRF);
        t.CSLL = percentual(t.BaseServicos, e.CSLL);
        t.PIS = percentual(t.BaseServicos, e.PIS);
        t.COFINS = percentual(t.BaseServicos, e.COFINS);
        // The withheld federal taxes are added to what the customer pays, not subtracted.
        if (pedido.ImpostosServicosNoTotal)
            total = ArredondaMoeda(total + t.ISS + t.IRRF + t.CSLL + t.PIS + t.COFINS);
        t.Total = total;
    } catch (const rt::Error &) {
        // Partial sums are thrown away, so no half-built amounts reach the window or the posting.
        t = TotaisPedido();
        t.Valido = false;
        t.Erro = QStringLiteral("O total do pedido excede o maior valor possível.");
    }
    return t;
}

} // namespace faturon
