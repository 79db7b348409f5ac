#pragma once
// The rows the stock upgrade puts into its tables: the company's invoice data row, the default
// invoice layout from "NFConfig.txt" and the CFOP codes from "CFOP.txt".

#include "faturon/dao/dao.h"
#include "faturon/upgrade/relato.h"

#include <QString>

#include <cstdint>

namespace faturon::upgrade::detail {

// The company's default tax rates, in percent.
struct Aliquotas {
    double icms = 18, ipi = 0, iss = 0, irrf = 1.5, csll = 1, pis = 0.65, cofins = 3;
};

// Adds the company's `NFDados` row when it has none (never for company 0) and returns the
// row's rates (the defaults above when there is no row).
Aliquotas GaranteDadosEmpresa(dao::Database &db, std::int32_t empresa);

// Adds the layout records of `arquivo` that the company lacks. A file that cannot be read or
// is damaged adds nothing and writes one line naming the file and the line.
void ImportaLayout(dao::Database &db, std::int32_t empresa, const QString &arquivo, Relato &relato);

// Adds the CFOP codes of `arquivo` that the table lacks and removes the short codes that the
// file's codes replace (the same digits written without the dot). Returns whether the file was
// imported (so that it can be deleted once the import is committed); a damaged file adds
// nothing, writes one line and is kept.
bool ImportaCFOP(dao::Database &db, const QString &arquivo, Relato &relato);

} // namespace faturon::upgrade::detail
