/*
 * Gives the customers' `Empresas` table its `IM` text column inside one engine transaction, and on
 * failure writes the formatted failure line and returns false.
 */
#include "faturon/upgrade/atualizacao.h"

#include "faturon/upgrade/esquema.h"
#include "faturon/upgrade/passos_p.h"

namespace faturon::upgrade {

bool AtualizaClientes(dao::Engine &motor, dao::Database &db, Relato &relato)
{
    const auto falha = detail::EmTransacao(motor, [&] {
        // A table that already has `IM` commits an empty transaction and writes no line, so this
        // runs harmlessly at every start.
        if (ExisteCampo(db, QStringLiteral("Empresas"), QStringLiteral("IM")))
            return;
        relato.linha(QStringLiteral("Clientes: Criando campos adicionais em Empresas."));
        AdicionaCampos(db, QStringLiteral("Empresas"), {{"IM", dao::dbText, 20}});
    });
    if (!falha)
        return true;
    relato.linha(detail::TextoFalha(QStringLiteral("Clientes"), *falha));
    return false;
}

} // namespace faturon::upgrade
