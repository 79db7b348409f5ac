#pragma once
// Relation: referential integrity between a primary table (Table) and a foreign table
// (ForeignTable) of one database, enforced by the layer on every write: a foreign row needs its
// primary row (3201, unless a foreign key column is Null); a primary row with related rows cannot
// be deleted or have its key changed (3200) unless the relation cascades
// (dbRelationDeleteCascade / dbRelationUpdateCascade).

#include "faturon/dao/dao_collection.h"
#include "faturon/dao/dao_field.h"

#include <QString>

#include <memory>

namespace faturon::dao {

namespace detail { struct RelationData; }

class Relation {
public:
    Relation();
    explicit Relation(std::shared_ptr<detail::RelationData> d);
    bool IsValid() const { return bool(d); }

    // All properties are fixed once the relation is appended (3219).
    QString Name() const;
    void SetName(const QString &nome);
    QString Table() const;
    void SetTable(const QString &tabela);
    QString ForeignTable() const;
    void SetForeignTable(const QString &tabela);
    int Attributes() const;
    void SetAttributes(int atributos);
    // Each field: Name in Table, ForeignName in ForeignTable.
    Collection<Field> Fields() const;
    Field CreateField(const QString &nome) const;

    const std::shared_ptr<detail::RelationData> &data() const { return d; }

private:
    std::shared_ptr<detail::RelationData> d;
};

} // namespace faturon::dao
