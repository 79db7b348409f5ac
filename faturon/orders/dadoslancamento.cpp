/*
 * Holds the posting dialog's state apart from its widgets. DefineCondicao fills the instalments
 * grid from a payment condition, and CarregaDados fills the three choice lists and preselects the
 * configured entries. RegraCelula normalises each edited cell, and Verifica and Resultado read the
 * rows back. Total and Emissao must be set before DefineCondicao, because the instalments are
 * computed from them. The chosen indexes must hold the dialog's choices before Resultado turns
 * them into codes.
 */
#include "faturon/orders/dadoslancamento.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/comum.h"
#include "faturon/comum/configuracao.h"
#include "faturon/controls/campos.h"
#include "runtime/conversions.h"
#include "runtime/format.h"
#include "runtime/oledate.h"
#include "runtime/rterror.h"

namespace faturon {

namespace {

// The cost centres of one database, formatted by the size of their code column; the first
// entry is "(Nenhum)".
std::vector<DadosLancamentoModelo::Entrada> centrosCusto(dao::Database db, bool doPagRec)
{
    std::vector<DadosLancamentoModelo::Entrada> e{{QStringLiteral("(Nenhum)"), rt::Variant::null()}};
    try {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("CentroCusto"), dao::dbOpenTable, dao::dbReadOnly);
        rs.SetIndex(QStringLiteral("PrimaryKey"));
        // The code column's size picks the display mask. Size 5, or any size when not in the
        // receivables database, uses "!@@\\.@@@"; size 4 in receivables uses "!@\\.@@@". Any other
        // size lists only "(Nenhum)".
        const int tamanho = rs[QStringLiteral("Codigo")].Size();
        QString formato;
        int minimo = 2;
        if (tamanho == 5 || !doPagRec)
            formato = QStringLiteral("!@@\\.@@@");
        else if (tamanho == 4)
            formato = QStringLiteral("!@\\.@@@"), minimo = 1;
        if (!formato.isEmpty())
            for (; !rs.Eof(); rs.MoveNext()) {
                const QString codigo = TextoDoValor(rs.Value(QStringLiteral("Codigo")));
                // Codes of at most minimo characters, the part before the dot, are left out.
                if (codigo.size() > minimo)
                    e.push_back({rt::Format(rt::Variant(codigo), formato) + QStringLiteral(" - ")
                                     + TextoDoValor(rs.Value(QStringLiteral("Descricao"))),
                                 rt::Variant(codigo)});
            }
        rs.Close();
    } catch (const rt::Error &) {
        // A table that cannot be read offers "(Nenhum)" only.
    }
    return e;
}

int escolhida(const std::vector<DadosLancamentoModelo::Entrada> &e, const rt::Variant &codigo)
{
    // Matching by text lets a numeric setting find a stored code; Null entries such as "(Nenhum)"
    // never match. With no match the first entry is chosen, and -1 is returned only for an empty
    // list.
    for (std::size_t i = 0; i < e.size(); ++i)
        if (!e[i].Codigo.isNull() && TextoDoValor(e[i].Codigo) == TextoDoValor(codigo))
            return int(i);
    return e.empty() ? -1 : 0;
}

} // namespace

QString CodigoDaEntrada(const QString &texto)
{
    // Everything before the first '-', trimmed.
    return texto.section(QLatin1Char('-'), 0, 0).trimmed();
}

DadosLancamentoModelo::DadosLancamentoModelo()
{
    Parcelas.Config(ColunasParcela);
    Parcelas.SetEditType(ParcelaData, TipoDate);
    Parcelas.SetMaxLenght(ParcelaData, 10);
    Parcelas.SetEditType(ParcelaValor, TipoCurrency);
    Parcelas.SetMaxLenght(ParcelaValor, 20);
    Parcelas.SetEditType(ParcelaHistorico, TipoText);
}

void DadosLancamentoModelo::DefineCondicao(int codigo)
{
    // Replaces any rows already in the grid with the condition's instalments.
    Parcelas.Clear();
    for (const Parcela &p : CalculaParcelas(Total, Emissao, ItensDaCondicao(dbEstoque, codigo)))
        Parcelas.AddItem({rt::Variant(rt::OleDate::fromDate(p.Vencto)), rt::Variant(p.Valor), rt::Variant(p.Historico)});
}

