/*
 * Answers the printed text of an invoice field number. ValorCampoNF takes the leading number of
 * the field text from NumeroCampoNF and looks it up in a constant table indexed by number. It then
 * branches on the entry's source: empty, constant text, a grid row formatted with the row's own
 * format, or a column of the current item formatted with the entry's format. Numbers from
 * PrimeiroCampoUsuarioNF up read the Outros row "User" plus number − 100. A missing row or column
 * raises rt::Error in the helpers, and ValorCampoNF catches every exception so that nothing
 * prints.
 */
#include "faturon/invoice/catalogonf.h"

#include "faturon/comum/comum.h"
#include "runtime/format.h"
#include "runtime/rterror.h"

#include <algorithm>
#include <limits>

namespace faturon {

namespace {

using F = FonteCampoNF;
using G = GradeNF;
using R = RegraCampoNF;

// Format names handed to rt::Format as text, for catalogue entries whose value needs a fixed
// display.
constexpr QStringView Standard = u"Standard";
constexpr QStringView Fixed = u"Fixed";
constexpr QStringView ShortDate = u"Short Date";
constexpr QStringView ShortTime = u"Short Time";

// Builders for the three common entry shapes; the constant entry and the entries with a rule are
// written as full aggregates in the table.
constexpr CampoCatalogoNF vazio(int n) { return {n, F::Vazio, G::Geral, {}, {}, {}}; }
constexpr CampoCatalogoNF grade(int n, G g, QStringView linha, QStringView formato = {})
{
    return {n, F::Grade, g, linha, {}, formato};
}
constexpr CampoCatalogoNF item(int n, QStringView produto, QStringView servico, QStringView formato = {})
{
    return {n, F::Item, G::Geral, produto, servico, formato};
}

// Indexed by number − 1, so the position of each entry must equal its number; 68 and 69 both read
// the Geral row NF.
constexpr CampoCatalogoNF catalogo[] = {
    {1, F::Constante, G::Geral, u"X", {}, {}},
    vazio(2),
    grade(3, G::Geral, u"Natureza"),
    grade(4, G::Geral, u"CFOP"),
    grade(5, G::Geral, u"IES"),
    grade(6, G::Geral, u"DataLimite"),
    grade(7, G::Geral, u"RazaoSocial"),
    grade(8, G::Geral, u"CGC"),
    grade(9, G::Geral, u"Emissao", ShortDate),
    grade(10, G::Geral, u"Endereco"),
    grade(11, G::Geral, u"Bairro"),
    grade(12, G::Geral, u"CEP", u"!@@@@@\\-@@@"),
    grade(13, G::Geral, u"Saida", ShortDate),
    grade(14, G::Geral, u"Cidade"),
    grade(15, G::Geral, u"Fone"),
    grade(16, G::Geral, u"Estado"),
    grade(17, G::Geral, u"IE"),
    grade(18, G::Geral, u"HSaida", ShortTime),
    grade(19, G::Fatura, u"FData", ShortDate),
    grade(20, G::Fatura, u"Fatura"),
    grade(21, G::Fatura, u"FValor", Standard),
    grade(22, G::Fatura, u"FDuplicata"),
    grade(23, G::Fatura, u"FVencimento", ShortDate),
    grade(24, G::Fatura, u"Desconto", Standard),
    vazio(25),
    vazio(26),
    grade(27, G::Fatura, u"EndCob"),
    grade(28, G::Fatura, u"Extenso"),
    item(29, u"Codigo", {}),
    item(30, u"Descricao", u"Descricao"),
    item(31, u"ClasseFiscal", {}, u"!@@@@\\.@@\\.@@@@"),
    item(32, u"SituacaoTrib", {}),
    item(33, u"Unidade", {}),
    item(34, u"Quantidade", u"Quantidade", Fixed),
    item(35, u"UnitDesc", u"Unitario", Standard),
    item(36, u"Total", u"Total", Standard),
    item(37, u"ItensEstoque.AliquotaICMS", {}, Fixed),
    item(38, u"ItensEstoque.AliquotaIPI", {}, Fixed),
    {39, F::Item, G::Geral, u"Total", {}, Standard, R::IPIDaLinha},
    grade(40, G::Calculos, u"DescServicos"),
    grade(41, G::Calculos, u"ISS", Standard),
    grade(42, G::Calculos, u"Servicos", Standard),
    grade(43, G::Calculos, u"BaseICMS", Standard),
    grade(44, G::Calculos, u"ICMS", Standard),
    grade(45, G::Calculos, u"BaseICMSSub", Standard),
    grade(46, G::Calculos, u"ICMSSub", Standard),
    grade(47, G::Calculos, u"Produtos", Standard),
    grade(48, G::Calculos, u"Frete", Standard),
    grade(49, G::Calculos, u"Seguro", Standard),
    grade(50, G::Calculos, u"Outras", Standard),
    grade(51, G::Calculos, u"IPI", Standard),
    grade(52, G::Calculos, u"Total", Standard),
    grade(53, G::Transporte, u"RazaoSocial"),
    vazio(54),
    vazio(55),
    vazio(56),
    grade(57, G::Transporte, u"CGC"),
    grade(58, G::Transporte, u"Endereco"),
    grade(59, G::Transporte, u"Cidade"),
    grade(60, G::Transporte, u"Estado"),
    grade(61, G::Transporte, u"IE"),
    grade(62, G::Transporte, u"QtdeTotal", Fixed),
    grade(63, G::Transporte, u"Especie"),
    grade(64, G::Transporte, u"Marca"),
    grade(65, G::Transporte, u"Numero"),
    grade(66, G::Transporte, u"PesoBruto"),
    grade(67, G::Transporte, u"PesoLiq"),
    grade(68, G::Geral, u"NF"),
    grade(69, G::Geral, u"NF"),
    grade(70, G::Geral, u"Observacao"),
    {71, F::Grade, G::Calculos, u"TextoReducao", {}, {}, R::ComReducaoICMS},
    grade(72, G::Calculos, u"TipoFrete"),
    grade(73, G::Transporte, u"Placa"),
    grade(74, G::Transporte, u"UFPlaca"),
    grade(75, G::Calculos, u"AliqISS", Fixed),
    grade(76, G::Calculos, u"AliqIRRF", Fixed),
    grade(77, G::Calculos, u"AliqCSLL", Fixed),
    grade(78, G::Calculos, u"AliqPIS", Fixed),
    grade(79, G::Calculos, u"AliqCOFINS", Fixed),
    grade(80, G::Calculos, u"IRRF", Standard),
    grade(81, G::Calculos, u"CSLL", Standard),
    grade(82, G::Calculos, u"PIS", Standard),
    grade(83, G::Calculos, u"COFINS", Standard),
    grade(84, G::Geral, u"IM"),
};

// Runs at compile time, so inserting or dropping an entry fails the build instead of shifting
// every later number.
constexpr bool catalogoEmOrdem()
{
    for (std::size_t i = 0; i < std::size(catalogo); ++i)
        if (catalogo[i].Numero != int(i) + 1)
            return false;
    return true;
}
static_assert(catalogoEmOrdem(), "the catalogue lists every number from 1 in order");
// Equal to the table's length because numbering is dense from 1; CampoNF uses it as the upper
// bound.
constexpr int UltimoCampoNF = int(std::size(catalogo));

// Turns a missing row into an rt::Error, so it is handled by the same catch as any other failure.
const LinhaGradeNF &linhaExigida(const ValoresGradeNF &grade, const QString &nome)
{
    const LinhaGradeNF *l = grade.Linha(nome);
    if (!l)
        throw rt::Error(rt::ErrIllegalCall);
    return *l;
}

// The result is always a string Variant; callers that must print nothing return an empty Variant
// instead of calling this.
rt::Variant formatado(const rt::Variant &valor, QStringView formato)
{
    return rt::Variant(rt::Format(valor, formato.toString()));
}

// The reduction text prints while the ICMS base is reduced. A reduction that cannot be read
// or compared does not hide the text: the user typed it for this invoice.
rt::Variant textoReducao(const CampoCatalogoNF &c, const GradesNF &grades)
{
    // Read outside the try, so a missing TextoReducao row raises to ValorCampoNF and nothing
    // prints.
    const LinhaGradeNF &texto = linhaExigida(grades.Calculos, c.Linha.toString());
    bool reduzida = true;
    try {
        const rt::Variant perc = linhaExigida(grades.Calculos, QStringLiteral("PercReducao")).Valor;
        // Null counts as no reduction; for example PercReducao 0 or −5 hides the text and 10 shows
        // it.
        if (perc.isNull())
            reduzida = false;
        else
            reduzida = rt::Variant::compare(perc, rt::Variant(0)) > 0;
    } catch (const rt::Error &) {
    }
    return reduzida ? formatado(texto.Valor, texto.Formato) : rt::Variant();
}

// Total × (1 − D / 100) × rate / 100 with the order's discount D and the line's IPI rate, in
// currency, rounded to cents. Computed as Total × (100 − D) × rate / 10000 so that only the
// last step rounds away the fourth decimal.
rt::Variant ipiDaLinha(const CampoCatalogoNF &c, const GradesNF &grades, const ItemNF &item)
{
    const rt::Currency total = item.Coluna(c.Linha.toString()).toCurrency();
    const rt::Currency desconto = linhaExigida(grades.Calculos, QStringLiteral("DescontoPedido")).Valor.toCurrency();
    // A null IPI rate counts as 0, giving a zero IPI instead of a failure.
    const rt::Currency aliquota = SemNulo(item.Coluna(QStringLiteral("ItensEstoque.AliquotaIPI")), 0).toCurrency();
    // Example: total 100.00, discount 10, rate 5 gives 100 × 90 × 5 / 10000 = 4.50.
    const rt::Currency valor = total * (rt::Currency(100) - desconto) * aliquota / 10000;
    return formatado(rt::Variant(ArredondaMoeda(valor)), c.Formato);
}

rt::Variant valorItem(const CampoCatalogoNF &c, const GradesNF &grades, const ItemNF *item)
{
    // No item: empty, as for an unassigned number.
    if (!item)
        return {};
    // Service lines read LinhaServico, so product-only columns print an empty string on them and
    // the IPI rule only ever runs for product lines.
    if (!item->LinhaProduto()) {
        if (c.LinhaServico.isEmpty())
            return rt::Variant(QString());
        return formatado(item->Coluna(c.LinhaServico.toString()), c.Formato);
    }
    if (c.Regra == R::IPIDaLinha)
        return ipiDaLinha(c, grades, *item);
    return formatado(item->Coluna(c.Linha.toString()), c.Formato);
}

rt::Variant valorCatalogado(const CampoCatalogoNF &c, const GradesNF &grades, const ItemNF *item)
{
    // Grid entries leave the switch, so the rule check and grid lookup below apply to them alone.
    switch (c.Fonte) {
    case F::Vazio:
        return {};
    case F::Constante:
        return rt::Variant(c.Linha.toString());
    case F::Item:
        return valorItem(c, grades, item);
    case F::Grade:
        break;
    }
    // Only entry 71 carries this rule.
    if (c.Regra == R::ComReducaoICMS)
        return textoReducao(c, grades);
    // The row's own Formato is used, not the catalogue's; the catalogue format records what the
    // row is built with.
    const LinhaGradeNF &l = linhaExigida(grades.Grade(c.Grade), c.Linha.toString());
    return formatado(l.Valor, l.Formato);
}

} // namespace

// Appends without checking the name, so Linha keeps returning the earlier row of a duplicate name.
// The returned reference lasts only until the next Add, since the vector may reallocate.
LinhaGradeNF &ValoresGradeNF::Add(const QString &nome, int tipo, const QString &formato, const rt::Variant &valor)
{
    LinhaGradeNF &l = m_linhas.emplace_back();
    l.Nome = nome;
    l.Tipo = tipo;
    l.Formato = formato;
    l.Valor = valor;
    return l;
}

const LinhaGradeNF *ValoresGradeNF::Linha(const QString &nome) const
{
    // Linear search; the first row with the name wins.
    const auto it = std::find_if(m_linhas.begin(), m_linhas.end(), [&](const LinhaGradeNF &l) { return l.Nome == nome; });
    return it == m_linhas.end() ? nullptr : &*it;
}

LinhaGradeNF *ValoresGradeNF::Linha(const QString &nome)
{
    // Reuses the const lookup; the object itself is non-const here, so the cast only restores its
    // own constness.
    return const_cast<LinhaGradeNF *>(std::as_const(*this).Linha(nome));
}

const ValoresGradeNF &GradesNF::Grade(GradeNF g) const
{
    switch (g) {
    case GradeNF::Geral: return Geral;
    case GradeNF::Fatura: return Fatura;
    case GradeNF::Calculos: return Calculos;
    case GradeNF::Transporte: return Transporte;
    // Outros, and any value outside the enum, fall through to the Outros grid.
    case GradeNF::Outros: break;
    }
    return Outros;
}

ValoresGradeNF &GradesNF::Grade(GradeNF g)
{
    return const_cast<ValoresGradeNF &>(std::as_const(*this).Grade(g));
}

ItemNFValores &ItemNFValores::Define(const QString &nome, const rt::Variant &valor)
{
    // Names are stored upper-cased, so defining the same name in another case replaces the earlier
    // value.
    m_colunas.insert(nome.toUpper(), valor);
    return *this;
}

rt::Variant ItemNFValores::Coluna(const QString &nome) const
{
    // A missing column raises rt::Error, which the item helpers leave for ValorCampoNF to catch.
    const auto it = m_colunas.constFind(nome.toUpper());
    if (it == m_colunas.constEnd())
        throw rt::Error(rt::ErrIllegalCall);
    return it.value();
}

std::span<const CampoCatalogoNF> CatalogoNF()
{
    return catalogo;
}

const CampoCatalogoNF *CampoNF(int numero)
{
    // Number 1 maps to index 0; zero, negatives and numbers past the table give nullptr.
    return numero >= 1 && numero <= UltimoCampoNF ? &catalogo[numero - 1] : nullptr;
}

bool CampoConhecidoNF(int numero)
{
    // 85 to 100 are neither catalogued nor user fields, so they are unknown.
    return CampoNF(numero) || numero >= PrimeiroCampoUsuarioNF;
}

int NumeroCampoNF(const QString &campo)
{
    // Examples: "  12abc" gives 12, "-3" gives −3, "+7" gives 7, "abc" and "" give 0.
    qsizetype i = 0;
    while (i < campo.size() && campo[i] == QLatin1Char(' '))
        ++i;
    bool negativo = false;
    if (i < campo.size() && (campo[i] == QLatin1Char('-') || campo[i] == QLatin1Char('+')))
        negativo = campo[i++] == QLatin1Char('-');
    long long n = 0;
    for (; i < campo.size() && campo[i] >= QLatin1Char('0') && campo[i] <= QLatin1Char('9'); ++i) {
        n = n * 10 + (campo[i].unicode() - u'0');
        // Checked after every digit, so a value above the int maximum returns 0 before n can
        // overflow; a negative is held to the same positive limit.
        if (n > std::numeric_limits<int>::max())
            return 0;
    }
    return int(negativo ? -n : n);
}

rt::Variant ValorCampoNF(const QString &campo, const GradesNF &grades, const ItemNF *item)
{
    // A field text without a number gives 0, which finds no entry and is below the user range, so
    // it prints nothing.
    const int n = NumeroCampoNF(campo);
    try {
        if (const CampoCatalogoNF *c = CampoNF(n))
            return valorCatalogado(*c, grades, item);
        if (n >= PrimeiroCampoUsuarioNF) {
            // For example number 105 reads the Outros row User5.
            const LinhaGradeNF &l = linhaExigida(grades.Outros, QStringLiteral("User") + QString::number(n - 100));
            return formatado(l.Valor, l.Formato);
        }
    } catch (...) {
        // A missing row or column, a null in arithmetic, an overflow: nothing prints.
    }
    // Reached for 0, for negative numbers, for 85 to 100 and after any caught failure.
    return {};
}

} // namespace faturon
