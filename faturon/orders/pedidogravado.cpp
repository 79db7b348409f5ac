/*
 * Puts a stored order back into a DocumentoPedido so that CalculaTotais gives the totals the
 * window showed. CodigoPedidoGravado turns a typed document number into Estoque.Codigo.
 * CabecalhoGravado and the two line builders read their values only through a ColunaGravada
 * callback, so the same code serves a live recordset here and an in-memory table elsewhere.
 * TotaisGravados runs them in order: header first, then product lines, then service lines, then
 * the totals.
 */
#include "faturon/orders/pedidogravado.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/orders/gravacaopedido.h"
#include "runtime/format.h"

namespace faturon {

namespace {

// The line total as the window computes it: quantity times price, not rounded.
rt::Variant totalDaLinha(const rt::Variant &quantidade, const rt::Variant &unitario)
{
    // Either value not holding a number gives Null, not 0; for example 3 and "2,50" give 7.5,
    // while 3 and Null give Null.
    double q = 0, u = 0;
    return TemNumero(quantidade, &q) && TemNumero(unitario, &u) ? rt::Variant(q * u) : rt::Variant::null();
}

} // namespace

std::optional<std::int32_t> CodigoPedidoGravado(const QString &documento, TipoPedido tipo)
{
    // The number as typed is tried first, then padded to ten digits: "77" tries "77" and then
    // "0000000077". A ten-digit input gives the same form twice, so the same query simply runs
    // again.
    const QStringList formas = {documento, rt::Format(rt::Variant(documento), QStringLiteral("0000000000"))};
    for (const QString &forma : formas) {
        const rt::Variant codigo =
            ConsultaValor(dbEstoque, QStringLiteral("SELECT Codigo FROM Estoque WHERE Empresa=%1 AND Tipo='%2' AND Documento=%3")
                                         .arg(Ajustes.Empresa)
                                         .arg(CodigoTipoPedido(tipo))
                                         .arg(LiteralTexto(forma)));
        // Both Null and Empty count as not found, so the padded form is still tried.
        if (!codigo.isNull() && !codigo.isEmpty())
            return std::int32_t(codigo.toLong());
    }
    return std::nullopt;
}

void CabecalhoGravado(DocumentoPedido &pedido, const ColunaGravada &estoque)
{
    pedido.Desconto = estoque("Desconto");
    const auto taxa = [&](const char *c) {
        double n = 0;
        // A rate column that is Null or holds no number counts as 0, the way the window reads an
        // empty NFDados rate.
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
    // The total is recomputed from quantity and price rather than read from a stored column, so it
    // matches what the window showed.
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

TotaisPedido TotaisGravados(std::int32_t codigo, const ColunaGravada &estoque, bool impostosServicos)
{
    DocumentoPedido pedido;
    CabecalhoGravado(pedido, estoque);
    pedido.ImpostosServicosNoTotal = impostosServicos;
    const auto le = [&](const char *tabela, void (*adiciona)(DocumentoPedido &, const ColunaGravada &)) {
        dao::Recordset rs = dbEstoque.OpenRecordset(
            QStringLiteral("SELECT * FROM %1 WHERE Estoque=%2 ORDER BY Item").arg(QLatin1String(tabela)).arg(codigo),
            dao::dbOpenSnapshot, dao::dbReadOnly);
        // Each row is handed to the adder through a callback built on the live recordset, so it
        // must be read before MoveNext.
        for (; !rs.Eof(); rs.MoveNext())
            adiciona(pedido, [&](const char *c) {
                const QString nome = QString::fromLatin1(c);
                // A column that the table lacks reads as Null instead of raising, so older table
                // layouts still load.
                return rs.FieldIndex(nome) < 0 ? rt::Variant::null() : rs.Value(nome);
            });
    };
    // Product lines are read before service lines; within each, the order follows the Item column.
    le("ItensEstoque", ItemGravado);
    le("ItensServicos", ServicoGravado);
    return CalculaTotais(pedido);
}

} // namespace faturon
