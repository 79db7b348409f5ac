// Posting orders into a real demo suite: the checks, the rows of each kind, the instalments,
// replacing a document, and failures that must leave nothing in any of the four databases.
#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/controls/campos.h"
#include "faturon/orders/catalogo_dao.h"
#include "faturon/orders/gravacaopedido.h"
#include "faturon/orders/totais.h"
#include "runtime/oledate.h"

#include "suite_pedidos.h"
#include "../../support/suporte_teste.h"

#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <thread>


using namespace faturon;
using namespace faturon::dao;

namespace {

// Parses a comma-decimal text such as "82,05" into a currency. A text that fails records a failure
// naming it and yields a default currency.
rt::Currency C(const char *texto)
{
    rt::Currency c;
    EXPECT_TRUE(rt::Currency::parse(QString::fromLatin1(texto), QLatin1Char(','), &c)) << texto;
    return c;
}

// Wraps a date as the OLE date Variant that stored date columns hold, so it compares with what
// linhas reads back.
rt::Variant D(const QDate &d) { return rt::Variant(rt::OleDate::fromDate(d)); }

using Linha = std::map<QString, rt::Variant>;

// Runs each test once per storage kind the suite is instantiated over. Tests post through one
// GravacaoPedido and read the four databases back through linhas, conta and retrato.
class Gravacao : public faturon::teste::NasDuasBases<SuitePedidos> {
protected:
    void SetUp() override
    {
        SuitePedidos::SetUp();
        gravacao.DataEmissao = hoje;
        // Confirma records each question in perguntas and answers yes. Tests that need another
        // answer replace it.
        gravacao.Confirma = [this](const QString &p, bool) {
            perguntas << p;
            return true;
        };
    }
    // Uses condition 1 unless given another. Tests then add their own lines with item and servico.
    DocumentoPedido pedido(TipoPedido tipo, const char *documento, int condicao = 1)
    {
        return pedidoDemo(tipo, documento, condicao);
    }
    void item(DocumentoPedido &p, const char *produto, const char *qtde)
    {
        // Appends at the first free row, so with two lines r = 2. The code goes in before the
        // quantity. An ASSERT failing here ends only this helper.
        const int r = p.Itens.Rows();
        ASSERT_EQ(p.AlteraItem(r, ItemCodigo, rt::Variant(produto)), ResultadoRegra::Aceito) << produto;
        ASSERT_EQ(p.AlteraItem(r, ItemQtde, rt::Variant(qtde)), ResultadoRegra::Aceito);
    }
    void servico(DocumentoPedido &p, const char *qtde, const char *descricao, const char *unitario)
    {
        const int r = p.Servicos.Rows();
        ASSERT_EQ(p.AlteraServico(r, ServicoQtde, rt::Variant(qtde)), ResultadoRegra::Aceito);
        ASSERT_EQ(p.AlteraServico(r, ServicoDescricao, rt::Variant(descricao)), ResultadoRegra::Aceito);
        ASSERT_EQ(p.AlteraServico(r, ServicoValorUnitario, rt::Variant(unitario)), ResultadoRegra::Aceito);
    }

    // Reads a whole query into memory, one map of column name to value per row, through a snapshot
    // recordset that is closed before returning.
    static std::vector<Linha> linhas(Database &db, const QString &sql)
    {
        std::vector<Linha> r;
        Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot);
        for (; !rs.Eof(); rs.MoveNext()) {
            Linha l;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                l[rs.Fields()[i].Name()] = rs.Value(i);
            r.push_back(std::move(l));
        }
        rs.Close();
        return r;
    }
    static long conta(Database &db, const QString &tabela)
    {
        return ConsultaValor(db, QStringLiteral("SELECT Count(*) FROM ") + tabela).toLong();
    }
    // Row counts of every table posting writes, and the stock of every product.
    std::vector<double> retrato()
    {
        // Index 0 is Estoque, 1 ItensEstoque, 2 ItensServicos, 3 and 4 the receivables'
        // Lancamentos and Baixas, and 5 the ledger's Lancamentos. From 6 on come each product's
        // QtdFisica in company and code order. Two equal pictures mean posting left these tables
        // and every stock as they were.
        std::vector<double> r;
        for (const char *t : {"Estoque", "ItensEstoque", "ItensServicos"})
            r.push_back(double(conta(dbEstoque, QString::fromLatin1(t))));
        for (const char *t : {"Lancamentos", "Baixas"})
            r.push_back(double(conta(dbPagRec, QString::fromLatin1(t))));
        r.push_back(double(conta(dbFinanceiro, QStringLiteral("Lancamentos"))));
        for (const Linha &l : linhas(dbEstoque, QStringLiteral("SELECT QtdFisica FROM Produtos ORDER BY Empresa, Codigo")))
            r.push_back(l.at(QStringLiteral("QtdFisica")).toDouble());
        return r;
    }
    // Physical stock of one product of company 1.
    double qtdFisica(const char *produto)
    {
        return ConsultaValor(dbEstoque, QStringLiteral("SELECT QtdFisica FROM Produtos WHERE Empresa=1 AND Codigo='%1'")
                                            .arg(QLatin1String(produto)))
            .toDouble();
    }
    // The Documento column as text in sorted order, for comparing whole lists at once.
    QStringList documentos(Database &db, const char *tabela)
    {
        QStringList d;
        for (const Linha &l : linhas(db, QStringLiteral("SELECT Documento FROM %1 ORDER BY Documento").arg(QLatin1String(tabela))))
            d << TextoDoValor(l.at(QStringLiteral("Documento")));
        return d;
    }
    // Compares debugString renderings, so a stored value and its expectation must render alike. A
    // column missing from the row fails and ends the check.
    void esperaIgual(const Linha &linha, std::initializer_list<std::pair<const char *, rt::Variant>> esperado)
    {
        for (const auto &[coluna, valor] : esperado) {
            const auto it = linha.find(QString::fromLatin1(coluna));
            ASSERT_NE(it, linha.end()) << coluna;
            EXPECT_EQ(it->second.debugString(), valor.debugString()) << coluna;
        }
    }

