// The catalogue windows' rules on a real demo suite: a condition's checks and code, instalment
// days typed, instalments added in order up to the last one and read back by the posting
// details, a state's rates and abbreviation, a customer's states, and deleting a customer or
// carrier that stored orders refer to.
#include "faturon/catalogues/regrascadastros.h"
#include "faturon/comum/bases.h"
#include "faturon/orders/gravacaopedido.h"
#include "faturon/orders/parcelas.h"

#include "../../support/suporte_teste.h"
#include "../orders/suite_pedidos.h"

using namespace faturon;

namespace {

// A null pointer gives a null Variant, so the cases can tell a missing value from an empty string.
rt::Variant V(const char *texto) { return texto ? rt::Variant(QString::fromUtf8(texto)) : rt::Variant::null(); }

class RegrasCadastros : public SuitePedidos {
protected:
    MensageiroTeste mensagens;
};

TEST_F(RegrasCadastros, CondicaoCodigoDescricaoEDesconto)
{
    // The fixture holds conditions 1, 2 and 3.
    const struct {
        const char *descricao, *codigo, *valor;
        // Code of the condition being edited; empty for a new condition.
        std::optional<int> gravado;
        const char *mensagem;   // null: accepted
        // The code PreparaCondicao leaves in the data: with conditions 1 to 3 stored, an empty,
        // null or "0" code on a new condition becomes 4, and "0" while editing condition 2 keeps
        // 2.
        int codigoFinal;
        double descontoFinal;
    } casos[] = {
        {"", "5", "0", {}, "A descrição deve ser informada.", 0, 0},
        {"   ", "5", "0", {}, "A descrição deve ser informada.", 0, 0},
        {nullptr, "5", "0", {}, "A descrição deve ser informada.", 0, 0},
        {"30 dias", "abc", "0", {}, "O código da condição deve ser um número de 1 a 32767.", 0, 0},
        {"30 dias", "70000", "0", {}, "O código da condição deve ser um número de 1 a 32767.", 0, 0},
        {"30 dias", "-1", "0", {}, "O código da condição deve ser um número de 1 a 32767.", 0, 0},
        {"30 dias", "1,5", "0", {}, "O código da condição deve ser um número de 1 a 32767.", 0, 0},
        {"30 dias", "1", "0", {}, "Já existe uma condição com o código 1.", 0, 0},
        {"30 dias", "3", "0", 2, "Já existe uma condição com o código 3.", 0, 0},
        {"30 dias", "5", "abc", {}, "O desconto deve ser um percentual de 0 a 100.", 0, 0},
        {"30 dias", "5", "150", {}, "O desconto deve ser um percentual de 0 a 100.", 0, 0},
        {"30 dias", "5", "-2", {}, "O desconto deve ser um percentual de 0 a 100.", 0, 0},
        {"30 dias", "", "", {}, nullptr, 4, 0},
        {"30 dias", nullptr, nullptr, {}, nullptr, 4, 0},
        {"30 dias", "0", "5,5", {}, nullptr, 4, 5.5},
        {"30 dias", "10", "100", {}, nullptr, 10, 100},
        {"30 dias", "0", "0", 2, nullptr, 2, 0},
        {"30 dias", "2", "3", 2, nullptr, 2, 3},
    };
    for (const auto &c : casos) {
        // TipoValor and Tipo start as "A" to show they are overwritten: every accepted condition
        // leaves with "P" and "D".
        DadosCondicao d{V(c.codigo), V(c.descricao), V(c.valor), V("A"), V("A")};
        // Returns the refusal message, or nothing when accepted, and may rewrite the code and
        // discount in d.
        const std::optional<QString> m = PreparaCondicao(dbEstoque, d, c.gravado);
        const std::string caso = std::string(c.descricao ? c.descricao : "(null)") + " / " + (c.codigo ? c.codigo : "(null)")
                                 + " / " + (c.valor ? c.valor : "(null)");
        if (c.mensagem) {
            EXPECT_EQ(m.value_or(QString()), QString::fromUtf8(c.mensagem)) << caso;
            continue;
        }
        ASSERT_FALSE(m) << caso << ": " << m->toStdString();
        EXPECT_EQ(d.Codigo.toLong(), c.codigoFinal) << caso;
        EXPECT_EQ(d.Valor.toDouble(), c.descontoFinal) << caso;
        // Whatever was there before, a saved condition is a percentage discount.
        EXPECT_EQ(d.TipoValor.toString(), QStringLiteral("P"));
        EXPECT_EQ(d.Tipo.toString(), QStringLiteral("D"));
    }
}

// LeDiasParcela has three outcomes: Aceita for a whole number from 0 to 32767 after trimming,
// Ignorada for empty or non-numeric text such as "3O", and Recusada for negatives, decimals or
// values above 32767.
TEST(DiasParcela, RespostaDaPergunta)
{
    const struct {
        const char *resposta;
        DiasParcela::Estado estado;
        int dias;
    } casos[] = {
        {"30", DiasParcela::Aceita, 30},      {" 60 ", DiasParcela::Aceita, 60},   {"0", DiasParcela::Aceita, 0},
        {"32767", DiasParcela::Aceita, 32767}, {"", DiasParcela::Ignorada, 0},     {"abc", DiasParcela::Ignorada, 0},
        {"3O", DiasParcela::Ignorada, 0},     {"-5", DiasParcela::Recusada, 0},    {"1,5", DiasParcela::Recusada, 0},
        {"40000", DiasParcela::Recusada, 0},
    };
    for (const auto &c : casos) {
        const DiasParcela d = LeDiasParcela(QString::fromUtf8(c.resposta));
        EXPECT_EQ(d.estado, c.estado) << c.resposta;
        // Only a refused answer carries a message.
        EXPECT_EQ(d.Mensagem.isEmpty(), c.estado != DiasParcela::Recusada) << c.resposta;
        if (c.estado == DiasParcela::Aceita) {
            EXPECT_EQ(d.Dias, c.dias) << c.resposta;
        }
    }
}

TEST_F(RegrasCadastros, ParcelasEmOrdemAteAUltimaELidasPelaGravacao)
{
    // Condition 4 starts with no instalments.
    dbEstoque.Execute(QStringLiteral("INSERT INTO Condicoes (Codigo, Descricao, Valor, TipoValor, Tipo) VALUES (4, '30/60/90', 0, 'P', 'D')"));
    for (const int dias : {30, 60, 90})
        EXPECT_EQ(AdicionaParcela(dbEstoque, 4, dias), dias / 30);
    const std::vector<ItemCondicao> itens = ItensDaCondicao(dbEstoque, 4);
    ASSERT_EQ(itens.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(itens[i].Dias, 30 * int(i + 1));
    // The posting details propose them: three instalments due 30, 60 and 90 days on.
    const QDate emissao(2024, 5, 2);
    // Each proposed due date is the issue date plus the item's days; 2 May 2024 plus 30 is 1 June
    // 2024.
    const DadosLancamento d = DadosLancamentoPadrao(rt::Currency(300), emissao, 4);
    ASSERT_EQ(d.Parcelas.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(d.Parcelas[i].Vencto, emissao.addDays(30 * qint64(i + 1)));

    // "Remover" takes the last one, whatever row is chosen.
    RemoveUltimaParcela(dbEstoque, 4);
    EXPECT_EQ(ItensDaCondicao(dbEstoque, 4).size(), 2u);
    EXPECT_EQ(ItensDaCondicao(dbEstoque, 4).back().Dias, 60);

    // Up to item 255, then refused with the message and nothing written.
    MotorBases().BeginTrans();   // one commit for the many rows
    // Fills items 3 to MaximoParcelas; the days are just the loop counter.
    for (int i = 3; i <= MaximoParcelas; ++i)
        AdicionaParcela(dbEstoque, 4, i);
    MotorBases().CommitTrans();
    QString mensagem;
    // When full, ProximaParcela gives no number and fills the message, and AdicionaParcela throws
    // rt::Error with the same text, leaving the count at MaximoParcelas.
    EXPECT_FALSE(ProximaParcela(dbEstoque, 4, &mensagem));
    EXPECT_EQ(mensagem, MensagemMaximoParcelas);
    try {
        AdicionaParcela(dbEstoque, 4, 1);
        ADD_FAILURE() << "a 256th instalment was added";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.description(), MensagemMaximoParcelas);
    }
    EXPECT_EQ(ItensDaCondicao(dbEstoque, 4).size(), size_t(MaximoParcelas));
    // Fixture condition 2 already has three items, so its next one is 4.
    EXPECT_EQ(*ProximaParcela(dbEstoque, 2), 4);
}

TEST_F(RegrasCadastros, EstadoTaxasESigla)
{
    // Removing TO lets the last case add it as a new state.
    dbEstoque.Execute(QStringLiteral("DELETE FROM Estados WHERE Sigla='TO'"));
    const struct {
        bool novo;
        const char *sigla, *icms, *icmsIE, *mensagem;
    } casos[] = {
        {false, "SP", "18", "12", nullptr},
        {false, "SP", "0", "7,5", nullptr},
        {false, "SP", "", "12", "O valor do ICMS deve ser informado."},
        {false, "SP", nullptr, "12", "O valor do ICMS deve ser informado."},
        {false, "SP", "abc", "12", "O valor do ICMS deve ser informado."},
        {false, "SP", "101", "12", "O valor do ICMS deve ser informado."},
        {false, "SP", "-1", "12", "O valor do ICMS deve ser informado."},
        {false, "SP", "18", "", "O valor do ICMS com IE deve ser informado."},
        {false, "SP", "18", "x", "O valor do ICMS com IE deve ser informado."},
        {true, "SP", "18", "12", "O Estado SP já está cadastrado."},
        {true, "sp", "18", "12", "O Estado SP já está cadastrado."},
        {true, "XX", "18", "12", "A sigla do Estado é inválida."},
        {true, "", "18", "12", "A sigla do Estado é inválida."},
        {true, "to", "17", "12", nullptr},
    };
    for (const auto &c : casos) {
        // Rates are checked on every call: empty, null, non-numeric, negative or above 100 is
        // refused, while "0" and "7,5" pass; the abbreviation is checked only for a new state, in
        // capitals, so "sp" clashes with SP.
        const std::optional<QString> m = ValidaEstado(dbEstoque, V(c.sigla), V(c.icms), V(c.icmsIE), c.novo);
        EXPECT_EQ(m.value_or(QString()), c.mensagem ? QString::fromUtf8(c.mensagem) : QString())
            << c.sigla << " " << (c.icms ? c.icms : "(null)") << " " << (c.icmsIE ? c.icmsIE : "(null)");
    }
}

TEST(ValidaCliente, EstadoEEstadoDeCobranca)
{
    const struct {
        const char *estado, *cobranca, *mensagem;
    } casos[] = {
        {"", "", nullptr},          {"sp", "RJ", nullptr},       {" MG ", "", nullptr},
        {"XX", "SP", "Estado inválido"}, {"S", "SP", "Estado inválido"}, {"SP|", "SP", "Estado inválido"},
        {"SP", "XX", "Estado de cobrança inválido"}, {"XX", "XX", "Estado inválido"},
        {"SP", "AC|AL", "Estado de cobrança inválido"},
    };
    // Both empty is accepted, lowercase and padded abbreviations pass, and the state is checked
    // before the billing state, so "XX"/"XX" reports only the state.
    for (const auto &c : casos)
        EXPECT_EQ(ValidaCliente(QString::fromUtf8(c.estado), QString::fromUtf8(c.cobranca)).value_or(QString()),
                  c.mensagem ? QString::fromUtf8(c.mensagem) : QString())
            << c.estado << " / " << c.cobranca;
}

TEST_F(RegrasCadastros, ClienteOuTransportadoraComPedidosNaoEExcluido)
{
    // An order of customer 1 carried by carrier 1.
    ASSERT_EQ(postaPedido(TipoPedido::Orcamento, "0000000400", QDate::currentDate(), {{"001001", "1"}}).estado,
              ResultadoGravacao::Gravado);
    // Codes taken after the stored ones give a customer and a carrier that no order refers to.
    const std::int32_t novo = ProximoCodigoCadastro(dbClientes, CadastroClientes);
    EXPECT_GT(novo, 1);
    dbClientes.Execute(QStringLiteral("INSERT INTO Empresas (Tipo, Codigo, RazaoSocial) VALUES (0, %1, 'Sem pedidos')").arg(novo));
    const std::int32_t transportadoraNova = ProximoCodigoCadastro(dbClientes, CadastroTransportadoras);
    dbClientes.Execute(
        QStringLiteral("INSERT INTO Empresas (Tipo, Codigo, RazaoSocial) VALUES (2, %1, 'Sem fretes')").arg(transportadoraNova));

    // True only when exactly one row of that type and code exists.
    const auto existe = [](int tipo, std::int32_t codigo) {
        return ConsultaValor(dbClientes, QStringLiteral("SELECT Count(*) FROM Empresas WHERE Tipo=%1 AND Codigo=%2").arg(tipo).arg(codigo)).toLong() == 1;
    };
    const struct {
        int tipo;
        std::int32_t codigo;
        const char *mensagem;
    } casos[] = {
        {CadastroClientes, 1, "Este cliente tem pedidos ou contas gravados e não pode ser excluído."},
        {CadastroTransportadoras, 1, "Esta transportadora tem pedidos gravados e não pode ser excluída."},
        {CadastroClientes, novo, nullptr},
        {CadastroTransportadoras, transportadoraNova, nullptr},
    };
    for (const auto &c : casos) {
        ASSERT_TRUE(existe(c.tipo, c.codigo));
        const std::optional<QString> m = ExcluiCadastro(c.tipo, c.codigo);
        EXPECT_EQ(m.value_or(QString()), c.mensagem ? QString::fromUtf8(c.mensagem) : QString()) << c.tipo << " " << c.codigo;
        // A refused delete leaves the row in place; an accepted one removes it.
        EXPECT_EQ(existe(c.tipo, c.codigo), c.mensagem != nullptr) << c.tipo << " " << c.codigo;
    }
    // Type 7 gets no rows from these inserts, and the test expects its next code to be 1.
    EXPECT_EQ(ProximoCodigoCadastro(dbClientes, 7), 1);
}

} // namespace
