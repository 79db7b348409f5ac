#pragma once
// Not part of the API. The print or save job of a run: started by the preview or by a direct run,
// fed page by page while the run goes on and finished once the run is over.

#include "paginex/engine/saidaimpressao.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace pgx {

class PgxEngine;

class TrabalhoImpressao {
public:
    // Takes the page range, copies and title from `motor`'s settings and prints its page store.
    explicit TrabalhoImpressao(PgxEngine &motor) : m_motor(motor) {}

    bool inicia(bool &Cancelar);
    bool imprimePagina(std::int32_t NumeroPagina, bool &Cancelar);
    void finaliza(std::int32_t NumeroPagina);
    void cancela();

    bool aberto() const { return m_saida || m_salvando; }
    std::int32_t copiaAtual() const { return m_saida ? m_saida->copiaAtual() : 1; }
    // Why the last job printed or saved nothing; empty when it did not fail.
    const QString &mensagem() const { return m_mensagem; }
    void esqueceMensagem() { m_mensagem.clear(); }

private:
    PgxEngine &m_motor;
    bool m_salvando = false;          // the job writes a file
    std::unique_ptr<SaidaImpressao> m_saida;
    QString m_mensagem;
};

} // namespace pgx
