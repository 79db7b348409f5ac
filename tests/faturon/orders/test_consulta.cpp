// The order query's logic on a real demo suite: the period box, the rows the list's query gives
// (kinds, company, month, newest first, a seller no longer on file) and the "Total" column
// against the total posting computed for the same order.
#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/controls/campos.h"
#include "faturon/orders/consulta.h"

#include "../../support/suporte_teste.h"
#include "suite_pedidos.h"

using namespace faturon;

namespace {

TEST(PeriodosConsulta, TodosEOsTrezeMesesEmPortugues)
{
    // 31 January makes the six-month shifts land on months without a 31st. 1 December makes the
    // range run into the next year.
    const struct {
        QDate hoje;
        const char *primeiro, *atual, *ultimo;
    } casos[] = {
        {QDate(2024, 5, 15), "novembro de 2023", "maio de 2024", "novembro de 2024"},
        {QDate(2024, 1, 31), "julho de 2023", "janeiro de 2024", "julho de 2024"},
        {QDate(2023, 12, 1), "junho de 2023", "dezembro de 2023", "junho de 2024"},
    };
    for (const auto &c : casos) {
        const std::vector<PeriodoConsulta> p = PeriodosConsulta(c.hoje);
        ASSERT_EQ(p.size(), 14u);
        EXPECT_EQ(p[0].Texto, QStringLiteral("Todos"));
        EXPECT_EQ(p[0].Deslocamento, PeriodoTodos);
        EXPECT_EQ(p[1].Texto, QString::fromUtf8(c.primeiro));
        EXPECT_EQ(p[PeriodoInicial].Texto, QString::fromUtf8(c.atual));
        EXPECT_EQ(p[13].Texto, QString::fromUtf8(c.ultimo));
        // Offsets run from -6 at entry 1 up to +6 at entry 13, with 0 on the current month.
        for (int i = 1; i < 14; ++i)
            EXPECT_EQ(p[size_t(i)].Deslocamento, i - 7);
    }
    // Three entries after the current month: from March 2024 that is June 2024.
    EXPECT_EQ(PeriodosConsulta(QDate(2024, 3, 1))[PeriodoInicial + 3].Texto, QString::fromUtf8("junho de 2024"));
}

// AparenciaColuna turns a field's type and size into the list column's width, alignment and
// display format. Numbers go right with "Standard" for money and doubles, dates are centred as
// "Short Date", and text goes left.
TEST(AparenciaColuna, DoTipoDaColuna)
{
    const struct {
        int tipo, tamanho, largura, alinhamento;
        const char *formato;
    } casos[] = {
        {TipoInteger, 2, 5, AlinhaDireita, ""},         {TipoLong, 4, 7, AlinhaDireita, ""},
        {TipoCurrency, 8, 10, AlinhaDireita, "Standard"}, {TipoDouble, 8, 10, AlinhaDireita, "Standard"},
        {TipoDate, 8, 10, AlinhaCentro, "Short Date"},  {TipoText, 50, 25, AlinhaEsquerda, ""},
        {TipoText, 41, 20, AlinhaEsquerda, ""},
    };
    for (const auto &c : casos) {
        const ColunaLista l = AparenciaColuna(c.tipo, c.tamanho);
        EXPECT_EQ(l.Largura, c.largura) << c.tipo;
        EXPECT_EQ(l.Alinhamento, c.alinhamento) << c.tipo;
        EXPECT_EQ(l.Formato, QLatin1String(c.formato)) << c.tipo;
    }
}

// One row of the order query as the tests read it, with the total computed from the row rather
// than a stored column.
struct Linha {
    std::int32_t codigo;
    QString documento, tipo, descricao, vendedor;
    rt::Variant total;
};

class Consulta : public faturon::teste::NasDuasBases<SuitePedidos> {
protected:
    // Opens the query for the company, the given month offset and the fixture's date, and checks
    // it is a dynaset. It copies every row into a Linha. `impostos` is passed to TotalDaConsulta
    // to switch the service taxes in or out of the total.
    std::vector<Linha> lista(int deslocamento, bool impostos = true)
    {
        std::vector<Linha> r;
        dao::Recordset rs = AbreConsultaPedidos(Ajustes.Empresa, deslocamento, hoje);
        EXPECT_EQ(rs.Type(), dao::dbOpenDynaset);
        for (; !rs.Eof(); rs.MoveNext())
            r.push_back({std::int32_t(rs.Value(QStringLiteral("Codigo")).toLong()), TextoDoValor(rs.Value(QStringLiteral("Documento"))),
                         TextoDoValor(rs.Value(QStringLiteral("Tipo"))), TextoDoValor(rs.Value(QStringLiteral("DescricaoTipo"))),
                         TextoDoValor(rs.Value(QStringLiteral("Nome"))), TotalDaConsulta(rs, impostos)});
        return r;
    }
    // Linear search by order code. The pointer points into `l` and is valid only while that vector
    // lives; it is nullptr when no row has the code.
    static const Linha *acha(const std::vector<Linha> &l, std::int32_t codigo)
    {
        for (const Linha &x : l)
            if (x.codigo == codigo)
                return &x;
        return nullptr;
    }

