/*
 * Checks and completes a layout record before it is saved, decides which codes may be deleted, and
 * picks the code for a new additional field. ValidaRegistroLayoutNF runs one record through
 * fixed-order checks: description, default text, then the numeric columns its code uses. It
 * returns the first refusing message and may rewrite Linha and NomeFonte in place. Numeric checks
 * go through numero and confere, which turn a missing column into its "must be informed" message
 * and an out-of-range one into a message built from the Faixa's caption, limits and unit.
 * ProximoCodigoLayoutNF reads NFConfig through its primary key and scans only the company's rows.
 */
#include "faturon/invoice/configuracaonf.h"

#include "faturon/dao/dao_recordset.h"
#include "faturon/dao/dao_types.h"
#include "faturon/invoice/layoutnf.h"

#include <limits>

namespace faturon {

const QString MensagemExclusaoLayoutNF = QStringLiteral("Apenas os campos adicionais podem ser excluídos");

namespace {

// Null, empty and non-numeric values all count as missing, so a column holding text gives nullopt
// instead of being converted.
std::optional<double> numero(const rt::Variant &v)
{
    if (v.isNull() || v.isEmpty() || !v.isNumeric())
        return std::nullopt;
    return v.toDouble();
}

// Null and empty both give an empty string, so the callers' isEmpty and trimmed tests treat them
// alike.
QString texto(const rt::Variant &v)
{
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

// A millimetre figure as the messages show it: "303", "203,5".
QString mm(double v)
{
    // Up to ten significant digits, with the decimal point turned into a comma: 203.5 gives
    // "203,5" and 303.0 gives "303".
    return QString::number(v, 'g', 10).replace(u'.', u',');
}

// One column the record uses: its caption in the messages and its range.
struct Faixa {
    // Pointer to the EdicaoLayoutNF member being checked, so one list of Faixa values can be
    // applied to any record.
    rt::Variant EdicaoLayoutNF::*coluna;
    const char *informe;   // the message when it is missing
    const char *nome;      // "A linha" ...
    double minimo, maximo;
    const char *unidade;
};

std::optional<QString> confere(const EdicaoLayoutNF &r, const Faixa &f)
{
    const auto v = numero(r.*f.coluna);
    if (!v)
        return QString::fromUtf8(f.informe);
    // Both bounds are inclusive, so a value equal to minimo or maximo passes.
    if (*v < f.minimo || *v > f.maximo)
        return QStringLiteral("%1 deve estar entre %2 e %3 %4.")
            .arg(QString::fromUtf8(f.nome), mm(f.minimo), mm(f.maximo), QString::fromUtf8(f.unidade));
    return std::nullopt;
}

} // namespace

// Codes below PrimeiroAdicionalNF are refused, including the negative origin and item band codes.
bool PodeExcluirLayoutNF(int codigo) { return codigo >= PrimeiroAdicionalNF; }

std::optional<QString> ValidaRegistroLayoutNF(EdicaoLayoutNF &r)
{
    using R = EdicaoLayoutNF;
    if (texto(r.Descricao).trimmed().isEmpty())
        return QStringLiteral("A descrição deve ser informada.");
    const std::optional<double> codigo = numero(r.Codigo);   // none: a new additional field
    // A record with no numeric code is checked as a new additional field; a code of 29.7 truncates
    // to 29.
    const int c = codigo ? int(*codigo) : PrimeiroAdicionalNF;
    // Checked before any range, so a text on any other code refuses the save even when its
    // positions are valid.
    if (!texto(r.Texto).isEmpty() && c != TextoReducaoNF && c != TextoFreteNF)
        return QStringLiteral("Esse campo não permite o cadastramento de texto padrão");
    // Item columns have their line forced to 0 before the range checks, so whatever line the
    // window held never refuses them.
    if (c >= PrimeiroItemNF && c <= UltimoItemNF)
        r.Linha = 0.0;

    constexpr double W = LarguraFolhaNF, H = AlturaFolhaNF;
    if (c == CodigoOrigemNF) {
        // The origin may move the fields either way, but never by more than the sheet.
        for (const Faixa &f : {Faixa{&R::Linha, "A linha da origem deve ser informada.", "A linha da origem", -H, H, "mm"},
                               Faixa{&R::Coluna, "A coluna da origem deve ser informada.", "A coluna da origem", -W, W, "mm"}})
            if (auto m = confere(r, f))
                return m;
    } else if (c == CodigoBandaItensNF) {
        // The item lines begin below the header band and need room for at least one line.
        if (auto m = confere(r, {&R::Linha, "A altura do cabeçalho deve ser informada.", "A altura do cabeçalho", 0, H - 2, "mm"}))
            return m;
        // The upper bound depends on the header height just accepted, which is known to be numeric
        // here. With Linha 0, the line height may reach H − 1.
        if (auto m = confere(r, {&R::Altura, "A altura da linha de item deve ser informada.", "A altura da linha de item", 1,
                                 H - r.Linha.toDouble() - 1, "mm"}))
            return m;
    } else if (c > 0) {
        // Only positive codes reach these checks; code 0 and negative codes other than the origin
        // and the band skip every position check.
        for (const Faixa &f : {Faixa{&R::Linha, "A linha deve ser informada.", "A linha", 0, H - 1, "mm"},
                               Faixa{&R::Coluna, "A coluna deve ser informada.", "A coluna", 0, W - 1, "mm"},
                               Faixa{&R::Largura, "A largura deve ser informada.", "A largura", 1, W, "mm"},
                               Faixa{&R::Altura, "A altura deve ser informada.", "A altura", 1, H, "mm"},
                               Faixa{&R::TamanhoFonte, "O tamanho da fonte deve ser informado.", "O tamanho da fonte",
                                     MenorFonteNF, MaiorFonteNF, "pontos"}})
            if (auto m = confere(r, f))
                return m;
        // Each value can be in range alone while the box still overflows. Touching the edge is
        // allowed: column plus width equal to W passes.
        if (r.Coluna.toDouble() + r.Largura.toDouble() > W)
            return QStringLiteral("O campo passa da margem direita da folha: coluna mais largura deve ser no máximo %1 mm.").arg(mm(W));
        if (r.Linha.toDouble() + r.Altura.toDouble() > H)
            return QStringLiteral("O campo passa do fim da folha: linha mais altura deve ser no máximo %1 mm.").arg(mm(H));
    }
    // Reached only when nothing refused the save, so the default font is written only into records
    // that will be saved.
    if (texto(r.NomeFonte).trimmed().isEmpty())
        r.NomeFonte = QString::fromLatin1(FonteGravadaNF);
    return std::nullopt;
}

std::optional<int> ProximoCodigoLayoutNF(dao::Database &estoque, std::int32_t empresa)
{
    // Through the primary key (Nota, Codigo), the company's code bound as a value.
    dao::Recordset rs = estoque.OpenRecordset(QStringLiteral("NFConfig"), dao::dbOpenTable, dao::dbReadOnly);
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    // Seeks the first key at or after (empresa, smallest 16-bit code), so the scan starts at the
    // company's lowest code, negative ones included.
    rs.Seek(QStringLiteral(">="), rt::Variant(empresa), rt::Variant::fromInteger(std::numeric_limits<std::int16_t>::min()));
    // Starting one below PrimeiroAdicionalNF keeps the result at least PrimeiroAdicionalNF: a
    // company whose highest code is 40 gets 101.
    int maior = PrimeiroAdicionalNF - 1;
    if (!rs.NoMatch()) {
        // The index orders by Nota first, so the loop ends at the first row of another company.
        for (; !rs.Eof() && rs.Value(QStringLiteral("Nota")).toLong() == empresa; rs.MoveNext())
            maior = std::max(maior, int(rs.Value(QStringLiteral("Codigo")).toLong()));
    }
    rs.Close();
    // Codes are stored as 16-bit values; once 32767 is taken, no next code fits.
    if (maior >= std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return maior + 1;
}

} // namespace faturon
