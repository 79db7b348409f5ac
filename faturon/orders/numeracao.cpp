/*
 * Keeps the largest document number fed in and turns it into the next ten-digit proposal; the
 * overload taking a kind only asks NumeracaoDocumentos for that kind's largest.
 */
#include "faturon/orders/numeracao.h"

#include "faturon/controls/campos.h"
#include "runtime/conversions.h"
#include "runtime/format.h"

#include <algorithm>

namespace faturon {

namespace {
constexpr double LimiteDocumento = 1e10;   // the box holds ten digits
}

void MaiorDocumento::Inclui(const rt::Variant &documento)
{
    const double n = rt::Val(TextoDoValor(documento));
    if (!(n < LimiteDocumento))
        return;
    m_maior = m_maior ? std::max(*m_maior, n) : n;
}

QString ProximoDocumento(std::optional<double> maior)
{
    const double proximo = maior ? std::max(*maior, 0.0) + 1 : 1;
    // A largest of 9999999999 gives 10^10, which needs eleven digits, so there is no proposal.
    if (proximo >= LimiteDocumento)
        return {};
    return rt::Format(rt::Variant(proximo), QStringLiteral("0000000000"));
}

QString ProximoDocumento(TipoPedido tipo, NumeracaoDocumentos &numeracao)
{
    return ProximoDocumento(numeracao.Maior(tipo));
}

} // namespace faturon
