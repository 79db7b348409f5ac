#pragma once
// Find criteria (`Codigo=5`, `Nome LIKE 'ab*'`, `Ltrim(Str(Valor)) LIKE '12*'`, with And, Or, Not
// and parentheses) compiled into a backend condition: field references and literals become
// bound parameters, so no text of the criteria is ever spliced into SQL.

#include "faturon/dao/backend.h"
#include "runtime/variant.h"

#include <QString>

#include <functional>
#include <vector>

namespace faturon::dao::detail {

struct CriterioCompilado {
    QString expressao;                 // ?1..?n are `campos`, ?101.. are `valores`
    std::vector<int> campos;           // field positions, in parameter order
    std::vector<rt::Variant> valores;
    static constexpr int BaseValores = 101;
};

// `campo` gives a field's position by name (-1 when unknown: raises 3070), `tipo` its type
// code. A literal compared with a field is converted to the field's kind (3464 when it
// cannot be); text fields compare without regard to letter case.
CriterioCompilado compilaCriterio(const Dialeto &dialeto, const QString &criterio,
                                  const std::function<int(const QString &)> &campo,
                                  const std::function<int(int)> &tipo);

} // namespace faturon::dao::detail
