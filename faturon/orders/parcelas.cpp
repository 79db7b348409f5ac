/*
 * Reads a payment condition's rows from table ItensCondicao, splits a total into instalments by
 * those rows, and checks instalments before posting. CalculaParcelas works on what ItensDaCondicao
 * returns, while VerificaParcelas checks any rows, whoever filled them.
 */
#include "faturon/orders/parcelas.h"

#include "runtime/rterror.h"

#include <algorithm>

namespace faturon {

std::vector<ItemCondicao> ItensDaCondicao(dao::Database estoque, int condicao)
{
    std::vector<ItemCondicao> itens;
    try {
        dao::Recordset rs = estoque.OpenRecordset(QStringLiteral("ItensCondicao"), dao::dbOpenTable, dao::dbReadOnly);
        rs.SetIndex(QStringLiteral("PrimaryKey"));
        // The seek lands on the first key at or after the condition, so the loop must stop itself
        // at the first row of another condition or at the end of the table.
        rs.Seek(QStringLiteral(">="), rt::Variant::fromInteger(std::int16_t(condicao)));
        for (; !rs.NoMatch() && !rs.Eof(); rs.MoveNext()) {
            if (rs.Value(QStringLiteral("Condicao")).toLong() != condicao)
                break;
            // A Null Dias counts as 0, so that instalment falls due on the issue date.
            const rt::Variant dias = rs.Value(QStringLiteral("Dias"));
            itens.push_back({int(rs.Value(QStringLiteral("Item")).toLong()), dias.isNull() ? 0 : int(dias.toLong())});
        }
        rs.Close();
    } catch (const rt::Error &) {
        // A table that cannot be read proposes what a condition without rows does.
        itens.clear();
    }
    return itens;
}

namespace {

// total / n rounded to cents, halves away from zero, from the exact quotient.
rt::Currency centavos(rt::Currency total, std::int64_t n)
{
    const __int128 a = total.raw() < 0 ? -__int128(total.raw()) : __int128(total.raw());
    const __int128 cent = rt::Currency::Scale / 100;
    // With cent the scale of one cent, this is floor(|total| / (cent·n) + 1/2), rounding halves up
    // on the magnitude; the sign is put back after, giving halves away from zero. The 128-bit
    // width keeps 2·a from overflowing.
    const __int128 c = (2 * a + cent * n) / (2 * cent * n);
    return rt::Currency::fromRaw(std::int64_t((total.raw() < 0 ? -c : c) * cent));
}

} // namespace

std::vector<Parcela> CalculaParcelas(rt::Currency total, const QDate &emissao, const std::vector<ItemCondicao> &itens)
{
    if (itens.empty())
        return {Parcela{emissao, rt::Currency(), QString()}};
    const auto n = std::int64_t(itens.size());
    const rt::Currency p = centavos(total, n);
    // Example: 100,00 over 3 rows gives P = 33,33 and a first instalment of 33,33 + (100,00 −
    // 99,99) = 33,34.
    const rt::Currency primeira = p + (total - p * n);
    std::vector<Parcela> parcelas;
    for (int j = 1; j <= int(n); ++j) {
        const auto item = std::find_if(itens.begin(), itens.end(), [j](const ItemCondicao &i) { return i.Item == j; });
        // Stopping at the first missing item means that rows 1, 2 and 4 give only two instalments,
        // which then do not add up to the total.
        if (item == itens.end())
            break;
        parcelas.push_back({emissao.addDays(item->Dias), j == 1 ? primeira : p, QString()});
    }
    return parcelas;
}

std::optional<QString> VerificaParcelas(const std::vector<Parcela> &parcelas, const QDate &emissao)
{
    if (parcelas.empty())
        return QString();
    for (const Parcela &p : parcelas) {
        if (!p.Vencto.isValid())
            return QStringLiteral("A data de vencimento deve ser informada.");
        // A value of 0 or below is refused, so the zero instalment proposed for a condition
        // without rows must be filled in.
        if (p.Valor <= rt::Currency())
            return QStringLiteral("O valor deve ser informado.");
        if (p.Vencto < emissao)
            return QStringLiteral("A data de vencimento não pode ser menor que a de emissão do pedido.");
    }
    return std::nullopt;
}

} // namespace faturon
