// The invoice of an order without a database: pages, the tax block worked out by hand, the bill,
// the invoice numbers of several pages, the recipient, and the amounts that follow an edit.
#include "faturon/invoice/notafiscal.h"
#include "runtime/format.h"
#include "runtime/oledate.h"

#include <gtest/gtest.h>

using namespace faturon;

namespace {

// Parses the text as a currency and wraps it back in a Variant, so expected amounts are written
// with the comma decimal as printed, e.g. "0,9" for ninety cents.
rt::Variant moeda(const char *texto) { return rt::Variant(rt::Variant(texto).toCurrency()); }

// Builds a goods line: UnitDesc and Total both take the line total, UnitServ is the service share
// per unit, and the tax rates sit under the ItensEstoque. keys, unlike servico, which uses a plain
// AliquotaISS.
ItemNFValores produto(const char *total, const char *unitServ, double qtde, double icms, double ipi, double iss,
                      double reducao = 0)
{
    ItemNFValores i(true);
    i.Define("Codigo", "001001").Define("Descricao", "Parafuso").Define("Quantidade", qtde)
        .Define("UnitDesc", moeda(total)).Define("UnitServ", moeda(unitServ)).Define("Total", moeda(total))
        .Define("ItensEstoque.AliquotaICMS", icms).Define("ItensEstoque.AliquotaIPI", ipi)
        .Define("ItensEstoque.AliquotaISS", iss).Define("ReducaoICMS", reducao);
    return i;
}

// Builds a service line of quantity 1 whose unit price equals its total.
ItemNFValores servico(const char *total, double iss = 0)
{
    ItemNFValores i(false);
    i.Define("Descricao", "Montagem").Define("Quantidade", 1.0).Define("Unitario", moeda(total))
        .Define("Total", moeda(total)).Define("AliquotaISS", iss);
    return i;
}

// Finds a row of one grid and formats its value with that row's own format; a missing row gives
// "<no row>", so a wrong row name fails the comparison instead of reading through a null pointer.
QString texto(const NotaFiscal &nf, GradeNF g, const char *linha)
{
    const LinhaGradeNF *l = nf.Grades().Grade(g).Linha(QString::fromLatin1(linha));
    return l ? rt::Format(l->Valor, l->Formato) : QStringLiteral("<no row>");
}
QString calc(const NotaFiscal &nf, const char *linha) { return texto(nf, GradeNF::Calculos, linha); }

// Order 7 with a fixed document and customer name; that name is what the recipient shows when no
// customer record is given.
DadosNF pedidoCom(std::vector<ItemNFValores> itens, double desconto = 0)
{
    DadosNF d;
    d.Pedido.Codigo = 7;
    d.Pedido.Documento = QStringLiteral("0000000123");
    d.Pedido.NomeCliFor = QStringLiteral("Cliente do Pedido");
    d.Pedido.Desconto = desconto;
    d.Pedido.Itens = std::move(itens);
    return d;
}

} // namespace

TEST(PaginasNF, SplitByItemsPerInvoice)
{
    struct Caso {
        int itens, porNota;
        std::vector<std::tuple<const char *, int, int>> paginas;
    };
    // 25 items at 10 per invoice give pages of 10, 10 and 5; 20 at 10 divides exactly, with no
    // empty third page; 0 per invoice means no split, so even 0 items give one empty "Nota Única",
    // while 0 items at 10 per invoice give no page at all.
    const Caso casos[] = {
        {25, 10, {{"1ª Nota", 0, 10}, {"2ª Nota", 10, 10}, {"3ª Nota", 20, 5}}},
        {25, 30, {{"Nota Única", 0, 25}}},
        {20, 10, {{"1ª Nota", 0, 10}, {"2ª Nota", 10, 10}}},
        {4, 0, {{"Nota Única", 0, 4}}},
        {0, 0, {{"Nota Única", 0, 0}}},
        {0, 10, {}},
    };
    for (const Caso &c : casos) {
        const auto p = PaginasNF(c.itens, c.porNota);
        // ASSERT rather than EXPECT, so the loop below never indexes past the shorter list.
        ASSERT_EQ(p.size(), c.paginas.size()) << c.itens << "/" << c.porNota;
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].Nome, QString::fromUtf8(std::get<0>(c.paginas[i])));
            EXPECT_EQ(p[i].Primeiro, std::get<1>(c.paginas[i]));
            EXPECT_EQ(p[i].Quantidade, std::get<2>(c.paginas[i]));
        }
    }
}

