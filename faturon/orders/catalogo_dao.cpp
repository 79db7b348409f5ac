/*
 * Reads the order document's catalogue data from the stock database. CatalogoProdutosDao seeks one
 * company's product by code on an indexed table recordset. LeAliquotasEmpresa reads the company's
 * tax rates from NFDados. NumeracaoDocumentosDao scans the stored document numbers of one kind to
 * find the largest. Database errors mean "not found" in Procura and zero rates in
 * LeAliquotasEmpresa, but Maior lets them reach its caller.
 */
#include "faturon/orders/catalogo_dao.h"

#include "runtime/rterror.h"

namespace faturon {

CatalogoProdutosDao::CatalogoProdutosDao(dao::Recordset produtos, rt::Variant empresa)
    : m_produtos(std::move(produtos)), m_empresa(std::move(empresa))
{
    // The index is set once here, so each Procura seeks by the company and code pair without
    // setting it again.
    m_produtos.SetIndex(QStringLiteral("PrimaryKey"));
}

std::optional<ProdutoCatalogo> CatalogoProdutosDao::Procura(const QString &codigo)
{
    // An empty code is reported as not found without touching the recordset.
    if (codigo.isEmpty())
        return std::nullopt;
    // A lookup that fails for any reason is a product not found.
    try {
        m_produtos.Seek(QStringLiteral("="), m_empresa, rt::Variant(codigo));
        if (m_produtos.NoMatch())
            return std::nullopt;
        ProdutoCatalogo p;
        p.Codigo = m_produtos.Value(QStringLiteral("Codigo")).toString();
        const rt::Variant descricao = m_produtos.Value(QStringLiteral("Descricao"));
        // A Null description becomes an empty QString rather than the text of a Null variant.
        p.Descricao = descricao.isNull() ? QString() : descricao.toString();
        // The price columns Unitario1..Unitario6 fill indexes 0..5, so i = 0 reads "Unitario1".
        for (int i = 0; i < 6; ++i)
            p.Unitario[std::size_t(i)] = m_produtos.Value(QStringLiteral("Unitario") + QString::number(i + 1));
        p.ValorServico = m_produtos.Value(QStringLiteral("ValorServico"));
        p.QtdFisica = m_produtos.Value(QStringLiteral("QtdFisica"));
        p.AliquotaICMS = m_produtos.Value(QStringLiteral("AliquotaICMS"));
        p.AliquotaIPI = m_produtos.Value(QStringLiteral("AliquotaIPI"));
        p.AliquotaISS = m_produtos.Value(QStringLiteral("AliquotaISS"));
        return p;
    } catch (const rt::Error &) {
        return std::nullopt;
    }
}

AliquotasEmpresa LeAliquotasEmpresa(dao::Database estoque, std::int32_t empresa)
{
    AliquotasEmpresa a;
    try {
        // The table is opened read-only as a table recordset so it can be searched with Seek on
        // its primary key.
        dao::Recordset rs = estoque.OpenRecordset(QStringLiteral("NFDados"), dao::dbOpenTable, dao::dbReadOnly);
        rs.SetIndex(QStringLiteral("PrimaryKey"));
        rs.Seek(QStringLiteral("="), rt::Variant(empresa));
        if (!rs.NoMatch()) {
            const auto le = [&](const char *campo) {
                const rt::Variant v = rs.Value(QString::fromLatin1(campo));
                return v.isNull() ? 0.0 : v.toDouble();
            };
            // The braces assign in the struct's member order, so this field list must follow that
            // order.
            a = {le("AliquotaISS"), le("AliquotaICMS"), le("AliquotaIPI"), le("AliquotaIRRF"),
                 le("AliquotaCSLL"), le("AliquotaPIS"), le("AliquotaCOFINS")};
        }
        rs.Close();
    } catch (const rt::Error &) {
        // A suite without the table posts with no company rates, as the window shows them.
    }
    return a;
}

std::optional<double> NumeracaoDocumentosDao::Maior(TipoPedido tipo)
{
    // The kind's code is one of three fixed letters, never user text.
    dao::Recordset rs = m_estoque.OpenRecordset(
        QStringLiteral("SELECT Documento FROM Estoque WHERE Tipo='%1'").arg(CodigoTipoPedido(tipo)),
        dao::dbOpenSnapshot, dao::dbReadOnly);
    // Every row of the kind passes through MaiorDocumento, whatever its company; nothing here
    // catches database errors.
    MaiorDocumento maior;
    for (; !rs.Eof(); rs.MoveNext())
        maior.Inclui(rs.Value(0));
    rs.Close();
    return maior.Valor();
}

} // namespace faturon
