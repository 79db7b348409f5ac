#pragma once
// The schema upgrade of the suite's customer and stock databases, run at every start-up right
// after each database opens. Both are idempotent: on a database that is up to date they change
// nothing and write no line.
//
// Each step runs in one transaction of the engine: a step that fails leaves nothing of itself
// behind, the upgrade stops there and reports the failure (never success over a half-applied
// schema), and the next start-up resumes at that step.

#include "faturon/dao/dao.h"
#include "faturon/upgrade/relato.h"

#include <QString>

#include <cstdint>

namespace faturon::upgrade {

struct ParametrosEstoque {
    // The stock company this program works for (the `Empresa` setting). 0 means none
    // configured: the company's invoice data row and default layout are not seeded.
    std::int32_t empresa = 0;
    // Home of "NFConfig.txt" and "CFOP.txt", ending in "/".
    QString pastaPrograma;
    // Runs only the steps 1..ultimoPasso (0 or less: all). A later run completes the rest.
    int ultimoPasso = 0;
};

// Number of steps of the stock upgrade.
constexpr int PassosEstoque = 22;

// Brings the stock database up to date, with its seed rows and the imports of the two shipped
// files. Returns false after writing "Não foi possível atualizar o Sistema Estoque. Err=..."
// when a step failed.
bool AtualizaEstoque(dao::Engine &motor, dao::Database &db, const ParametrosEstoque &parametros, Relato &relato);

// Gives the customers' `Empresas` its `IM` column. Returns false after writing
// "Não foi possível atualizar o Sistema Clientes. Err=..." when that failed.
bool AtualizaClientes(dao::Engine &motor, dao::Database &db, Relato &relato);

} // namespace faturon::upgrade
