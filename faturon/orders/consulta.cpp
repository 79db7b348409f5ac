/*
 * Builds the order query's pieces: the period choices, the SQL for one company and month offset,
 * the opened recordset, a listed row's total through TotaisGravados, and a list column's look from
 * its field type. PeriodosConsulta and SqlConsultaPedidos share the month arithmetic of
 * inicioDoMes. So the Deslocamento of a period picked in the box selects exactly the month its
 * caption names.
 */
#include "faturon/orders/consulta.h"

#include "faturon/comum/bases.h"
#include "faturon/controls/campos.h"
#include "faturon/orders/pedidogravado.h"
#include "runtime/format.h"
#include "runtime/oledate.h"
#include "runtime/rterror.h"

namespace faturon {

namespace {

QDate inicioDoMes(const QDate &hoje, int deslocamento)
{
    // Going to day 1 first means adding months never has to clamp a day: 31 March with
    // deslocamento -1 gives 1 February.
    return QDate(hoje.year(), hoje.month(), 1).addMonths(deslocamento);
}

QString dataSql(const QDate &d)
{
    // A SQL date literal in month/day/year order between # signs: 5 March 2024 gives #3/5/2024#.
    return QStringLiteral("#%1/%2/%3#").arg(d.month()).arg(d.day()).arg(d.year());
}

} // namespace

std::vector<PeriodoConsulta> PeriodosConsulta(const QDate &hoje)
{
    std::vector<PeriodoConsulta> r{{QStringLiteral("Todos"), PeriodoTodos}};
    for (int d = -6; d <= 6; ++d)
        r.push_back({rt::Format(rt::Variant(rt::OleDate::fromDate(inicioDoMes(hoje, d))), QStringLiteral("mmmm \\d\\e yyyy")), d});
    return r;
}

QString SqlConsultaPedidos(std::int32_t empresa, int deslocamento, const QDate &hoje)
{
    QString sql = QStringLiteral(
                      "SELECT Estoque.*, Vendedor.Nome, "
                      "IIf(Estoque.Tipo='S','Pedido',IIf(Estoque.Tipo='O','Orçamento','Fatura')) AS DescricaoTipo "
                      "FROM Estoque LEFT JOIN Vendedor ON Vendedor.Codigo = Estoque.Vendedor "
                      "WHERE Estoque.Empresa=%1 AND Estoque.Tipo IN ('S','O','F')")
                      .arg(empresa);
    if (deslocamento != PeriodoTodos) {
        const QDate inicio = inicioDoMes(hoje, deslocamento);
        // The range is half-open, from day 1 of the month up to day 1 of the next, so times on the
        // month's last day are still included.
        sql += QStringLiteral(" AND Estoque.Emissao >= %1 AND Estoque.Emissao < %2")
                   .arg(dataSql(inicio), dataSql(inicio.addMonths(1)));
    }
    return sql + QStringLiteral(" ORDER BY Estoque.Codigo DESC");
}

dao::Recordset AbreConsultaPedidos(std::int32_t empresa, int deslocamento, const QDate &hoje)
{
    return dbEstoque.OpenRecordset(SqlConsultaPedidos(empresa, deslocamento, hoje), dao::dbOpenDynaset, dao::dbReadOnly);
}

rt::Variant TotalDaConsulta(const dao::Recordset &linha, bool impostosServicos)
{
    try {
        const TotaisPedido t = TotaisGravados(
            std::int32_t(linha.Value(QStringLiteral("Codigo")).toLong()),
            [&](const char *c) {
                const QString nome = QString::fromLatin1(c);
                // Fields the query row does not have are given to TotaisGravados as Null instead
                // of being read.
                return linha.FieldIndex(nome) < 0 ? rt::Variant::null() : linha.Value(nome);
            },
            impostosServicos);
        // A total that cannot be computed shows as an empty cell, not as 0.
        return t.Valido ? rt::Variant(t.Total) : rt::Variant::null();
    } catch (const rt::Error &) {
        // Shown empty: one unreadable order does not keep the others from the list.
        return rt::Variant::null();
    }
}

ColunaLista AparenciaColuna(int tipo, int tamanho)
{
    ColunaLista c;
    c.Tipo = tipo;
    c.Tamanho = tamanho;
    c.Alinhamento = AlinhaDireita;
    switch (tipo) {
    case TipoInteger: c.Largura = 5; break;
    case TipoLong: c.Largura = 7; break;
    case TipoCurrency:
    case TipoDouble:
        c.Largura = 10;
        c.Formato = QStringLiteral("Standard");
        break;
    case TipoDate:
        c.Largura = 10;
        c.Alinhamento = AlinhaCentro;
        c.Formato = QStringLiteral("Short Date");
        break;
    default:
        // Text columns get half their stored size as width, so a 50-character name gets 25.
        c.Largura = tamanho / 2;
        c.Alinhamento = AlinhaEsquerda;
        break;
    }
    return c;
}

bool ConsultaPermiteNota(const QString &tipo)
{
    return tipo == QLatin1String("S") || tipo == QLatin1String("F");
}

} // namespace faturon