    // Taken once, when the fixture is built. SetUp hands it to posting as the issue date, and the
    // tests build due dates from it.
    const QDate hoje = QDate::currentDate();
    GravacaoPedido gravacao;
    QStringList perguntas;
    MensageiroTeste mensagens;
};

// The worked order: a discount of 10 %, order rates ISS 5, ICMS 18, IPI 10.
//   001001 "Parafuso sextavado" 2 × 39,90 = 79,80 (ICMS 18 of its own, IPI 10 of the order, ISS 0)
//   001019 "Instalação elétrica" 1 × 90,00 with 30,00 of service (ISS 5 of its own)
//   service: 3 × 25,00 "Montagem" (ISS 5 of the order)
// Discounted: 71,82 + IPI 7,18; 81,00 + IPI 8,10, service base 27,00, ISS 1,35;
// 67,50, ISS R(3,375) = 3,38. Subtotal 235,60; base 94,50; ISS 4,73;
// IRRF R(1,4175) = 1,42; CSLL R(0,945) = 0,95; PIS R(0,61425) = 0,61; COFINS R(2,835) = 2,84.
// Total 235,60 + 4,73 + 1,42 + 0,95 + 0,61 + 2,84 = 246,15; three instalments of 82,05.

TEST_P(Gravacao, PedidoFaturaEOrcamentoColunaPorColuna)
{
    // One builder serves all three types, so order, invoice and quotation carry the same lines,
    // rates, cost centre and notes under condition 2.
    const auto monta = [this](TipoPedido tipo) {
        DocumentoPedido p = pedido(tipo, "0000000100", 2);
        p.Desconto = rt::Variant("10");
        p.IPI = rt::Variant(10.0);
        p.CentroCusto = rt::Variant("01001");
        p.Observacoes = QStringLiteral("Entregar pela manhã");
        item(p, "001001", "2");
        item(p, "001019", "1");
        EXPECT_EQ(p.AlteraItem(1, ItemServico, rt::Variant("30")), ResultadoRegra::Aceito);
        servico(p, "3", "Montagem", "25");
        return p;
    };
    // Stock taken before the first posting, to measure the order's movement against it.
    const double parafuso = qtdFisica("001001"), instalacao = qtdFisica("001019");
    // Customer 1's row, whose fields posting copies into the header and into each receivable.
    const Linha cliente = linhas(dbClientes, QStringLiteral("SELECT * FROM Empresas WHERE Tipo=0 AND Codigo=1"))[0];

    const ResultadoGravacao r = gravacao.Grava(monta(TipoPedido::Pedido));
    ASSERT_EQ(r.estado, ResultadoGravacao::Gravado) << r.Mensagem.toStdString();
    // 246,15 over three gives exactly 82,05 each, so no cent has to move to the first instalment.
    EXPECT_EQ(r.Total, C("246,15"));
    EXPECT_EQ(r.Emissao, hoje);
    ASSERT_EQ(r.Parcelas.size(), 3u);
    // Condition 2 dates the instalments today, today + 30 and today + 60.
    EXPECT_EQ(r.Parcelas[0], (Parcela{hoje, C("82,05"), {}}));
    EXPECT_EQ(r.Parcelas[2], (Parcela{hoje.addDays(60), C("82,05"), {}}));
    // Only the posting question was asked, in its form for a document not yet stored.
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Deseja continuar e gravar esse pedido?")});

    const auto cab = linhas(dbEstoque, QStringLiteral("SELECT * FROM Estoque WHERE Codigo=%1").arg(r.Codigo));
    ASSERT_EQ(cab.size(), 1u);
    // The header carries the order's rates, the customer's name and phone, the fixed rates IRRF
    // 1,5, CSLL 1, PIS 0,65 and COFINS 3 used by the worked total, and Tipo "S" with stock type
    // "V" for an order.
    esperaIgual(cab[0], {{"Empresa", 1}, {"Tipo", "S"}, {"TipoEstoque", "V"}, {"Emissao", D(hoje)},
                         {"Documento", "0000000100"}, {"Encomenda", ""}, {"Desconto", 10.0}, {"Vendedor", 1},
                         {"NomeCliFor", cliente.at(QStringLiteral("RazaoSocial"))}, {"Telefone", cliente.at(QStringLiteral("Fone"))},
                         {"CentroCusto", "01001"}, {"CodCli", 1}, {"CodTransp", 1}, {"AliquotaISS", 5.0},
                         {"AliquotaICMS", 18.0}, {"AliquotaIPI", 10.0}, {"AliquotaIRRF", 1.5}, {"AliquotaCSLL", 1.0},
                         {"AliquotaPIS", 0.65}, {"AliquotaCOFINS", 3.0}, {"CFOP", "5.101"},
                         {"Observacao", "Entregar pela manhã"}});
    const auto itens = linhas(dbEstoque, QStringLiteral("SELECT * FROM ItensEstoque WHERE Estoque=%1 ORDER BY Item").arg(r.Codigo));
    ASSERT_EQ(itens.size(), 2u);
    // The line is stored before the order discount: Desconto 0, UnitDesc equal to Unitario, and
    // Total 2 × 39,90 = 79,80. The 10 % sits on the header.
    esperaIgual(itens[0], {{"Empresa", 1}, {"Produto", "001001"}, {"Tipo", "S"}, {"Quantidade", 2.0},
                           {"Unitario", C("39,9")}, {"Desconto", 0.0}, {"UnitDesc", C("39,9")}, {"UnitServ", C("0")},
                           {"Total", C("79,8")}, {"Comissao", 3.0}, {"AliquotaICMS", 18.0}, {"AliquotaIPI", 10.0},
                           {"AliquotaISS", 0.0}});
    // The line with service stores UnitServ 30 and its own ISS of 5, while its Total stays at the
    // product price, 90.
    esperaIgual(itens[1], {{"Produto", "001019"}, {"Quantidade", 1.0}, {"Unitario", C("90")}, {"UnitServ", C("30")},
                           {"Total", C("90")}, {"AliquotaICMS", 18.0}, {"AliquotaIPI", 10.0}, {"AliquotaISS", 5.0}});
    const auto servicos = linhas(dbEstoque, QStringLiteral("SELECT * FROM ItensServicos WHERE Estoque=%1").arg(r.Codigo));
    ASSERT_EQ(servicos.size(), 1u);
    // The service row totals 3 × 25,00 = 75,00 at the order's ISS of 5.
    esperaIgual(servicos[0], {{"Empresa", 1}, {"Tipo", "S"}, {"Quantidade", 3.0}, {"Descricao", "Montagem"},
                              {"Unitario", C("25")}, {"Total", C("75")}, {"AliquotaISS", 5.0}});
    // An order takes its quantities out of physical stock: 2 screws and 1 installation.
    EXPECT_EQ(qtdFisica("001001"), parafuso - 2);
    EXPECT_EQ(qtdFisica("001019"), instalacao - 1);

    const auto receber = linhas(dbPagRec, QStringLiteral("SELECT * FROM Lancamentos ORDER BY Documento"));
    ASSERT_EQ(receber.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const bool aVista = i == 0;
        // Receivable i is numbered with "-00" and i, "0000000100-000" to "-002". It falls due 30·i
        // days after issue, with DiasAtrazo 30·i as a 16-bit integer, and holds the negative of
        // its value as balance. Only the first, due today, is marked settled with today's dates.
        esperaIgual(receber[size_t(i)],
                    {{"Documento", QStringLiteral("0000000100-00%1").arg(i)}, {"Tipo", "R"}, {"Emissao", D(hoje)},
                     {"Vencto", D(hoje.addDays(30 * i))}, {"Valor", C("82,05")}, {"DesHistorico", "Venda conforme pedido"},
                     {"Saldo", C("-82,05")}, {"Codigo", 1}, {"Nome", cliente.at(QStringLiteral("Nome"))},
                     {"NomeFantasia", cliente.at(QStringLiteral("NomeFantasia"))},
                     {"Endereco", cliente.at(QStringLiteral("Endereco"))}, {"Cidade", cliente.at(QStringLiteral("Cidade"))},
                     {"Estado", cliente.at(QStringLiteral("Estado"))}, {"CEP", cliente.at(QStringLiteral("CEP"))},
                     {"CGCCPF", cliente.at(QStringLiteral("CGC"))}, {"IESTRG", cliente.at(QStringLiteral("IE"))},
                     {"Vendedor", 1}, {"CentroCusto", "01001"}, {"Comissao", 3.0},
                     {"DiasAtrazo", rt::Variant::fromInteger(std::int16_t(30 * i))}, {"ExisteBaixa", aVista},
                     {"Baixa", aVista ? D(hoje) : rt::Variant::null()},
                     {"DataBaixa", aVista ? D(hoje) : rt::Variant::null()}});
    }
    // Only the instalment due today is settled and enters the ledger.
    const auto baixas = linhas(dbPagRec, QStringLiteral("SELECT * FROM Baixas"));
    ASSERT_EQ(baixas.size(), 1u);
    esperaIgual(baixas[0], {{"Documento", "0000000100-000"}, {"Data", D(hoje)}, {"Valor", C("82,05")}});
    const auto razao = linhas(dbFinanceiro, QStringLiteral("SELECT * FROM Lancamentos"));
    ASSERT_EQ(razao.size(), 1u);
    // The ledger row credits account 1 with the settled instalment, realised today, naming the
    // customer's trade name as payee.
    esperaIgual(razao[0], {{"Conta", 1}, {"CentroCusto", "01001"}, {"Documento", "0000000100-000"}, {"Natureza", "C"},
                           {"Tipo", "Venda"}, {"Emissao", D(hoje)}, {"BomPara", D(hoje)},
                           {"Realizado", rt::Variant::fromInteger(1)}, {"Valor", C("82,05")},
                           {"Favorecido", cliente.at(QStringLiteral("NomeFantasia"))},
                           {"Historico", "Recebimento de venda"}});

    // An invoice of the same number: receivables and ledger of its own, no stock movement, and
    // the order's receivables stay.
    const ResultadoGravacao f = gravacao.Grava(monta(TipoPedido::Fatura));
    ASSERT_EQ(f.estado, ResultadoGravacao::Gravado) << f.Mensagem.toStdString();
    // Stock stays where the order left it, because an invoice moves none.
    EXPECT_EQ(qtdFisica("001001"), parafuso - 2);
    EXPECT_EQ(ConsultaValor(dbEstoque, QStringLiteral("SELECT Tipo FROM Estoque WHERE Codigo=%1").arg(f.Codigo)).toString(), "F");
    // The invoice's receivables carry an F before the sequence, "-F000", so they sit beside the
    // order's three rather than replacing them. The ledger gains only the invoice's settled first
    // instalment.
    EXPECT_EQ(documentos(dbPagRec, "Lancamentos"),
              (QStringList{"0000000100-000", "0000000100-001", "0000000100-002", "0000000100-F000", "0000000100-F001",
                           "0000000100-F002"}));
    EXPECT_EQ(documentos(dbFinanceiro, "Lancamentos"), (QStringList{"0000000100-000", "0000000100-F000"}));

    // A quotation: header, lines and services only.
    const std::vector<double> antes = retrato();
    const ResultadoGravacao o = gravacao.Grava(monta(TipoPedido::Orcamento));
    ASSERT_EQ(o.estado, ResultadoGravacao::Gravado) << o.Mensagem.toStdString();
    // A quotation gets no instalments.
    EXPECT_TRUE(o.Parcelas.empty());
    std::vector<double> depois = retrato();
    // A quotation adds one header, two lines and one service row.
    EXPECT_EQ(depois[0], antes[0] + 1);
    EXPECT_EQ(depois[1], antes[1] + 2);
    EXPECT_EQ(depois[2], antes[2] + 1);
    // With those three counts set back, the whole picture must match, receivables, ledger and
    // stocks included.
    depois[0] = antes[0], depois[1] = antes[1], depois[2] = antes[2];
    EXPECT_EQ(depois, antes);
}

