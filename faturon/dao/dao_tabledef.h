#pragma once
// TableDef and Index: the schema of a table. New tables are built the engine's way: create the
// definition, create and append its fields, append it to Database::TableDefs(), then create its
// indexes (primary key "PrimaryKey": Primary and Unique), append their fields in key order and
// append them. Appending a field to an appended table adds the column; deleting removes it.

#include "faturon/dao/dao_collection.h"
#include "faturon/dao/dao_field.h"

#include <QString>

#include <memory>

namespace faturon::dao {

class Recordset;
namespace detail { struct TableDefData; struct IndexData; }

class Index {
public:
    Index();
    explicit Index(std::shared_ptr<detail::IndexData> d);
    bool IsValid() const { return bool(d); }

    QString Name() const;
    void SetName(const QString &nome);
    bool Primary() const;                  // a primary index is also unique and refuses Null
    void SetPrimary(bool primario);
    bool Unique() const;
    void SetUnique(bool unico);
    Collection<Field> Fields() const;      // the key columns in key order
    Field CreateField(const QString &nome) const;

    const std::shared_ptr<detail::IndexData> &data() const { return d; }

private:
    std::shared_ptr<detail::IndexData> d;
};

class TableDef {
public:
    TableDef();
    explicit TableDef(std::shared_ptr<detail::TableDefData> d);
    bool IsValid() const { return bool(d); }

    QString Name() const;
    void SetName(const QString &nome);     // renames an appended table
    Collection<Field> Fields() const;
    Collection<Index> Indexes() const;
    Field CreateField(const QString &nome = {}, int tipo = 0, int tamanho = 0) const;
    Index CreateIndex(const QString &nome = {}) const;
    long RecordCount() const;              // appended tables only
    Recordset OpenRecordset(int tipo = 1, int opcoes = 0) const;

    const std::shared_ptr<detail::TableDefData> &data() const { return d; }

private:
    std::shared_ptr<detail::TableDefData> d;
};

} // namespace faturon::dao
