// The order window's state without a window: header validations on leaving, the customer's
// carrier and ICMS rate, the settings' defaults of a new order, price tables, the typed-text
// filter of the boxes and the questions of the buttons and menus.
#include "faturon/comum/configuracao.h"
#include "faturon/controls/campos.h"
#include "faturon/orders/modelopedido.h"
#include "runtime/rterror.h"

#include "../../support/suporte_teste.h"

#include <gtest/gtest.h>

#include <map>

using namespace faturon;

namespace {

struct FonteTeste : FonteCabecalho {
    std::map<std::int32_t, RegistroCabecalho> condicoes, transportadoras, clientes, vendedores;
    std::map<QString, RegistroCabecalho> centros;
    std::map<std::int32_t, std::int32_t> ultimas;             // customer -> carrier
    std::map<std::int32_t, EstadoCliente> estados;            // customer -> state
    std::map<QString, std::pair<double, double>> aliquotas;   // state -> ICMS, ICMS_IE
    // Only the five record lookups routed through acha add to this count; the last-carrier, state
    // and rate lookups below leave it alone, so TextoSemMudancaNaoProcuraDeNovo sees exactly 1
    // after a single condition lookup.
    int procuras = 0;

    // Counts before searching, so a miss is counted too; a hit returns a copy of the stored record
    // and a miss returns nullopt.
    template <typename K>
    std::optional<RegistroCabecalho> acha(const std::map<K, RegistroCabecalho> &m, const K &k)
    {
        ++procuras;
        const auto i = m.find(k);
        return i == m.end() ? std::nullopt : std::optional(i->second);
    }
    std::optional<RegistroCabecalho> Condicao(std::int32_t c) override { return acha(condicoes, c); }
    std::optional<RegistroCabecalho> Transportadora(std::int32_t c) override { return acha(transportadoras, c); }
    std::optional<RegistroCabecalho> Cliente(std::int32_t c) override { return acha(clientes, c); }
    std::optional<RegistroCabecalho> Vendedor(std::int32_t c) override { return acha(vendedores, c); }
    std::optional<RegistroCabecalho> CentroCusto(const QString &c) override { return acha(centros, c); }
    // A customer with no entry gets a null Variant; customer 5 maps to carrier 2, which is why the
    // tests expect "2 - Rápido Cargas Ltda." after choosing customer 5.
    rt::Variant UltimaTransportadora(std::int32_t c) override
    {
        const auto i = ultimas.find(c);
        return i == ultimas.end() ? rt::Variant::null() : rt::Variant(i->second);
    }
    // The second argument is ignored and the state is looked up by customer alone; customer 7 has
    // no entry, and the tests expect the company's ICMS of 17 in that case.
    std::optional<EstadoCliente> Estado(std::int32_t c, const QString &) override
    {
        const auto i = estados.find(c);
        return i == estados.end() ? std::nullopt : std::optional(i->second);
    }
    // Picks the second rate when the customer has a state registration, else the first: SP {18,
    // 12} without one gives 18, AM {17, 12} with one gives 12, and ZZ has no entry, so null, which
    // the tests expect to show as "0,00".
    rt::Variant AliquotaEstado(const EstadoCliente &e) override
    {
        const auto i = aliquotas.find(e.Sigla);
        if (i == aliquotas.end())
            return rt::Variant::null();
        return rt::Variant(e.ComInscricao ? i->second.second : i->second.first);
    }
};

// Maior returns 41 only for Fatura and nullopt for every other type; with falha set it throws
// rt::Error 3078 instead, so a test can make numbering fail.
struct NumeracaoTeste : NumeracaoDocumentos {
    bool falha = false;
    std::optional<double> Maior(TipoPedido tipo) override
    {
        if (falha)
            throw rt::Error(3078, QStringLiteral("Estoque"));
        return tipo == TipoPedido::Fatura ? std::optional(41.0) : std::nullopt;
    }
};

// The code is stored as a 32-bit Variant, name and phone are read as UTF-8, and the commission
// stays null unless given.
RegistroCabecalho reg(int codigo, const char *nome, const char *fone = "", rt::Variant comissao = rt::Variant::null())
{
    return {rt::Variant(std::int32_t(codigo)), QString::fromUtf8(nome), QString::fromUtf8(fone), comissao};
}

// The model keeps plain pointers to fonte and numeracao; they are declared before m, so they are
// built before it and destroyed after it.
class Modelo : public ::testing::Test {
protected:
    Modelo()
    {
        fonte.condicoes[1] = reg(1, "A Vista");
        fonte.transportadoras[2] = reg(2, "Rápido Cargas Ltda.");
        fonte.transportadoras[4] = reg(4, "Expresso Sul");
        fonte.clientes[5] = reg(5, "D'Ávila Comércio", "(11) 5555-0101");
        fonte.clientes[6] = reg(6, "Casa Norte Ltda.", "(92) 3333-0202");
        fonte.clientes[7] = reg(7, "Sem Cadastro Ltda.");
        fonte.clientes[8] = reg(8, "Estado Vazio Ltda.");
        fonte.vendedores[3] = reg(3, "Ana Souza", "", rt::Variant(5.0));
        // The cost center is keyed by the unformatted "01001", while the tests expect it shown as
        // "01.001 - Vendas".
        fonte.centros[QStringLiteral("01001")] = {rt::Variant(QStringLiteral("01001")), QStringLiteral("Vendas"), {}, {}};
        fonte.ultimas[5] = 2;
        fonte.estados[5] = {QStringLiteral("SP"), false};
        fonte.estados[6] = {QStringLiteral("AM"), true};
        fonte.estados[8] = {QStringLiteral("ZZ"), false};
        fonte.aliquotas[QStringLiteral("SP")] = {18, 12};
        fonte.aliquotas[QStringLiteral("AM")] = {17, 12};
        m.Fonte = &fonte;
        m.Numeracao = &numeracao;
        // ICMS 17 is the fallback rate for a customer whose state is unknown; ISS 5 and IPI 0
        // appear as "5,00" and "0,00" in a new order.
        m.Pedido.Empresa.ICMS = 17;
        m.Pedido.Empresa.ISS = 5;
        m.Pedido.Empresa.IPI = 0;
    }
    // Types the text and then leaves the box the way a user tabbing out would; what Sai returns is
    // discarded here.
    void sai(int caixa, const char *texto)
    {
        m.Digita(caixa, QString::fromUtf8(texto));
        m.Sai(caixa);
    }
    QString texto(int caixa) const { return m.Caixas[std::size_t(caixa)].Texto; }
    rt::Variant tag(int caixa) const { return m.Caixas[std::size_t(caixa)].Tag; }

