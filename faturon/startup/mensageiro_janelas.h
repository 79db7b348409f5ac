#pragma once
// Message boxes on the screen, for the program with windows.

#include "faturon/startup/mensageiro.h"

namespace faturon {

class MensageiroJanelas final : public Mensageiro {
public:
    void erro(const QString &texto, const QString &titulo = {}) override;
    void informacao(const QString &texto, const QString &titulo = {}) override;
    bool pergunta(const QString &texto, const QString &titulo = {}) override;
};

} // namespace faturon
