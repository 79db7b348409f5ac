// The invoice of orders posted into a demo suite: the invoice total against the posted total,
// invoice numbers that never repeat, the customer found by name, the saved Outros values, and
// orders that do not exist.
#include "faturon/comum/bases.h"
#include "faturon/invoice/dadosnf.h"
#include "runtime/format.h"

#include "suite_notas.h"

using namespace faturon;

namespace {

// Returns a row of grid g as the window would show it, its value formatted with the row's own
// format; a missing row gives "<no row>", so the comparison fails with readable text.
QString valor(const NotaFiscal &nf, GradeNF g, const char *linha)
{
    const LinhaGradeNF *l = nf.Grades().Grade(g).Linha(QString::fromLatin1(linha));
    return l ? rt::Format(l->Valor, l->Formato) : QStringLiteral("<no row>");
}

class DadosNotas : public SuiteNotas {
protected:
    // Reads the stored order of a document and loads it into an invoice built on the saved layout,
    // starting at the next free invoice number. A document not found only marks the test failed:
    // code 0 is then read, LeDadosNF fails, and its error is printed.
    NotaFiscal carrega(const char *documento, OpcoesNF opcoes = {true, false})
    {
        NotaFiscal nf(LeLayoutNF());
        nf.NaturezaCFOP = NaturezaCFOPNF;
        nf.DefineOpcoes(opcoes);
        const auto codigo = CodigoPedidoGravado(QString::fromLatin1(documento), TipoPedido::Pedido);
        EXPECT_TRUE(codigo) << documento;
        DadosNF d;
        QString erro;
        EXPECT_TRUE(LeDadosNF(codigo.value_or(0), d, erro)) << erro.toStdString();
        // Taken before d is moved into Carrega, which would leave it moved-from.
        const int porNota = d.ItensPorNota;
        nf.Carrega(std::move(d), ProximoNumeroNF(porNota));
        return nf;
    }
    // The stored number as debug text, so an unwritten number reads "Null".
    QString numeroGravado(const char *documento)
    {
        return ConsultaValor(dbEstoque, QStringLiteral("SELECT NumeroNota FROM Estoque WHERE Documento='%1'")
                                            .arg(QLatin1String(documento)))
            .debugString();
    }
};

} // namespace

TEST_F(DadosNotas, OnePageInvoiceTotalIsThePostedTotal)
{
    const NotaFiscal nf = carrega("0000000100");
    // One page because the three lines fit within the layout's items per invoice; the figures
    // below are the posted order's, formatted with comma decimals.
    ASSERT_EQ(nf.Paginas().size(), 1u);
    ASSERT_EQ(nf.Dados().Pedido.Itens.size(), 3u);
    const std::pair<const char *, const char *> esperado[] = {
        {"Total", "246,15"}, {"Servicos", "94,50"}, {"ISS", "4,73"}, {"IPI", "15,28"}, {"BaseIPI", "152,82"},
        {"Produtos", "125,82"}, {"IRRF", "1,42"}, {"CSLL", "0,95"}, {"PIS", "0,61"}, {"COFINS", "2,84"},
        {"AliqICMS", "18,00"}, {"DescontoPedido", "10,00"},
    };
    for (const auto &[linha, texto] : esperado)
        EXPECT_EQ(valor(nf, GradeNF::Calculos, linha), QString::fromLatin1(texto)) << linha;
    EXPECT_EQ(valor(nf, GradeNF::Fatura, "FValor"), QStringLiteral("246,15"));
    EXPECT_EQ(valor(nf, GradeNF::Fatura, "FDuplicata"), QStringLiteral("1/ABC"));
    EXPECT_EQ(valor(nf, GradeNF::Geral, "CFOP"), QStringLiteral("5.101"));
    EXPECT_EQ(valor(nf, GradeNF::Geral, "RazaoSocial"),
              ConsultaValor(dbClientes, QStringLiteral("SELECT RazaoSocial FROM Empresas WHERE Tipo=0 AND Codigo=1")).toString());
    EXPECT_EQ(valor(nf, GradeNF::Transporte, "RazaoSocial"),
              ConsultaValor(dbClientes, QStringLiteral("SELECT RazaoSocial FROM Empresas WHERE Tipo=2 AND Codigo=1")).toString());
    // The line's IPI after the discount: 79,80 × 0,9 × 10 %.
    EXPECT_EQ(ValorCampoNF(QStringLiteral("39"), nf.Grades(), nf.Item(0)).toString(), QStringLiteral("7,18"));
    EXPECT_EQ(ValorCampoNF(QStringLiteral("30"), nf.Grades(), nf.Item(2)).toString(), QStringLiteral("Montagem"));
}

