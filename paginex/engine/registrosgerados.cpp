/*
 * Supplies made-up field and group values to a report run through the EventosReportMain callbacks.
 * The constructor works out which field keys each group and records the type of each field.
 * ImprimiuRegistro advances the shared record counter, and FormulaCampo and FormulaGrupo derive
 * every value from that counter, so a given record always yields the same values.
 */
#include "paginex/engine/registrosgerados.h"

#include "paginex/model/formulario.h"
#include "paginex/model/reportfield.h"
#include "paginex/model/reportmain.h"
#include "paginex/model/reportsection.h"

namespace pgx {

// The result is indexed by the header's Ordem and padded with empty strings. A lone header of
// Ordem 2 keyed by Cliente gives "", "", Cliente. The first field met for an Ordem wins, and
// fields starting with '=' are skipped.
QStringList CamposDosGrupos(const Formulario &formulario)
{
    QStringList campos;
    for (Controle *c : formulario.controles()) {
        auto *f = qobject_cast<ReportField *>(c);
        auto *s = f ? qobject_cast<ReportSection *>(f->Container()) : nullptr;
        if (!s || s->Tipo() != secCabecalhoGrupo || f->Campo().isEmpty() || f->Campo().startsWith(QLatin1Char('=')))
            continue;
        while (campos.size() <= s->Ordem())
            campos.append(QString());
        if (campos[s->Ordem()].isEmpty())
            campos[s->Ordem()] = f->Campo();
    }
    return campos;
}

RegistrosGerados::RegistrosGerados(const Formulario &formulario, QStringList grupos, int registrosPorGrupo)
    : m_grupos(CamposDosGrupos(formulario)), m_porGrupo(registrosPorGrupo > 0 ? registrosPorGrupo : 1)
{
    // A non-empty caller entry replaces the found field for that Ordem, and an empty one keeps it.
    // The list grows to cover every index given.
    for (int i = 0; i < grupos.size(); ++i) {
        while (m_grupos.size() <= i)
            m_grupos.append(QString());
        if (!grupos[i].isEmpty())
            m_grupos[i] = grupos[i];
    }
    for (Controle *c : formulario.controles()) {
        // When a name appears on several controls, the type of the first one is kept.
        if (auto *f = qobject_cast<ReportField *>(c); f && !f->Campo().isEmpty() && !m_tipos.contains(f->Campo()))
            m_tipos.insert(f->Campo(), f->TipoCampo());
    }
    m_textos.reserve(997);
    for (int i = 0; i < 997; ++i)
        m_textos.push_back(QStringLiteral("Produto %1 de demonstração, item de estoque número %2").arg(i).arg(i * 7 % 1000));
}

void RegistrosGerados::FormulaCampo(const QString &Campo, rt::Variant &Valor)
{
    const auto it = m_tipos.constFind(Campo);
    if (it == m_tipos.cend() || Campo.startsWith(QLatin1Char('=')))
        return;   // formulas with placeholders stay for the page file
    const int i = m_registro;
    // A field that keys a group of Ordem 1 or above gets the group number instead of a typed
    // value.
    for (int g = 1; g < m_grupos.size(); ++g) {
        if (m_grupos[g] == Campo) {
            FormulaGrupo(std::uint8_t(g), Valor);
            return;
        }
    }
    switch (it.value()) {
    // (i % 1000) * 1,25 + 0,5 in ten-thousandths.
    case tipoMoeda: Valor = rt::Variant(rt::Currency::fromRaw(std::int64_t(i % 1000) * 12500 + 5000)); break;
    case tipoData: Valor = rt::Variant(rt::OleDate(45000.0 + i % 365)); break;
    // One minute of the day per record, wrapping after 1440 records.
    case tipoHora: Valor = rt::Variant(rt::OleDate((i % 1440) / 1440.0)); break;
    case tipoNatural:
    case tipoInteiro: Valor = rt::Variant(i); break;
    case tipoDecimal: Valor = rt::Variant(i * 0.5); break;
    case tipoBooleano: Valor = rt::Variant(i % 2 == 0); break;
    default: Valor = rt::Variant(m_textos[size_t(i) % m_textos.size()]); break;
    }
}

void RegistrosGerados::FormulaGrupo(std::uint8_t Ordem, rt::Variant &Valor)
{
    // Outer groups change less often than inner ones.
    int tamanho = m_porGrupo;
    // Each group outside Ordem multiplies the run length by 4. With three groups and 50 per group,
    // Ordem 2 changes every 50 records and Ordem 1 every 200, so record 201 gives Ordem 1 the
    // value 2.
    for (int g = int(m_grupos.size()) - 1; g > Ordem; --g)
        tamanho *= 4;
    Valor = rt::Variant((m_registro - 1) / tamanho + 1);
}

} // namespace pgx