TEST_P(Gravacao, ParcelasDaCondicao)
{
    // Three rows whose second field matches the days added to each due date: 0, 30 and 60.
    const std::vector<ItemCondicao> tres = {{1, 0}, {2, 30}, {3, 60}};
    // 100 / 3 rounds to 33,33, and the first instalment takes what is left, 100 − 66,66 = 33,34.
    EXPECT_EQ(CalculaParcelas(C("100"), hoje, tres),
              (std::vector<Parcela>{{hoje, C("33,34"), {}}, {hoje.addDays(30), C("33,33"), {}}, {hoje.addDays(60), C("33,33"), {}}}));
    // P = 66,67 is above a third: the first takes the difference, 66,66.
    EXPECT_EQ(CalculaParcelas(C("200"), hoje, tres),
              (std::vector<Parcela>{{hoje, C("66,66"), {}}, {hoje.addDays(30), C("66,67"), {}}, {hoje.addDays(60), C("66,67"), {}}}));
    // An empty list still yields one instalment, of 0 and due today, to be filled in by hand.
    EXPECT_EQ(CalculaParcelas(C("10"), hoje, {}), (std::vector<Parcela>{{hoje, C("0"), {}}}));
    // A list whose only row is {2, 10} yields no instalment at all.
    EXPECT_TRUE(CalculaParcelas(C("10"), hoje, {{2, 10}}).empty());
    // Read from the suite.
    EXPECT_EQ(ItensDaCondicao(dbEstoque, 2).size(), 3u);
    EXPECT_TRUE(ItensDaCondicao(dbEstoque, 9).empty());
    EXPECT_EQ(ItensDaCondicao(dbEstoque, 3).size(), 1u);

    // nullopt means the list passed. An engaged empty message, which an empty list gets, is a
    // different result from nullopt.
    const struct {
        std::vector<Parcela> parcelas;
        std::optional<QString> mensagem;
    } casos[] = {
        {{{hoje, C("1"), {}}, {hoje.addDays(5), C("2"), {}}}, std::nullopt},
        {{}, QString()},
        {{{hoje, C("1"), {}}, {QDate(), C("1"), {}}}, QStringLiteral("A data de vencimento deve ser informada.")},
        {{{hoje, C("0"), {}}}, QStringLiteral("O valor deve ser informado.")},
        {{{hoje.addDays(-1), C("5"), {}}}, QStringLiteral("A data de vencimento não pode ser menor que a de emissão do pedido.")},
        // Instalments need not add up to the total.
        {{{hoje, C("999999"), {}}}, std::nullopt},
    };
    // Each case is checked against today as issue date.
    for (const auto &c : casos)
        EXPECT_EQ(VerificaParcelas(c.parcelas, hoje), c.mensagem);
}

