/*
 * Holds the order's two grids, product items and services, along with the rules that accept or
 * refuse each cell edit and fill in the cells that derive from it: catalogue prices, rates and
 * line totals. AlteraItem and AlteraServico pass an edit to RegraItem or RegraServico, which work
 * on a copy of the row and write it back only when they accept. An edit on the row after the last
 * creates that row only on acceptance. TemNumero and LeComZero decide what counts as a number, and
 * Limpa resets the header and both grids.
 */
#include "faturon/orders/pedido.h"

#include "faturon/controls/campos.h"
#include "faturon/comum/comum.h"
#include "runtime/conversions.h"
#include "runtime/rterror.h"

#include <cmath>

namespace faturon {

QChar CodigoTipoPedido(TipoPedido tipo)
{
    switch (tipo) {
    case TipoPedido::Fatura: return QLatin1Char('F');
    case TipoPedido::Orcamento: return QLatin1Char('O');
    default: return QLatin1Char('S');
    }
}

QString LegendaTipoPedido(TipoPedido tipo)
{
    switch (tipo) {
    case TipoPedido::Fatura: return QStringLiteral("Fatura");
    case TipoPedido::Orcamento: return QStringLiteral("Orçamento");
    default: return QStringLiteral("Pedido");
    }
}

namespace {

bool leTexto(QString texto, double *numero)
{
    texto = texto.trimmed();
    if (texto.isEmpty())
        return false;
    // The key filters turn "." into ","; text that arrives otherwise is read the same way.
    if (texto.contains(QLatin1Char('.')) && !texto.contains(QLatin1Char(',')))
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
    return rt::parseRegionalNumber(texto, numero) && std::isfinite(*numero);
}

// Whether an amount fits the currency type.
bool cabeEmMoeda(double valor)
{
    try {
        // The conversion serves only as a range test: an rt::Error from it means that the amount
        // does not fit the currency type.
        rt::Currency::fromDouble(valor);
        return true;
    } catch (const rt::Error &) {
        return false;
    }
}

// Quantity × unit value when both hold numbers, else Null; false when it does not fit.
bool totalDaLinha(LinhaGrid &l, int colQtde, int colValor, int colTotal)
{
    double q = 0, u = 0;
    // A row missing either number is still accepted with a Null total, for example when the
    // quantity is typed before the unit value.
    if (!TemNumero(l[colQtde], &q) || !TemNumero(l[colValor], &u)) {
        l[colTotal] = rt::Variant::null();
        return true;
    }
    const double t = u * q;
    // A product that does not fit returns false, and the caller then refuses the whole edit, so
    // the row keeps its former cells.
    if (!cabeEmMoeda(t))
        return false;
    l[colTotal] = rt::Variant(t);
    return true;
}

// A catalogue amount as money, rounded to cents (Null reads as 0).
rt::Currency valorDoCatalogo(const rt::Variant &v)
{
    return ArredondaMoeda(SemNulo(v, TipoCurrency).toCurrency());
}

// The product's rate when above 0, else the order's when its box holds a number, else the
// company's default.
double aliquota(const rt::Variant &produto, const rt::Variant &pedido, double padrao)
{
    double a = 0;
    // Example: a product rate of 0 with the order box holding "12" gives 12; a product rate of 0
    // with an empty order box gives the company's rate.
    if (TemNumero(produto, &a) && a > 0)
        return a;
    if (TemNumero(pedido, &a))
        return a;
    return padrao;
}

// Quantity: a value that reads as 0 becomes 1.
bool quantidade(const rt::Variant &valor, rt::Variant *saida)
{
    double q = 0;
    if (!LeComZero(valor, &q))
        return false;
    *saida = rt::Variant(q == 0 ? 1.0 : q);
    return true;
}

// A money cell: a value that reads as 0 becomes 0.
bool moeda(const rt::Variant &valor, rt::Currency *saida)
{
    double v = 0;
    if (!LeComZero(valor, &v) || !cabeEmMoeda(v))
        return false;
    *saida = rt::Currency::fromDouble(v);
    return true;
}

// A rate cell: empty, or a number.
bool taxa(const rt::Variant &valor, rt::Variant *saida)
{
    double a = 0;
    if (TemNumero(valor, &a)) {
        *saida = rt::Variant(a);
        return true;
    }
    // Text that is neither a number nor blank is refused.
    if (TextoDoValor(valor).trimmed().isEmpty()) {
        *saida = rt::Variant::null();
        return true;
    }
    return false;
}

bool textoCabe(const UnBoundGrid &g, int col, const rt::Variant &valor)
{
    const int max = g.MaxLenght(col);
    // A maximum of 0 or below means no limit; length is counted in QString characters of the
    // value's text.
    return max <= 0 || TextoDoValor(valor).size() <= max;
}

} // namespace

bool TemNumero(const rt::Variant &valor, double *numero)
{
    // The integer types are always finite; Double and Single refuse infinities and NaN, and any
    // type not listed here, Null among them, is not a number.
    switch (valor.type()) {
    case rt::Variant::Integer: case rt::Variant::Long: case rt::Variant::Byte:
        *numero = double(valor.rawInt());
        return true;
    case rt::Variant::Double:
        *numero = valor.rawDouble();
        return std::isfinite(*numero);
    case rt::Variant::Currency:
        *numero = valor.rawCurrency().toDouble();
        return true;
    case rt::Variant::Single:
        *numero = valor.toDouble();
        return std::isfinite(*numero);
    case rt::Variant::String:
        return leTexto(valor.rawString(), numero);
    default:
        return false;
    }
}

bool LeComZero(const rt::Variant &valor, double *numero)
{
    // Null, Empty and blank text all read as 0 rather than failing.
    if (valor.isNull() || valor.isEmpty() || TextoDoValor(valor).trimmed().isEmpty()) {
        *numero = 0;
        return true;
    }
    // "0" in front makes a sign unreadable: negative values fail, as they always did.
    return TemNumero(valor, numero) && *numero >= 0;
}

DocumentoPedido::DocumentoPedido()
{
    // Config sets the column count before the per-column edit types and lengths; these lengths are
    // what textoCabe checks at the start of each rule, for example 20 characters for a product
    // code.
    Itens.Config(ColunasItem);
    const struct { int col, tipo, max; } itens[] = {
        {ItemQtde, TipoDouble, 8}, {ItemCodigo, TipoText, 20}, {ItemValorUnitario, TipoCurrency, 15},
        {ItemServico, TipoCurrency, 15}, {ItemICMS, TipoDouble, 6}, {ItemIPI, TipoDouble, 6},
        {ItemISS, TipoDouble, 6},
    };
    for (const auto &c : itens) {
        Itens.SetEditType(c.col, c.tipo);
        Itens.SetMaxLenght(c.col, c.max);
    }
    Servicos.Config(ColunasServico);
    const struct { int col, tipo, max; } servicos[] = {
        {ServicoQtde, TipoDouble, 8}, {ServicoDescricao, TipoText, 50},
        {ServicoValorUnitario, TipoCurrency, 15}, {ServicoISS, TipoDouble, 6},
    };
    for (const auto &c : servicos) {
        Servicos.SetEditType(c.col, c.tipo);
        Servicos.SetMaxLenght(c.col, c.max);
    }
}

ResultadoRegra DocumentoPedido::RegraItem(LinhaGrid &linha, int col, const rt::Variant &valor) const
{
    if (!textoCabe(Itens, col, valor))
        return ResultadoRegra::Recusado;
    // Every change goes to the copy n, so any refusal below leaves the caller's row untouched;
    // only the move at the end writes it back.
    LinhaGrid n = linha;
    switch (col) {
    case ItemCodigo: {
        const QString codigo = TextoDoValor(valor).trimmed();
        const std::optional<ProdutoCatalogo> p =
            (codigo.isEmpty() || !Catalogo) ? std::nullopt : Catalogo->Procura(codigo);
        if (!p)
            return ResultadoRegra::ProdutoNaoEncontrado;
        // The price table picks Unitario[TabelaPreco − 1], so table 2 reads Unitario[1]; values
        // outside 1 to 6 stop the lookup before any cell changes.
        if (TabelaPreco < 1 || TabelaPreco > 6)
            return ResultadoRegra::SemTabelaPreco;
        // A catalogue amount that cannot be converted refuses the code edit rather than half
        // filling the row.
        try {
            n[ItemValorUnitario] = rt::Variant(valorDoCatalogo(p->Unitario[std::size_t(TabelaPreco - 1)]));
            n[ItemServico] = rt::Variant(valorDoCatalogo(p->ValorServico));
        } catch (const rt::Error &) {
            return ResultadoRegra::Recusado;
        }
        n[ItemCodigo] = rt::Variant(p->Codigo);
        n[ItemDescricao] = rt::Variant(p->Descricao);
        n[ItemEmEstoque] = p->QtdFisica;
        n[ItemICMS] = rt::Variant(aliquota(p->AliquotaICMS, ICMS, Empresa.ICMS));
        n[ItemIPI] = rt::Variant(aliquota(p->AliquotaIPI, IPI, Empresa.IPI));
        double iss = 0;
        // ISS comes from the product alone, falling to 0 when it has none above 0, with no
        // fallback to the order or the company as ICMS and IPI have.
        n[ItemISS] = rt::Variant(TemNumero(p->AliquotaISS, &iss) && iss > 0 ? iss : 0.0);
        break;
    }
    case ItemQtde:
        if (!quantidade(valor, &n[ItemQtde]))
            return ResultadoRegra::Recusado;
        break;
    case ItemValorUnitario: {
        rt::Currency v;
        if (!moeda(valor, &v))
            return ResultadoRegra::Recusado;
        n[ItemValorUnitario] = rt::Variant(v);
        break;
    }
    case ItemServico: {
        rt::Currency s, unitario;
        // The service value is checked against the row's current unit value, where an empty unit
        // value reads as 0. Example: with a unit value of 10,00, a service of 12,00 is refused.
        if (!moeda(valor, &s) || !moeda(n[ItemValorUnitario], &unitario) || s > unitario)
            return ResultadoRegra::Recusado;
        n[ItemServico] = rt::Variant(s);
        break;
    }
    case ItemICMS: case ItemIPI: case ItemISS:
        if (!taxa(valor, &n[col]))
            return ResultadoRegra::Recusado;
        break;
    case ItemTotal:
        return ResultadoRegra::Recusado;   // always quantity × unit value
    default:
        n[col] = valor;
        break;
    }
    // Only the columns that feed the total recompute it, and a product that overflows the currency
    // refuses the edit.
    if ((col == ItemCodigo || col == ItemQtde || col == ItemValorUnitario)
        && !totalDaLinha(n, ItemQtde, ItemValorUnitario, ItemTotal))
        return ResultadoRegra::Recusado;
    linha = std::move(n);
    return ResultadoRegra::Aceito;
}

ResultadoRegra DocumentoPedido::RegraServico(LinhaGrid &linha, int col, const rt::Variant &valor) const
{
    if (!textoCabe(Servicos, col, valor))
        return ResultadoRegra::Recusado;
    LinhaGrid n = linha;
    switch (col) {
    case ServicoQtde:
        if (!quantidade(valor, &n[ServicoQtde]))
            return ResultadoRegra::Recusado;
        break;
    case ServicoValorUnitario: {
        rt::Currency v;
        if (!moeda(valor, &v))
            return ResultadoRegra::Recusado;
        n[ServicoValorUnitario] = rt::Variant(v);
        double iss = 0;
        // Each unit value typed also resets the row's ISS, to the order's rate when its box holds
        // a number or else to the company's, replacing any ISS typed before.
        n[ServicoISS] = rt::Variant(TemNumero(ISS, &iss) ? iss : Empresa.ISS);
        break;
    }
    case ServicoISS:
        if (!taxa(valor, &n[ServicoISS]))
            return ResultadoRegra::Recusado;
        break;
    case ServicoTotal:
        return ResultadoRegra::Recusado;
    default:
        n[col] = valor;
        break;
    }
    if ((col == ServicoQtde || col == ServicoValorUnitario)
        && !totalDaLinha(n, ServicoQtde, ServicoValorUnitario, ServicoTotal))
        return ResultadoRegra::Recusado;
    linha = std::move(n);
    return ResultadoRegra::Aceito;
}

namespace {

template <typename Regra>
ResultadoRegra altera(UnBoundGrid &g, int row, Regra regra)
{
    // A row index equal to Rows() is the blank line after the last; a fresh row is built there and
    // inserted only when the rule accepts it. Any other index is edited in place through the
    // reference.
    if (row == g.Rows()) {
        LinhaGrid nova = g.NovaLinha();
        const ResultadoRegra r = regra(nova);
        if (r == ResultadoRegra::Aceito)
            g.Insere(std::move(nova));
        return r;
    }
    return regra(g.Linha(row));
}

} // namespace

ResultadoRegra DocumentoPedido::AlteraItem(int row, int col, const rt::Variant &valor)
{
    return altera(Itens, row, [&](LinhaGrid &l) { return RegraItem(l, col, valor); });
}

ResultadoRegra DocumentoPedido::AlteraServico(int row, int col, const rt::Variant &valor)
{
    return altera(Servicos, row, [&](LinhaGrid &l) { return RegraServico(l, col, valor); });
}

bool DocumentoPedido::DescontoValido(const QString &texto)
{
    double d = 0;
    // Blank text means no discount; otherwise the text must read as a number of at most 100.
    return texto.trimmed().isEmpty() || (TemNumero(rt::Variant(texto), &d) && d <= 100);
}

bool DocumentoPedido::AliquotaValida(const QString &texto)
{
    double a = 0;
    return texto.trimmed().isEmpty() || TemNumero(rt::Variant(texto), &a);
}

void DocumentoPedido::Limpa()
{
    // The header codes and the discount become Null while the rates return to the company's
    // defaults; the price table and the catalogue are left as they are.
    Condicao = Transportadora = Cliente = Vendedor = CentroCusto = Desconto = rt::Variant::null();
    ISS = rt::Variant(Empresa.ISS);
    ICMS = rt::Variant(Empresa.ICMS);
    IPI = rt::Variant(Empresa.IPI);
    Documento.clear();
    CFOP = QStringLiteral("5.101");
    Observacoes.clear();
    Itens.Clear();
    Servicos.Clear();
}

} // namespace faturon
