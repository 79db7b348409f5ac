#pragma once
// Test support: the suite's customer and stock databases as they are before this program first
// upgrades them (only the tables and columns the suite itself has), with a few believable rows,
// built through the data-access layer. Also dumps of a database's schema and rows, to compare
// two databases.

#include "faturon/dao/dao.h"

#include <QString>

namespace faturon::testes {

// Variants of an older stock database.
struct OpcoesEstoque {
    // `Produtos` with the older single rate: `Situacao` ("T" taxed, "I" service, "N" none) and
    // `Aliquota`.
    bool situacaoAntiga = false;
    // `Produtos.SituacaoTrib` already present with this width (0: absent).
    int larguraSituacaoTrib = 0;
    // `NFDados` without the four federal rates and `NFConfig` without `Texto`, with a layout
    // row for company 1.
    bool notasAntigas = false;
};

// Customers: `Empresas` (key `Tipo`, `Codigo`; 0 customers, 2 carriers).
void CriaClientesAntigo(dao::Database &db);

// Stock: `Empresas`, `Vendedor`, `Legendas`, `CentroCusto`, `Estados`, `Produtos` (six price
// columns), `Estoque` (orders) and `ItensEstoque` (order lines), with rows.
void CriaEstoqueAntigo(dao::Database &db, const OpcoesEstoque &opcoes = {});

// Every table (sorted by name) with its columns in order (type, size, attributes, default,
// zero-length, required, rule), indexes and the relations; one line per object.
QString DumpEsquema(const dao::Database &db);
// Every row of every table, each table's rows sorted.
QString DumpDados(dao::Database db);

} // namespace faturon::testes
