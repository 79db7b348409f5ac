#pragma once
// The start-up integrity checks: they prove that the settings point at existing records. Each
// writes one line per problem on the splash surface and goes on, so one pass lists every
// problem; true means passed. A check that raises shows an error box with its context text and
// the error's text, and fails.

#include "faturon/comum/configuracao.h"
#include "faturon/dao/dao.h"
#include "faturon/startup/superficie.h"

#include <QStringList>

#include <functional>

namespace faturon {

// The customers database has nothing to check.
bool VerificaClientes();
bool VerificaEstoque(dao::Database &estoque, const TAjustes &ajustes, Superficie &superficie);
bool VerificaPagRec(dao::Database &pagRec, const TAjustes &ajustes, Superficie &superficie);
bool VerificaFinanceiro(dao::Database &financeiro, const TAjustes &ajustes, Superficie &superficie);
// Every seller of the configured company in the stock database must exist in receivables.
bool VerificaVendedores(dao::Database &estoque, dao::Database &pagRec, const TAjustes &ajustes,
                        Superficie &superficie);

// The installed printers' device names, in the system's order; empty when listing fails.
using ListaImpressoras = std::function<QStringList()>;
QStringList ImpressorasInstaladas();

// An empty printer name passes (the default printer is used); otherwise the name must equal,
// letter case included, one of the installed printers'.
bool VerificaImpressora(const QString &impressora, Superficie &superficie,
                        const ListaImpressoras &impressoras = ImpressorasInstaladas);

// The five database checks in their order (customers, stock, receivables, financial,
// sellers), all run, on the program's handles.
bool VerificaBases(const TAjustes &ajustes, Superficie &superficie);

} // namespace faturon