    FonteTeste fonte;
    NumeracaoTeste numeracao;
    ModeloPedido m;
};

TEST_F(Modelo, CadaCaixaAoSairAchaOuEsvazia)
{
    // Before each case the tag is set to 99, so a failed lookup must clear the earlier choice
    // rather than keep it.
    const struct {
        int caixa;
        const char *digitado, *texto;
        rt::Variant tag;
    } casos[] = {
        {CaixaCondicao, "1", "1 - A Vista", rt::Variant(1)},
        {CaixaCondicao, "9", "", rt::Variant::null()},
        {CaixaCondicao, "abc", "", rt::Variant::null()},
        {CaixaTransportadora, "4", "4 - Expresso Sul", rt::Variant(4)},
        {CaixaTransportadora, "40", "", rt::Variant::null()},
        {CaixaVendedor, "3", "3 - Ana Souza", rt::Variant(3)},
        {CaixaVendedor, "30", "", rt::Variant::null()},
        {CaixaCentroCusto, "01001", "01.001 - Vendas", rt::Variant(QStringLiteral("01001"))},
        {CaixaCentroCusto, "01'; DROP", "", rt::Variant::null()},
        {CaixaDocumento, "15", "0000000015", rt::Variant::null()},
        {CaixaDesconto, "5", "5,00", rt::Variant::null()},
        {CaixaICMS, "7,5", "7,50", rt::Variant::null()},
        {CaixaCFOP, "6.102", "6.102", rt::Variant::null()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        m.Caixas[std::size_t(c.caixa)].Tag = rt::Variant(99);   // a choice from before
        sai(c.caixa, c.digitado);
        EXPECT_EQ(texto(c.caixa), QString::fromUtf8(c.texto));
        // Only the code boxes up to the seller, plus the cost center, carry a tag worth checking;
        // the rest only reformat text, e.g. "15" padded to ten digits and "5" given two decimals
        // with a comma.
        if (c.caixa <= CaixaVendedor || c.caixa == CaixaCentroCusto) {
            EXPECT_EQ(TextoDoValor(tag(c.caixa)), TextoDoValor(c.tag));
        }
    }
    // The seller's commission travels with it.
    sai(CaixaVendedor, "3");
    // The seller's commission of 5.0 shows as "5", and an unknown seller resets it to "0".
    EXPECT_EQ(m.ComissaoVendedor, QStringLiteral("5"));
    sai(CaixaVendedor, "31");
    EXPECT_EQ(m.ComissaoVendedor, QStringLiteral("0"));
}

// Sai returns false when the text did not change, so neither tabbing through nor retyping the
// identical text repeats the lookup, and the formatted text stays.
TEST_F(Modelo, TextoSemMudancaNaoProcuraDeNovo)
{
    sai(CaixaCondicao, "1");
    EXPECT_EQ(fonte.procuras, 1);
    EXPECT_FALSE(m.Sai(CaixaCondicao));          // tabbing through again
    m.Digita(CaixaCondicao, texto(CaixaCondicao)); // the same text typed back
    EXPECT_FALSE(m.Sai(CaixaCondicao));
    EXPECT_EQ(fonte.procuras, 1);
    EXPECT_EQ(texto(CaixaCondicao), QStringLiteral("1 - A Vista"));
}

TEST_F(Modelo, ClientePreencheTransportadoraEAliquota)
{
    const struct {
        const char *cliente;
        const char *icms, *transportadora, *nome;
    } casos[] = {
        {"5", "18,00", "2 - Rápido Cargas Ltda.", "D'Ávila Comércio"},   // no IE, state ICMS 18
        {"6", "12,00", "", "Casa Norte Ltda."},                          // IE, state ICMS_IE 12
        {"7", "17,00", "", "Sem Cadastro Ltda."},                        // no state found: default
        {"8", "0,00", "", "Estado Vazio Ltda."},                         // state without a rate
        {"70", "17,00", "", ""},                                         // not a customer
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cliente);
        // A fresh order before each case keeps the carrier filled in by customer 5 from carrying
        // into the later cases.
        m.NovoPedido(TAjustes{});
        sai(CaixaCliente, c.cliente);
        EXPECT_EQ(texto(CaixaICMS), QString::fromUtf8(c.icms));
        EXPECT_EQ(texto(CaixaTransportadora), QString::fromUtf8(c.transportadora));
        EXPECT_EQ(m.NomeCliente, QString::fromUtf8(c.nome));
        // The box text is copied into the order, which the test expects to give the same ICMS text
        // as the box.
        m.AtualizaDocumento();
        EXPECT_EQ(TextoDoValor(m.Pedido.ICMS), QString::fromUtf8(c.icms));
    }
    // After the loop, customer 70 is current, so leaving with "5" counts as a change and fills the
    // phone, carrier and customer code again.
    sai(CaixaCliente, "5");
    EXPECT_EQ(m.TelefoneCliente, QStringLiteral("(11) 5555-0101"));
    EXPECT_EQ(m.Pedido.Transportadora.toLong(), 2);
    EXPECT_EQ(m.Pedido.Cliente.toLong(), 5);
}

TEST_F(Modelo, NovoPedidoValidaOsPadroesDosAjustesSempre)
{
    TAjustes a;
    a.VendedorPadrao = 3;
    a.ClientePadrao = 5;
    a.CentroCustoEstoque = QStringLiteral("01001");
    a.DocumentoPadrao = 1;
    // Two passes check that the defaults are looked up and validated on each new order, even after
    // the first pass changed the seller, condition and discount and added a service line.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        m.NovoPedido(a);
        EXPECT_EQ(texto(CaixaVendedor), QStringLiteral("3 - Ana Souza"));
        EXPECT_EQ(texto(CaixaCliente), QStringLiteral("5 - D'Ávila Comércio"));
        EXPECT_EQ(texto(CaixaTransportadora), QStringLiteral("2 - Rápido Cargas Ltda."));
        EXPECT_EQ(texto(CaixaCentroCusto), QStringLiteral("01.001 - Vendas"));
        EXPECT_EQ(texto(CaixaICMS), QStringLiteral("18,00"));
        EXPECT_EQ(texto(CaixaISS), QStringLiteral("5,00"));
        EXPECT_EQ(texto(CaixaIPI), QStringLiteral("0,00"));
        EXPECT_EQ(texto(CaixaCFOP), QStringLiteral("5.101"));
        // With DocumentoPadrao 1 the order is a Fatura, and the proposal is 42, one past the 41
        // that NumeracaoTeste returns for that type.
        EXPECT_EQ(texto(CaixaDocumento), QStringLiteral("0000000042"));
        EXPECT_EQ(m.Pedido.Tipo, TipoPedido::Fatura);
        EXPECT_TRUE(texto(CaixaCondicao).isEmpty());
        EXPECT_TRUE(m.Pedido.Vendedor.toLong() == 3 && m.Pedido.CentroCusto.toString() == QStringLiteral("01001"));
        // A freshly filled order marks no box as changed, even though the defaults set their text.
        for (const CaixaCabecalho &c : m.Caixas)
            EXPECT_FALSE(c.Alterado);
        // The user changes the order before the next one.
        sai(CaixaVendedor, "99");
        sai(CaixaCondicao, "1");
        sai(CaixaDesconto, "10");
        m.Pedido.AlteraServico(0, ServicoDescricao, rt::Variant(QStringLiteral("Montagem")));
    }
    // The service line added in the last pass survives until the next NovoPedido, which empties
    // the services and falls back to an order of type Pedido numbered 1.
    EXPECT_EQ(m.Pedido.Servicos.Rows(), 1);
    m.NovoPedido(TAjustes{});
    EXPECT_EQ(m.Pedido.Servicos.Rows(), 0);
    EXPECT_EQ(m.Pedido.Tipo, TipoPedido::Pedido);
    EXPECT_EQ(texto(CaixaDocumento), QStringLiteral("0000000001"));
    EXPECT_TRUE(texto(CaixaDesconto).isEmpty());
    // Without the stock table there is no proposal, and the order still starts.
    numeracao.falha = true;
    m.NovoPedido(TAjustes{});
    EXPECT_TRUE(texto(CaixaDocumento).isEmpty());
    EXPECT_EQ(texto(CaixaCFOP), QStringLiteral("5.101"));
}