TEST_F(DadosNotas, InvoiceNumbersNeverRepeat)
{
    // Three lines at two per invoice: the first order takes numbers 1 and 2.
    dbEstoque.Execute(QStringLiteral("UPDATE NFDados SET NumeroItens=2"));
    NotaFiscal primeira = carrega("0000000100");
    ASSERT_EQ(primeira.Paginas().size(), 2u);
    // The first order's two pages take 1 and 2; NumeroBase is the first page's number.
    EXPECT_EQ(primeira.NumeroBase(), 1);
    QString erro;
    ASSERT_TRUE(GravaNumeroNF(primeira, erro)) << erro.toStdString();
    EXPECT_EQ(numeroGravado("0000000100"), QStringLiteral("1"));

    posta("0000000101");
    NotaFiscal segunda = carrega("0000000101");
    // 3 because 1 and 2 were written back by GravaNumeroNF just above.
    EXPECT_EQ(segunda.NumeroBase(), 3);
    EXPECT_EQ(valor(segunda, GradeNF::Geral, "NF"), QStringLiteral("3"));
    // Either page of the second order on a number of the first is refused, and nothing is written.
    for (const char *nf : {"2", "0"}) {
        ASSERT_TRUE(segunda.Altera(GradeNF::Geral, QStringLiteral("NF"), QString::fromLatin1(nf)));
        erro.clear();
        EXPECT_FALSE(GravaNumeroNF(segunda, erro)) << nf;
        EXPECT_FALSE(erro.isEmpty());
        EXPECT_EQ(numeroGravado("0000000101"), QStringLiteral("Null"));
    }
    // erro now holds the refusal of "0", the loop's last case: a number must be above zero.
    EXPECT_TRUE(erro.contains(QStringLiteral("maior que zero")));
    ASSERT_TRUE(segunda.Altera(GradeNF::Geral, QStringLiteral("NF"), QStringLiteral("1")));
    EXPECT_FALSE(GravaNumeroNF(segunda, erro));
    // A clash with another order names that order's document, here the first one's.
    EXPECT_TRUE(erro.contains(QStringLiteral("0000000100"))) << erro.toStdString();
    ASSERT_TRUE(segunda.Altera(GradeNF::Geral, QStringLiteral("CFOP"), QStringLiteral("6.101")));
    ASSERT_TRUE(segunda.Altera(GradeNF::Geral, QStringLiteral("NF"), QStringLiteral("3")));
    ASSERT_TRUE(GravaNumeroNF(segunda, erro)) << erro.toStdString();
    EXPECT_EQ(numeroGravado("0000000101"), QStringLiteral("3"));
    // Printing the first order again keeps its own numbers.
    EXPECT_TRUE(GravaNumeroNF(primeira, erro)) << erro.toStdString();
    posta("0000000102");
    // 5 follows 1 and 2 of the first order and 3 and 4 of the second's two pages.
    EXPECT_EQ(carrega("0000000102").NumeroBase(), 5);
}

TEST_F(DadosNotas, CustomerFoundByAnyName)
{
    const QString nome = QStringLiteral("Padaria D'Ávila; Filial");
    // The doubled quote escapes the apostrophe in SQL; the name also holds a semicolon.
    dbClientes.Execute(QStringLiteral("UPDATE Empresas SET RazaoSocial='Padaria D''Ávila; Filial', IM='4455' WHERE Tipo=0 AND Codigo=2"));
    // The order's customer code is changed to 999 and its name to customer 2's new name, so the IM
    // and CGC expected below are customer 2's, reached through the name.
    dbEstoque.Execute(QStringLiteral("UPDATE Estoque SET CodCli=999, NomeCliFor='Padaria D''Ávila; Filial' WHERE Documento='0000000100'"));
    const NotaFiscal nf = carrega("0000000100");
    EXPECT_EQ(valor(nf, GradeNF::Geral, "RazaoSocial"), nome);
    EXPECT_EQ(valor(nf, GradeNF::Geral, "IM"), QStringLiteral("4455"));
    EXPECT_EQ(valor(nf, GradeNF::Geral, "CGC"),
              ConsultaValor(dbClientes, QStringLiteral("SELECT CGC FROM Empresas WHERE Tipo=0 AND Codigo=2")).toString());
}

TEST_F(DadosNotas, OutrosValuesAreSavedPerOrder)
{
    // Two additional fields, 101 and 102, which become the two rows of the Outros grid in that
    // order.
    dbEstoque.Execute(QStringLiteral("INSERT INTO NFConfig (Nota, Codigo, Numero, Descricao) VALUES (1, 101, 101, 'Pedido do cliente'), "
                                     "(1, 102, 102, 'Vendedor')"));
    NotaFiscal nf = carrega("0000000100");
    ASSERT_EQ(nf.Grades().Outros.Linhas().size(), 2u);
    EXPECT_EQ(nf.Grades().Outros.Linhas()[0].Descricao, QStringLiteral("Pedido do cliente"));
    // User2 is the second Outros row, so "Ana" is stored under code 102.
    ASSERT_TRUE(nf.Altera(GradeNF::Outros, QStringLiteral("User2"), QStringLiteral("Ana")));
    QString erro;
    ASSERT_TRUE(GravaOutrosNF(nf, erro)) << erro.toStdString();
    const NotaFiscal relida = carrega("0000000100");
    // Read from a fresh load, so the value comes from what GravaOutrosNF stored; a null item
    // suffices for fields not tied to an item line.
    EXPECT_EQ(ValorCampoNF(QStringLiteral("102"), relida.Grades(), nullptr).toString(), QStringLiteral("Ana"));
    // Field 101 was never given a value and reads empty.
    EXPECT_EQ(ValorCampoNF(QStringLiteral("101"), relida.Grades(), nullptr).toString(), QString());
}

TEST_F(DadosNotas, OrdersThatDoNotExist)
{
    // The document exists as a Pedido only, so the order type is part of the lookup.
    EXPECT_FALSE(CodigoPedidoGravado(QStringLiteral("0000000100"), TipoPedido::Fatura));
    // Document text holding quotes and an OR condition must match no order.
    EXPECT_FALSE(CodigoPedidoGravado(QStringLiteral("x' OR '1'='1"), TipoPedido::Pedido));
    DadosNF d;
    QString erro;
    // No stored order has this code; the error text says it does not exist.
    EXPECT_FALSE(LeDadosNF(987654, d, erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("não existe"))) << erro.toStdString();
}
