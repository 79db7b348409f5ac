#pragma once
// The four program-wide database handles, their opens and close, and the one-value query.
// All four live on one engine (one connection), so a transaction of that engine spans them.

#include "faturon/dao/dao.h"
#include "runtime/variant.h"

#include <QString>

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
// the path is empty, names no file (a folder, a missing file) or the open raises; `motivo`, when
// given, then receives why in Portuguese (empty for an empty path).
bool AbreBase(dao::Database &handle, const QString &caminho, QString *motivo = nullptr);

// The opens of the four databases from the path settings of `Ajustes` (`motivo` as AbreBase's).
bool AbreClientes(QString *motivo = nullptr);
bool AbreEstoque(QString *motivo = nullptr);
bool AbrePagRec(QString *motivo = nullptr);
bool AbreFinanceiro(QString *motivo = nullptr);

// Closes dbEstoque, dbClientes, dbFinanceiro and dbPagRec in this order, with every recordset
// still open on them, and clears the handles and the open flags. Errors are ignored.
void FechaBases();

// The first column of the first row of `sql` on `db`; Null when the query fails, the handle is
// not open or there is no row. Nothing is ever raised or shown.
rt::Variant ConsultaValor(dao::Database &db, const QString &sql);

} // namespace faturon