// Total 100,00 with 10,00 of service per unit, 2 units, 10 % off; IPI 10, ICMS 18, ISS 5.
// line 90,00; service 18,00; goods 72,00; IPI 9,00; ICMS base 72,00 (81,00 with the IPI).
TEST(CalculoNF, ProductLineWorkedByHand)
{
    PedidoNF p;
    p.Desconto = 10.0;
    p.Itens = {produto("100", "10", 2, 18, 10, 5)};
    struct Caso {
        bool ipiNaBase;
        const char *base, *icms;
    };
    // Without the IPI in the base, 72,00 × 18 % = 12,96; with it, 81,00 × 18 % = 14,58.
    for (const Caso &c : {Caso{false, "72", "12,96"}, Caso{true, "81", "14,58"}}) {
        // The second option chooses whether the IPI joins the ICMS base; the first is left off
        // here.
        const ImpostosNF t = CalculaImpostosNF(p, 0, 1, {false, c.ipiNaBase});
        EXPECT_EQ(t.BaseIPI, moeda("90").toCurrency());
        EXPECT_EQ(t.Servicos, moeda("18").toCurrency());
        EXPECT_EQ(t.Produtos, moeda("72").toCurrency());
        EXPECT_EQ(t.IPI, moeda("9").toCurrency());
        EXPECT_EQ(t.BaseICMS, moeda(c.base).toCurrency()) << c.ipiNaBase;
        EXPECT_EQ(t.ICMS, moeda(c.icms).toCurrency()) << c.ipiNaBase;
        // 18,00 of services × 5 % = 0,90.
        EXPECT_EQ(t.ISS, moeda("0,9").toCurrency());
        // 90,00 line + 9,00 IPI = 99,00; the ISS is not added while the first option is off.
        EXPECT_EQ(t.Total, moeda("99").toCurrency());
        EXPECT_EQ(t.PercReducao, rt::Currency(0));
    }
    // With the first option on, the 0,90 ISS joins the total: 99,90.
    EXPECT_EQ(CalculaImpostosNF(p, 0, 1, {true, false}).Total, moeda("99,9").toCurrency());
}

TEST(CalculoNF, RatesReductionAndRetainedTaxes)
{
    {
        // 33,33 % off the ICMS base of goods of 100,00.
        PedidoNF p;
        p.Itens = {produto("100", "0", 1, 18, 0, 0, 33.33)};
        const ImpostosNF t = CalculaImpostosNF(p, 0, 1, {});
        // 100,00 × (1 − 0,3333) = 66,67.
        EXPECT_EQ(t.BaseICMS, moeda("66,67").toCurrency());
        EXPECT_EQ(t.PercReducao, moeda("33,33").toCurrency());
        EXPECT_EQ(t.ICMS, moeda("12").toCurrency());   // 66,67 × 18 % = 12,0006
    }
    {
        // No ICMS rate on the order: the lines' 7 % and 18 % give an effective whole percent.
        PedidoNF p;
        p.Itens = {produto("100", "0", 1, 7, 0, 0), produto("100", "0", 1, 18, 0, 0)};
        EXPECT_EQ(CalculaImpostosNF(p, 0, 2, {}).AliqICMS, moeda("13").toCurrency());   // 25 / 200 = 0,125 → 13
        // A rate set on the order takes the place of the average of the lines' rates.
        p.AliquotaICMS = 12.0;
        EXPECT_EQ(CalculaImpostosNF(p, 0, 2, {}).AliqICMS, moeda("12").toCurrency());
    }
    {
        // Services of 1000,00 with IRRF 1,5, CSLL 1, PIS 0,65 and COFINS 3 retain 61,50.
        PedidoNF p;
        p.AliquotaIRRF = 1.5;
        p.AliquotaCSLL = 1.0;
        p.AliquotaPIS = 0.65;
        p.AliquotaCOFINS = 3.0;
        p.Itens = {servico("1000", 5)};
        const ImpostosNF t = CalculaImpostosNF(p, 0, 1, {});
        // 1000 × 1,5 % = 15; CSLL 10, PIS 6,50 and COFINS 30 follow the same way.
        EXPECT_EQ(t.IRRF, moeda("15").toCurrency());
        EXPECT_EQ(t.CSLL, moeda("10").toCurrency());
        EXPECT_EQ(t.PIS, moeda("6,5").toCurrency());
        EXPECT_EQ(t.COFINS, moeda("30").toCurrency());
        // 1000 + 61,50 retained = 1061,50; the 50,00 ISS stays out with the default options.
        EXPECT_EQ(t.Total, moeda("1061,5").toCurrency());
        // The ISS rate comes from the service line's 5 %.
        EXPECT_EQ(t.AliqISS, moeda("5").toCurrency());
    }
}

