// Line rules: what a cell becomes, and what is refused, before the grid takes a new value.
#include "faturon/orders/pedido.h"

#include <gtest/gtest.h>

#include <map>

using namespace faturon;

namespace {

// In-memory catalogue for the rule tests. Procura upper-cases the code before the lookup, so "p1"
// finds the entry stored as "P1", and keys must be stored in upper case. A missing code gives
// nullopt, which AlteraItem reports as ProdutoNaoEncontrado.
class CatalogoFixo : public CatalogoProdutos {
public:
    std::map<QString, ProdutoCatalogo> produtos;
    std::optional<ProdutoCatalogo> Procura(const QString &codigo) override
    {
        auto it = produtos.find(codigo.toUpper());
        return it == produtos.end() ? std::nullopt : std::optional(it->second);
    }
};

// Builds a catalogue product whose only price is in the second table (index 1); the other tables
// stay Null. A non-null unitario2 replaces that price with text.
ProdutoCatalogo produto(const char *codigo, const char *unitario2, double icms, double ipi, double iss)
{
    ProdutoCatalogo p;
    p.Codigo = QString::fromUtf8(codigo);
    p.Descricao = QStringLiteral("Parafuso sextavado");
    p.Unitario.fill(rt::Variant::null());
    p.Unitario[1] = rt::Variant(rt::Currency::fromRaw(100050));   // 10,005 in the second table
    if (unitario2)
        p.Unitario[1] = rt::Variant(unitario2);
    // A Null service value is what the line turns into 0 in ProdutoEncontradoPreencheALinha.
    p.ValorServico = rt::Variant::null();
    p.QtdFisica = rt::Variant(37);
    p.AliquotaICMS = rt::Variant(icms);
    p.AliquotaIPI = rt::Variant(ipi);
    p.AliquotaISS = rt::Variant(iss);
    return p;
}

// Fixture: P1 has its own rates (ICMS 12, IPI 5, ISS 2). P2 has all rates at zero, so its line
// falls back to the order's or the company's rates. TabelaPreco 2 selects Unitario[1].
class Regras : public ::testing::Test {
protected:
    void SetUp() override
    {
        catalogo.produtos[QStringLiteral("P1")] = produto("P1", nullptr, 12, 5, 2);
        catalogo.produtos[QStringLiteral("P2")] = produto("P2", nullptr, 0, 0, 0);
        // The order keeps a pointer to the catalogue. catalogo is declared before pedido, so it is
        // destroyed after pedido and outlives it.
        pedido.Catalogo = &catalogo;
        pedido.TabelaPreco = 2;
        pedido.Empresa.ICMS = 18;
        pedido.Empresa.IPI = 3;
    }
    // debugString is used so that a Null cell and an empty text compare as different.
    QString texto(int row, int col) const { return pedido.Itens.Value(row, col).debugString(); }

