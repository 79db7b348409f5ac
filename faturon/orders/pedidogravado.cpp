#include "faturon/orders/pedidogravado.h"

namespace faturon {

namespace {

// The line total as the window computes it: quantity times price, not rounded.
rt::Variant totalDaLinha(const rt::Variant &quantidade, const rt::Variant &unitario)
{
    double q = 0, u = 0;
    return TemNumero(quantidade, &q) && TemNumero(unitario, &u) ? rt::Variant(q * u) : rt::Variant::null();
}

} // namespace

void CabecalhoGravado(DocumentoPedido &pedido, const ColunaGravada &estoque)
{
    pedido.Desconto = estoque("Desconto");
    const auto taxa = [&](const char *c) {
        double n = 0;
        return TemNumero(estoque(c), &n) ? n : 0;
    };
    pedido.Empresa = {taxa("AliquotaISS"), taxa("AliquotaICMS"), taxa("AliquotaIPI"), taxa("AliquotaIRRF"),
                      taxa("AliquotaCSLL"), taxa("AliquotaPIS"), taxa("AliquotaCOFINS")};
}

void ItemGravado(DocumentoPedido &pedido, const ColunaGravada &linha)
{
    LinhaGrid g = pedido.Itens.NovaLinha();
    g[ItemQtde] = linha("Quantidade");
    g[ItemCodigo] = linha("Produto");
    g[ItemValorUnitario] = linha("Unitario");
    g[ItemServico] = linha("UnitServ");
    g[ItemICMS] = linha("AliquotaICMS");
    g[ItemIPI] = linha("AliquotaIPI");
    g[ItemISS] = linha("AliquotaISS");
    g[ItemTotal] = totalDaLinha(g[ItemQtde], g[ItemValorUnitario]);
    pedido.Itens.Insere(std::move(g));
}

void ServicoGravado(DocumentoPedido &pedido, const ColunaGravada &linha)
{
    LinhaGrid g = pedido.Servicos.NovaLinha();
    g[ServicoQtde] = linha("Quantidade");
    g[ServicoDescricao] = linha("Descricao");
    g[ServicoValorUnitario] = linha("Unitario");
    g[ServicoISS] = linha("AliquotaISS");
    g[ServicoTotal] = totalDaLinha(g[ServicoQtde], g[ServicoValorUnitario]);
    pedido.Servicos.Insere(std::move(g));
}

} // namespace faturon