    // Fixed when the fixture is built, so the orders posted and the month queried share one date.
    const QDate hoje = QDate::currentDate();
    MensageiroTeste mensagens;
};

TEST_P(Consulta, TotalDeCadaPedidoEOMesmoDaGravacao)
{
    // Two product lines and three service lines: each line counted once in the total.
    const ResultadoGravacao misto =
        postaPedido(TipoPedido::Pedido, "0000000100", hoje, {{"001001", "2"}, {"001002", "3"}}, {{"1", "10"}, {"2", "7,5"}, {"3", "1,25"}}, "10");
    const ResultadoGravacao so = postaPedido(TipoPedido::Fatura, "0000000101", hoje, {{"001003", "7"}});
    // A quotation with services only and no products.
    const ResultadoGravacao orcamento = postaPedido(TipoPedido::Orcamento, "0000000102", hoje, {}, {{"4", "19,99"}});
    ASSERT_EQ(misto.estado, ResultadoGravacao::Gravado);

    for (const bool impostos : {true, false}) {
        const std::vector<Linha> l = lista(0, impostos);
        for (const ResultadoGravacao *r : {&misto, &so, &orcamento}) {
            // Exactly one row per order: several product or service lines must not multiply the
            // order's row.
            EXPECT_EQ(std::count_if(l.begin(), l.end(), [&](const Linha &x) { return x.codigo == r->Codigo; }), 1);
            const Linha *x = acha(l, r->Codigo);
            ASSERT_NE(x, nullptr);
            // Only compared with the switch on, because that is how the posting's Total was
            // computed.
            if (impostos) {
                // Posting computed with the switch on (the suite's default).
                EXPECT_EQ(x->total.toCurrency(), r->Total) << x->documento.toStdString();
            }
        }
        // Without the service taxes the order with services shows less; the one without the same.
        if (!impostos) {
            // Removing the service taxes lowers only the order that has services. The
            // products-only invoice must stay equal.
            EXPECT_LT(acha(l, misto.Codigo)->total.toCurrency(), misto.Total);
            EXPECT_EQ(acha(l, so.Codigo)->total.toCurrency(), so.Total);
        }
    }
}

TEST_P(Consulta, LinhasPorTipoEmpresaMesEVendedor)
{
    // Lands in the previous month, so the order posted with this date belongs to offset -1, not 0.
    const QDate mesPassado = hoje.addMonths(-1);
    const ResultadoGravacao pedido = postaPedido(TipoPedido::Pedido, "0000000200", hoje, {{"001001", "1"}});
    const ResultadoGravacao fatura = postaPedido(TipoPedido::Fatura, "0000000201", hoje, {{"001001", "1"}});
    const ResultadoGravacao orcamento = postaPedido(TipoPedido::Orcamento, "0000000202", hoje, {{"001001", "1"}});
    const ResultadoGravacao antigo = postaPedido(TipoPedido::Pedido, "0000000203", mesPassado, {{"001001", "1"}});
    const ResultadoGravacao semVendedor = postaPedido(TipoPedido::Pedido, "0000000204", hoje, {{"001001", "1"}});
    const ResultadoGravacao outraEmpresa = postaPedido(TipoPedido::Pedido, "0000000205", hoje, {{"001001", "1"}});
    // Seller 9999 has no record; the order must still be listed, with an empty name.
    dbEstoque.Execute(QStringLiteral("UPDATE Estoque SET Vendedor=9999 WHERE Codigo=%1").arg(semVendedor.Codigo));
    // Moves the order to another company; it must vanish from every period.
    dbEstoque.Execute(QStringLiteral("UPDATE Estoque SET Empresa=%1 WHERE Codigo=%2").arg(Ajustes.Empresa + 1).arg(outraEmpresa.Codigo));

    const std::vector<Linha> esteMes = lista(0);
    const struct {
        const ResultadoGravacao *r;
        const char *tipo, *descricao;
        bool comVendedor;
    } listados[] = {
        {&pedido, "S", "Pedido", true},
        {&fatura, "F", "Fatura", true},
        {&orcamento, "O", "Orçamento", true},
        {&semVendedor, "S", "Pedido", false},
    };
    for (const auto &c : listados) {
        const Linha *x = acha(esteMes, c.r->Codigo);
        ASSERT_NE(x, nullptr) << c.descricao;
        EXPECT_EQ(x->tipo, QLatin1String(c.tipo));
        EXPECT_EQ(x->descricao, QString::fromUtf8(c.descricao));
        EXPECT_EQ(x->vendedor.isEmpty(), !c.comVendedor) << c.descricao;
        // Every kind except quotation ("O") allows an invoice.
        EXPECT_EQ(ConsultaPermiteNota(x->tipo), x->tipo != QLatin1String("O"));
        EXPECT_EQ(x->total.toCurrency(), c.r->Total) << c.descricao;
    }
    // Last month's order is absent from this month but present at offset -1. This month's order is
    // absent from next month.
    EXPECT_EQ(acha(esteMes, antigo.Codigo), nullptr);
    EXPECT_NE(acha(lista(-1), antigo.Codigo), nullptr);
    EXPECT_EQ(acha(lista(1), pedido.Codigo), nullptr);

    // "Todos": every order of the company (the demo's own too), newest first; never another
    // company's.
    const std::vector<Linha> todos = lista(PeriodoTodos);
    const long daEmpresa = ConsultaValor(dbEstoque, QStringLiteral("SELECT Count(*) FROM Estoque WHERE Empresa=%1").arg(Ajustes.Empresa)).toLong();
    EXPECT_EQ(long(todos.size()), daEmpresa);
    // More than this month's rows plus last month's order, because the suite's own orders are
    // included.
    EXPECT_GT(todos.size(), esteMes.size() + 1);
    // Strictly decreasing codes means newest first with no repeats.
    for (size_t i = 1; i < todos.size(); ++i)
        EXPECT_GT(todos[i - 1].codigo, todos[i].codigo);
    for (const auto *l : {&todos, &esteMes})
        EXPECT_EQ(acha(*l, outraEmpresa.Codigo), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Armazens, Consulta, faturon::teste::TodosArmazens, faturon::teste::nomeArmazem);

} // namespace