TEST_P(Gravacao, CadaVerificacaoComSuaMensagemENadaGravado)
{
    using Muda = std::function<void(DocumentoPedido &)>;
    // Writes row 0's column through SetValue, past the rules AlteraItem applies, so the grid can
    // hold what typing would refuse. nullptr writes a null, and other text writes a string.
    const auto itemCol = [](int col, const char *v) {
        return Muda([=](DocumentoPedido &p) { p.Itens.SetValue(0, col, v ? rt::Variant(v) : rt::Variant::null()); });
    };
    const auto servCol = [](int col, const char *v) {
        return Muda([=](DocumentoPedido &p) { p.Servicos.SetValue(0, col, v ? rt::Variant(v) : rt::Variant::null()); });
    };
    const struct {
        Muda muda;
        const char *mensagem;
        // Where the problem is reported: the order as a whole, a box of the window, or a row in
        // one of the two grids.
        ProblemaPedido::Onde onde;
    } casos[] = {
        {[](DocumentoPedido &p) { p.Itens.Clear(); p.Servicos.Clear(); }, "Não existem itens cadastrados!", ProblemaPedido::Pedido},
        {[](DocumentoPedido &p) { p.Vendedor = rt::Variant::null(); }, "O Vendedor não foi selecionado!", ProblemaPedido::Caixa},
        {[](DocumentoPedido &p) { p.Cliente = rt::Variant::null(); }, "O Cliente não foi selecionado!", ProblemaPedido::Caixa},
        {[](DocumentoPedido &p) { p.Transportadora = rt::Variant::null(); }, "A Transportadora não foi selecionada!", ProblemaPedido::Caixa},
        {[](DocumentoPedido &p) { p.Documento = QStringLiteral("  "); }, "O Código do Documento não foi informado!", ProblemaPedido::Caixa},
        {[](DocumentoPedido &p) { p.Condicao = rt::Variant::null(); }, "As Condições de pagamento do pedido não foram informadas!", ProblemaPedido::Caixa},
        {[](DocumentoPedido &p) { p.Cliente = rt::Variant(999); }, "O Cliente não foi encontrado no banco de dados do Cadastro de Clientes!", ProblemaPedido::Pedido},
        {itemCol(ItemCodigo, " "), "O código do produto não foi informado na lista de itens!", ProblemaPedido::GradeItens},
        {itemCol(ItemQtde, nullptr), "A quantidade deve ser informada!", ProblemaPedido::GradeItens},
        {itemCol(ItemQtde, "0"), "A quantidade não pode ser um valor menor ou igual a zero!", ProblemaPedido::GradeItens},
        {itemCol(ItemValorUnitario, nullptr), "O valor unitario deve ser informado!", ProblemaPedido::GradeItens},
        {itemCol(ItemServico, ""), "O valor unitario do serviço deve ser informado!", ProblemaPedido::GradeItens},
        {itemCol(ItemICMS, nullptr), "O valor da aliquota do ICMS deve ser informado!", ProblemaPedido::GradeItens},
        {itemCol(ItemIPI, nullptr), "O valor da alíquota do IPI deve ser informado!", ProblemaPedido::GradeItens},
        {itemCol(ItemISS, nullptr), "O valor da alíquota do ISS deve ser informado!", ProblemaPedido::GradeItens},
        {itemCol(ItemICMS, "-1"), "O valor da aliquota do ICMS não pode ser um valor menor que zero!", ProblemaPedido::GradeItens},
        {itemCol(ItemIPI, "-1"), "O valor da alíquota do IPI não pode ser um valor menor que zero!", ProblemaPedido::GradeItens},
        {itemCol(ItemISS, "-1"), "O valor da alíquota do ISS não pode ser um valor menor que zero!", ProblemaPedido::GradeItens},
        {itemCol(ItemValorUnitario, "-1"), "O valor unitario não pode ser um valor menor que zero!", ProblemaPedido::GradeItens},
        {itemCol(ItemServico, "-1"), "O valor unitario do serviço não pode ser um valor menor que zero!", ProblemaPedido::GradeItens},
        {itemCol(ItemServico, "100"), "O valor unitario do serviço não pode maior que o valor unitário do produto!", ProblemaPedido::GradeItens},
        {servCol(ServicoQtde, nullptr), "A quantidade do item de serviço deve ser informada!", ProblemaPedido::GradeServicos},
        {servCol(ServicoDescricao, " "), "A descrição do item de serviço deve ser informada!", ProblemaPedido::GradeServicos},
        {servCol(ServicoQtde, "0"), "A quantidade do item de serviço não pode ser um valor menor ou igual a zero!", ProblemaPedido::GradeServicos},
        {servCol(ServicoValorUnitario, nullptr), "O valor unitario do serviço deve ser informado!", ProblemaPedido::GradeServicos},
        {servCol(ServicoISS, nullptr), "O valor da alíquota do ISS do item de serviço deve ser informado!", ProblemaPedido::GradeServicos},
        {servCol(ServicoISS, "-1"), "O valor da alíquota do ISS do item de serviço não pode ser um valor menor que zero!", ProblemaPedido::GradeServicos},
        {servCol(ServicoValorUnitario, "-1"), "O valor unitario do item de serviço não pode ser um valor menor que zero!", ProblemaPedido::GradeServicos},
    };
    const std::vector<double> antes = retrato();
    // Each case starts from a fresh order with one product and one service, so both grids have a
    // row 0 to spoil, and then changes exactly one thing.
    for (const auto &c : casos) {
        DocumentoPedido p = pedido(TipoPedido::Pedido, "0000000200");
        item(p, "001001", "1");
        servico(p, "1", "Frete", "10");
        c.muda(p);
        bool perguntou = false;
        // Detalhes sets perguntou, so each case also checks that a refused order never reached the
        // details step.
        gravacao.Detalhes = [&](DadosLancamento &) { return perguntou = true; };
        const ResultadoGravacao r = gravacao.Grava(p);
        EXPECT_EQ(r.estado, ResultadoGravacao::Recusado) << c.mensagem;
        ASSERT_TRUE(r.problema.has_value()) << c.mensagem;
        EXPECT_EQ(r.problema->Mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r.problema->onde, c.onde) << c.mensagem;
        EXPECT_FALSE(perguntou) << c.mensagem;
    }
    // No case got as far as the posting question.
    EXPECT_TRUE(perguntas.isEmpty());
    // All twenty-eight refusals together leave every counted table and stock as they were.
    EXPECT_EQ(retrato(), antes);
}

