/*
 * Carries out a posting in steps: checks and totals, the instalment proposal and its callback, and
 * the existence question. Then one engine transaction locks the orders table, removes a replaced
 * document, writes header, lines, stock movement and receivables, and commits. Small helpers read
 * the customer row and the seller's commission, convert form values to numbers or Null, and build
 * the instalment numbers and a document's WHERE text. Contexto bundles what the writers share, so
 * header, lines and instalments see the same document, kind, date and commission. Any rt::Error
 * inside the transaction rolls it back and becomes a Falhou result with its message.
 */
#include "faturon/orders/gravacaopedido.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/comum.h"
#include "faturon/comum/configuracao.h"
#include "faturon/comum/errostexto.h"
#include "faturon/controls/campos.h"
#include "faturon/orders/totais.h"
#include "runtime/oledate.h"
#include "runtime/rterror.h"

#include <map>

namespace faturon {

using namespace dao;

namespace {

// The first line of every Falhou message, followed by the reason.
const QString NaoGravado = QStringLiteral("Não foi possível gravar o pedido!");
// Error number thrown for the program's own refusals inside the transaction, so the catch shows
// their text as written instead of looking the number up.
constexpr int ErroProprio = 255;

// The document's rows of this company and kind in table Estoque.
QString ondeDocumento(QChar tipo, const QString &documento)
{
    // The document goes through LiteralTexto, so a quote inside it cannot end the literal; the
    // kind is one character between quotes.
    return QStringLiteral("Estoque.Empresa=%1 AND Estoque.Tipo='%2' AND Estoque.Documento=%3")
        .arg(Ajustes.Empresa)
        .arg(tipo)
        .arg(LiteralTexto(documento));
}

rt::Variant textoOuNulo(const QString &texto)
{
    // Empty text becomes Null; the header and receivable writers skip Null fields.
    return texto.isEmpty() ? rt::Variant::null() : rt::Variant(texto);
}

rt::Variant numeroOuNulo(const rt::Variant &valor)
{
    double n = 0;
    // Non-numeric input, such as blank text, becomes Null rather than 0, so an empty rate is not
    // stored.
    return TemNumero(valor, &n) ? rt::Variant(n) : rt::Variant::null();
}

double numero(const rt::Variant &valor)
{
    double n = 0;
    return TemNumero(valor, &n) ? n : 0;
}

rt::Currency moeda(const rt::Variant &valor)
{
    // Rounded with ArredondaMoeda after the conversion, so every amount taken from the form goes
    // through the same rounding.
    return ArredondaMoeda(rt::Currency::fromDouble(numero(valor)));
}

QString comTexto(const QString &inicio, const QString &adicional)
{
    // Example: "Venda" and "ref 12" give "Venda ref 12"; an empty addition leaves "Venda" with no
    // trailing space.
    return adicional.isEmpty() ? inicio : inicio + QLatin1Char(' ') + adicional;
}

using Registro = std::map<QString, rt::Variant>;

// The customer's row of the customers database (kind 0), none when it is not there.
std::optional<Registro> leCliente(const rt::Variant &codigo)
{
    try {
        Recordset rs = dbClientes.OpenRecordset(QStringLiteral("Empresas"), dbOpenTable, dbReadOnly);
        rs.SetIndex(QStringLiteral("PrimaryKey"));
        // The key is kind 0 followed by the customer code; a code that isn't numeric is sought as
        // 0.
        rs.Seek(QStringLiteral("="), rt::Variant::fromInteger(0), rt::Variant(std::int32_t(numero(codigo))));
        if (rs.NoMatch())
            return std::nullopt;
        Registro r;
        // Only these eleven fields are copied, and the writers read them with at(), so each of
        // them must be in the map.
        for (const char *c : {"RazaoSocial", "Fone", "Nome", "NomeFantasia", "Endereco", "Bairro", "Cidade", "Estado", "CEP",
                              "CGC", "IE"})
            r[QString::fromLatin1(c)] = rs.Value(QString::fromLatin1(c));
        rs.Close();
        return r;
    } catch (const rt::Error &) {
        return std::nullopt;
    }
}

// The seller's commission; 0 when the seller has none or is not found.
double comissao(const rt::Variant &vendedor)
{
    try {
        Recordset rs = dbEstoque.OpenRecordset(QStringLiteral("Vendedor"), dbOpenTable, dbReadOnly);
        rs.SetIndex(QStringLiteral("PrimaryKey"));
        rs.Seek(QStringLiteral("="), rt::Variant(std::int32_t(numero(vendedor))));
        // A seller with no row gets 0, and so does a row whose commission isn't numeric.
        const double c = rs.NoMatch() ? 0 : numero(rs.Value(QStringLiteral("Comissao")));
        rs.Close();
        return c;
    } catch (const rt::Error &) {
        return 0;
    }
}

// Adds `quantidade` to the physical stock of each product (negative: takes it away). Products
// that are not on file are passed over.
void moveEstoque(const std::vector<std::pair<QString, double>> &quantidades)
{
    Recordset produtos = dbEstoque.OpenRecordset(QStringLiteral("Produtos"), dbOpenTable);
    produtos.SetIndex(QStringLiteral("PrimaryKey"));
    for (const auto &[produto, quantidade] : quantidades) {
        // Products are keyed by company and product code, so only the current company's stock
        // changes.
        produtos.Seek(QStringLiteral("="), rt::Variant(Ajustes.Empresa), rt::Variant(produto));
        if (produtos.NoMatch())
            continue;
        produtos.Edit();
        // A blank or non-numeric stock is taken as 0 before adding.
        produtos.SetValue(QStringLiteral("QtdFisica"), numero(produtos.Value(QStringLiteral("QtdFisica"))) + quantidade);
        produtos.Update();
    }
    produtos.Close();
}

// The quantities of an order's lines per product, from the stored lines of `onde`.
std::vector<std::pair<QString, double>> saidas(const QString &onde, double sinal)
{
    // Only lines of kind 'S' count toward the quantity; a product whose lines are all of another
    // kind still appears, with 0.
    Recordset rs = dbEstoque.OpenRecordset(
        QStringLiteral("SELECT ItensEstoque.Produto, Sum(IIf(ItensEstoque.Tipo='S',ItensEstoque.Quantidade,0)) AS QtdSaida "
                       "FROM Estoque INNER JOIN ItensEstoque ON Estoque.Codigo = ItensEstoque.Estoque WHERE %1 "
                       "GROUP BY ItensEstoque.Produto")
            .arg(onde),
        dbOpenSnapshot);
    std::vector<std::pair<QString, double>> q;
    for (; !rs.Eof(); rs.MoveNext())
        q.emplace_back(TextoDoValor(rs.Value(0)), sinal * numero(rs.Value(1)));
    rs.Close();
    return q;
}

// Whether `numero` is `prefixo` followed by exactly three digits (letter case ignored, as the
// engine compares texts).
bool numeroDaParcela(const QString &numero, const QString &prefixo)
{
    // Example with prefix "123-": "123-007" matches, "123-F007" is one character too long and
    // "123-0A7" fails the digit test, so an invoice's numbers never match an order's prefix.
    if (numero.size() != prefixo.size() + 3 || !numero.startsWith(prefixo, Qt::CaseInsensitive))
        return false;
    for (qsizetype i = prefixo.size(); i < numero.size(); ++i)
        if (numero[i] < u'0' || numero[i] > u'9')
            return false;
    return true;
}

// Removes the receivables (with their settlements) and the ledger entries numbered for this
// document and kind.
void excluiParcelas(const QString &prefixo)
{
    Recordset pagrec = dbPagRec.OpenRecordset(QStringLiteral("Lancamentos"), dbOpenTable);
    pagrec.SetIndex(QStringLiteral("PrimaryKey"));
    QStringList numeros;
    // The scan starts at the first row at or after the prefix in the PrimaryKey order and stops at
    // the first Documento that no longer starts with it.
    pagrec.Seek(QStringLiteral(">="), rt::Variant(prefixo));
    for (; !pagrec.NoMatch() && !pagrec.Eof(); pagrec.MoveNext()) {
        const QString n = TextoDoValor(pagrec.Value(QStringLiteral("Documento")));
        if (!n.startsWith(prefixo, Qt::CaseInsensitive))
            break;
        if (numeroDaParcela(n, prefixo))
            numeros << n;
    }
    // The numbers are gathered first and deleted afterwards, each found again by an exact seek.
    for (const QString &n : numeros) {
        pagrec.Seek(QStringLiteral("="), rt::Variant(n));
        if (!pagrec.NoMatch())
            pagrec.Delete();
    }
    pagrec.Close();

    // The ledger is read in full and each row's Documento is tested, since no index search is used
    // on it.
    Recordset razao = dbFinanceiro.OpenRecordset(QStringLiteral("SELECT Codigo, Documento FROM Lancamentos"), dbOpenDynaset);
    for (; !razao.Eof(); razao.MoveNext())
        if (numeroDaParcela(TextoDoValor(razao.Value(1)), prefixo))
            razao.Delete();
    razao.Close();
}

// Everything the three writers share; the references point at the caller's objects, which outlive
// it inside Grava.
struct Contexto {
    const DocumentoPedido &pedido;
    const Registro &cliente;
    const DadosLancamento &dados;
    QString documento;
    QChar tipo;
    QDate emissao;
    double comissao = 0;
};

std::int32_t gravaCabecalho(const Contexto &c)
{
    const DocumentoPedido &p = c.pedido;
    Recordset rs = dbEstoque.OpenRecordset(QStringLiteral("Estoque"), dbOpenTable);
    rs.AddNew();
    // The automatic number is read right after AddNew, before Update, and becomes the key that
    // links the lines.
    const std::int32_t codigo = rs.Value(QStringLiteral("Codigo")).toLong();
    // Observations are stored exactly as typed, but text made only of blanks counts as none.
    const std::pair<const char *, rt::Variant> valores[] = {
        {"Empresa", Ajustes.Empresa},
        {"Tipo", QString(c.tipo)},
        {"TipoEstoque", QStringLiteral("V")},
        {"Emissao", rt::OleDate::fromDate(c.emissao)},
        {"Documento", c.documento},
        {"Encomenda", QString()},
        {"Desconto", numeroOuNulo(p.Desconto)},
        {"Vendedor", std::int32_t(numero(p.Vendedor))},
        {"NomeCliFor", c.cliente.at(QStringLiteral("RazaoSocial"))},
        {"Telefone", c.cliente.at(QStringLiteral("Fone"))},
        {"CentroCusto", textoOuNulo(TextoDoValor(p.CentroCusto).trimmed())},
        {"CodCli", std::int32_t(numero(p.Cliente))},
        {"CodTransp", std::int32_t(numero(p.Transportadora))},
        {"AliquotaISS", numeroOuNulo(p.ISS)},
        {"AliquotaICMS", numeroOuNulo(p.ICMS)},
        {"AliquotaIPI", numeroOuNulo(p.IPI)},
        {"AliquotaIRRF", p.Empresa.IRRF},
        {"AliquotaCSLL", p.Empresa.CSLL},
        {"AliquotaPIS", p.Empresa.PIS},
        {"AliquotaCOFINS", p.Empresa.COFINS},
        {"CFOP", textoOuNulo(p.CFOP.trimmed())},
        {"Observacao", p.Observacoes.trimmed().isEmpty() ? rt::Variant::null() : rt::Variant(p.Observacoes)},
    };
    // Null entries are skipped so the table's defaults stay; a blank discount or an empty CFOP
    // writes nothing.
    for (const auto &[campo, valor] : valores)
        if (!valor.isNull())
            rs.SetValue(QString::fromLatin1(campo), valor);
    rs.Update();
    rs.Close();
    return codigo;
}

void gravaLinhas(const Contexto &c, std::int32_t codigo)
{
    Recordset itens = dbEstoque.OpenRecordset(QStringLiteral("ItensEstoque"), dbOpenTable);
    for (const LinhaGrid &l : c.pedido.Itens) {
        // Quantity and unit price default to 0 when the cell isn't numeric.
        const double quantidade = numero(l[ItemQtde]);
        const rt::Currency unitario = moeda(l[ItemValorUnitario]);
        itens.AddNew();
        itens.SetValue(QStringLiteral("Estoque"), codigo);
        itens.SetValue(QStringLiteral("Empresa"), Ajustes.Empresa);
        itens.SetValue(QStringLiteral("Produto"), TextoDoValor(l[ItemCodigo]).trimmed());
        itens.SetValue(QStringLiteral("Tipo"), QString(c.tipo));
        itens.SetValue(QStringLiteral("Quantidade"), quantidade);
        itens.SetValue(QStringLiteral("Unitario"), unitario);
        // No per-line discount is stored: Desconto is 0 and UnitDesc repeats the unit price.
        itens.SetValue(QStringLiteral("Desconto"), 0.0);
        itens.SetValue(QStringLiteral("UnitDesc"), unitario);
        itens.SetValue(QStringLiteral("UnitServ"), moeda(l[ItemServico]));
        // The line total is quantity times the rounded unit price, rounded again: 2.5 × 10.00
        // gives 25.00.
        itens.SetValue(QStringLiteral("Total"), ArredondaMoeda(rt::Currency::fromDouble(quantidade * unitario.toDouble())));
        // Each line carries the seller's commission, read once for the whole posting.
        itens.SetValue(QStringLiteral("Comissao"), c.comissao);
        itens.SetValue(QStringLiteral("AliquotaICMS"), numero(l[ItemICMS]));
        itens.SetValue(QStringLiteral("AliquotaIPI"), numero(l[ItemIPI]));
        itens.SetValue(QStringLiteral("AliquotaISS"), numero(l[ItemISS]));
        itens.Update();
    }
    itens.Close();

    Recordset servicos = dbEstoque.OpenRecordset(QStringLiteral("ItensServicos"), dbOpenTable);
    for (const LinhaGrid &l : c.pedido.Servicos) {
        const double quantidade = numero(l[ServicoQtde]);
        const rt::Currency unitario = moeda(l[ServicoValorUnitario]);
        servicos.AddNew();
        servicos.SetValue(QStringLiteral("Estoque"), codigo);
        servicos.SetValue(QStringLiteral("Empresa"), Ajustes.Empresa);
        servicos.SetValue(QStringLiteral("Tipo"), QString(c.tipo));
        servicos.SetValue(QStringLiteral("Quantidade"), quantidade);
        servicos.SetValue(QStringLiteral("Descricao"), TextoDoValor(l[ServicoDescricao]));
        servicos.SetValue(QStringLiteral("Unitario"), unitario);
        // Services are totalled like goods but carry no product, stock movement or commission.
        servicos.SetValue(QStringLiteral("Total"), ArredondaMoeda(rt::Currency::fromDouble(quantidade * unitario.toDouble())));
        servicos.SetValue(QStringLiteral("AliquotaISS"), numero(l[ServicoISS]));
        servicos.Update();
    }
    servicos.Close();
}

void gravaParcelas(const Contexto &c, TipoPedido tipo)
{
    const DadosLancamento &d = c.dados;
    const Registro &cli = c.cliente;
    const rt::OleDate emissao = rt::OleDate::fromDate(c.emissao);
    Recordset receber = dbPagRec.OpenRecordset(QStringLiteral("Lancamentos"), dbOpenTable);
    Recordset baixas = dbPagRec.OpenRecordset(QStringLiteral("Baixas"), dbOpenTable);
    Recordset razao = dbFinanceiro.OpenRecordset(QStringLiteral("Lancamentos"), dbOpenTable);
    for (std::size_t i = 0; i < d.Parcelas.size(); ++i) {
        const Parcela &p = d.Parcelas[i];
        // The index gives the suffix: the third instalment of order 0000000123 is 0000000123-002,
        // of an invoice 0000000123-F002.
        const QString numero = NumeroParcela(tipo, c.documento, int(i));
        const qint64 dias = c.emissao.daysTo(p.Vencto);
        // The day count is stored below as a 16-bit integer, so a due date more than 32000 days
        // from issue is refused with the program's own error, which also aborts the whole
        // transaction.
        if (!p.Vencto.isValid() || dias < -32000 || dias > 32000)
            throw rt::Error(ErroProprio, QStringLiteral("A Data para vencimento da última parcela é inválida"));
        const rt::Currency valor = ArredondaMoeda(p.Valor);
        const rt::OleDate vencto = rt::OleDate::fromDate(p.Vencto);
        // A due date equal to the issue date is a cash sale: the receivable is written as settled,
        // with a settlement row and a realized ledger entry.
        const bool hoje = dias == 0;
        receber.AddNew();
        // The balance is the amount negated, so 150.00 gives -150.00; the Null settlement fields
        // of an instalment due later are skipped by the loop below.
        const std::pair<const char *, rt::Variant> valores[] = {
            {"Documento", numero},
            {"Tipo", QStringLiteral("R")},
            {"Emissao", emissao},
            {"Vencto", vencto},
            {"Valor", valor},
            {"DesHistorico", comTexto(Ajustes.HistoricoPagRec, p.Historico)},
            {"Saldo", -valor},
            {"Codigo", std::int32_t(faturon::numero(c.pedido.Cliente))},
            {"Nome", cli.at(QStringLiteral("Nome"))},
            {"NomeFantasia", cli.at(QStringLiteral("NomeFantasia"))},
            {"Endereco", cli.at(QStringLiteral("Endereco"))},
            {"Bairro", cli.at(QStringLiteral("Bairro"))},
            {"Cidade", cli.at(QStringLiteral("Cidade"))},
            {"Estado", cli.at(QStringLiteral("Estado"))},
            {"CEP", cli.at(QStringLiteral("CEP"))},
            {"CGCCPF", cli.at(QStringLiteral("CGC"))},
            {"IESTRG", cli.at(QStringLiteral("IE"))},
            {"Vendedor", std::int32_t(faturon::numero(c.pedido.Vendedor))},
            {"CentroCusto", d.CCPagRec},
            {"Comissao", c.comissao},
            {"DiasAtrazo", rt::Variant::fromInteger(std::int16_t(dias))},
            {"ExisteBaixa", hoje},
            {"Baixa", hoje ? rt::Variant(emissao) : rt::Variant::null()},
            {"DataBaixa", hoje ? rt::Variant(emissao) : rt::Variant::null()},
        };
        for (const auto &[campo, v] : valores)
            if (!v.isNull())
                receber.SetValue(QString::fromLatin1(campo), v);
        receber.Update();
        // Instalments due later stop here, with only their receivable row written.
        if (!hoje)
            continue;
        baixas.AddNew();
        baixas.SetValue(QStringLiteral("Documento"), numero);
        // The settlement is dated: a settlement without a date would read as never paid.
        baixas.SetValue(QStringLiteral("Data"), emissao);
        baixas.SetValue(QStringLiteral("Valor"), valor);
        baixas.Update();

        razao.AddNew();
        razao.SetValue(QStringLiteral("Conta"), d.CFinanceiro);
        // The ledger's cost centre and type are written only when given; otherwise the field is
        // left unset.
        if (!d.CCFinanceiro.isNull())
            razao.SetValue(QStringLiteral("CentroCusto"), d.CCFinanceiro);
        razao.SetValue(QStringLiteral("Documento"), numero);
        // A credit entry (Natureza C), marked realized with 1.
        razao.SetValue(QStringLiteral("Natureza"), QStringLiteral("C"));
        if (!Ajustes.TipoFinanceiro.trimmed().isEmpty())
            razao.SetValue(QStringLiteral("Tipo"), Ajustes.TipoFinanceiro);
        razao.SetValue(QStringLiteral("Emissao"), emissao);
        razao.SetValue(QStringLiteral("BomPara"), vencto);
        razao.SetValue(QStringLiteral("Realizado"), rt::Variant::fromInteger(1));
        razao.SetValue(QStringLiteral("Valor"), valor);
        razao.SetValue(QStringLiteral("Favorecido"), cli.at(QStringLiteral("NomeFantasia")));
        razao.SetValue(QStringLiteral("Historico"), comTexto(Ajustes.HistoricoFinanceiro, p.Historico));
        razao.Update();
    }
    receber.Close();
    baixas.Close();
    razao.Close();
}

QString prefixoParcelas(TipoPedido tipo, const QString &documento)
{
    // Example: invoice 0000000123 gives 0000000123-F; an order or a quotation gives 0000000123-.
    return documento + (tipo == TipoPedido::Fatura ? QStringLiteral("-F") : QStringLiteral("-"));
}

} // namespace

QString LiteralTexto(const QString &texto)
{
    QString t = texto;
    // Example: Rua D'Ouro becomes 'Rua D''Ouro'.
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

bool ParcelaDoDocumento(TipoPedido tipo, const QString &documento, const QString &numero)
{
    return numeroDaParcela(numero, prefixoParcelas(tipo, documento));
}

QString NumeroParcela(TipoPedido tipo, const QString &documento, int indice)
{
    // The index is zero-padded to three digits: 0 gives 000 and 12 gives 012; an index of 1000 or
    // more gives four digits, which ParcelaDoDocumento does not match.
    return prefixoParcelas(tipo, documento) + QStringLiteral("%1").arg(indice, 3, 10, QLatin1Char('0'));
}

QString PerguntaGravacao(const QString &documento, bool existe)
{
    const QString pergunta = QStringLiteral("Deseja continuar e gravar esse pedido?");
    if (!existe)
        return pergunta;
    return QStringLiteral("O Documento ") + documento
        + QStringLiteral(" já existe. Se quiser continuar, ele será substituído pelo atual. ") + pergunta;
}

QString DocumentoGravadoPorOutro(const QString &documento)
{
    return QStringLiteral("O Documento ") + documento
        + QStringLiteral(" foi gravado por outro usuário enquanto este pedido era preparado. Confira o número e grave novamente.");
}

DadosLancamento DadosLancamentoPadrao(rt::Currency total, const QDate &emissao, int condicao)
{
    DadosLancamento d;
    d.Total = total;
    d.Emissao = emissao;
    // The instalments come from the condition's items spread over `total` from `emissao`; cost
    // centres left empty in the settings become Null.
    d.Parcelas = CalculaParcelas(total, emissao, ItensDaCondicao(dbEstoque, condicao));
    d.CCPagRec = textoOuNulo(Ajustes.CentroCustoPagRec);
    d.CFinanceiro = Ajustes.ContaFinanceiro;
    d.CCFinanceiro = textoOuNulo(Ajustes.CentroCustoFinanceiro);
    return d;
}

ResultadoGravacao GravacaoPedido::Grava(const DocumentoPedido &pedido)
{
    ResultadoGravacao r;
    // A call from inside a running posting, for example from a callback, returns the default
    // Cancelado result without touching anything.
    if (m_gravando)
        return r;
    m_gravando = true;
    // The guard clears the flag on every return and when an exception leaves, so a failed posting
    // never blocks the next one.
    struct Fim {
        bool &f;
        ~Fim() { f = false; }
    } fim{m_gravando};

    std::optional<Registro> cliente;
    // The check is handed a loader instead of a customer row; the row it loads, if any, stays in
    // `cliente` for the writers.
    r.problema = VerificaPedido(pedido, [&] { return bool(cliente = leCliente(pedido.Cliente)); });
    if (r.problema) {
        r.estado = ResultadoGravacao::Recusado;
        return r;
    }
    const TotaisPedido totais = CalculaTotais(pedido);
    // Totals that cannot be computed refuse the posting, with their error reported against the
    // order as a whole.
    if (!totais.Valido) {
        r.estado = ResultadoGravacao::Recusado;
        r.problema = ProblemaPedido{false, totais.Erro, ProblemaPedido::Pedido, -1, -1};
        return r;
    }
    r.Total = totais.Total;
    r.Emissao = DataEmissao.value_or(QDate::currentDate());

    DadosLancamento dados;
    // Quotations skip the whole financial part: no details dialog, no instalment check and, later,
    // no receivables.
    if (pedido.Tipo != TipoPedido::Orcamento) {
        dados = DadosLancamentoPadrao(r.Total, r.Emissao, int(numero(pedido.Condicao)));
        // Detalhes returning false leaves the result Cancelado with nothing written.
        if (Detalhes && !Detalhes(dados))
            return r;
        if (const auto m = VerificaParcelas(dados.Parcelas, r.Emissao)) {
            r.estado = ResultadoGravacao::Recusado;
            r.problema = ProblemaPedido{true, *m, ProblemaPedido::Pedido, -1, -1};
            return r;
        }
    }

    const QChar tipo = CodigoTipoPedido(pedido.Tipo);
    // The number is trimmed here, so the existence test, the question and every stored row use the
    // same text.
    const QString documento = pedido.Documento.trimmed();
    const auto existeDocumento = [&] {
        return numero(ConsultaValor(dbEstoque, QStringLiteral("SELECT Count(*) FROM Estoque WHERE ") + ondeDocumento(tipo, documento))) > 0;
    };
    const bool existe = existeDocumento();
    const QString pergunta = PerguntaGravacao(documento, existe);
    // Without Confirma, an existing document is never replaced and a new one is posted without
    // asking.
    if (Confirma ? !Confirma(pergunta, existe) : existe)
        return r;

    Engine &motor = MotorBases();
    if (InicioGravacao)
        InicioGravacao();
    try {
        motor.BeginTrans();
        try {
            // Another workstation may post between the question and here: its writes to the
            // orders wait from now on, and a document it saved meanwhile is not replaced
            // unless this user was asked about it.
            dbEstoque.LockTable(QStringLiteral("Estoque"));
            // Only a document that was absent at the question is refused here; one the user agreed
            // to replace is replaced even if it changed meanwhile.
            if (!existe && existeDocumento())
                throw rt::Error(ErroProprio, DocumentoGravadoPorOutro(documento));
            // *cliente is dereferenced here, so reaching this point needs the check above to have
            // loaded the customer.
            const Contexto c{pedido, *cliente, dados, documento, tipo, r.Emissao, comissao(pedido.Vendedor)};
            // The stock is given back before the DELETE, because the delete also removes the lines
            // that saidas reads.
            if (existe) {
                // The replaced order's goods go back on the shelf before the new lines take theirs.
                if (pedido.Tipo == TipoPedido::Pedido)
                    moveEstoque(saidas(ondeDocumento(tipo, documento), 1));
                // The relations take the lines, services and invoice data with the header.
                dbEstoque.Execute(QStringLiteral("DELETE FROM Estoque WHERE ") + ondeDocumento(tipo, documento), dbFailOnError);
            }
            // The header goes first so that its number exists for the lines and for the stock
            // query of the new lines.
            r.Codigo = gravaCabecalho(c);
            gravaLinhas(c, r.Codigo);
            if (pedido.Tipo == TipoPedido::Pedido)
                moveEstoque(saidas(QStringLiteral("ItensEstoque.Estoque=%1").arg(r.Codigo), -1));
            if (pedido.Tipo != TipoPedido::Orcamento) {
                // Old receivables of this number and kind are removed first, so re-posting with
                // fewer instalments leaves no stale rows.
                excluiParcelas(prefixoParcelas(pedido.Tipo, documento));
                gravaParcelas(c, pedido.Tipo);
            }
            motor.CommitTrans(dbForceOSFlush);
        } catch (...) {
            try {
                // Rolls back only while a transaction is still open, which is not the case when
                // BeginTrans itself failed.
                if (motor.TransactionLevel() > 0)
                    motor.Rollback();
            } catch (const rt::Error &) {
                // The engine rolls back an interrupted transaction itself when it cannot here.
            }
            // Rethrown so the outer handler builds the Falhou result, both for this and for an
            // error from BeginTrans.
            throw;
        }
    } catch (const rt::Error &e) {
        r.estado = ResultadoGravacao::Falhou;
        r.erro = e.number();
        // The program's own errors show their text after the standard first line; engine errors
        // are translated by number through TextoErroBanco.
        r.Mensagem = e.number() == ErroProprio ? NaoGravado + QStringLiteral("\r\n") + e.description()
                                               : TextoErroBanco(e.number(), NaoGravado, motor.ErrorDescriptions());
        // The automatic number was rolled back with the rest, so it is not reported.
        r.Codigo = 0;
        if (FimGravacao)
            FimGravacao();
        return r;
    }
    if (FimGravacao)
        FimGravacao();
    r.estado = ResultadoGravacao::Gravado;
    // The instalments actually posted, after any change made by Detalhes; empty for a quotation.
    r.Parcelas = dados.Parcelas;
    return r;
}

} // namespace faturon
