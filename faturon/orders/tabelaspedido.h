#pragma once
// The order window's recordsets over the suite (products, sellers, customers, carriers,
// payment conditions, cost centres), the finds of its header boxes, the company's price
// legends. Codes and names reach the engine as numbers or doubled-quote literals, never as
// raw text.

#include "faturon/orders/catalogo_dao.h"
#include "faturon/orders/modelopedido.h"

#include <functional>
#include <memory>

namespace faturon {

// An open that failed: the error number and the context text of its message.
using FalhaAbertura = std::function<void(int numero, const QString &contexto)>;

class TabelasPedido : public FonteCabecalho {
public:
    explicit TabelasPedido(std::int32_t empresa) : m_empresa(empresa) {}

    // Opens every recordset (the stock working ones are only checked); each failure is
    // reported once through `falha`, and the rest still open.
    void Abre(const FalhaAbertura &falha);
    void Fecha();
    // Re-open (or, with `fechar`, close) one lookup recordset.
    void RefreshCliente(bool fechar, const FalhaAbertura &falha);
    void RefreshTransportadora(bool fechar, const FalhaAbertura &falha);
    void RefreshCentroCusto(bool fechar, const FalhaAbertura &falha);

    dao::Recordset Produtos, Vendedores, Clientes, Transportadoras, Condicoes, CentrosCusto;
    // The product finds of the item lines (none when the products did not open).
    CatalogoProdutos *Catalogo() { return m_catalogo.get(); }

    std::optional<RegistroCabecalho> Condicao(std::int32_t codigo) override;
    std::optional<RegistroCabecalho> Transportadora(std::int32_t codigo) override;
    std::optional<RegistroCabecalho> Cliente(std::int32_t codigo) override;
    std::optional<RegistroCabecalho> Vendedor(std::int32_t codigo) override;
    std::optional<RegistroCabecalho> CentroCusto(const QString &codigo) override;
    rt::Variant UltimaTransportadora(std::int32_t cliente) override;
    std::optional<EstadoCliente> Estado(std::int32_t cliente, const QString &nome) override;
    rt::Variant AliquotaEstado(const EstadoCliente &estado) override;

private:
    std::int32_t m_empresa;
    std::unique_ptr<CatalogoProdutosDao> m_catalogo;
};

// The six trimmed legends of the company's price tables (empty ones included); none when the
// company has no row or the table cannot be read.
QStringList LeTabelasPreco(dao::Database estoque, std::int32_t empresa);

} // namespace faturon