TEST_P(Gravacao, SubstituirDevolveOEstoqueEApagaSoAsParcelasDoDocumento)
{
    const double antes = qtdFisica("001001");
    // A number containing an asterisk, under condition 2. It writes three receivables, "1*-000" to
    // "1*-002", and one settlement.
    DocumentoPedido p = pedido(TipoPedido::Pedido, "1*", 2);
    item(p, "001001", "2");
    ASSERT_EQ(gravacao.Grava(p).estado, ResultadoGravacao::Gravado);
    EXPECT_EQ(qtdFisica("001001"), antes - 2);

    // Rows that a pattern built from "1*" would have matched, another company's document of the
    // same number, and an invoice's receivable of the same number.
    dbPagRec.Execute(QStringLiteral("INSERT INTO Lancamentos (Documento, Tipo) VALUES ('10-000', 'R'), ('1A-001', 'R'), "
                                    "('1*-0001', 'R'), ('1*-F000', 'R')"));
    // Another company's header with the same number, which replacing must leave in place.
    dbEstoque.Execute(QStringLiteral("INSERT INTO Estoque (Empresa, Tipo, Documento) VALUES (2, 'S', '1*')"));

    DocumentoPedido novo = pedido(TipoPedido::Pedido, "1*");
    item(novo, "001001", "5");
    // Answers yes only when told the document exists, so the replace question is the one that lets
    // posting go on.
    gravacao.Confirma = [this](const QString &pergunta, bool existe) {
        perguntas << pergunta;
        return existe;
    };
    const ResultadoGravacao r = gravacao.Grava(novo);
    ASSERT_EQ(r.estado, ResultadoGravacao::Gravado) << r.Mensagem.toStdString();
    EXPECT_EQ(perguntas.last(), QStringLiteral("O Documento 1* já existe. Se quiser continuar, ele será substituído pelo atual. "
                                               "Deseja continuar e gravar esse pedido?"));
    // The replaced 2 came back before the new 5 were taken.
    EXPECT_EQ(qtdFisica("001001"), antes - 5);
    // Company 1 keeps a single header, the new one, and company 2's header stays.
    EXPECT_EQ(ConsultaValor(dbEstoque, QStringLiteral("SELECT Count(*) FROM Estoque WHERE Documento='1*' AND Empresa=1")).toLong(), 1);
    EXPECT_EQ(ConsultaValor(dbEstoque, QStringLiteral("SELECT Count(*) FROM Estoque WHERE Documento='1*' AND Empresa=2")).toLong(), 1);
    // The sum covers both companies' headers and is 5: the replaced lines are gone, and company
    // 2's header has none.
    EXPECT_EQ(ConsultaValor(dbEstoque, QStringLiteral("SELECT Sum(Quantidade) FROM ItensEstoque WHERE Estoque IN "
                                                      "(SELECT Codigo FROM Estoque WHERE Documento='1*')")).toDouble(), 5);
    // The old "1*-001" and "1*-002" are gone, and the new order's condition 1 wrote only "1*-000".
    // "1*-0001" survives although it begins with "1*-000", as do "1*-F000", "10-000" and "1A-001".
    EXPECT_EQ(documentos(dbPagRec, "Lancamentos"), (QStringList{"1*-000", "1*-0001", "1*-F000", "10-000", "1A-001"}));
    // The ledger holds only the new settled instalment.
    EXPECT_EQ(documentos(dbFinanceiro, "Lancamentos"), QStringList{"1*-000"});
    // One settlement remains, the new one.
    EXPECT_EQ(conta(dbPagRec, QStringLiteral("Baixas")), 1);
}

