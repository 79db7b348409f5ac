#pragma once
// The order total with the program's money rounding: every line amount and tax amount is
// converted to currency (four decimals, halves to even) and rounded to cents (halves away from
// zero) on its own, so two lines of 0,005 make 0,02.

#include "faturon/orders/pedido.h"
#include "runtime/currency.h"

namespace faturon {

struct TotaisPedido {
    rt::Currency Produtos;        // discounted product line amounts
    rt::Currency IPI;
    rt::Currency Servicos;        // discounted service line amounts
    rt::Currency BaseServicos;    // service part of product lines plus service lines
    rt::Currency ISS;
    rt::Currency IRRF, CSLL, PIS, COFINS;   // on the service base, with the company's rates
    rt::Currency Total;           // what the order window shows and posting stores
    // False when an amount does not fit the currency type or the discount is above 100 %:
    // then there is no total to show or store, and `Erro` says why.
    bool Valido = true;
    QString Erro;

    // The total as the window shows it ("Standard": "1.234,50"); empty when not valid.
    QString Texto() const;
};

TotaisPedido CalculaTotais(const DocumentoPedido &pedido);

} // namespace faturon
