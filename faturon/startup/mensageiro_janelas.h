#pragma once
// Message boxes on the screen, for the program with windows, and Qt's own texts in them.

#include "faturon/comum/mensageiro.h"

namespace faturon {

class MensageiroJanelas final : public Mensageiro {
public:
    void erro(const QString &texto, const QString &titulo = {}) override;
    void informacao(const QString &texto, const QString &titulo = {}) override;
    bool pergunta(const QString &texto, const QString &titulo = {}) override;
    Resposta perguntaCancelavel(const QString &texto, const QString &titulo = {}) override;
};

// Qt's own texts (Yes/No buttons, the file chooser, dates) in Brazilian Portuguese: installs
// Qt's translation in the application and makes Brazilian Portuguese the windows' default
// locale. False when Qt's translation file is not installed; the texts then stay in English.
bool CarregaTraducoesQt();

} // namespace faturon