// Another workstation saves the same number after this user was asked about a new document:
// the posting is refused with a message and the other's document stays as it was.
TEST_P(Gravacao, NumeroGravadoPorOutroDepoisDaPerguntaNaoESubstituido)
{
    const double antes = qtdFisica("001001");
    DocumentoPedido p = pedido(TipoPedido::Pedido, "0000000800");
    item(p, "001001", "2");
    // A second engine, on a file of its own, opens the same stock database as another workstation
    // would.
    Engine outro(pasta.filePath(QStringLiteral("outro.db")));
    Database estoque = outro.OpenDatabase(demo.baseEstoque);
    // Confirma is told the document is new, then the other side saves that number before the yes
    // comes back.
    gravacao.Confirma = [&](const QString &pergunta, bool existe) {
        perguntas << pergunta;
        EXPECT_FALSE(existe);
        estoque.Execute(QStringLiteral("INSERT INTO Estoque (Empresa, Tipo, Documento, Observacao) VALUES (1, 'S', '0000000800', 'outro')"));
        return true;
    };
    const ResultadoGravacao r = gravacao.Grava(p);
    // Posting fails rather than replacing a document it never asked about.
    EXPECT_EQ(r.estado, ResultadoGravacao::Falhou);
    EXPECT_EQ(r.Mensagem, QStringLiteral("Não foi possível gravar o pedido!\r\nO Documento 0000000800 foi gravado por outro usuário "
                                         "enquanto este pedido era preparado. Confira o número e grave novamente."));
    // The question was asked once, in its form for a new document.
    EXPECT_EQ(perguntas, QStringList{PerguntaGravacao(QStringLiteral("0000000800"), false)});
    EXPECT_EQ(TextoDoValor(ConsultaValor(dbEstoque, QStringLiteral("SELECT Observacao FROM Estoque WHERE Documento='0000000800'"))),
              QStringLiteral("outro"));
    EXPECT_EQ(ConsultaValor(dbEstoque, QStringLiteral("SELECT Count(*) FROM Estoque WHERE Documento='0000000800'")).toLong(), 1);
    // Nothing of this order was written: stock is unchanged and no receivable bears its number.
    EXPECT_EQ(qtdFisica("001001"), antes);
    EXPECT_TRUE(documentos(dbPagRec, "Lancamentos").filter(QStringLiteral("0000000800")).isEmpty());
    outro.Close();
}

