// The invoice field catalogue: every number on one filled set of grids against texts worked
// out by hand, the edge cases of reading the number and of the computed fields, and the
// shipped default layout against the catalogue.
#include "faturon/invoice/catalogonf.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace faturon;

namespace {

rt::Variant data(int d, int m, int a) { return rt::Variant(rt::OleDate::fromParts(a, m, d)); }
// 30/12/1899 is day zero for OLE dates, so the value holds only the time of day.
rt::Variant hora(int h, int mi) { return rt::Variant(rt::OleDate::fromParts(1899, 12, 30, h, mi)); }
// Goes through Variant's currency conversion, so the comma here is the decimal separator, as in
// the printed texts.
rt::Variant moeda(const char *texto) { return rt::Variant(rt::Variant(texto).toCurrency()); }
rt::Variant nulo() { return rt::Variant::null(); }

// The grids of an invoice page, rows and formats as the invoice window builds them.
GradesNF gradesPreenchidas()
{
    GradesNF g;
    auto &geral = g.Geral;
    geral.Add("NF", 4, {}, 1234);
    geral.Add("Natureza", 10, {}, "Venda de mercadoria");
    geral.Add("CFOP", 10, {}, "5102");
    geral.Add("IES", 10, {}, "");
    geral.Add("DataLimite", 8, {}, data(15, 3, 2026));
    geral.Add("Emissao", 8, "Short Date", data(2, 1, 2026));
    geral.Add("Saida", 8, "Short Date", data(3, 1, 2026));
    geral.Add("HSaida", 22, "Short Time", hora(14, 5));
    geral.Add("RazaoSocial", 10, {}, "Comercial Ribeirão Ltda");
    geral.Add("CGC", 10, {}, "12.345.678/0001-95");
    geral.Add("Endereco", 10, {}, "Rua das Flores, 100");
    geral.Add("Bairro", 10, {}, "Centro");
    // The mask turns "01234567" into "01234-567", which is what field 12 must print.
    geral.Add("CEP", 10, "!@@@@@\\-@@@", "01234567");
    geral.Add("Cidade", 10, {}, "São Paulo");
    geral.Add("Fone", 10, {}, "(11) 3333-4444");
    geral.Add("Estado", 10, {}, "SP");
    geral.Add("IE", 10, {}, "123.456.789.110");
    geral.Add("IM", 10, {}, "98765");
    geral.Add("Observacao", 12, {}, "Entregar pela manhã");

    auto &fatura = g.Fatura;
    fatura.Add("FData", 8, "Short Date", data(2, 1, 2026));
    fatura.Add("Fatura", 4, {}, 1234);
    fatura.Add("FValor", 5, "Standard", moeda("1234,5"));
    fatura.Add("FDuplicata", 10, {}, "1234/ABC");
    fatura.Add("FVencimento", 8, "Short Date", data(2, 4, 2026));
    fatura.Add("Desconto", 5, "Standard", moeda("0"));
    fatura.Add("EndCob", 10, {}, "Caixa Postal 12");
    fatura.Add("Extenso", 12, {}, "Mil Duzentos e Trinta e Quatro Reais e Cinquenta Centavos");

    auto &calc = g.Calculos;
    // Field 52 prints this rounded to cents with thousands dots: "1.234.567,89".
    calc.Add("Total", 5, "Standard", moeda("1234567,891"));
    calc.Add("Servicos", 5, "Standard", moeda("1000"));
    calc.Add("AliqISS", 7, "Fixed", 5.0);
    calc.Add("ISS", 5, "Standard", moeda("50"));
    calc.Add("AliqIRRF", 7, "Fixed", 1.5);
    calc.Add("IRRF", 5, "Standard", moeda("15"));
    calc.Add("AliqCSLL", 7, "Fixed", 1.0);
    calc.Add("CSLL", 5, "Standard", moeda("10"));
    calc.Add("AliqPIS", 7, "Fixed", 0.65);
    calc.Add("PIS", 5, "Standard", moeda("6,5"));
    calc.Add("AliqCOFINS", 7, "Fixed", 3.0);
    calc.Add("COFINS", 5, "Standard", moeda("30"));
    calc.Add("AliqIPI", 7, "Fixed", 10.0);
    calc.Add("BaseIPI", 5, "Standard", moeda("90"));
    calc.Add("IPI", 5, "Standard", moeda("9"));
    calc.Add("AliqICMS", 7, "Fixed", 18.0);
    calc.Add("Produtos", 5, "Standard", moeda("72"));
    calc.Add("Frete", 5, "Standard", moeda("0"));
    calc.Add("TipoFrete", 10, {}, "1");
    // A negative value rounds to "-3,46" in field 49, and the null in Outras prints "" in field
    // 50.
    calc.Add("Seguro", 5, "Standard", moeda("-3,456"));
    calc.Add("Outras", 5, "Standard", nulo());
    calc.Add("BaseICMS", 5, "Standard", moeda("66,6666"));
    calc.Add("ICMS", 5, "Standard", moeda("12,96"));
    calc.Add("BaseICMSSub", 5, "Standard", moeda("0"));
    calc.Add("ICMSSub", 5, "Standard", moeda("0"));
    // Field 39 takes the order discount from this row. With the product line (Total 100, IPI 10
    // %): 100 × 0,90 × 0,10 = 9,00.
    calc.Add("DescontoPedido", 7, "Fixed", 10.0);
    calc.Add("DescServicos", 12, {}, "Instalação");
    // Field 71 prints TextoReducao only while this percentage is positive.
    calc.Add("PercReducao", 7, "Fixed", 33.33);
    calc.Add("TextoReducao", 10, {}, "Base reduzida em 33,33%");

    auto &transp = g.Transporte;
    transp.Add("RazaoSocial", 10, {}, "Transportes Rápidos S/A");
    transp.Add("CGC", 10, {}, "98.765.432/0001-10");
    transp.Add("Endereco", 10, {}, "Av. Brasil, 2000");
    transp.Add("Cidade", 10, {}, "Campinas");
    transp.Add("Estado", 10, {}, "SP");
    transp.Add("IE", 10, {}, "ISENTO");
    transp.Add("QtdeTotal", 7, "Fixed", 1234.5);
    transp.Add("Especie", 10, {}, "Caixas");
    transp.Add("Marca", 10, {}, "FTR");
    transp.Add("Numero", 10, {}, "1 a 3");
    transp.Add("PesoBruto", 10, {}, "120 kg");
    transp.Add("PesoLiq", 10, {}, "110 kg");
    transp.Add("Placa", 10, {}, "ABC1D23");
    transp.Add("UFPlaca", 10, {}, "SP");

    // User fields are numbered 100 + n, so User1 is field 101; User2 holds "", which prints as ""
    // and not as nothing.
    g.Outros.Add("User1", 10, {}, "Pedido do cliente 778");
    g.Outros.Add("User2", 10, {}, "");
    return g;
}

ItemNFValores linhaProduto()
{
    // The true flag marks a product line; linhaServico passes false and fills only the service
    // columns.
    ItemNFValores i(true);
    // Field 31 prints this ClasseFiscal grouped as "1234.56.7890".
    i.Define("Codigo", "P-001")
        .Define("Descricao", "Parafuso sextavado")
        .Define("ClasseFiscal", "1234567890")
        .Define("SituacaoTrib", "000")
        .Define("Unidade", "CX")
        .Define("Quantidade", 2.0)
        .Define("UnitDesc", moeda("50"))
        .Define("Total", moeda("100"))
        .Define("ItensEstoque.AliquotaICMS", 18.0)
        .Define("ItensEstoque.AliquotaIPI", 10.0);
    return i;
}

ItemNFValores linhaServico()
{
    ItemNFValores i(false);
    i.Define("Descricao", "Montagem").Define("Quantidade", 3.0).Define("Unitario", moeda("1500"))
        .Define("Total", moeda("4500")).Define("AliquotaISS", 5.0);
    return i;
}

// Nothing printed is Empty; a printed text is a String (possibly "").
QString texto(const rt::Variant &v)
{
    // Maps Empty to a marker, so that "nothing printed" differs from an empty string; any value
    // that is printed must be a String.
    if (v.isEmpty())
        return QStringLiteral("<vazio>");
    EXPECT_EQ(v.type(), rt::Variant::String);
    return v.toString();
}

QString campo(const GradesNF &g, const QString &c, const ItemNF *item = nullptr)
{
    return texto(ValorCampoNF(c, g, item));
}

TEST(CatalogoNF, CadaNumeroNumaPaginaPreenchida)
{
    const GradesNF g = gradesPreenchidas();
    const ItemNFValores produto = linhaProduto();
    const QString vazio = QStringLiteral("<vazio>");
    // Numbers that print nothing map to `vazio`; 0, −10 and −20 (the layout's special records) are
    // included to prove they never print.
    const std::map<int, QString> esperado = {
        {1, "X"}, {2, vazio}, {3, "Venda de mercadoria"}, {4, "5102"}, {5, ""},
        {6, "15/03/2026"}, {7, "Comercial Ribeirão Ltda"}, {8, "12.345.678/0001-95"},
        {9, "02/01/2026"}, {10, "Rua das Flores, 100"}, {11, "Centro"}, {12, "01234-567"},
        {13, "03/01/2026"}, {14, "São Paulo"}, {15, "(11) 3333-4444"}, {16, "SP"},
        {17, "123.456.789.110"}, {18, "14:05"},
        {19, "02/01/2026"}, {20, "1234"}, {21, "1.234,50"}, {22, "1234/ABC"}, {23, "02/04/2026"},
        {24, "0,00"}, {25, vazio}, {26, vazio}, {27, "Caixa Postal 12"},
        {28, "Mil Duzentos e Trinta e Quatro Reais e Cinquenta Centavos"},
        {29, "P-001"}, {30, "Parafuso sextavado"}, {31, "1234.56.7890"}, {32, "000"}, {33, "CX"},
        {34, "2,00"}, {35, "50,00"}, {36, "100,00"}, {37, "18,00"}, {38, "10,00"}, {39, "9,00"},
        {40, "Instalação"}, {41, "50,00"}, {42, "1.000,00"}, {43, "66,67"}, {44, "12,96"},
        {45, "0,00"}, {46, "0,00"}, {47, "72,00"}, {48, "0,00"}, {49, "-3,46"}, {50, ""},
        {51, "9,00"}, {52, "1.234.567,89"},
        {53, "Transportes Rápidos S/A"}, {54, vazio}, {55, vazio}, {56, vazio},
        {57, "98.765.432/0001-10"}, {58, "Av. Brasil, 2000"}, {59, "Campinas"}, {60, "SP"},
        {61, "ISENTO"}, {62, "1234,50"}, {63, "Caixas"}, {64, "FTR"}, {65, "1 a 3"},
        {66, "120 kg"}, {67, "110 kg"}, {68, "1234"}, {69, "1234"}, {70, "Entregar pela manhã"},
        {71, "Base reduzida em 33,33%"}, {72, "1"}, {73, "ABC1D23"}, {74, "SP"},
        {75, "5,00"}, {76, "1,50"}, {77, "1,00"}, {78, "0,65"}, {79, "3,00"},
        {80, "15,00"}, {81, "10,00"}, {82, "6,50"}, {83, "30,00"}, {84, "98765"},
        {85, vazio}, {92, vazio}, {100, vazio},
        {101, "Pedido do cliente 778"}, {102, ""}, {103, vazio}, {0, vazio}, {-10, vazio}, {-20, vazio},
    };
    for (const auto &[n, texto] : esperado)
        EXPECT_EQ(campo(g, QString::number(n), &produto), texto) << "campo " << n;
    // Every catalogued number is in the table above, and a grid row is built with the format
    // the catalogue gives it.
    for (const CampoCatalogoNF &c : CatalogoNF()) {
        // A number added to the catalogue fails here until it also gets a row in `esperado`.
        EXPECT_TRUE(esperado.count(c.Numero)) << c.Numero;
        if (c.Fonte == FonteCampoNF::Grade) {
            // Each grid-sourced entry must find its row in the named grid with the same format
            // that gradesPreenchidas gave it.
            EXPECT_EQ(g.Grade(c.Grade).Linha(c.Linha.toString())->Formato, c.Formato) << c.Numero;
        }
    }
}

TEST(CatalogoNF, LeituraDoNumero)
{
    const GradesNF g = gradesPreenchidas();
    // Leading zeros and spaces are accepted and anything after the digits is ignored ("7x", "7
    // 8"). A leading non-digit, an empty text or a number too large for int reads as 0.
    const struct { const char *campo; int numero; } casos[] = {
        {"7", 7}, {"07", 7}, {"   7", 7}, {"7x", 7}, {"7 8", 7}, {"", 0}, {"abc", 0}, {"0", 0},
        {"-20", -20}, {"101", 101}, {"99999999999999999999", 0}, {"x7", 0},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(NumeroCampoNF(c.campo), c.numero) << c.campo;
        if (c.numero == 7) {
            EXPECT_EQ(campo(g, c.campo), "Comercial Ribeirão Ltda") << c.campo;
        } else if (c.numero == 0) {
            // Number 0 has no value at all, not even an empty string.
            EXPECT_TRUE(ValorCampoNF(c.campo, g, nullptr).isEmpty()) << c.campo;
        }
    }
}

TEST(CatalogoNF, NumerosSemValorFicamVaziosComQualquerGrade)
{
    GradesNF g = gradesPreenchidas();
    // User-15 would be field 100 − 15 = 85 by the 100 + n rule; the numbers listed must stay empty
    // even with this row present.
    g.Outros.Add("User-15", 10, {}, "não");   // 85 − 100
    for (int n : {2, 25, 26, 54, 55, 56, 85, 86, 90, 99, 100})
        EXPECT_TRUE(ValorCampoNF(QString::number(n), g, nullptr).isEmpty()) << n;
}

TEST(CatalogoNF, ReducaoDaBaseDoICMS)
{
    // Zero, negative and null percentages hide field 71. When the PercReducao row is missing
    // (renamed), the typed text still prints.
    const struct { rt::Variant perc; bool linha; const char *esperado; } casos[] = {
        {33.33, true, "Base reduzida em 33,33%"},
        {0.0, true, "<vazio>"},
        {-1.0, true, "<vazio>"},
        {nulo(), true, "<vazio>"},
        // A reduction that cannot be read does not hide the text the user typed.
        {rt::Variant(), false, "Base reduzida em 33,33%"},
    };
    for (const auto &c : casos) {
        GradesNF g = gradesPreenchidas();
        if (c.linha)
            g.Calculos.Linha("PercReducao")->Valor = c.perc;
        else
            g.Calculos.Linha("PercReducao")->Nome = "Outra";
        EXPECT_EQ(campo(g, "71"), c.esperado) << c.perc.debugString().toStdString();
    }
}

TEST(CatalogoNF, CamposDoUsuario)
{
    GradesNF g = gradesPreenchidas();
    // A user row keeps its own mask: "abcdef" becomes "abc-def" in field 110.
    g.Outros.Add("User10", 10, "@@@-@@@", "abcdef");
    EXPECT_EQ(campo(g, "101"), "Pedido do cliente 778");
    EXPECT_EQ(campo(g, "110"), "abc-def");   // the row's own format
    EXPECT_EQ(campo(g, "111"), "<vazio>");
    // INT_MAX maps to no user row and prints nothing.
    EXPECT_EQ(campo(g, "2147483647"), "<vazio>");
}

TEST(CatalogoNF, ColunasDoItem)
{
    const GradesNF g = gradesPreenchidas();
    const ItemNFValores servico = linhaServico();
    // On a service line the product-only columns print "", while quantity, unit price and total
    // come from the service values.
    const std::map<int, QString> naLinhaDeServico = {
        {29, ""}, {30, "Montagem"}, {31, ""}, {32, ""}, {33, ""}, {34, "3,00"}, {35, "1.500,00"},
        {36, "4.500,00"}, {37, ""}, {38, ""}, {39, ""},
    };
    for (const auto &[n, esperado] : naLinhaDeServico) {
        EXPECT_EQ(campo(g, QString::number(n), &servico), esperado) << n;
        // Without a current item nothing prints.
        EXPECT_EQ(campo(g, QString::number(n), nullptr), "<vazio>") << n;
    }
    // Nulls print as "", a column the record lacks prints nothing.
    ItemNFValores produto = linhaProduto();
    // A column defined as null prints "", including through ClasseFiscal's grouping and the
    // quantity format.
    produto.Define("Codigo", nulo()).Define("Quantidade", nulo()).Define("ClasseFiscal", nulo());
    EXPECT_EQ(campo(g, "29", &produto), "");
    EXPECT_EQ(campo(g, "31", &produto), "");
    EXPECT_EQ(campo(g, "34", &produto), "");
    // Unidade was never defined on this line, so field 33 prints nothing instead of "".
    ItemNFValores semUnidade(true);
    semUnidade.Define("Codigo", "A");
    EXPECT_EQ(campo(g, "33", &semUnidade), "<vazio>");
}

TEST(CatalogoNF, IPIDaLinhaComODescontoDoPedido)
{
    // Field 39 is total × (1 − discount/100) × rate/100, rounded to cents; 33,335 × 0,85 × 0,15 =
    // 4,2502 prints "4,25".
    const struct { rt::Variant total, desconto, aliquota; const char *esperado; } casos[] = {
        {moeda("100"), 10.0, 10.0, "9,00"},
        {moeda("100"), 10.0, nulo(), "0,00"},
        {moeda("100"), 0.0, 10.0, "10,00"},
        {moeda("33,335"), 15.0, 15.0, "4,25"},
        {moeda("1"), 50.0, 10.0, "0,05"},
        {moeda("0,3"), 50.0, 3.0, "0,00"},    // 0,0045
        {moeda("0,3"), 0.0, 15.0, "0,05"},    // 0,045: cents round half away from zero
        {moeda("12345678,9"), 7.5, 12.0, "1.370.370,36"},
        {moeda("-100"), 10.0, 10.0, "-9,00"},
        // A null in the arithmetic or a value out of range prints nothing.
        {nulo(), 10.0, 10.0, "<vazio>"},
        {moeda("100"), nulo(), 10.0, "<vazio>"},
        {moeda("100"), 1e300, 10.0, "<vazio>"},
        {moeda("900000000000"), 0.0, 9e6, "<vazio>"},
    };
    for (const auto &c : casos) {
        GradesNF g = gradesPreenchidas();
        g.Calculos.Linha("DescontoPedido")->Valor = c.desconto;
        ItemNFValores item = linhaProduto();
        item.Define("Total", c.total).Define("ItensEstoque.AliquotaIPI", c.aliquota);
        EXPECT_EQ(campo(g, "39", &item), c.esperado)
            << c.total.debugString().toStdString() << " " << c.desconto.debugString().toStdString();
    }
    GradesNF semDesconto = gradesPreenchidas();
    // Without a DescontoPedido row, field 39 cannot be computed and prints nothing.
    semDesconto.Calculos.Linha("DescontoPedido")->Nome = "Outra";
    const ItemNFValores produto = linhaProduto();
    EXPECT_EQ(campo(semDesconto, "39", &produto), "<vazio>");
}

TEST(CatalogoNF, LinhaAusenteOuNulaNaoImprime)
{
    GradesNF g = gradesPreenchidas();
    g.Geral.Linha("Emissao")->Valor = nulo();
    g.Calculos.Linha("Total")->Valor = nulo();
    g.Geral.Linha("CEP")->Valor = nulo();
    // Null values print "", while the fields of the emptied Fatura grid have no row at all and
    // print nothing.
    g.Fatura.Clear();
    EXPECT_EQ(campo(g, "9"), "");
    EXPECT_EQ(campo(g, "52"), "");
    EXPECT_EQ(campo(g, "12"), "");
    for (int n : {19, 20, 21, 22, 23, 24, 27, 28})
        EXPECT_EQ(campo(g, QString::number(n)), "<vazio>") << n;
    // The first row of a name answers.
    g.Geral.Add("NF", 4, {}, 99);
    EXPECT_EQ(campo(g, "68"), "1234");
}

// The shipped default layout places only numbers the catalogue knows (its special records,
// the origin offset and the section size, are never printed).
TEST(CatalogoNF, LayoutPadraoSoUsaNumerosConhecidos)
{
    QFile f(QStringLiteral(DATA_DIR "/NFConfig.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int registros = 0;
    while (!f.atEnd()) {
        // Each record is a comma-separated line; lines with fewer than two values, such as blank
        // ones, are skipped and not counted.
        const QList<QByteArray> valores = f.readLine().trimmed().split(',');
        if (valores.size() < 2)
            continue;
        ++registros;
        for (int coluna : {0, 1}) {   // the field number and the position number
            bool ok = false;
            const int n = valores[coluna].trimmed().toInt(&ok);
            ASSERT_TRUE(ok) << valores[coluna].constData();
            if (n <= 0)
                EXPECT_TRUE(n == -20 || n == -10) << n;
            else
                EXPECT_TRUE(CampoConhecidoNF(n)) << n;
        }
    }
    // Guards against a file that reads almost empty yet passes every check above.
    EXPECT_GT(registros, 80);
}

} // namespace
