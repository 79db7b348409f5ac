/*
 * Adapts one NotaFiscal grid to the field-grid base: the row count, definitions and values are
 * read from the invoice on every call, and a committed value goes back through Altera before
 * Change is raised.
 */
#include "faturon/invoice/gradenf.h"

namespace faturon {

int GradeNotaFiscal::Rows() const
{
    return int(m_nota.Grades().Grade(m_grade).Linhas().size());
}

DefinicaoLinhaGrade GradeNotaFiscal::Definicao(int i) const
{
    const LinhaGradeNF &l = linha(i);
    DefinicaoLinhaGrade d;
    d.Descricao = l.Descricao;
    d.Tipo = l.Tipo;
    d.Tamanho = l.Tamanho;
    d.Formato = l.Formato;
    d.LinhasCampo = l.Linhas;
    // The first flag that holds picks the editor, so a read-only row stays read-only even when it
    // is also uppercase or multi-line; a row with none of the flags keeps the definition's
    // default.
    if (l.SomenteLeitura)
        d.TipoEdicao = EdicaoGradeSomenteLeitura;
    else if (l.Maiusculas)
        d.TipoEdicao = EdicaoGradeMaiusculas;
    else if (l.Linhas > 1)
        d.TipoEdicao = EdicaoGradeMemo;
    return d;
}

rt::Variant GradeNotaFiscal::ValorLinha(int i) const
{
    return linha(i).Valor;
}

void GradeNotaFiscal::Reexibe()
{
    for (int i = 0; i < Rows(); ++i)
        exibe(i);
}

void GradeNotaFiscal::GravaValor(int i, const rt::Variant &valor)
{
    // The value comes converted to the row's type, which Altera accepts.
    m_nota.Altera(m_grade, linha(i).Nome, valor);
}

void GradeNotaFiscal::RaiseChange(int i)
{
    if (Change)
        Change(m_grade, i);
}

} // namespace faturon