TEST_F(Modelo, TabelaDePrecoDosAjustes)
{
    // Empty legends keep their positions, so "Revenda" is index 3 and the model's list has the
    // same size as the input.
    const QStringList legendas = {QStringLiteral(" Varejo "), QStringLiteral("Atacado"), QString(),
                                  QStringLiteral("Revenda"), QString(), QString()};
    const struct {
        QStringList legendas;
        const char *padrao;
        int indice;
    } casos[] = {
        {legendas, "Atacado", 1},
        {legendas, "Varejo", 0},        // trimmed before comparing
        {legendas, "Promoção", -1},     // names no legend: no selection
        {legendas, "", -1},
        {{}, "Varejo", -1},             // the company has no legends
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.padrao);
        m.CarregaTabelasPreco(c.legendas, QString::fromUtf8(c.padrao));
        EXPECT_EQ(m.TabelaPreco, c.indice);
        // The order stores the table as index plus one, so "no selection" (-1) becomes 0 and
        // "Atacado" (1) becomes 2.
        EXPECT_EQ(m.Pedido.TabelaPreco, c.indice + 1);
        EXPECT_EQ(m.TabelasPreco.size(), c.legendas.size());
    }
    m.CarregaTabelasPreco(legendas, QStringLiteral("Promoção"));
    // Choosing index 3 sets the order's table to 4 even after a default that matched nothing.
    m.EscolheTabelaPreco(3);
    EXPECT_EQ(m.Pedido.TabelaPreco, 4);
}

