#pragma once
// One of the invoice's five field grids as the field-grid logic sees it: rows and values are
// the NotaFiscal's own, and a committed edit goes through NotaFiscal::Altera, so the amounts
// that depend on the edited row follow at once (the window then redisplays the values).

#include "faturon/controls/ctk_grade.h"
#include "faturon/invoice/notafiscal.h"

#include <functional>

namespace faturon {

class GradeNotaFiscal : public GradeCampos {
public:
    GradeNotaFiscal(NotaFiscal &nota, GradeNF grade) : m_nota(nota), m_grade(grade) {}

    GradeNF Grade() const { return m_grade; }
    // The first row current, every value shown again, nothing pending (a new page or order).
    void Config() { ConfigBase(); }
    // Every value shown again, the current row and its editor left alone.
    void Reexibe();

    bool EdicaoB() const override { return true; }
    int Rows() const override;
    DefinicaoLinhaGrade Definicao(int linha) const override;
    rt::Variant ValorLinha(int linha) const override;

    // After a committed edit of row `linha` (other rows, also of other grids, may have changed).
    std::function<void(GradeNF grade, int linha)> Change;

protected:
    void GravaValor(int linha, const rt::Variant &valor) override;
    void RaiseRowChanged(int) override {}
    void RaiseChange(int linha) override;

private:
    const LinhaGradeNF &linha(int i) const { return m_nota.Grades().Grade(m_grade).Linhas()[std::size_t(i)]; }

    NotaFiscal &m_nota;
    GradeNF m_grade;
};

} // namespace faturon
