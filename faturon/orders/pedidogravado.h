#pragma once
// A stored order put back as the order window holds it: the header's discount and the rates it
// was posted with, and each product and service line with its quantity, price and rates. Its
// total by CalculaTotais is then the one the window showed and posting stored, whoever shows
// the stored order (the JSON of `order show`, the order document).

#include "faturon/orders/pedido.h"
#include "faturon/orders/totais.h"

#include <functional>
#include <optional>

namespace faturon {

// The automatic number (Estoque.Codigo) of the stored document of that kind of the configured
// company, its number as typed or in the ten-digit form numbers are stored in ("77" finds
// "0000000077"); none when it is not stored or cannot be read.
std::optional<std::int32_t> CodigoPedidoGravado(const QString &documento, TipoPedido tipo);

// A column of the current stored row by name (Null when the row has none).
using ColunaGravada = std::function<rt::Variant(const char *coluna)>;

// From the Estoque row: Desconto and the rates AliquotaISS ... AliquotaCOFINS.
void CabecalhoGravado(DocumentoPedido &pedido, const ColunaGravada &estoque);
// Appends an ItensEstoque row as a product line.
void ItemGravado(DocumentoPedido &pedido, const ColunaGravada &linha);
// Appends an ItensServicos row as a service line.
void ServicoGravado(DocumentoPedido &pedido, const ColunaGravada &linha);

// The totals of stored order `codigo` (Estoque.Codigo): the header read through `estoque` (its
// Estoque row), the lines from the stock database, each line once. Raises rt::Error when the
// lines cannot be read.
TotaisPedido TotaisGravados(std::int32_t codigo, const ColunaGravada &estoque, bool impostosServicos);

} // namespace faturon
