/*
 * Reads the lists the configuration dialog offers from the suite's databases and turns each row
 * into an EntradaLista of display text and item data. Most lists go through percorre, which opens
 * a table read-only, walks it by its PrimaryKey index and closes it. The legends and sellers open
 * their own recordsets instead, because they seek or filter by company. Null column values become
 * empty text through texto, so the joined display strings still build when a field is missing.
 * CodigoCentroCusto turns a cost-centre display text back into its stored code.
 */
#include "faturon/startup/frm_configuracao_listas.h"

#include "runtime/format.h"

#include <QStringList>

namespace faturon {

using namespace dao;

namespace {

// A null column value becomes an empty string, so the " - " joins below simply add nothing for it.
QString texto(const rt::Variant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Walks `tabela` in primary-key order.
template <class F>
void percorre(Database &db, const QString &tabela, F &&f)
{
    // Opened as a table recordset so that the PrimaryKey index can set the order in which the
    // callback sees the rows.
    Recordset rs = db.OpenRecordset(tabela, dbOpenTable, dbReadOnly);
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    for (; !rs.Eof(); rs.MoveNext())
        f(rs);
    rs.Close();
}

} // namespace

Lista ListaCentrosCusto(Database &db)
{
    // The declared size of CentroCusto.Codigo picks the layout. Size 4 keeps one leading character
    // and uses the mask "!@\.@@@", so "0001" is shown "0.001". Any other size keeps two and uses
    // "!@@\.@@@", so "01001" is shown "01.001".
    const int tamanho = db.TableDefs()[QStringLiteral("CentroCusto")].Fields()[QStringLiteral("Codigo")].Size();
    const bool curto = tamanho == 4;
    const QString mascara = curto ? QStringLiteral("!@\\.@@@") : QStringLiteral("!@@\\.@@@");
    Lista lista;
    percorre(db, QStringLiteral("CentroCusto"), [&](Recordset &rs) {
        const QString codigo = texto(rs.Value(QStringLiteral("Codigo")));
        // Codes of at most 1 character (size 4) or at most 2 characters (other sizes) fill no more
        // than the part before the dot and are left out.
        if (codigo.size() <= (curto ? 1 : 2))
            return;
        QString mostrado = rt::Format(rt::Variant(codigo), mascara).trimmed();
        // A trailing "." left by the mask is dropped from the shown code.
        if (mostrado.endsWith(QLatin1Char('.')))
            mostrado.chop(1);
        lista.push_back({mostrado + QStringLiteral(" - ") + texto(rs.Value(QStringLiteral("Descricao"))), codigo});
    });
    return lista;
}

QString CodigoCentroCusto(const QString &entrada)
{
    // Only the text before the first "-" is kept, and only its first "." is removed: "01.001 -
    // Vendas" gives "01001". A text with no "-" is used whole.
    QString codigo = entrada.section(QLatin1Char('-'), 0, 0).trimmed();
    const qsizetype ponto = codigo.indexOf(QLatin1Char('.'));
    if (ponto >= 0)
        codigo.remove(ponto, 1);
    return codigo;
}

Lista ListaEmpresas(Database &estoque)
{
    Lista lista;
    percorre(estoque, QStringLiteral("Empresas"), [&](Recordset &rs) {
        lista.push_back({texto(rs.Value(QStringLiteral("Nome"))), rs.Value(QStringLiteral("Codigo"))});
    });
    return lista;
}

Lista ListaCondicoes(Database &estoque)
{
    Lista lista;
    // The table may not exist yet. Returning early means an empty combo instead of an open on a
    // missing table.
    if (!estoque.TableDefs().Contains(QStringLiteral("Condicoes")))
        return lista;
    percorre(estoque, QStringLiteral("Condicoes"), [&](Recordset &rs) {
        lista.push_back({texto(rs.Value(QStringLiteral("Descricao"))), rs.Value(QStringLiteral("Codigo"))});
    });
    return lista;
}

QStringList ListaLegendas(Database &estoque, std::int32_t empresa)
{
    QStringList lista;
    Recordset rs = estoque.OpenRecordset(QStringLiteral("Legendas"), dbOpenTable, dbReadOnly);
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    // Seeks the single row keyed by (company, 1). With no match the list stays empty. Blank
    // legends are skipped, so a legend's place in the list need not match its column number.
    rs.Seek(QStringLiteral("="), rt::Variant(empresa), rt::Variant(1));
    if (!rs.NoMatch()) {
        for (int i = 1; i <= 6; ++i) {
            const QString legenda = texto(rs.Value(QStringLiteral("Legenda%1").arg(i))).trimmed();
            if (!legenda.isEmpty())
                lista << legenda;
        }
    }
    rs.Close();
    return lista;
}

Lista ListaVendedores(Database &estoque, std::int32_t empresa)
{
    Lista lista;
    // A snapshot query filtered by company, read in the order the query returns it rather than by
    // PrimaryKey. The display text is "Codigo - Nome", and the item data is the raw Codigo.
    Recordset rs = estoque.OpenRecordset(QStringLiteral("SELECT * FROM Vendedor WHERE Empresa=%1;").arg(empresa),
                                         dbOpenSnapshot);
    for (; !rs.Eof(); rs.MoveNext()) {
        const rt::Variant codigo = rs.Value(QStringLiteral("Codigo"));
        lista.push_back({texto(codigo) + QStringLiteral(" - ") + texto(rs.Value(QStringLiteral("Nome"))), codigo});
    }
    rs.Close();
    return lista;
}

Lista ListaHistoricos(Database &db, const QString &tabela)
{
    Lista lista;
    // The caller names the table, so one function serves any table with Historico and Codigo
    // columns.
    percorre(db, tabela, [&](Recordset &rs) {
        lista.push_back({texto(rs.Value(QStringLiteral("Historico"))), rs.Value(QStringLiteral("Codigo"))});
    });
    return lista;
}

Lista ListaContas(Database &financeiro)
{
    Lista lista;
    percorre(financeiro, QStringLiteral("Contas"), [&](Recordset &rs) {
        // Bank, branch and account are joined with " - ". A null part leaves an empty slot between
        // the separators.
        lista.push_back({texto(rs.Value(QStringLiteral("Banco"))) + QStringLiteral(" - ")
                             + texto(rs.Value(QStringLiteral("Agencia"))) + QStringLiteral(" - ")
                             + texto(rs.Value(QStringLiteral("Conta"))),
                         rs.Value(QStringLiteral("Codigo"))});
    });
    return lista;
}

} // namespace faturon
