#pragma once
// Database: one suite database file, opened through an Engine. A handle: copies share it;
// Close() (or the engine re-opening the same file) closes every recordset opened on it.
//
// SQL passed to OpenRecordset and Execute is the engine's dialect (IIf, Len, Str, Val, TOP n,
// "&", UPDATE a INNER JOIN b ON ... SET, LIKE wildcards * ? # [ ], Yes/No/True/False,
// #mm/dd/yyyy# dates, [bracketed names], "double-quoted" texts); it is translated in one place
// and table names are resolved in this database. Execute with dbFailOnError is all or nothing:
// a failing row raises and the statement leaves no change. Without the option a row that would
// break a unique index is skipped; any other error still raises and leaves no change.

#include "faturon/dao/dao_collection.h"
#include "faturon/dao/dao_recordset.h"
#include "faturon/dao/dao_relation.h"
#include "faturon/dao/dao_tabledef.h"
#include "faturon/dao/dao_types.h"

#include <QString>

#include <memory>

namespace faturon::dao {

namespace detail { class DatabaseImpl; }

class Database {
public:
    Database();
    explicit Database(std::shared_ptr<detail::DatabaseImpl> d);
    bool IsValid() const;                  // open
    QString Name() const;                  // the file path
    bool Updatable() const;

    // tipo 0: a table name opens a table recordset, anything else a dynaset.
    Recordset OpenRecordset(const QString &origem, int tipo = 0, int opcoes = 0);
    void Execute(const QString &sql, int opcoes = 0);
    long RecordsAffected() const;
    // Inside a transaction: every other writer of the table waits until the transaction ends
    // (readers do not), so what was read in it still holds when it writes. Nothing to do where
    // a write already locks the whole store.
    void LockTable(const QString &tabela);

    Collection<TableDef> TableDefs() const;
    Collection<Relation> Relations() const;
    TableDef CreateTableDef(const QString &nome = {}) const;
    Relation CreateRelation(const QString &nome = {}, const QString &tabela = {},
                            const QString &tabelaEstrangeira = {}, int atributos = 0) const;

    void Close();

    const std::shared_ptr<detail::DatabaseImpl> &impl() const { return d; }

private:
    std::shared_ptr<detail::DatabaseImpl> d;
};

} // namespace faturon::dao
