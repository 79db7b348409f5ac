// The order window's finds over a demo suite: codes and names with quotes stay values, the
// state's rate by registration, the latest carrier, price legends, and opens that fail.
#include "faturon/controls/campos.h"
#include "faturon/orders/tabelaspedido.h"

#include "../../support/suporte_teste.h"
#include "suite_pedidos.h"

using namespace faturon;

namespace {

class Tabelas : public faturon::teste::NasDuasBases<SuitePedidos> {
protected:
    void SetUp() override
    {
        SuitePedidos::SetUp();
        // SP gets 18 for a customer without a state registration (IE) and 12 for one with it; MG
        // gets 17 and 7. The first test relies on this: 901 (SP, IE NULL) gives 18, and 902 (MG,
        // IE set) gives 7.
        dbEstoque.Execute(QStringLiteral("UPDATE Estados SET ICMS=18, ICMS_IE=12 WHERE Sigla='SP'"));
        dbEstoque.Execute(QStringLiteral("UPDATE Estados SET ICMS=17, ICMS_IE=7 WHERE Sigla='MG'"));
        // The doubled quote in the SQL literal stores a single apostrophe, so customer 901's
        // stored name is D'Ávila Comércio.
        dbClientes.Execute(QStringLiteral("INSERT INTO Empresas (Tipo, Codigo, Nome, RazaoSocial, Estado, IE, Fone) VALUES "
                                          "(0, 901, 'Davila', 'D''Ávila Comércio', 'SP', NULL, '(11) 5555-0101'), "
                                          "(0, 902, 'Mineira', 'Mineira Ltda.', 'MG', '123.456.789', NULL)"));
        // '9''9' stores the code 9'9, which the cost-centre lookup must match as a plain value.
        dbEstoque.Execute(QStringLiteral("INSERT INTO CentroCusto (Codigo, Descricao) VALUES ('9''9', 'Aspas')"));
        // Abre runs after the seeding, so the open tables already see the new rows. The first test
        // expects falhas to be empty at this point.
        tabelas.Abre([&](int numero, const QString &contexto) { falhas << QStringLiteral("%1 %2").arg(numero).arg(contexto); });
    }
    void TearDown() override
    {
        // The tables close before the suite's teardown, the reverse of the order in SetUp.
        tabelas.Fecha();
        SuitePedidos::TearDown();
    }
    // Built for the demo company when the fixture is constructed, which is before SetUp opens
    // anything.
    TabelasPedido tabelas{demo.empresa};
    QStringList falhas;
};

TEST_P(Tabelas, AliquotaDoEstadoPorInscricaoComAspasNoNome)
{
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
    const auto davila = tabelas.Cliente(901);
    ASSERT_TRUE(davila);
    EXPECT_EQ(davila->Nome, QStringLiteral("D'Ávila Comércio"));
    EXPECT_EQ(davila->Fone, QStringLiteral("(11) 5555-0101"));

    // A zero code makes Estado go by the name instead, as in the third case.
    const struct {
        std::int32_t codigo;
        const char *nome;
        double aliquota;
    } casos[] = {
        {901, "", 18},                       // no IE in SP
        {902, "", 7},                        // IE in MG
        {0, "D'Ávila Comércio", 18},         // found by the name, quote and all
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        const auto e = tabelas.Estado(c.codigo, QString::fromUtf8(c.nome));
        ASSERT_TRUE(e);
        EXPECT_DOUBLE_EQ(tabelas.AliquotaEstado(*e).toDouble(), c.aliquota);
    }
    // A name containing quotes and OR is taken as one literal value, so it matches no customer.
    EXPECT_FALSE(tabelas.Estado(0, QStringLiteral("x' OR '1'='1")));
    // A state abbreviation that names no row gives a null rate rather than an error.
    EXPECT_TRUE(tabelas.AliquotaEstado({QStringLiteral("S'P"), false}).isNull());
}

TEST_P(Tabelas, CaixasAchamPorCodigo)
{
    EXPECT_EQ(tabelas.Condicao(2)->Nome, QStringLiteral("30/60"));
    EXPECT_FALSE(tabelas.Condicao(70000));                 // beyond the column: not found
    EXPECT_EQ(tabelas.Vendedor(1)->Codigo.toLong(), 1);
    EXPECT_FALSE(tabelas.Vendedor(999));
    EXPECT_TRUE(tabelas.Transportadora(1));
    EXPECT_FALSE(tabelas.Transportadora(901));             // a customer is no carrier
    EXPECT_EQ(tabelas.CentroCusto(QStringLiteral("9'9"))->Nome, QStringLiteral("Aspas"));
    EXPECT_FALSE(tabelas.CentroCusto(QStringLiteral("x' OR 'a'='a")));
    EXPECT_TRUE(tabelas.CentroCusto(demo.centroCustoEstoque));

    // The carrier of the customer's latest order, whatever the order of the rows.
    EXPECT_TRUE(tabelas.UltimaTransportadora(902).isNull());
    // The rows are inserted out of date order. For 902 the 2024 row (carrier 3) beats the 2023 row
    // (carrier 1). The other 2024 row is ignored because it belongs to customer 901.
    dbEstoque.Execute(QStringLiteral("INSERT INTO Estoque (Empresa, Tipo, Emissao, Documento, CodCli, CodTransp) VALUES "
                                     "(1, 'S', #05/03/2024#, 'T1', 902, 3), (1, 'S', #01/02/2023#, 'T2', 902, 1), "
                                     "(1, 'S', #06/01/2024#, 'T3', 901, 2)"));
    EXPECT_EQ(tabelas.UltimaTransportadora(902).toLong(), 3);

    // Six legends for the demo company, and the first is the demo's own legend.
    const QStringList legendas = LeTabelasPreco(dbEstoque, demo.empresa);
    ASSERT_EQ(legendas.size(), 6);
    EXPECT_EQ(legendas.front(), demo.legenda);
    EXPECT_EQ(LeTabelasPreco(dbEstoque, 2).at(1), QString());   // empty legends are entries too
    // An unknown company gets an empty list, not six empty entries.
    EXPECT_TRUE(LeTabelasPreco(dbEstoque, 77).isEmpty());
}

TEST_P(Tabelas, AberturaQueFalhaAvisaUmaVezEOResto)
{
    // This drops the tables and failures from SetUp, so only this test's Abre reports count.
    tabelas.Fecha();
    falhas.clear();
    // With the customer database closed, the customer table and the carrier table both fail, one
    // message each. Tables from the other database still open.
    dbClientes.Close();
    tabelas.Abre([&](int, const QString &contexto) { falhas << contexto; });
    EXPECT_EQ(falhas, QStringList({QStringLiteral("Não foi possível abrir a tabela de clientes"),
                                   QStringLiteral("Não foi possível abrir a tabela de transportadoras")}));
    // Customer and state lookups find nothing once their table failed to open. Sellers and the
    // catalogue still work.
    EXPECT_FALSE(tabelas.Cliente(1));
    EXPECT_FALSE(tabelas.Estado(1, QStringLiteral("x")));
    EXPECT_TRUE(tabelas.Vendedor(1));
    ASSERT_NE(tabelas.Catalogo(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Armazens, Tabelas, faturon::teste::TodosArmazens, faturon::teste::nomeArmazem);

} // namespace
