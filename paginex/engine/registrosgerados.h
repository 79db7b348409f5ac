#pragma once
// Generated records for host-records runs (`paginex run --records`, the benchmarks): the host
// side of a report whose data comes through `FormulaCampo`. Each field name of the form gets a
// value of its field's type; groups change every `registrosPorGrupo` records. Values are made up
// front or computed in place, so answering an event allocates nothing.

#include "paginex/model/eventos.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace pgx {

class Formulario;

class RegistrosGerados : public EventosReportMain {
public:
    // `grupos`: the field of each group Ordem (index = Ordem); empty entries use the first data
    // field of the group's header.
    RegistrosGerados(const Formulario &formulario, QStringList grupos = {}, int registrosPorGrupo = 50);

    void ImprimiuRegistro(bool &) override { ++m_registro; }
    void FormulaCampo(const QString &Campo, rt::Variant &Valor) override;
    void FormulaGrupo(std::uint8_t Ordem, rt::Variant &Valor) override;
    void Erro(std::int32_t Numero) override { m_erros.push_back(Numero); }

    const std::vector<std::int32_t> &erros() const { return m_erros; }
    // The record being laid out, from 1.
    int registro() const { return m_registro; }
    // The field that keys group `ordem`.
    QString campoDoGrupo(int ordem) const { return ordem >= 0 && ordem < m_grupos.size() ? m_grupos[ordem] : QString(); }

private:
    QHash<QString, int> m_tipos;   // field name -> TTipoCampo
    QStringList m_grupos;
    std::vector<QString> m_textos;
    std::vector<std::int32_t> m_erros;
    int m_porGrupo;
    int m_registro = 1;
};

// The first data field (a ReportField with a plain `Campo`) of each group header, by Ordem.
QStringList CamposDosGrupos(const Formulario &formulario);

} // namespace pgx
