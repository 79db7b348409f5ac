/*
 * Checks that the settings point at records that exist in the open databases, and that the
 * configured invoice printer is installed. Each check writes one surface line per problem and goes
 * on, joining results with &=, so one pass lists every problem. Each database check wraps its body
 * in protegida, which turns an rt::Error into an error box and a failed result. VerificaBases runs
 * those checks in order on the global handles.
 */
#include "faturon/startup/verificacoes.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/errostexto.h"
#include "faturon/comum/mensageiro.h"

#include <QPrinterInfo>

namespace faturon {

namespace {

// Whether the key exists in `tabela`'s primary key: a read-only table recordset, an equality
// seek, closed again.
bool existe(dao::Database &db, const QString &tabela, const std::vector<rt::Variant> &chave)
{
    // A read-only table recordset allows SetIndex and Seek on the primary key. It is closed before
    // returning.
    dao::Recordset rs = db.OpenRecordset(tabela, dao::dbOpenTable, dao::dbReadOnly);
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    // The key values follow the index's column order. For example, {Empresa, 1} for Legendas is
    // the company followed by 1.
    rs.Seek(QStringLiteral("="), chave);
    const bool achou = !rs.NoMatch();
    rs.Close();
    return achou;
}

// Runs a check; an error shows `contexto`, a blank line and the error's text, and fails it.
template <class F>
bool protegida(const char *contexto, F &&verificacao)
{
    try {
        return verificacao();
    } catch (const rt::Error &e) {
        // When the error has no description, the text for its number from TextoDoErro is used.
        const QString texto = e.description().isEmpty() ? TextoDoErro(e.number()) : e.description();
        // The error skips the rest of this check's lambda. VerificaBases still goes on to the next
        // database check.
        mensageiro().erro(QString::fromUtf8(contexto) + QStringLiteral("\r\n\r\n") + texto);
        return false;
    }
}

// Writes `linha` and fails when the key is missing.
bool confere(bool achou, const char *linha, Superficie &superficie)
{
    // A line is written only when the key is missing. The result passes through unchanged for &=.
    if (!achou)
        superficie.linha(QString::fromUtf8(linha));
    return achou;
}

} // namespace

bool VerificaClientes()
{
    return true;
}

bool VerificaEstoque(dao::Database &db, const TAjustes &a, Superficie &s)
{
    return protegida("Não foi possível verificar a integridade da Base de Dados do Estoque devido ao seguinte erro:", [&] {
        // Each lookup result is combined with &=, so a missing company does not skip the seller
        // and legend lookups.
        bool ok = confere(existe(db, QStringLiteral("Empresas"), {a.Empresa}),
                          "Faturon -> Estoque: Empresa não encontrada.", s);
        ok &= confere(existe(db, QStringLiteral("Vendedor"), {a.VendedorPadrao}),
                      "Faturon -> Estoque: Vendedor não encontrado.", s);
        ok &= confere(existe(db, QStringLiteral("Legendas"), {a.Empresa, 1}),
                      "Faturon -> Estoque: Legenda inexistente.", s);
        // The stock cost center is looked up only when one is set, so an empty one passes.
        if (!a.CentroCustoEstoque.isEmpty())
            ok &= confere(existe(db, QStringLiteral("CentroCusto"), {a.CentroCustoEstoque}),
                          "Faturon -> Estoque: Centro de Custos não encontrado.", s);
        // LegendaUnitario must be 1 to 6. A value of 0 or 7 writes the line and fails the check.
        ok &= confere(a.LegendaUnitario >= 1 && a.LegendaUnitario <= 6,
                      "Faturon -> Estoque: Legenda para preço unitário indefinida.", s);
        return ok;
    });
}

bool VerificaPagRec(dao::Database &db, const TAjustes &a, Superficie &s)
{
    return protegida("Não foi possível verificar a integridade da Base de Dados do PagRec devido ao seguinte erro:", [&] {
        // Unlike the stock check, the receivables cost center is always looked up, even when
        // empty.
        bool ok = confere(existe(db, QStringLiteral("CentroCusto"), {a.CentroCustoPagRec}),
                          "Faturon -> Pagar/Receber: Centro de Custos não encontrado.", s);
        // The history is trimmed first, so a value of only spaces counts as not defined.
        ok &= confere(!a.HistoricoPagRec.trimmed().isEmpty(),
                      "Faturon -> Pagar/Receber: Histórico não foi definido.", s);
        return ok;
    });
}

bool VerificaFinanceiro(dao::Database &db, const TAjustes &a, Superficie &s)
{
    return protegida("Não foi possível verificar a integridade da Base de Dados do Financeiro devido ao seguinte erro:", [&] {
        bool ok = confere(existe(db, QStringLiteral("Contas"), {a.ContaFinanceiro}),
                          "Faturon -> Financeiro: Conta não encontrada.", s);
        ok &= confere(existe(db, QStringLiteral("CentroCusto"), {a.CentroCustoFinanceiro}),
                      "Faturon -> Financeiro: Conta Orçamentária não encontrada.", s);
        ok &= confere(!a.HistoricoFinanceiro.trimmed().isEmpty(),
                      "Faturon -> Financeiro: Histórico não foi definido.", s);
        return ok;
    });
}

bool VerificaVendedores(dao::Database &estoque, dao::Database &pagRec, const TAjustes &a, Superficie &s)
{
    return protegida("Não foi possível verificar a integridade dos vendedores devido ao seguinte erro:", [&] {
        dao::Recordset vendedores = estoque.OpenRecordset(QStringLiteral("Vendedor"), dao::dbOpenTable, dao::dbReadOnly);
        dao::Recordset receber = pagRec.OpenRecordset(QStringLiteral("Vendedor"), dao::dbOpenTable, dao::dbReadOnly);
        vendedores.SetIndex(QStringLiteral("PrimaryKey"));
        receber.SetIndex(QStringLiteral("PrimaryKey"));
        // Column positions are looked up once and then read on every row.
        const int colCodigo = vendedores.FieldIndex(QStringLiteral("Codigo"));
        const int colEmpresa = vendedores.FieldIndex(QStringLiteral("Empresa"));
        const rt::Variant empresa(a.Empresa);
        bool ok = true;
        // MoveFirst is called only on a non-empty table. An empty table skips the loop and passes.
        if (!vendedores.Eof())
            vendedores.MoveFirst();
        for (; !vendedores.Eof(); vendedores.MoveNext()) {
            const rt::Variant codigo = vendedores.Value(colCodigo);
            // Every stock seller, of any company, is sought by code alone in the receivables
            // primary key.
            receber.Seek(QStringLiteral("="), codigo);
            // A line is written only for a seller of the configured company whose code is missing
            // from receivables. Sellers of other companies never fail the check.
            if (!receber.NoMatch() || !(vendedores.Value(colEmpresa) == empresa))
                continue;
            s.linha(QStringLiteral("Faturon -> Vendedores: Vendedor ") + codigo.toString()
                    + QStringLiteral(" do Estoque não foi encontrado no Pagar/Receber"));
            ok = false;
        }
        vendedores.Close();
        receber.Close();
        return ok;
    });
}

QStringList ImpressorasInstaladas()
{
    return QPrinterInfo::availablePrinterNames();
}

bool VerificaImpressora(const QString &impressora, Superficie &s, const ListaImpressoras &impressoras)
{
    // An empty name passes without listing printers at all.
    if (impressora.isEmpty())
        return true;
    QStringList nomes;
    // Any exception from listing leaves the list empty, so a named printer is then reported as not
    // found.
    try {
        nomes = impressoras();
    } catch (...) {
        // A print service that cannot list its printers has none for this check.
    }
    // The match is exact, letter case included: "hp laser" does not match "HP Laser".
    if (nomes.contains(impressora, Qt::CaseSensitive))
        return true;
    s.linha(QStringLiteral("Faturon -> Impressora para Nota Fiscal não encontrada: ") + impressora);
    return false;
}

bool VerificaBases(const TAjustes &a, Superficie &s)
{
    // The customers check always passes. It only starts the chain that the other four checks join
    // with &=.
    bool ok = VerificaClientes();
    ok &= VerificaEstoque(dbEstoque, a, s);
    ok &= VerificaPagRec(dbPagRec, a, s);
    ok &= VerificaFinanceiro(dbFinanceiro, a, s);
    ok &= VerificaVendedores(dbEstoque, dbPagRec, a, s);
    return ok;
}

} // namespace faturon
