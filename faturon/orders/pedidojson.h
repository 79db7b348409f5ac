#pragma once
// Orders as JSON, for scripts and shops that take orders elsewhere: an order read from an
// object that uses the stored column names, filled by the same line rules and header defaults
// as the order window; the answer of a posting; a stored order with its totals, receivables
// and ledger entries. Money is exact: a JSON number counts by its shortest decimal form, a
// text by its Brazilian form ("1.234,56"); more than four decimals or fifteen significant
// digits are refused, never rounded. Works on the program's database handles and settings.

#include "faturon/orders/gravacaopedido.h"
#include "faturon/orders/pedido.h"

#include <QByteArray>
#include <QJsonValue>

#include <optional>

namespace faturon {

// A number of the input as exact decimal text ("-1234.5"); none, with `erro` set, when it is
// not a number, has more than four decimals or more than fifteen significant digits.
std::optional<QString> DecimalExato(const QJsonValue &valor, QString &erro);

struct PedidoLido {
    DocumentoPedido pedido;
    std::optional<std::vector<Parcela>> parcelas;   // instalments typed in place of the condition's
};

// Reads one order. False with `erro` (English, naming the key or line) for input that is not
// an order: not JSON, an unknown key, a value of the wrong kind, an unknown product, a value a
// line rule refuses. What the checks of posting refuse is left to them.
bool LePedidoJson(const QByteArray &texto, CatalogoProdutos &catalogo, PedidoLido &lido, QString &erro);

// The answer of a posting: Codigo, Documento, Tipo, Emissao, Total, Parcelas.
QByteArray ResultadoJson(const ResultadoGravacao &resultado, const DocumentoPedido &pedido);

// A stored order of this company as JSON; false with `erro` when there is none.
bool PedidoGravadoJson(const QString &documento, TipoPedido tipo, QByteArray &json, QString &erro);

// Money as the window shows it: "1.234,56".
QString TextoMoeda(rt::Currency valor);

} // namespace faturon
