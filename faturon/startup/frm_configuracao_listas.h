#pragma once
// What the configuration dialog lists, read from the suite databases: plain C++ so that tests
// check it without a window. Each entry is a text and its item data.

#include "faturon/dao/dao.h"
#include "runtime/variant.h"

#include <QString>

#include <vector>

namespace faturon {

struct EntradaLista {
    QString texto;
    rt::Variant dado;
};
using Lista = std::vector<EntradaLista>;

// The cost centres of a database's `CentroCusto`, in key order, as "01.001 - Vendas": codes
// longer than 2 characters (longer than 1 when the code column has size 4, shown "0.001").
Lista ListaCentrosCusto(dao::Database &db);
// The stored code of a cost-centre entry: the part before the first "-", trimmed, without its
// first ".".
QString CodigoCentroCusto(const QString &entrada);

// `Empresas` (stock) → `Nome`, `Codigo`.
Lista ListaEmpresas(dao::Database &estoque);
// `Condicoes` → `Descricao`, `Codigo`; empty when the table does not exist yet.
Lista ListaCondicoes(dao::Database &estoque);
// The company's non-empty legends 1..6 of `Legendas` row (company, 1), trimmed, in order.
QStringList ListaLegendas(dao::Database &estoque, std::int32_t empresa);
// The company's sellers → "Codigo - Nome", `Codigo`.
Lista ListaVendedores(dao::Database &estoque, std::int32_t empresa);
// The `Historico` column of a history table → text, `Codigo`.
Lista ListaHistoricos(dao::Database &db, const QString &tabela);
// `Contas` → "Banco - Agencia - Conta", `Codigo`.
Lista ListaContas(dao::Database &financeiro);

} // namespace faturon
