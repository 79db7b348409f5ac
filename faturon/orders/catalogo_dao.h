#pragma once
// The order document's catalogue and numbering over the stock database.

#include "faturon/orders/numeracao.h"
#include "faturon/orders/pedido.h"
#include "faturon/dao/dao_database.h"

namespace faturon {

// Products of one company from table `Produtos` (a table recordset; the primary key is the
// company and the product code).
class CatalogoProdutosDao : public CatalogoProdutos {
public:
    CatalogoProdutosDao(dao::Recordset produtos, rt::Variant empresa);
    std::optional<ProdutoCatalogo> Procura(const QString &codigo) override;

private:
    dao::Recordset m_produtos;
    rt::Variant m_empresa;
};

// The company's rates of table NFDados (the row whose Codigo is the company; Null reads as 0,
// no row gives all 0).
AliquotasEmpresa LeAliquotasEmpresa(dao::Database estoque, std::int32_t empresa);

// Documents of table `Estoque` by kind, across companies.
class NumeracaoDocumentosDao : public NumeracaoDocumentos {
public:
    explicit NumeracaoDocumentosDao(dao::Database estoque) : m_estoque(std::move(estoque)) {}
    std::optional<double> Maior(TipoPedido tipo) override;

private:
    dao::Database m_estoque;
};

} // namespace faturon
