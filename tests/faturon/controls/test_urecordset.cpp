// The recordset chain walked as one cursor.
#include "faturon/controls/urecordset.h"

#include <gtest/gtest.h>

using namespace faturon;

namespace {

// A recordset over a list of values of one field "Valor".
class RecordsetLista : public RecordsetEncadeado {
public:
    // An empty list starts at position -1, while any other list starts on its first value.
    explicit RecordsetLista(std::vector<int> v) : m_v(std::move(v)), m_pos(m_v.empty() ? -1 : 0) {}
    // An empty list reports both Inicio and Fim, so the chain sees nothing to stop on inside it.
    bool Inicio() const override { return m_v.empty() || m_pos < 0; }
    bool Fim() const override { return m_v.empty() || m_pos >= int(m_v.size()); }
    void MoveFirst() override { m_pos = 0; }
    // Setting m_visto here is the only way RecordCount reports the full size.
    void MoveLast() override { m_pos = int(m_v.size()) - 1; m_visto = true; }
    void MoveNext() override { ++m_pos; }
    // Like a dynaset: complete only after MoveLast.
    long RecordCount() const override { return m_visto ? long(m_v.size()) : std::min<long>(1, long(m_v.size())); }
    // The match ignores case, so "VALOR" is found and "Outro" is not.
    bool TemCampo(const QString &nome) const override { return nome.compare("valor", Qt::CaseInsensitive) == 0; }
    // The name is ignored. at() throws if the position is outside the list.
    rt::Variant Valor(const QString &) const override { return rt::Variant(m_v.at(std::size_t(m_pos))); }

private:
    std::vector<int> m_v;
    int m_pos;
    bool m_visto = false;
};

// Collects every value the chain yields, from MoveFirst until Eof, by reading the recordset that
// is current at each step.
std::vector<int> percorre(cls_URecordset &u)
{
    std::vector<int> v;
    for (u.MoveFirst(); !u.Eof(); u.MoveNext())
        v.push_back(u.Recordset()->Valor("Valor").toLong());
    return v;
}

TEST(URecordset, VazioNoMeioEPulado)
{
    cls_URecordset u;
    u.Add(std::make_shared<RecordsetLista>(std::vector<int>{1, 2, 3}));
    u.Add(std::make_shared<RecordsetLista>(std::vector<int>{}));
    u.Add(std::make_shared<RecordsetLista>(std::vector<int>{4, 5}));
    EXPECT_EQ(u.RecordCount(), 5);
    EXPECT_EQ(percorre(u), (std::vector<int>{1, 2, 3, 4, 5}));
    // Walked again from the start, and with an empty recordset first.
    cls_URecordset w;
    w.Add(std::make_shared<RecordsetLista>(std::vector<int>{}));
    w.Add(std::make_shared<RecordsetLista>(std::vector<int>{7}));
    EXPECT_EQ(percorre(w), (std::vector<int>{7}));
    // Walking u a second time gives the same values, so MoveFirst must rewind every recordset in
    // the chain, not just the first one.
    EXPECT_EQ(percorre(u), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(URecordset, PosicaoAbsolutaEFim)
{
    cls_URecordset u;
    u.Add(std::make_shared<RecordsetLista>(std::vector<int>{10, 11, 12}));
    u.Add(std::make_shared<RecordsetLista>(std::vector<int>{20, 21, 22, 23}));
    // The first recordset holds positions 0 to 2, so position 5 is index 2 of the second
    // recordset, which is 22.
    u.SetAbsolutePosition(5);
    EXPECT_EQ(u.AbsolutePosition(), 5);
    EXPECT_EQ(u.Recordset()->Valor("Valor").toLong(), 22);   // third record of the second

    u.MoveFirst();
    // Seven rows (3 + 4) take seven MoveNext calls to reach Eof. At Eof, AbsolutePosition equals
    // the total count.
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(u.Eof()) << i;
        u.MoveNext();
    }
    EXPECT_TRUE(u.Eof());
    EXPECT_EQ(u.AbsolutePosition(), 7);
    u.MoveNext();   // past the end: stays
    EXPECT_EQ(u.AbsolutePosition(), 7);
}

TEST(URecordset, CamposELimpeza)
{
    cls_URecordset u;
    // With no recordsets, there is no current recordset, no field exists, and the chain is already
    // at Eof.
    EXPECT_EQ(u.Recordset(), nullptr);
    EXPECT_FALSE(u.FieldExists("Valor"));
    EXPECT_TRUE(u.Eof());
    u.Add(std::make_shared<RecordsetLista>(std::vector<int>{1}));
    EXPECT_TRUE(u.FieldExists("VALOR"));
    EXPECT_FALSE(u.FieldExists("Outro"));
    u.Clear();
    EXPECT_EQ(u.RecordCount(), 0);
    EXPECT_EQ(u.Recordset(), nullptr);
}

} // namespace
