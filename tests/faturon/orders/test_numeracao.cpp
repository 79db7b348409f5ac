// Next document number per kind.
#include "faturon/orders/numeracao.h"

#include <gtest/gtest.h>

#include <map>

using namespace faturon;

namespace {

QString proximo(std::initializer_list<rt::Variant> documentos)
{
    MaiorDocumento m;
    for (const rt::Variant &d : documentos)
        m.Inclui(d);
    return ProximoDocumento(m.Valor());
}

TEST(Numeracao, ValoresDeDocumento)
{
    const rt::Variant nulo = rt::Variant::null();
    EXPECT_EQ(proximo({}), QStringLiteral("0000000001"));
    EXPECT_EQ(proximo({"0000000015", "0000000007"}), QStringLiteral("0000000016"));
    // Text without leading digits reads as 0, Null too.
    EXPECT_EQ(proximo({"NF-12", nulo, ""}), QStringLiteral("0000000001"));
    // Leading digits count; the rest of the text is ignored.
    EXPECT_EQ(proximo({"12A", "7"}), QStringLiteral("0000000013"));
    // Val reads an exponent: "1E3" counts as 1000.
    EXPECT_EQ(proximo({"1E3", "15"}), QStringLiteral("0000001001"));
    // A negative number counts as 0.
    EXPECT_EQ(proximo({"-5"}), QStringLiteral("0000000001"));
    // Numbers too long for the ten-digit box are passed over.
    EXPECT_EQ(proximo({"99999999999", "41"}), QStringLiteral("0000000042"));
    // At the last ten-digit number there is no proposal.
    EXPECT_EQ(proximo({"9999999999"}), QString());
}

class NumeracaoFixa : public NumeracaoDocumentos {
public:
    std::map<TipoPedido, std::vector<rt::Variant>> documentos;
    std::optional<double> Maior(TipoPedido tipo) override
    {
        MaiorDocumento m;
        for (const rt::Variant &d : documentos[tipo])
            m.Inclui(d);
        return m.Valor();
    }
};

TEST(Numeracao, CadaTipoTemASuaSequencia)
{
    NumeracaoFixa n;
    n.documentos[TipoPedido::Pedido] = {rt::Variant("0000000100")};
    n.documentos[TipoPedido::Fatura] = {rt::Variant("0000000007")};
    EXPECT_EQ(ProximoDocumento(TipoPedido::Pedido, n), QStringLiteral("0000000101"));
    EXPECT_EQ(ProximoDocumento(TipoPedido::Fatura, n), QStringLiteral("0000000008"));
    EXPECT_EQ(ProximoDocumento(TipoPedido::Orcamento, n), QStringLiteral("0000000001"));
}

} // namespace
