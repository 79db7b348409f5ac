/*
 * Adapts a dao::Recordset to RegistroEdicao so the generic GradeParaRegistro can write a
 * ctk_GradeB into it. Field presence, the auto-increment attribute and zero-length permission are
 * read from the recordset's fields by name, and values are written through SetValue.
 */
#pragma once
// GradeParaRegistro onto a data-layer recordset in AddNew or Edit mode.

#include "faturon/controls/ctk_grade.h"
#include "faturon/dao/dao_recordset.h"
#include "faturon/dao/dao_types.h"

namespace faturon {

class RegistroRecordset : public RegistroEdicao {
public:
    explicit RegistroRecordset(const dao::Recordset &rs) : m_rs(rs) {}
    bool TemCampo(const QString &nome) const override { return m_rs.Fields().Contains(nome); }
    bool AutoNumero(const QString &nome) const override
    {
        // A field counts as an automatic number when the dbAutoIncrField bit of its attributes is
        // set.
        return (m_rs[nome].Attributes() & dao::dbAutoIncrField) != 0;
    }
    bool PermiteVazio(const QString &nome) const override { return m_rs[nome].AllowZeroLength(); }
    void Define(const QString &nome, const rt::Variant &valor) override { m_rs[nome].SetValue(valor); }

private:
    dao::Recordset m_rs;
};

// Wraps the recordset for one call.
inline void GradeParaRegistro(const ctk_GradeB &grade, const dao::Recordset &registro)
{
    RegistroRecordset r(registro);
    GradeParaRegistro(grade, r);
}

} // namespace faturon
