#pragma once
// The four program-wide database handles, their opens and close, and the one-value query.
// All four live on one engine (one connection), so a transaction of that engine spans them.

#include "faturon/startup/dao.h"
#include "runtime/variant.h"

#include <QString>
#include <QStringList>

namespace faturon {

extern dao::Database dbClientes;
extern dao::Database dbEstoque;
extern dao::Database dbPagRec;
extern dao::Database dbFinanceiro;

extern bool ClientesAberto;
extern bool EstoqueAberto;
extern bool PagRecAberto;
extern bool FinanceiroAberto;

// The engine the handles are opened on: the one installed with DefineMotorBases, else the
// program's default engine.
dao::Engine &MotorBases();
// Installs `motor` (not owned; nullptr restores the default). Tests give each case its own.
void DefineMotorBases(dao::Engine *motor);

// Opens the database at `caminho` into `handle`. The earlier handle is closed first, whatever
// the outcome, so a handle is never left open on an old path. False, without any message, when
// the path is empty, names no file (a folder, a missing file) or the open raises.
bool AbreBase(dao::Database &handle, const QString &caminho);

// The opens of the four databases from the path settings of `Ajustes`.
bool AbreClientes();
bool AbreEstoque();
bool AbrePagRec();
bool AbreFinanceiro();

// Closes dbEstoque, dbClientes, dbFinanceiro and dbPagRec in this order, with every recordset
// still open on them, and clears the handles, the open flags and what the opens found
// (EsqueceAberturas). Errors are ignored.
void FechaBases();

// Clears the four open flags and what the last opens found: a start-up pass begins so, and a
// database it never reaches is then reported as not tried rather than as failed.
void EsqueceAberturas();

// One line per program database whose open was tried since EsqueceAberturas and failed, in
// the order of the opens: "Faturon -> Estoque: Base de Dados não configurada." (empty path) or
// "Faturon -> Estoque: Base de Dados não pôde ser aberta: <path>". A database no open was
// tried on gets no line.
QStringList LinhasBasesNaoAbertas();

// The first column of the first row of `sql` on `db`; Null when the query fails, the handle is
// not open or there is no row. Nothing is ever raised or shown.
rt::Variant ConsultaValor(dao::Database &db, const QString &sql);

} // namespace faturon
