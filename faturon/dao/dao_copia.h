#pragma once
// Copying a database onto another store (files onto a server or back): its tables with their
// fields, rules and indexes, every row as stored, automatic numbers included, then its relations.

#include "faturon/dao/dao_database.h"
#include "runtime/variant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace faturon::dao {

// Rows written into one table exactly as given, the automatic number included: a recordset's
// AddNew always draws a new number, while a copy must keep the numbers other rows refer to.
// One prepared INSERT serves every row. Finish() makes the table's automatic numbering continue
// after the highest number stored, so that a later AddNew does not collide with a copied row.
class RowWriter {
public:
    // `campos` are fields of `tabela` (3265 when one is missing); 3078 when the table is.
    RowWriter(const Database &db, const QString &tabela, const QStringList &campos);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    // One row, its values in the order of `campos`, converted to the fields' types.
    void Write(const std::vector<rt::Variant> &valores);
    void Finish();

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// Called as rows of a table are copied: the table, the rows written so far, and whether the
// table is done.
using CopyProgress = std::function<void(const QString &tabela, long linhas, bool fim)>;

// Copies every table of `origem` into `destino` (which must hold none of them: 3010 names the
// first one there): the tables, then their rows in stored order, then the relations. It runs
// inside the caller's transaction on `destino`, so that a failure can leave it as it was.
// Returns the number of rows copied.
long CopyTables(const Database &origem, const Database &destino, const CopyProgress &progresso = {});

} // namespace faturon::dao