TEST_P(Gravacao, SoServicosNaoMexeNoEstoque)
{
    const std::vector<double> antes = retrato();
    DocumentoPedido p = pedido(TipoPedido::Pedido, "0000000300");
    servico(p, "2", "Manutenção", "50");
    const ResultadoGravacao r = gravacao.Grava(p);
    ASSERT_EQ(r.estado, ResultadoGravacao::Gravado) << r.Mensagem.toStdString();
    // 100,00 + ISS 5,00 + IRRF 1,50 + CSLL 1,00 + PIS 0,65 + COFINS 3,00
    EXPECT_EQ(r.Total, C("111,15"));
    const std::vector<double> depois = retrato();
    // Every product's stock, from index 6 on, is unchanged.
    EXPECT_EQ(std::vector<double>(depois.begin() + 6, depois.end()), std::vector<double>(antes.begin() + 6, antes.end()));
    // One service row is added and no product line.
    EXPECT_EQ(depois[2], antes[2] + 1);
    EXPECT_EQ(depois[1], antes[1]);
}

TEST_P(Gravacao, ClienteExcluidoNaoGravaNada)
{
    // Customer 1 is deleted after the order names it. Posting refuses with the same message an
    // unknown code gets and writes nothing.
    dbClientes.Execute(QStringLiteral("DELETE FROM Empresas WHERE Tipo=0 AND Codigo=1"));
    const std::vector<double> antes = retrato();
    DocumentoPedido p = pedido(TipoPedido::Pedido, "0000000400");
    item(p, "001001", "1");
    const ResultadoGravacao r = gravacao.Grava(p);
    EXPECT_EQ(r.estado, ResultadoGravacao::Recusado);
    EXPECT_EQ(r.problema->Mensagem, QStringLiteral("O Cliente não foi encontrado no banco de dados do Cadastro de Clientes!"));
    EXPECT_EQ(retrato(), antes);
}

// A failure after some rows were written rolls everything back, in every database.
TEST_P(Gravacao, FalhaNoMeioNaoDeixaNada)
{
    DocumentoPedido p = pedido(TipoPedido::Pedido, "0000000500", 2);
    item(p, "001001", "3");
    servico(p, "1", "Frete", "10");
    const std::vector<double> antes = retrato();

    // The product row refuses the new stock (step after the header and lines).
    TableDef produtos = dbEstoque.TableDefs()[QStringLiteral("Produtos")];
    // Any new stock below 1000 now breaks the rule, so the posting fails partway and must undo
    // what it had written.
    produtos.Fields()[QStringLiteral("QtdFisica")].SetValidationRule(QStringLiteral(">=1000"));
    bool fim = false;
    // FimGravacao is called on the failing path as well.
    gravacao.FimGravacao = [&] { fim = true; };
    ResultadoGravacao r = gravacao.Grava(p);
    EXPECT_EQ(r.estado, ResultadoGravacao::Falhou);
    EXPECT_TRUE(r.Mensagem.startsWith(QStringLiteral("Não foi possível gravar o pedido!\r"))) << r.Mensagem.toStdString();
    EXPECT_TRUE(fim);
    EXPECT_EQ(retrato(), antes);
    // The rule is cleared so the later postings in this test can succeed.
    produtos.Fields()[QStringLiteral("QtdFisica")].SetValidationRule(QString());

    // Another program holds a lock posting meets after it wrote the header and lines: files lock
    // whole, so the receivables file (after stock, lines and products); the server locks rows, so
    // the row of a product of the order.
    {
        // Which lock is held depends on the storage: a product row on the server, the receivables
        // file otherwise.
        const bool servidor = GetParam() == faturon::teste::Armazem::Servidor;
        Engine outro(pasta.filePath(QStringLiteral("outro.db")));
        Database bloqueada = outro.OpenDatabase(servidor ? demo.baseEstoque : demo.basePagRec);
        // The open transaction keeps the other engine's lock until the Rollback after posting has
        // returned.
        outro.BeginTrans();
        // The UPDATE changes nothing but locks the row of 001001. The insert into Historico locks
        // the receivables file.
        bloqueada.Execute(servidor ? QStringLiteral("UPDATE Produtos SET QtdFisica=QtdFisica WHERE Empresa=1 AND Codigo='001001'")
                                   : QStringLiteral("INSERT INTO Historico (Codigo, Historico) VALUES (99, 'bloqueio')"));
        // Posting runs while the lock is held, and the rollback then frees the other side.
        r = gravacao.Grava(p);
        outro.Rollback();
    }
    EXPECT_EQ(r.estado, ResultadoGravacao::Falhou);
    EXPECT_TRUE(r.Mensagem.startsWith(QStringLiteral("Não foi possível gravar o pedido!\r"))) << r.Mensagem.toStdString();
    EXPECT_EQ(retrato(), antes);

    // The same order posts once nothing is in the way.
    EXPECT_EQ(gravacao.Grava(p).estado, ResultadoGravacao::Gravado);
}

// The server going away in the middle of a posting: posting waits for a product row another
// program holds, and the server ends its connection meanwhile. The order is reported not saved,
// nothing of it is stored, and the next posting works on a new connection.
class GravacaoNoServidor : public Gravacao {};

