#pragma once
// The instalments of an order: what its payment condition proposes and the checks they pass
// before posting, whoever typed them (the posting details dialog or an order read from a file).

#include "faturon/dao/dao_database.h"
#include "runtime/currency.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace faturon {

struct Parcela {
    QDate Vencto;            // an invalid date: nothing typed, or text that is not a date
    rt::Currency Valor;
    QString Historico;       // additional text appended to the receivable's history

    bool operator==(const Parcela &) const = default;
};

// One row of table ItensCondicao: instalment `Item` (from 1) falls `Dias` days after issue.
struct ItemCondicao {
    int Item = 0;
    int Dias = 0;
};

// The rows of condition `condicao` in item order; empty when the condition has none. A table
// that cannot be read gives none as well.
std::vector<ItemCondicao> ItensDaCondicao(dao::Database estoque, int condicao);

// The instalments of a condition for `total` issued on `emissao`. Without rows: one instalment
// dated `emissao` with value 0, which the user must fill. With n rows: each is P (total / n
// rounded to cents, halves away from zero) and the first takes what is left over, so that the
// n add up to the total exactly; items are taken 1, 2, ... up to the first missing one (a
// condition whose items start at 2 gives none).
std::vector<Parcela> CalculaParcelas(rt::Currency total, const QDate &emissao, const std::vector<ItemCondicao> &itens);

// The checks of the instalments before they are confirmed, in row order; the first problem's
// message, none when they may be posted. No instalment at all is refused with an empty message.
// The values are not compared with the order total.
std::optional<QString> VerificaParcelas(const std::vector<Parcela> &parcelas, const QDate &emissao);

} // namespace faturon