TEST(NotaFiscalGrades, PagesNumbersAndBill)
{
    std::vector<ItemNFValores> itens;
    // 25 lines of 10,00 at 10 per invoice make three pages.
    for (int i = 0; i < 25; ++i)
        itens.push_back(produto("10", "0", 1, 18, 0, 0));
    DadosNF d = pedidoCom(itens);
    d.ItensPorNota = 10;
    d.Pedido.NumeroNota = QStringLiteral("500");
    // Three instalments totalling 250,00, with two dates.
    d.Fatura = {3, moeda("250"), rt::Variant(rt::OleDate::fromParts(2024, 5, 2)),
                rt::Variant(rt::OleDate::fromParts(2024, 7, 1))};
    NotaFiscal nf;
    // 42 is only a proposal; the stored number 500 wins.
    nf.Carrega(d, 42);
    ASSERT_EQ(nf.Paginas().size(), 3u);
    EXPECT_EQ(texto(nf, GradeNF::Geral, "NF"), QStringLiteral("500"));
    // With three instalments the duplicate shows the number followed by a suffix.
    EXPECT_EQ(texto(nf, GradeNF::Fatura, "FDuplicata"), QStringLiteral("500/ABC"));
    EXPECT_EQ(texto(nf, GradeNF::Fatura, "FValor"), QStringLiteral("250,00"));
    EXPECT_EQ(texto(nf, GradeNF::Fatura, "Extenso"), QStringLiteral("Duzentos e Cinquenta Reais "));
    // Page 1 holds ten lines of 10,00.
    EXPECT_EQ(calc(nf, "Total"), QStringLiteral("100,00"));

    ASSERT_TRUE(nf.SelecionaPagina(1));
    // Each page after the first numbers from the base: 500 + 1.
    EXPECT_EQ(texto(nf, GradeNF::Geral, "NF"), QStringLiteral("501"));
    ASSERT_TRUE(nf.Altera(GradeNF::Geral, QStringLiteral("NF"), QStringLiteral("600")));
    // Setting page 2 to 600 moves the base to 599, so page index 1 still reads base + 1.
    EXPECT_EQ(nf.NumeroBase(), 599);
    EXPECT_EQ(texto(nf, GradeNF::Fatura, "Fatura"), QStringLiteral("500"));   // the bill stays with page 1
    ASSERT_TRUE(nf.SelecionaPagina(2));
    // The last page holds the remaining five lines: 50,00 and quantity 5.
    EXPECT_EQ(calc(nf, "Total"), QStringLiteral("50,00"));
    EXPECT_EQ(texto(nf, GradeNF::Transporte, "QtdeTotal"), QStringLiteral("5,00"));
    // Only indexes 0 to 2 exist.
    EXPECT_FALSE(nf.SelecionaPagina(3));

    // Without a stored number the proposal is used; one instalment has no suffix; no
    // receivables leave the bill at the number alone.
    for (const auto &[parcelas, duplicata, valor] : {std::tuple{1, "123", "250,00"}, std::tuple{0, "123", "0,00"}}) {
        // No NumeroNota is stored, so the proposal 123 becomes the number.
        DadosNF u = pedidoCom({produto("10", "0", 1, 0, 0, 0)});
        u.Fatura.Parcelas = parcelas;
        if (parcelas)
            u.Fatura.Total = moeda("250");
        nf.Carrega(u, 123);
        EXPECT_EQ(nf.Paginas().front().Nome, QStringLiteral("Nota Única"));
        EXPECT_EQ(texto(nf, GradeNF::Geral, "NF"), QStringLiteral("123"));
        EXPECT_EQ(texto(nf, GradeNF::Fatura, "Fatura"), QStringLiteral("123"));
        EXPECT_EQ(texto(nf, GradeNF::Fatura, "FDuplicata"), QString::fromLatin1(duplicata));
        EXPECT_EQ(texto(nf, GradeNF::Fatura, "FValor"), QString::fromLatin1(valor));
        EXPECT_EQ(texto(nf, GradeNF::Fatura, "FData"), parcelas ? texto(nf, GradeNF::Fatura, "FData") : QString());
    }
    // The last load had no instalments, so no amount is written out in words.
    EXPECT_EQ(texto(nf, GradeNF::Fatura, "Extenso"), QString());
}

