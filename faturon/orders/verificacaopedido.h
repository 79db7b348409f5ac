#pragma once
// The checks an order passes before anything is asked or written, in the order the user meets
// them: lines at all, the header boxes, the customer still on file, then each product line and
// each service line, check by check. The first failure stops the posting.

#include "faturon/orders/pedido.h"

#include <functional>
#include <optional>

namespace faturon {

// Header boxes, by the index the order window gives them.
enum CaixaPedido : int {
    CaixaCondicao = 0, CaixaTransportadora = 1, CaixaCliente = 2, CaixaVendedor = 3, CaixaDocumento = 4,
    CaixaDesconto, CaixaISS, CaixaICMS, CaixaIPI, CaixaCFOP, CaixaObservacoes, CaixaCentroCusto,
    CaixasPedido
};

struct ProblemaPedido {
    enum Onde { Pedido, Caixa, GradeItens, GradeServicos };
    bool informacao = false;   // an information box; otherwise an error box
    QString Mensagem;
    Onde onde = Pedido;        // what gets the focus
    int caixa = -1;            // the box, when onde is Caixa
    int linha = -1;            // the grid row, for the grids

    bool operator==(const ProblemaPedido &) const = default;
};

// `clienteExiste` answers whether the chosen customer is still on file; it is asked only once
// every header box has passed.
std::optional<ProblemaPedido> VerificaPedido(const DocumentoPedido &pedido, const std::function<bool()> &clienteExiste);

} // namespace faturon
