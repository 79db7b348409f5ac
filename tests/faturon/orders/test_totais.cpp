// Order totals: every amount rounded on its own, in the order the window computes it.
#include "faturon/orders/totais.h"

#include <gtest/gtest.h>

using namespace faturon;

namespace {

struct Item {
    const char *qtde, *unitario, *servico, *ipi, *iss;   // nullptr: the cell is left alone
};
struct Servico {
    const char *qtde, *unitario;
};

struct Caso {
    const char *nome;
    std::vector<Item> itens;
    std::vector<Servico> servicos;
    const char *desconto;         // nullptr: empty box
    const char *iss;              // order's % ISS box, taken by service lines
    AliquotasEmpresa empresa;
    bool impostosServicos;
    const char *total;
};

void preenche(DocumentoPedido &p, const Caso &c)
{
    p.Empresa = c.empresa;
    p.ImpostosServicosNoTotal = c.impostosServicos;
    if (c.iss)
        p.ISS = rt::Variant(c.iss);
    for (const Item &i : c.itens) {
        const int row = p.Itens.Rows();
        ASSERT_EQ(p.AlteraItem(row, ItemQtde, rt::Variant(i.qtde)), ResultadoRegra::Aceito) << c.nome;
        ASSERT_EQ(p.AlteraItem(row, ItemValorUnitario, rt::Variant(i.unitario)), ResultadoRegra::Aceito) << c.nome;
        if (i.servico) {
            ASSERT_EQ(p.AlteraItem(row, ItemServico, rt::Variant(i.servico)), ResultadoRegra::Aceito) << c.nome;
        }
        if (i.ipi) {
            ASSERT_EQ(p.AlteraItem(row, ItemIPI, rt::Variant(i.ipi)), ResultadoRegra::Aceito) << c.nome;
        }
        if (i.iss) {
            ASSERT_EQ(p.AlteraItem(row, ItemISS, rt::Variant(i.iss)), ResultadoRegra::Aceito) << c.nome;
        }
    }
    for (const Servico &s : c.servicos) {
        const int row = p.Servicos.Rows();
        ASSERT_EQ(p.AlteraServico(row, ServicoQtde, rt::Variant(s.qtde)), ResultadoRegra::Aceito) << c.nome;
        ASSERT_EQ(p.AlteraServico(row, ServicoValorUnitario, rt::Variant(s.unitario)), ResultadoRegra::Aceito) << c.nome;
    }
    // Set last, as the user may change the discount after keying the lines.
    if (c.desconto)
        p.Desconto = rt::Variant(c.desconto);
}

const AliquotasEmpresa semTaxas{};
const AliquotasEmpresa federais{0, 0, 0, 1.5, 1, 0.65, 3};   // IRRF, CSLL, PIS, COFINS

// The several-line order of the last cases:
//   L1 3 × 12,50 = 37,50, IPI 10 %          L2 1 × 0,335            L3 7 × 1,99 = 13,93, service 0,99, ISS 5 %
//   S1 2 × 45,00 = 90,00, ISS 2 % (the order's)
const std::vector<Item> variosItens{
    {"3", "12,50", nullptr, "10", nullptr},
    {"1", "0,335", nullptr, nullptr, nullptr},
    {"7", "1,99", "0,99", nullptr, "5"},
};
const std::vector<Servico> variosServicos{{"2", "45,00"}};

const Caso casos[] = {
    {"pedido vazio", {}, {}, nullptr, nullptr, semTaxas, true, "0,00"},
    // Each 0,005 line rounds to 0,01 on its own: 0,02, not 0,01.
    {"dois de meio centavo", {{"1", "0,005", nullptr, nullptr, nullptr}, {"1", "0,005", nullptr, nullptr, nullptr}},
     {}, nullptr, nullptr, semTaxas, true, "0,02"},
    // 3 × 33,33 = 99,99; × 0,9 = 89,991 → 89,99.
    {"desconto", {{"3", "33,33", nullptr, nullptr, nullptr}}, {}, "10", nullptr, semTaxas, true, "89,99"},
    // Text in the discount box is no discount.
    {"desconto que não é número", {{"3", "33,33", nullptr, nullptr, nullptr}}, {}, "abc", nullptr, semTaxas, true, "99,99"},
    // 2 × 50 = 100 + IPI 10 % = 110.
    {"IPI", {{"2", "50", nullptr, "10", nullptr}}, {}, nullptr, nullptr, semTaxas, true, "110,00"},
    // 19,99 × 0,95 = 18,9905 → 18,99; IPI 15 % = 2,8485 → 2,85; 21,84.
    {"IPI sobre o valor com desconto", {{"1", "19,99", nullptr, "15", nullptr}}, {}, "5", nullptr, semTaxas, true, "21,84"},
    // 2 × 100 = 200; service part 2 × 40 = 80, ISS 5 % = 4 → 204 with the switch on.
    {"ISS do item, chave ligada", {{"2", "100", "40", nullptr, "5"}}, {}, nullptr, nullptr, semTaxas, true, "204,00"},
    {"ISS do item, chave desligada", {{"2", "100", "40", nullptr, "5"}}, {}, nullptr, nullptr, semTaxas, false, "200,00"},
    // No service value: no base and no ISS even with % ISS set.
    {"ISS sem valor de serviço", {{"1", "10", nullptr, nullptr, "5"}}, {}, nullptr, nullptr, semTaxas, true, "10,00"},
    // 1000 + ISS 50 + IRRF 15 + CSLL 10 + PIS 6,50 + COFINS 30 = 1111,50.
    {"impostos federais, chave ligada", {}, {{"1", "1000"}}, nullptr, "5", federais, true, "1.111,50"},
    {"impostos federais, chave desligada", {}, {{"1", "1000"}}, nullptr, "5", federais, false, "1.000,00"},
    // 2 × 12,345 = 24,69 × 0,97 = 23,9493 → 23,95; ISS 2 % = 0,479 → 0,48; 24,43.
    {"só serviços com desconto", {}, {{"2", "12,345"}}, "3", "2", semTaxas, true, "24,43"},
    // L1 37,50 + IPI 3,75; L2 0,335 → 0,34; L3 13,93; S1 90,00 → 145,52.
    {"vários, chave desligada", variosItens, variosServicos, nullptr, "2", semTaxas, false, "145,52"},
    // + ISS of L3 (6,93 × 5 % = 0,3465 → 0,35) and of S1 (1,80) → 147,67.
    {"vários, chave ligada", variosItens, variosServicos, nullptr, "2", semTaxas, true, "147,67"},
    // Base 6,93 + 90 = 96,93: IRRF 1,45395 → 1,45, CSLL 0,9693 → 0,97, PIS 0,630045 → 0,63,
    // COFINS 2,9079 → 2,91 → 147,67 + 5,96 = 153,63.
    {"vários, impostos federais", variosItens, variosServicos, nullptr, "2", federais, true, "153,63"},
    // 10 %: L1 33,75 + IPI 3,375 → 3,38; L2 0,3015 → 0,30; L3 12,537 → 12,54, its service part
    // 6,237 → 6,24 with ISS 0,312 → 0,31; S1 81,00 with ISS 1,62. Off: 130,97; on: 132,90.
    {"vários com desconto, chave desligada", variosItens, variosServicos, "10", "2", semTaxas, false, "130,97"},
    {"vários com desconto, chave ligada", variosItens, variosServicos, "10", "2", semTaxas, true, "132,90"},
};

class Totais : public ::testing::TestWithParam<Caso> {};

TEST_P(Totais, TotalMostrado)
{
    const Caso &c = GetParam();
    DocumentoPedido p;
    preenche(p, c);
    const TotaisPedido t = CalculaTotais(p);
    EXPECT_TRUE(t.Valido) << c.nome;
    EXPECT_EQ(t.Texto(), QString::fromUtf8(c.total)) << c.nome;
}

INSTANTIATE_TEST_SUITE_P(Casos, Totais, ::testing::ValuesIn(casos));

TEST(TotaisDetalhe, PartesDoTotal)
{
    DocumentoPedido p;
    preenche(p, {"vários", variosItens, variosServicos, nullptr, "2", federais, true, ""});
    const TotaisPedido t = CalculaTotais(p);
    EXPECT_EQ(t.Produtos, rt::Currency::fromRaw(517700));      // 37,50 + 0,34 + 13,93
    EXPECT_EQ(t.IPI, rt::Currency::fromRaw(37500));
    EXPECT_EQ(t.Servicos, rt::Currency(90));
    EXPECT_EQ(t.BaseServicos, rt::Currency::fromRaw(969300));
    EXPECT_EQ(t.ISS, rt::Currency::fromRaw(21500));
    EXPECT_EQ(t.IRRF, rt::Currency::fromRaw(14500));
    EXPECT_EQ(t.COFINS, rt::Currency::fromRaw(29100));
}

TEST(TotaisDetalhe, DescontoAcimaDeCemNaoDaTotal)
{
    DocumentoPedido p;
    preenche(p, {"", {{"1", "10", nullptr, nullptr, nullptr}}, {}, "150", nullptr, semTaxas, true, ""});
    const TotaisPedido t = CalculaTotais(p);
    EXPECT_FALSE(t.Valido);
    EXPECT_TRUE(t.Texto().isEmpty());
    EXPECT_FALSE(t.Erro.isEmpty());
}

TEST(TotaisDetalhe, SomaAlemDoLimiteDaMoedaNaoDaTotal)
{
    DocumentoPedido p;
    // Each line fits the currency type; their sum does not.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(p.AlteraItem(i, ItemQtde, rt::Variant("1")), ResultadoRegra::Aceito);
        ASSERT_EQ(p.AlteraItem(i, ItemValorUnitario, rt::Variant("900000000000000")), ResultadoRegra::Aceito);
    }
    const TotaisPedido t = CalculaTotais(p);
    EXPECT_FALSE(t.Valido);
    EXPECT_EQ(t.Total, rt::Currency());
}

TEST(TotaisDetalhe, LinhaSemTotalNaoConta)
{
    DocumentoPedido p;
    // A line with a price but no quantity yet has no total.
    ASSERT_EQ(p.AlteraItem(0, ItemValorUnitario, rt::Variant("10")), ResultadoRegra::Aceito);
    EXPECT_TRUE(p.Itens.Value(0, ItemTotal).isNull());
    EXPECT_EQ(CalculaTotais(p).Texto(), QStringLiteral("0,00"));
}

} // namespace