// FiltraEntradaCaixa gets the box, its current text, the cursor start, the selection length and
// the inserted text, and it returns the filtered insert; nullopt means the whole insert is
// refused, and recusou marks that characters were dropped or refused.
TEST(FiltroCaixa, DigitadoOuColadoPassaPeloFiltroDaCaixa)
{
    const struct {
        int caixa;
        const char *atual;
        int inicio, selecionado;
        const char *inserido;
        std::optional<const char *> resultado;
        bool recusou;
    } casos[] = {
        {CaixaCliente, "", 0, 0, "12", "12", false},
        {CaixaCliente, "", 0, 0, "1a2", "12", true},
        {CaixaCliente, "214748364", 9, 0, "7", "7", false},          // 2147483647 fits
        {CaixaCliente, "214748364", 9, 0, "8", std::nullopt, true},  // beyond 32 bits, not wrapped
        {CaixaCliente, "99", 0, 2, "4294967301", std::nullopt, true},
        {CaixaCliente, "5 - Loja", 1, 0, "9", "9", false},
        {CaixaDesconto, "", 0, 0, "1.5", "1,5", false},
        {CaixaDesconto, "", 0, 0, "x", "", true},
        {CaixaDocumento, "", 0, 0, "A'1\"|", "A1", true},
        {CaixaCentroCusto, "", 0, 0, "01'001", "01001", true},
        {CaixaObservacoes, "", 0, 0, "Entregar 'já'\nfundos", "Entregar 'já'\nfundos", false},
        {CaixaCFOP, "", 0, 0, "5.102\r\n", "5.102", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.inserido);
        bool recusou = false;
        const auto r = FiltraEntradaCaixa(c.caixa, QString::fromUtf8(c.atual), c.inicio, c.selecionado,
                                          QString::fromUtf8(c.inserido), &recusou);
        // Asserting on presence first means *c.resultado is dereferenced only when a result is
        // expected.
        ASSERT_EQ(r.has_value(), c.resultado.has_value());
        if (r) {
            EXPECT_EQ(*r, QString::fromUtf8(*c.resultado));
        }
        EXPECT_EQ(recusou, c.recusou);
    }
}

