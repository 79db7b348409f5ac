#pragma once
// Running upgrade steps: one transaction per step, failures caught and described.

#include "faturon/dao/dao.h"

#include <QString>

#include <functional>
#include <optional>

namespace faturon::upgrade::detail {

struct Falha {
    int numero = 0;
    QString descricao;
};

// Runs `passo` in one transaction of `motor`: committed when it returns, rolled back when it
// throws (the error is returned).
std::optional<Falha> EmTransacao(dao::Engine &motor, const std::function<void()> &passo);

// "Não foi possível atualizar o Sistema <sistema>. Err=<number>-<description>"
QString TextoFalha(const QString &sistema, const Falha &falha);

} // namespace faturon::upgrade::detail
