#pragma once
// The next document number of an order kind: the largest number already used by that kind,
// over the whole stock table and every company, plus one, shown with ten digits.

#include "faturon/orders/pedido.h"

#include <optional>

namespace faturon {

// The largest document number among the values fed to it, each read as Val(Documento & ""):
// leading digits count ("12A" is 12), text without them is 0, Null is 0. Values that cannot
// fit the ten-digit document box (10^10 and above) are passed over, so one stray entry cannot
// push every later proposal beyond the box.
class MaiorDocumento {
public:
    void Inclui(const rt::Variant &documento);
    std::optional<double> Valor() const { return m_maior; }

private:
    std::optional<double> m_maior;
};

class NumeracaoDocumentos {
public:
    virtual ~NumeracaoDocumentos() = default;
    // The largest number used by that kind; none when the kind has no documents.
    virtual std::optional<double> Maior(TipoPedido tipo) = 0;
};

// None gives 1, otherwise the largest plus one (a negative largest counts as 0); formatted
// with ten zeros ("0000000001"). Empty when the next number would not fit ten digits: then
// there is no proposal and the user types the number.
QString ProximoDocumento(std::optional<double> maior);
QString ProximoDocumento(TipoPedido tipo, NumeracaoDocumentos &numeracao);

} // namespace faturon