TEST_F(Modelo, PerguntasDoNovoDoSairEDaConfiguracao)
{
    // The tests expect every message box the model raises to be recorded in mensagens.caixas and
    // answered with mensagens.resposta.
    MensageiroTeste mensagens;
    m.NovoPedido(TAjustes{});
    // Nothing keyed: no question, no warning.
    EXPECT_TRUE(m.ConfirmaDescarte(ModeloPedido::PerguntaNovo));
    EXPECT_TRUE(m.PodeAbrirConfiguracao());
    EXPECT_TRUE(mensagens.caixas.empty());

    m.Pedido.AlteraServico(0, ServicoDescricao, rt::Variant(QStringLiteral("Frete")));
    for (bool resposta : {false, true}) {
        mensagens.resposta = resposta;
        EXPECT_EQ(m.ConfirmaDescarte(ModeloPedido::PerguntaNovo), resposta);
        EXPECT_EQ(m.ConfirmaDescarte(ModeloPedido::PerguntaSair), resposta);
    }
    // Two answers times two questions give four boxes, the "new" question first and the "exit"
    // question second in each pass.
    ASSERT_EQ(mensagens.caixas.size(), 4u);
    EXPECT_EQ(mensagens.caixas[0].texto,
              QStringLiteral("Existem itens no pedido e ainda não foram gravados. Se continuar os dados desses itens "
                             "serão perdidos. Deseja Continuar?"));
    EXPECT_EQ(mensagens.caixas[1].texto, QStringLiteral("Existe um pedido em andamento. Deseja sair do sistema mesmo assim?"));
    mensagens.caixas.clear();
    EXPECT_FALSE(m.PodeAbrirConfiguracao());
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(mensagens.caixas[0].texto,
              QStringLiteral("Há um pedido em andamento. Cancele esse pedido para poder abrir o módulo de configuração!"));

    // Saved: the lines stay on screen, but nothing is in progress any more.
    mensagens.caixas.clear();
    // Saving formats the date as dd/MM/yyyy, so 3 May 2024 becomes "03/05/2024", and the order
    // stops being in progress although its lines remain.
    m.MarcaGravado(QDate(2024, 5, 3));
    EXPECT_EQ(m.Emissao, QStringLiteral("03/05/2024"));
    EXPECT_FALSE(m.EmAndamento());
    EXPECT_TRUE(m.PodeAbrirConfiguracao());
    EXPECT_TRUE(m.ConfirmaDescarte(ModeloPedido::PerguntaSair));
    EXPECT_TRUE(mensagens.caixas.empty());
}

TEST_F(Modelo, TotalAoSairDoDescontoEDasTaxas)
{
    m.NovoPedido(TAjustes{});
    m.Pedido.AlteraServico(0, ServicoQtde, rt::Variant(QStringLiteral("2")));
    m.Pedido.AlteraServico(0, ServicoValorUnitario, rt::Variant(QStringLiteral("50")));
    // With taxes on services kept out of the total, the fixture's ISS of 5 does not change 2 × 50
    // = "100,00".
    m.Pedido.ImpostosServicosNoTotal = false;
    m.CalculaTotais();
    EXPECT_EQ(m.Total, QStringLiteral("100,00"));
    // Leaving the discount box recomputes the total, which goes from 100,00 to 90,00 with a
    // discount of 10; text that is not a number removes the discount and brings it back to 100,00.
    sai(CaixaDesconto, "10");
    EXPECT_EQ(m.Total, QStringLiteral("90,00"));
    sai(CaixaDesconto, "abc");   // not a number: no discount
    EXPECT_EQ(m.Total, QStringLiteral("100,00"));
}

} // namespace