void DadosLancamentoModelo::CarregaDados(dao::Database pagrec, dao::Database financeiro)
{
    CustosPagRec = centrosCusto(pagrec, true);
    CustoPagRec = escolhida(CustosPagRec, rt::Variant(Ajustes.CentroCustoPagRec));
    Contas.clear();
    try {
        dao::Recordset rs = financeiro.OpenRecordset(QStringLiteral("Contas"), dao::dbOpenTable, dao::dbReadOnly);
        rs.SetIndex(QStringLiteral("PrimaryKey"));
        for (; !rs.Eof(); rs.MoveNext())
            Contas.push_back({TextoDoValor(rs.Value(QStringLiteral("Banco"))) + QStringLiteral(" - ")
                                  + TextoDoValor(rs.Value(QStringLiteral("Agencia"))) + QStringLiteral(" - ")
                                  + TextoDoValor(rs.Value(QStringLiteral("Conta"))),
                              rs.Value(QStringLiteral("Codigo"))});
        rs.Close();
    } catch (const rt::Error &) {
        // No accounts: the ledger entries go to account 0.
    }
    // If no account could be read, escolhida gives -1 on the empty list, and Resultado checks for
    // that.
    Conta = escolhida(Contas, rt::Variant(Ajustes.ContaFinanceiro));
    CustosFinanceiro = centrosCusto(financeiro, false);
    CustoFinanceiro = escolhida(CustosFinanceiro, rt::Variant(Ajustes.CentroCustoFinanceiro));
}

bool DadosLancamentoModelo::RegraCelula(LinhaGrid &linha, int col, const rt::Variant &valor) const
{
    switch (col) {
    case ParcelaData: {
        rt::OleDate d;
        // A Date variant is kept as it is, text is parsed as a regional date, and anything that
        // does not parse becomes the issue date.
        if (valor.type() == rt::Variant::Date)
            d = valor.toDate();
        else if (!rt::parseRegionalDate(TextoDoValor(valor).trimmed(), &d))
            d = rt::OleDate::fromDate(Emissao);
        linha[ParcelaData] = rt::Variant(d);
        return true;
    }
    case ParcelaValor: {
        double v = 0;
        rt::Currency c;
        // Only a positive number is rounded to currency; blank, zero, negative or unreadable input
        // keeps the default Currency. An error from the conversion or the rounding refuses the
        // edit.
        if (LeComZero(valor, &v) && v > 0) {
            try {
                c = ArredondaMoeda(rt::Currency::fromDouble(v));
            } catch (const rt::Error &) {
                return false;
            }
        }
        linha[ParcelaValor] = rt::Variant(c);
        return true;
    }
    default:
        linha[col] = rt::Variant(TextoDoValor(valor));
        return true;
    }
}

std::vector<Parcela> DadosLancamentoModelo::ParcelasDigitadas() const
{
    std::vector<Parcela> p;
    for (const LinhaGrid &l : Parcelas) {
        Parcela x;
        // A cell without a Date leaves Vencto as a default, invalid QDate for VerificaParcelas to
        // judge.
        if (l[ParcelaData].type() == rt::Variant::Date)
            x.Vencto = l[ParcelaData].toDate().date();
        double v = 0;
        // The cell is converted only when TemNumero finds a number in it; otherwise Valor keeps
        // its default.
        if (TemNumero(l[ParcelaValor], &v))
            x.Valor = l[ParcelaValor].toCurrency();
        x.Historico = l[ParcelaHistorico].isNull() ? QString() : TextoDoValor(l[ParcelaHistorico]);
        p.push_back(x);
    }
    return p;
}

std::optional<QString> DadosLancamentoModelo::Verifica() const
{
    return VerificaParcelas(ParcelasDigitadas(), Emissao);
}

DadosLancamento DadosLancamentoModelo::Resultado() const
{
    DadosLancamento d;
    d.Total = Total;
    d.Emissao = Emissao;
    d.Parcelas = ParcelasDigitadas();
    // Index 0 is "(Nenhum)", so only a real choice yields a code.
    if (CustoPagRec > 0) {
        QString codigo = CodigoDaEntrada(CustosPagRec[std::size_t(CustoPagRec)].Texto);
        // Drops the first dot, if there is one: "01.001 - Vendas" gives "01001". Without a dot the
        // length passed is 0, so nothing is removed.
        d.CCPagRec = rt::Variant(codigo.remove(codigo.indexOf(QLatin1Char('.')), codigo.contains(QLatin1Char('.')) ? 1 : 0));
    }
    if (Conta >= 0)
        d.CFinanceiro = Contas[std::size_t(Conta)].Codigo.toLong();
    if (CustoFinanceiro > 0) {
        QString codigo = CodigoDaEntrada(CustosFinanceiro[std::size_t(CustoFinanceiro)].Texto);
        // This list is always formatted with the two-character group mask, so the dot sits at
        // index 2: "01.001" gives "01001".
        d.CCFinanceiro = rt::Variant(codigo.remove(2, 1));
    }
    return d;
}

} // namespace faturon