    CatalogoFixo catalogo;
    DocumentoPedido pedido;
};

TEST_F(Regras, ProdutoEncontradoPreencheALinha)
{
    // The quantity edit creates row 0; the code edit then fills the row from the catalogue and
    // works out the total.
    ASSERT_EQ(pedido.AlteraItem(0, ItemQtde, rt::Variant("2")), ResultadoRegra::Aceito);
    ASSERT_EQ(pedido.AlteraItem(0, ItemCodigo, rt::Variant("p1")), ResultadoRegra::Aceito);
    const LinhaGrid &l = pedido.Itens.Linha(0);
    EXPECT_EQ(l[ItemCodigo].toString(), QStringLiteral("P1"));   // the catalogue's spelling
    EXPECT_EQ(l[ItemDescricao].toString(), QStringLiteral("Parafuso sextavado"));
    EXPECT_EQ(l[ItemEmEstoque].toLong(), 37);
    EXPECT_EQ(l[ItemValorUnitario].toCurrency(), rt::Currency::fromRaw(100100));   // 10,005 → 10,01
    EXPECT_EQ(l[ItemServico].toCurrency(), rt::Currency());                        // Null → 0
    EXPECT_EQ(l[ItemICMS].toDouble(), 12);
    EXPECT_EQ(l[ItemIPI].toDouble(), 5);
    EXPECT_EQ(l[ItemISS].toDouble(), 2);
    // The total uses the rounded unit price: 2 × 10,01 = 20,02, where 2 × 10,005 would give 20,01.
    EXPECT_DOUBLE_EQ(l[ItemTotal].toDouble(), 20.02);
}

TEST_F(Regras, AliquotasZeradasVemDoPedidoOuDaEmpresa)
{
    // "17,5" uses a decimal comma and reads as 17.5. P2's zero ICMS takes this order value. The
    // IPI text is not a number, so IPI takes the company's 3. ISS stays 0 because neither the
    // order nor the company sets one here.
    pedido.ICMS = rt::Variant("17,5");
    pedido.IPI = rt::Variant("abc");   // not a number: the company's default
    ASSERT_EQ(pedido.AlteraItem(0, ItemCodigo, rt::Variant("P2")), ResultadoRegra::Aceito);
    EXPECT_EQ(pedido.Itens.Value(0, ItemICMS).toDouble(), 17.5);
    EXPECT_EQ(pedido.Itens.Value(0, ItemIPI).toDouble(), 3);
    EXPECT_EQ(pedido.Itens.Value(0, ItemISS).toDouble(), 0);
    // No quantity yet: no total.
    EXPECT_TRUE(pedido.Itens.Value(0, ItemTotal).isNull());
}

TEST_F(Regras, CodigoDesconhecidoMantemACelula)
{
    ASSERT_EQ(pedido.AlteraItem(0, ItemCodigo, rt::Variant("P1")), ResultadoRegra::Aceito);
    const QString antes = texto(0, ItemCodigo);
    // An unknown code and an empty code are both refused, and the cell keeps its earlier text.
    EXPECT_EQ(pedido.AlteraItem(0, ItemCodigo, rt::Variant("XX")), ResultadoRegra::ProdutoNaoEncontrado);
    EXPECT_EQ(pedido.AlteraItem(0, ItemCodigo, rt::Variant("")), ResultadoRegra::ProdutoNaoEncontrado);
    EXPECT_EQ(texto(0, ItemCodigo), antes);
    // A new line whose code is not found is not added.
    EXPECT_EQ(pedido.AlteraItem(1, ItemCodigo, rt::Variant("XX")), ResultadoRegra::ProdutoNaoEncontrado);
    // Row 1 is never created, so the grid still has one row.
    EXPECT_EQ(pedido.Itens.Rows(), 1);
}

TEST_F(Regras, SemTabelaDePrecoNaoHaProduto)
{
    // With table 0 there is no price to read, so the code is refused before any row exists.
    pedido.TabelaPreco = 0;
    EXPECT_EQ(pedido.AlteraItem(0, ItemCodigo, rt::Variant("P1")), ResultadoRegra::SemTabelaPreco);
    EXPECT_EQ(pedido.Itens.Rows(), 0);
}

TEST_F(Regras, Quantidade)
{
    // Each case starts from a quantity of 4. An accepted zero, empty or Null value becomes 1. A
    // refused value leaves the 4 in place. A dot is read as a decimal point, just like a comma.
    struct { rt::Variant valor; ResultadoRegra r; double qtde; } casos[] = {
        {rt::Variant("0"), ResultadoRegra::Aceito, 1},
        {rt::Variant(""), ResultadoRegra::Aceito, 1},
        {rt::Variant::null(), ResultadoRegra::Aceito, 1},
        {rt::Variant("2,5"), ResultadoRegra::Aceito, 2.5},
        {rt::Variant("1.5"), ResultadoRegra::Aceito, 1.5},     // never 15
        {rt::Variant("0,5"), ResultadoRegra::Aceito, 0.5},
        {rt::Variant("abc"), ResultadoRegra::Recusado, 4},
        {rt::Variant("-2"), ResultadoRegra::Recusado, 4},
        {rt::Variant("1,2,3"), ResultadoRegra::Recusado, 4},
        {rt::Variant("123456789"), ResultadoRegra::Recusado, 4},   // longer than the column
    };
    for (const auto &c : casos) {
        // A fresh order for each case, with no catalogue, since only the quantity cell is edited.
        DocumentoPedido p;
        ASSERT_EQ(p.AlteraItem(0, ItemQtde, rt::Variant("4")), ResultadoRegra::Aceito);
        EXPECT_EQ(p.AlteraItem(0, ItemQtde, c.valor), c.r) << c.valor.debugString().toStdString();
        EXPECT_DOUBLE_EQ(p.Itens.Value(0, ItemQtde).toDouble(), c.qtde) << c.valor.debugString().toStdString();
    }
}

TEST_F(Regras, ValorUnitarioEServico)
{
    ASSERT_EQ(pedido.AlteraItem(0, ItemQtde, rt::Variant("3")), ResultadoRegra::Aceito);
    ASSERT_EQ(pedido.AlteraItem(0, ItemValorUnitario, rt::Variant("")), ResultadoRegra::Aceito);
    EXPECT_EQ(pedido.Itens.Value(0, ItemValorUnitario).toCurrency(), rt::Currency());
    ASSERT_EQ(pedido.AlteraItem(0, ItemValorUnitario, rt::Variant("10,5")), ResultadoRegra::Aceito);
    // 3 × 10,5 = 31,5.
    EXPECT_DOUBLE_EQ(pedido.Itens.Value(0, ItemTotal).toDouble(), 31.5);   // not rounded here

    // With the unit price at 10,5, a service of 10,51 is refused and the cell stays Null, while
    // 10,5 is accepted.
    EXPECT_EQ(pedido.AlteraItem(0, ItemServico, rt::Variant("10,51")), ResultadoRegra::Recusado);
    EXPECT_TRUE(pedido.Itens.Value(0, ItemServico).isNull());
    EXPECT_EQ(pedido.AlteraItem(0, ItemServico, rt::Variant("10,5")), ResultadoRegra::Aceito);
    EXPECT_EQ(pedido.AlteraItem(0, ItemServico, rt::Variant("0")), ResultadoRegra::Aceito);
    EXPECT_EQ(pedido.Itens.Value(0, ItemServico).toCurrency(), rt::Currency());

    EXPECT_EQ(pedido.AlteraItem(0, ItemValorUnitario, rt::Variant("dez")), ResultadoRegra::Recusado);
    // The total cell is computed by the line, so an edit to it is refused and 31,5 remains.
    EXPECT_EQ(pedido.AlteraItem(0, ItemTotal, rt::Variant("1")), ResultadoRegra::Recusado);
    EXPECT_DOUBLE_EQ(pedido.Itens.Value(0, ItemTotal).toDouble(), 31.5);
}

TEST_F(Regras, ValoresGrandesDemaisSaoRecusados)
{
    // An eight-digit quantity is accepted; the nine-digit one in Quantidade is refused.
    ASSERT_EQ(pedido.AlteraItem(0, ItemQtde, rt::Variant("99999999")), ResultadoRegra::Aceito);
    // 99999999 × 99999999999 does not fit the currency type: the price is refused.
    EXPECT_EQ(pedido.AlteraItem(0, ItemValorUnitario, rt::Variant("99999999999")), ResultadoRegra::Recusado);
    EXPECT_TRUE(pedido.Itens.Value(0, ItemValorUnitario).isNull());
    // A fifteen-digit price is refused as well.
    EXPECT_EQ(pedido.AlteraItem(0, ItemValorUnitario, rt::Variant("999999999999999")), ResultadoRegra::Recusado);
    // 1000 × 99999999 fits, so this price is accepted.
    EXPECT_EQ(pedido.AlteraItem(0, ItemValorUnitario, rt::Variant("1000")), ResultadoRegra::Aceito);
    // And the other way round: a quantity that would overflow with the price.
    EXPECT_EQ(pedido.AlteraItem(0, ItemValorUnitario, rt::Variant("90000000000")), ResultadoRegra::Recusado);
}

TEST_F(Regras, AliquotasDaLinha)
{
    // A rate typed on the line overrides the defaults. An empty entry clears it to Null and does
    // not restore the company's rate.
    ASSERT_EQ(pedido.AlteraItem(0, ItemIPI, rt::Variant("7,5")), ResultadoRegra::Aceito);
    EXPECT_EQ(pedido.Itens.Value(0, ItemIPI).toDouble(), 7.5);
    EXPECT_EQ(pedido.AlteraItem(0, ItemIPI, rt::Variant("x")), ResultadoRegra::Recusado);
    EXPECT_EQ(pedido.AlteraItem(0, ItemIPI, rt::Variant("")), ResultadoRegra::Aceito);
    EXPECT_TRUE(pedido.Itens.Value(0, ItemIPI).isNull());
}

TEST_F(Regras, LinhaDeServico)
{
    // An empty quantity on a service line becomes 1, as on product lines. The 51-character
    // description is refused.
    pedido.Empresa.ISS = 5;
    ASSERT_EQ(pedido.AlteraServico(0, ServicoQtde, rt::Variant("")), ResultadoRegra::Aceito);
    EXPECT_EQ(pedido.Servicos.Value(0, ServicoQtde).toDouble(), 1);
    ASSERT_EQ(pedido.AlteraServico(0, ServicoDescricao, rt::Variant("Instalação")), ResultadoRegra::Aceito);
    EXPECT_EQ(pedido.AlteraServico(0, ServicoDescricao, rt::Variant(QString(51, QLatin1Char('x')))),
              ResultadoRegra::Recusado);
    // No % ISS in the order: the company's default.
    ASSERT_EQ(pedido.AlteraServico(0, ServicoValorUnitario, rt::Variant("150")), ResultadoRegra::Aceito);
    EXPECT_EQ(pedido.Servicos.Value(0, ServicoISS).toDouble(), 5);
    EXPECT_DOUBLE_EQ(pedido.Servicos.Value(0, ServicoTotal).toDouble(), 150);
    // The order's ISS is read again when a cell is edited, so the next edit brings the line's ISS
    // from 5 down to 2.
    pedido.ISS = rt::Variant("2,00");
    ASSERT_EQ(pedido.AlteraServico(0, ServicoValorUnitario, rt::Variant("0")), ResultadoRegra::Aceito);
    EXPECT_EQ(pedido.Servicos.Value(0, ServicoISS).toDouble(), 2);
    EXPECT_DOUBLE_EQ(pedido.Servicos.Value(0, ServicoTotal).toDouble(), 0);
}

// Discounts accept empty text and values up to 100 with a decimal comma; 100,01 is over the limit.
// A rate with trailing symbols is refused.
TEST(CaixasDoPedido, Percentuais)
{
    EXPECT_TRUE(DocumentoPedido::DescontoValido(QStringLiteral("")));
    EXPECT_TRUE(DocumentoPedido::DescontoValido(QStringLiteral("12,5")));
    EXPECT_TRUE(DocumentoPedido::DescontoValido(QStringLiteral("100")));
    EXPECT_FALSE(DocumentoPedido::DescontoValido(QStringLiteral("100,01")));
    EXPECT_FALSE(DocumentoPedido::DescontoValido(QStringLiteral("dez")));
    EXPECT_TRUE(DocumentoPedido::AliquotaValida(QStringLiteral("18,00")));
    EXPECT_FALSE(DocumentoPedido::AliquotaValida(QStringLiteral("18%%")));
}

// Each order kind maps to a one-letter code and a printed caption; Pedido uses 'S'.
TEST(TiposDePedido, CodigosELegendas)
{
    EXPECT_EQ(CodigoTipoPedido(TipoPedido::Pedido), QLatin1Char('S'));
    EXPECT_EQ(CodigoTipoPedido(TipoPedido::Fatura), QLatin1Char('F'));
    EXPECT_EQ(CodigoTipoPedido(TipoPedido::Orcamento), QLatin1Char('O'));
    EXPECT_EQ(LegendaTipoPedido(TipoPedido::Orcamento), QStringLiteral("Orçamento"));
}

} // namespace