TEST_P(GravacaoNoServidor, ConexaoPerdidaNoMeioNaoGravaNada)
{
    DocumentoPedido p = pedido(TipoPedido::Pedido, "0000000510", 2);
    item(p, "001001", "3");
    servico(p, "1", "Frete", "10");
    const std::vector<double> antes = retrato();

    const QByteArray servidor = faturon::teste::servidorDeTeste().toUtf8();
    // The schema item of the stock database's URL, which the watcher uses to pick only this test's
    // connection.
    const QByteArray esquema = QUrlQuery(QUrl(demo.baseEstoque)).queryItemValue(QStringLiteral("schema")).toUtf8();
    // A separate libpq connection, outside the engines, used to end the waiting backend.
    PGconn *admin = PQconnectdb(servidor.constData());
    ASSERT_EQ(PQstatus(admin), CONNECTION_OK) << PQerrorMessage(admin);
    // Shared between the watcher thread and this one, and set once a backend was ended.
    std::atomic<bool> terminada = false;
    ResultadoGravacao r;
    {
        Engine outro(pasta.filePath(QStringLiteral("outro.db")));
        Database bloqueada = outro.OpenDatabase(demo.baseEstoque);
        outro.BeginTrans();
        // Holds the row of 001001 in an open transaction so posting has to wait on it.
        bloqueada.Execute(QStringLiteral("UPDATE Produtos SET QtdFisica=QtdFisica WHERE Empresa=1 AND Codigo='001001'"));
        // Ends the connection that waits on a lock in a statement naming this test's schema.
        std::thread fim([&] {
            const char *valores[] = {esquema.constData()};
            // Polls up to 250 times, 10 ms apart, stopping after the first try that ended a
            // backend. The polling covers the time before posting reaches the held row.
            for (int i = 0; i < 250 && !terminada; ++i) {
                PGresult *res = PQexecParams(admin,
                                             "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                             "WHERE wait_event_type = 'Lock' AND position($1 in query) > 0",
                                             1, nullptr, valores, nullptr, nullptr, 0);
                // pg_terminate_backend yields one row per backend matched, so at least one row
                // means a connection was ended.
                terminada = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0;
                PQclear(res);
                if (!terminada)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        // Blocks on the held row until the watcher ends its connection, then returns with the
        // failure.
        r = gravacao.Grava(p);
        // The watcher is joined before the rollback and before the admin connection is finished.
        fim.join();
        outro.Rollback();
    }
    PQfinish(admin);
    // Without a termination, the failure below would say nothing about a lost connection.
    ASSERT_TRUE(terminada) << "the posting never waited on the held row";
    EXPECT_EQ(r.estado, ResultadoGravacao::Falhou);
    EXPECT_TRUE(r.Mensagem.startsWith(QStringLiteral("Não foi possível gravar o pedido!\r"))) << r.Mensagem.toStdString();
    EXPECT_EQ(retrato(), antes);

    const double parafuso = qtdFisica("001001");
    // On a new connection the same order posts and takes its 3 units.
    EXPECT_EQ(gravacao.Grava(p).estado, ResultadoGravacao::Gravado);
    EXPECT_EQ(qtdFisica("001001"), parafuso - 3);
}

TEST_P(Gravacao, VencimentoForaDoAlcanceEErro255)
{
    DocumentoPedido p = pedido(TipoPedido::Fatura, "0000000600");
    item(p, "001001", "1");
    gravacao.Detalhes = [&](DadosLancamento &d) {
        // Adds an instalment 40000 days after today, which posting then refuses as the last
        // instalment's date.
        d.Parcelas.push_back({hoje.addDays(40000), C("1"), QStringLiteral("resto")});
        return true;
    };
    const std::vector<double> antes = retrato();
    const ResultadoGravacao r = gravacao.Grava(p);
    EXPECT_EQ(r.estado, ResultadoGravacao::Falhou);
    // The result carries error number 255 and a message naming the last instalment's date. Nothing
    // is stored.
    EXPECT_EQ(r.erro, 255);
    EXPECT_EQ(r.Mensagem, QStringLiteral("Não foi possível gravar o pedido!\r\nA Data para vencimento da última parcela é inválida"));
    EXPECT_EQ(retrato(), antes);
}

TEST_P(Gravacao, DetalhesCanceladosESegundaGravacaoDentroDaPrimeira)
{
    DocumentoPedido p = pedido(TipoPedido::Pedido, "0000000700");
    item(p, "001001", "1");
    const std::vector<double> antes = retrato();
    // Declining the details step cancels the posting.
    gravacao.Detalhes = [](DadosLancamento &) { return false; };
    EXPECT_EQ(gravacao.Grava(p).estado, ResultadoGravacao::Cancelado);
    gravacao.Detalhes = nullptr;
    // With no details step, declining the question cancels too.
    gravacao.Confirma = [this](const QString &, bool) { return false; };
    EXPECT_EQ(gravacao.Grava(p).estado, ResultadoGravacao::Cancelado);
    EXPECT_EQ(retrato(), antes);

    // A second F5 while the first posting waits for its question does nothing.
    ResultadoGravacao interna;
    // The question calls Grava again while the first posting is still inside it. The inner call
    // returns Cancelado, and the outer one posts, leaving one header.
    gravacao.Confirma = [&](const QString &, bool) {
        interna = gravacao.Grava(p);
        return true;
    };
    EXPECT_EQ(gravacao.Grava(p).estado, ResultadoGravacao::Gravado);
    EXPECT_EQ(interna.estado, ResultadoGravacao::Cancelado);
    EXPECT_EQ(ConsultaValor(dbEstoque, QStringLiteral("SELECT Count(*) FROM Estoque WHERE Documento='0000000700'")).toLong(), 1);
}

INSTANTIATE_TEST_SUITE_P(Armazens, Gravacao, faturon::teste::TodosArmazens, faturon::teste::nomeArmazem);
// The lost-connection test needs a server, so it runs for Servidor only.
INSTANTIATE_TEST_SUITE_P(Armazens, GravacaoNoServidor, ::testing::Values(faturon::teste::Armazem::Servidor),
                         faturon::teste::nomeArmazem);

} // namespace
