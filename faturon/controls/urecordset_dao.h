/*
 * Wraps a dao::Recordset as a RecordsetEncadeado so a cls_URecordset chain can walk it. Each
 * override forwards to the held recordset: Inicio and Fim map to Bof and Eof, and a field exists
 * when its index is not negative.
 */
#pragma once
// The data layer's recordsets as members of a recordset chain.

#include "faturon/controls/urecordset.h"
#include "faturon/dao/dao_recordset.h"

namespace faturon {

class RecordsetDao : public RecordsetEncadeado {
public:
    explicit RecordsetDao(dao::Recordset rs) : m_rs(std::move(rs)) {}
    // Cria gives the shared_ptr form that cls_URecordset::Add takes; the recordset is moved into
    // the wrapper.
    static std::shared_ptr<RecordsetDao> Cria(dao::Recordset rs) { return std::make_shared<RecordsetDao>(std::move(rs)); }

    bool Inicio() const override { return m_rs.Bof(); }
    bool Fim() const override { return m_rs.Eof(); }
    void MoveFirst() override { m_rs.MoveFirst(); }
    void MoveLast() override { m_rs.MoveLast(); }
    void MoveNext() override { m_rs.MoveNext(); }
    long RecordCount() const override { return m_rs.RecordCount(); }
    bool TemCampo(const QString &nome) const override { return m_rs.FieldIndex(nome) >= 0; }
    rt::Variant Valor(const QString &nome) const override { return m_rs.Value(nome); }

    dao::Recordset &rs() { return m_rs; }

private:
    dao::Recordset m_rs;
};

} // namespace faturon
