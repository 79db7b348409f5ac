#pragma once
// Recordset: the rows of a table or a query, one current row at a time.
//
// Kinds: dbOpenTable (a table by name; live; Index + Seek; the order is the selected index's, or
// the table's own without one), dbOpenDynaset (a table or SELECT; FindFirst/Next/Previous/Last;
// updatable unless dbReadOnly or the query groups, aggregates or is DISTINCT), dbOpenSnapshot
// (like a dynaset, never updatable). A recordset is a handle: copies share one cursor.
//
// Rules callers rely on:
// - A new recordset is on its first row, or Bof and Eof are both true when it has none.
// - Reading a field with no current row raises 3021; empty columns read as Null.
// - AddNew fills defaults and the automatic number at once: it can be read before Update.
//   After Update the current row is unchanged and LastModified is the new row's bookmark.
// - On a two-table join, AddNew inserts one row into each table whose columns were set (the
//   primary table's first, so a relation between them is satisfied).
// - Edit/Update are optimistic: Update raises 3197 when the row changed since Edit.
// - Seek("=" or ">=", keys...) on the selected index: NoMatch() says whether a row was found;
//   after a match, MoveNext/MovePrevious follow the index. A failed seek leaves no current row.
// - Find* criteria are the engine's expressions: `Codigo=5`, `Codigo = 'x'`, `Nome LIKE 'x*'`,
//   `Ltrim(Str(Valor)) LIKE '12*'`, combined with And/Or/Not and parentheses; literals are
//   bound as values, never spliced into SQL. A failed find keeps the current row.
// - Text comparisons (keys, Seek, Find, LIKE) ignore letter case.

#include "faturon/dao/dao_collection.h"
#include "faturon/dao/dao_field.h"
#include "faturon/dao/dao_types.h"
#include "runtime/variant.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

namespace faturon::dao {

namespace detail { class RecordsetImpl; }
class Database;

class Recordset {
public:
    Recordset();
    explicit Recordset(std::shared_ptr<detail::RecordsetImpl> d);
    bool IsValid() const;                  // open (not closed, database not closed)

    QString Name() const;                  // the table name or SQL it was opened on
    Database Parent() const;               // the database it was opened on
    int Type() const;
    bool Updatable() const;

    // Position.
    bool Bof() const;
    bool Eof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(long linhas);
    long RecordCount() const;              // rows visited so far for dynasets/snapshots;
                                           // complete after MoveLast; exact for tables
    long AbsolutePosition() const;         // 0-based; -1 without a current row
    void SetAbsolutePosition(long posicao);
    Bookmark GetBookmark() const;
    void SetBookmark(Bookmark marca);
    Bookmark LastModified() const;

    // Fields.
    Collection<Field> Fields() const;
    Field operator[](const QString &nome) const;
    Field operator[](int posicao) const;
    int FieldIndex(const QString &nome) const;   // -1 when missing; for hot loops
    rt::Variant Value(const QString &nome) const;
    rt::Variant Value(int posicao) const;
    void SetValue(const QString &nome, const rt::Variant &valor);
    void SetValue(int posicao, const rt::Variant &valor);

    // Changes.
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();                         // the current row; afterwards there is none until a move
    int EditMode() const;                  // dbEditNone, dbEditInProgress, dbEditAdd
    bool LockEdits() const;
    void SetLockEdits(bool pessimista);    // the layer always locks optimistically

    // Table recordsets.
    QString Index() const;
    void SetIndex(const QString &nome);    // e.g. "PrimaryKey"; 3265 when missing
    void Seek(const QString &comparacao, const std::vector<rt::Variant> &chaves);
    void Seek(const QString &comparacao, const rt::Variant &chave1);
    void Seek(const QString &comparacao, const rt::Variant &chave1, const rt::Variant &chave2);

    // Dynasets and snapshots.
    void FindFirst(const QString &criterio);
    void FindLast(const QString &criterio);
    void FindNext(const QString &criterio);
    void FindPrevious(const QString &criterio);
    bool NoMatch() const;

    void Requery();                        // re-runs the query; back on the first row
    // A new snapshot or dynaset over the same rows (tables: the whole table).
    Recordset OpenRecordset(int tipo = dbOpenSnapshot, int opcoes = 0) const;
    void Close();

    const std::shared_ptr<detail::RecordsetImpl> &impl() const { return d; }

private:
    std::shared_ptr<detail::RecordsetImpl> d;
};

} // namespace faturon::dao