TEST(NotaFiscalGrades, RecipientIsThisOrdersCustomer)
{
    NotaFiscal nf;
    DadosNF conhecido = pedidoCom({produto("10", "0", 1, 0, 0, 0)});
    // The CEP is stored as bare digits and printed with its hyphen.
    conhecido.Cliente = ParteNF{{"RazaoSocial", "Padaria D'Ávila"}, {"CEP", "01234567"}, {"IM", "98765"},
                                {"EnderecoC", "Rua da Cobrança, 1"}};
    conhecido.Transportadora = ParteNF{{"RazaoSocial", "Transportes Rápidos"}};
    nf.Carrega(conhecido, 1);
    EXPECT_EQ(texto(nf, GradeNF::Geral, "RazaoSocial"), QStringLiteral("Padaria D'Ávila"));
    EXPECT_EQ(texto(nf, GradeNF::Geral, "CEP"), QStringLiteral("01234-567"));
    EXPECT_EQ(texto(nf, GradeNF::Geral, "IM"), QStringLiteral("98765"));
    EXPECT_EQ(texto(nf, GradeNF::Fatura, "EndCob"), QStringLiteral("Rua da Cobrança, 1"));
    EXPECT_EQ(texto(nf, GradeNF::Transporte, "RazaoSocial"), QStringLiteral("Transportes Rápidos"));
    EXPECT_EQ(texto(nf, GradeNF::Geral, "CFOP"), QStringLiteral("5.11"));

    // The next order's customer is unknown: nothing of the previous one is carried over.
    nf.Carrega(pedidoCom({produto("10", "0", 1, 0, 0, 0)}), 2);
    // Without a customer record the name falls back to the order's NomeCliFor.
    EXPECT_EQ(texto(nf, GradeNF::Geral, "RazaoSocial"), QStringLiteral("Cliente do Pedido"));
    for (const char *linha : {"CEP", "IM", "CGC"})
        EXPECT_EQ(texto(nf, GradeNF::Geral, linha), QString()) << linha;
    EXPECT_EQ(texto(nf, GradeNF::Fatura, "EndCob"), QString());
    EXPECT_EQ(texto(nf, GradeNF::Transporte, "RazaoSocial"), QString());
}

