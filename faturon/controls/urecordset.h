#pragma once
// cls_URecordset: several recordsets walked as one forward cursor, e.g. the product lines and
// the service lines of an order read by one report run. Empty recordsets are passed over.

#include "runtime/variant.h"

#include <QString>
#include <memory>
#include <vector>

namespace faturon {

// What the chain needs of a recordset; urecordset_dao.h adapts the data layer's recordsets.
class RecordsetEncadeado {
public:
    virtual ~RecordsetEncadeado() = default;
    virtual bool Inicio() const = 0;   // before the first record (BOF)
    virtual bool Fim() const = 0;      // after the last record (EOF)
    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    virtual void MoveNext() = 0;
    virtual long RecordCount() const = 0;
    // Whether a field of that name exists (names compare without regard to case).
    virtual bool TemCampo(const QString &nome) const = 0;
    // The current record's value of a field; raises the data layer's "not found" error.
    virtual rt::Variant Valor(const QString &nome) const = 0;

    bool Vazio() const { return Inicio() && Fim(); }
};

class cls_URecordset {
public:
    void Add(std::shared_ptr<RecordsetEncadeado> rds);
    void Clear();
    void MoveFirst();
    void MoveNext();
    bool Eof() const { return m_posicao >= m_total; }
    long AbsolutePosition() const { return m_posicao; }
    void SetAbsolutePosition(long n);
    long RecordCount() const { return m_total; }
    // The recordset holding the current record; nullptr when there is none.
    RecordsetEncadeado *Recordset() const;
    bool FieldExists(const QString &FieldName) const;

private:
    std::vector<std::shared_ptr<RecordsetEncadeado>> m_lista;
    std::size_t m_atual = 0;   // 1-based; 0 = none
    long m_posicao = 0;
    long m_total = 0;
};

} // namespace faturon
