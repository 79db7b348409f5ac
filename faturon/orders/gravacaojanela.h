#pragma once
// The order window's side of posting: the posting details dialog, the question, the message
// window while the transaction runs (the window takes no input meanwhile), the boxes of a
// refused or failed posting, and afterwards the print offer chosen by the TipoImpressao
// setting. The invoice window and the order document report are reached through
// ImpressaoPosGravacao; without one, no offer is made.

#include "faturon/orders/gravacaopedido.h"

class QWidget;

namespace faturon {

class ImpressaoPosGravacao {
public:
    virtual ~ImpressaoPosGravacao() = default;
    // The invoice window for the posted order, modeless, owned by the order window.
    virtual void NotaFiscal(std::int32_t codigo) = 0;
    // The order document report of the posted order.
    virtual void Pedido(std::int32_t codigo, bool orcamento, bool impostosServicos) = 0;
};

enum class OfertaImpressao { Nenhuma, NotaFiscal, Pedido };

// Setting 0 offers the invoice for orders and invoices, 2 nothing for them, 1 the order
// document; a quotation always offers the order document.
OfertaImpressao OfertaAposGravar(int tipoImpressao, TipoPedido tipo);

// Posts `pedido` from `janela` through `gravacao` (kept by the window, so a second F5 inside
// the first posting does nothing). A failure of the print offer is shown on its own: the order
// is saved, and the user is never told otherwise.
ResultadoGravacao GravaPedidoNaJanela(QWidget *janela, GravacaoPedido &gravacao, const DocumentoPedido &pedido,
                                      ImpressaoPosGravacao *impressao);

} // namespace faturon