TEST(NotaFiscalGrades, EditsKeepDependentAmountsInStep)
{
    // Goods 100,00 with ICMS 18 and IPI 10, plus services 200,00 with ISS 5.
    DadosNF d = pedidoCom({produto("100", "0", 1, 18, 10, 0), servico("200", 5)});
    d.Pedido.AliquotaICMS = 18.0;
    d.Pedido.AliquotaIPI = 10.0;
    d.Pedido.AliquotaISS = 5.0;
    NotaFiscal nf;
    // Looks up the description for a CFOP; it is used when the CFOP row is edited below.
    nf.NaturezaCFOP = [](const QString &c) { return c == QLatin1String("5102") ? QStringLiteral("Venda de mercadoria") : QString(); };
    nf.Carrega(d, 10);
    // 100,00 goods + 10,00 IPI + 200,00 services; the ISS stays out by default.
    EXPECT_EQ(calc(nf, "Total"), QStringLiteral("310,00"));
    EXPECT_EQ(calc(nf, "ICMS"), QStringLiteral("18,00"));

    struct Passo {
        const char *linha, *valor;
        std::vector<std::pair<const char *, const char *>> esperado;
    };
    // Steps run in order, each on top of the last: freight 50 gives an ICMS base of 150 and 150 ×
    // 18 % = 27; at 7 % that becomes 10,50; IRRF 1,5 % of 200 = 3 is added; base 100,005 rounds to
    // 100,01, whose IPI of 10,00 becomes 5,00 at 5 %; services of 100 give 358 − 200 + 100 − 3 +
    // 1,50 = 256,50.
    const Passo passos[] = {
        {"Frete", "50", {{"BaseICMS", "150,00"}, {"ICMS", "27,00"}, {"Total", "360,00"}}},
        {"AliqICMS", "7", {{"ICMS", "10,50"}, {"Total", "360,00"}}},
        {"AliqISS", "3", {{"ISS", "6,00"}, {"Total", "360,00"}}},
        {"AliqIRRF", "1,5", {{"IRRF", "3,00"}, {"Total", "363,00"}}},
        {"BaseIPI", "100,005", {{"IPI", "10,00"}, {"BaseIPI", "100,01"}}},
        {"AliqIPI", "5", {{"IPI", "5,00"}, {"Total", "358,00"}}},
        {"Servicos", "100", {{"ISS", "3,00"}, {"IRRF", "1,50"}, {"Total", "256,50"}}},
    };
    for (const Passo &p : passos) {
        ASSERT_TRUE(nf.Altera(GradeNF::Calculos, QString::fromLatin1(p.linha), QString::fromUtf8(p.valor))) << p.linha;
        for (const auto &[linha, valor] : p.esperado)
            EXPECT_EQ(calc(nf, linha), QString::fromUtf8(valor)) << p.linha << " → " << linha;
    }
    // Text that is not a number is refused, and so is a row that does not exist.
    EXPECT_FALSE(nf.Altera(GradeNF::Calculos, QStringLiteral("Frete"), QStringLiteral("muito")));
    EXPECT_FALSE(nf.Altera(GradeNF::Calculos, QStringLiteral("NaoExiste"), 1));

    ASSERT_TRUE(nf.Altera(GradeNF::Geral, QStringLiteral("CFOP"), QStringLiteral("5102")));
    EXPECT_EQ(texto(nf, GradeNF::Geral, "Natureza"), QStringLiteral("Venda de mercadoria"));

    // New check-box choices reload the page: the edits are gone, the ISS (10,00) joins the total.
    nf.DefineOpcoes({true, false});
    EXPECT_EQ(calc(nf, "Frete"), QStringLiteral("0,00"));
    // 310,00 + 200,00 × 5 % = 320,00.
    EXPECT_EQ(calc(nf, "Total"), QStringLiteral("320,00"));
}

// The printed field 39 and the reduction text read the grids the invoice fills.
TEST(NotaFiscalGrades, CatalogueReadsTheFilledGrids)
{
    // A catalogue record 71 whose only content is its text.
    std::vector<RegistroLayoutNF> layout(1);
    layout[0].Codigo = 71;
    layout[0].Texto = QStringLiteral("Base reduzida");
    NotaFiscal nf(layout);
    // Order discount 10 %: the 100,00 line becomes 90,00.
    nf.Carrega(pedidoCom({produto("100", "0", 1, 18, 10, 0, 33.33)}, 10), 1);
    // Field 39 of the first item is its IPI: 90,00 × 10 % = 9,00.
    EXPECT_EQ(ValorCampoNF(QStringLiteral("39"), nf.Grades(), nf.Item(0)).toString(), QStringLiteral("9,00"));
    EXPECT_EQ(ValorCampoNF(QStringLiteral("71"), nf.Grades(), nullptr).toString(), QStringLiteral("Base reduzida"));
    // 60,00 is the 90,00 reduced by 33,33 %, i.e. 59,997 rounded.
    EXPECT_EQ(ValorCampoNF(QStringLiteral("43"), nf.Grades(), nullptr).toString(), QStringLiteral("60,00"));
}
