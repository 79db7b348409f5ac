#include "faturon/controls/urecordset.h"

namespace faturon {

void cls_URecordset::Add(std::shared_ptr<RecordsetEncadeado> rds)
{
    m_lista.push_back(rds);
    if (rds->Vazio())
        return;
    rds->MoveLast();
    m_total += rds->RecordCount();
    rds->MoveFirst();
    m_atual = m_lista.size();
}

void cls_URecordset::Clear()
{
    m_lista.clear();
    m_atual = 0;
    m_posicao = 0;
    m_total = 0;
}

void cls_URecordset::MoveFirst()
{
    for (std::size_t i = m_lista.size(); i > 0; --i) {
        if (!m_lista[i - 1]->Vazio()) {
            m_lista[i - 1]->MoveFirst();
            m_atual = i;
        }
    }
    m_posicao = 0;
}

void cls_URecordset::MoveNext()
{
    if (m_atual == 0)
        return;
    RecordsetEncadeado &rs = *m_lista[m_atual - 1];
    if (!rs.Fim())
        rs.MoveNext();
    // At the end of one recordset the next non-empty one continues at its first record, so
    // an empty recordset in the middle neither shows up as current nor costs a record.
    if (rs.Fim()) {
        for (std::size_t i = m_atual + 1; i <= m_lista.size(); ++i) {
            if (!m_lista[i - 1]->Vazio()) {
                m_lista[i - 1]->MoveFirst();
                m_atual = i;
                break;
            }
        }
    }
    if (!Eof())
        ++m_posicao;
}

void cls_URecordset::SetAbsolutePosition(long n)
{
    MoveFirst();
    while (m_posicao < n && !Eof())
        MoveNext();
}

RecordsetEncadeado *cls_URecordset::Recordset() const
{
    return m_atual ? m_lista[m_atual - 1].get() : nullptr;
}

bool cls_URecordset::FieldExists(const QString &FieldName) const
{
    const RecordsetEncadeado *rs = Recordset();
    return rs && rs->TemCampo(FieldName);
}

} // namespace faturon
