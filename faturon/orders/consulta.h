#pragma once
// The order query's logic, apart from its window: the period choices, the list's query and the
// look of its columns, and the "Total" of a listed order.
//
// The list reads the stock database through a plain query (no grouping), so the data layer
// keeps only the rows' identities and reads the rows the view shows; the total of each shown
// order is computed from its stored lines by the order window's own computation (CalculaTotais),
// so the query shows the total the window showed and posting stored.

#include "faturon/controls/lista.h"
#include "faturon/dao/dao_recordset.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace faturon {

// The period box's item data of "Todos"; the months carry their offset from the current one.
constexpr int PeriodoTodos = -13;

struct PeriodoConsulta {
    QString Texto;       // "Todos", or the month as "maio de 2024"
    int Deslocamento;    // PeriodoTodos, or -6..6 months from the current one
};

// "Todos", then the thirteen months from six before to six after the month of `hoje`; the
// current month is the eighth entry (index 7).
std::vector<PeriodoConsulta> PeriodosConsulta(const QDate &hoje);
constexpr int PeriodoInicial = 7;

// The list's query: orders ("S"), quotations ("O") and invoices ("F") of `empresa`, with their
// seller's name (empty when the seller is no longer on file) and the kind's caption
// (DescricaoTipo), newest first; unless `deslocamento` is PeriodoTodos, only those issued in
// the month that lies that many months from the month of `hoje`.
QString SqlConsultaPedidos(std::int32_t empresa, int deslocamento, const QDate &hoje);

// The query opened as the list reads it (a read-only dynaset on the stock database).
dao::Recordset AbreConsultaPedidos(std::int32_t empresa, int deslocamento, const QDate &hoje);

// The "Total" of the current row of that query: the order's total as the order window computes
// it, with the service taxes in it when `impostosServicos`; Null when it cannot be computed.
rt::Variant TotalDaConsulta(const dao::Recordset &linha, bool impostosServicos);

// Width (characters), alignment and format of a list column of field type `tipo` and size
// `tamanho`: 16-bit integer 5 right; 32-bit integer 7 right; currency or Double 10 right
// "Standard"; date 10 centred "Short Date"; text half its size, left.
ColunaLista AparenciaColuna(int tipo, int tamanho);

// Whether the invoice may be printed for an order of that kind ("S" or "F": not a quotation).
bool ConsultaPermiteNota(const QString &tipo);

} // namespace faturon
