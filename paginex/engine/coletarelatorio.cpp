/*
 * Turns the host form into the report's working structure and walks the records for a run.
 * `coleta` must run first: it gathers the sections, sorts their member controls into drawing
 * order, pairs group footers with headers and sizes the totals' snapshot; `reinicia` and
 * `abreGrupos` then prepare each run. Records come from the engine's record source when the record
 * count setting is 0 and a source exists, otherwise from a counter that the host answers through
 * `FormulaCampo`. The mode that `iniciaDados` picks decides how the end is found, how fields are
 * read and how the odometer moves.
 */
#include "paginex/engine/coletarelatorio_p.h"

#include "paginex/engine/pgxengine.h"
#include "paginex/model/controlesdesenho.h"
#include "paginex/model/formulario.h"
#include "paginex/model/reportfield.h"
#include "paginex/model/reportmain.h"
#include "paginex/model/reportsection.h"
#include "paginex/model/unidades.h"

#include "runtime/rterror.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace pgx {

namespace {

// Drawing kind of a control by its type name; 0 for a control the report ignores.
int codigoDoTipo(const QString &tipo)
{
    // Types mapped to 0 are skipped by `coletaSecoes`.
    static const QHash<QString, int> tipos = {
        {QStringLiteral("Image"), 1},      {QStringLiteral("PictureBox"), 2},  {QStringLiteral("Shape"), 4},
        {QStringLiteral("Line"), 5},       {QStringLiteral("Label"), 6},       {QStringLiteral("ReportField"), 7},
        {QStringLiteral("TextBox"), 0},    {QStringLiteral("Frame"), 0},       {QStringLiteral("ListBox"), 0},
        {QStringLiteral("ComboBox"), 0},   {QStringLiteral("HScrollBar"), 0},  {QStringLiteral("VScrollBar"), 0},
        {QStringLiteral("Timer"), 0},      {QStringLiteral("DriveListBox"), 0}, {QStringLiteral("DirListBox"), 0},
        {QStringLiteral("FileListBox"), 0}, {QStringLiteral("OLE"), 0},        {QStringLiteral("ReportMain"), 0},
    };
    // Any unlisted type gets 3, so an unknown control is still drawn, in the 'other' slot of the
    // drawing order.
    return tipos.value(tipo, 3);
}

// Pixel-granular position of the sort key: whole pixels, last four digits.
int posicaoChave(double twips)
{
    // Negative positions count as 0, and only the last four digits are kept: a control at 12345
    // pixels sorts as 2345, before one at 3000.
    return int(std::lround(std::max(0.0, twips) / kTwipsPorPixel) % 10000);
}

ReportSection *secaoContainer(Controle *c)
{
    auto *s = qobject_cast<ReportSection *>(c->Container());
    // Yields the container only when it is a section whose type is valid and not secNone; the
    // control is dropped otherwise.
    return s && s->Tipo() != secNone && ValorValido(s->Tipo()) ? s : nullptr;
}

} // namespace

// ---- Sections ----

void Secao::esqueceMedidas()
{
    for (Membro &m : membros) {
        m.medido = false;
        m.guardouUltimo = false;
        m.figuraChave = 0;
        m.figuraArquivo.clear();
    }
}

void Secao::desfazMedidas()
{
    for (Membro &m : membros) {
        // Only a field that saved its previous last value gets it back; the cleared flags make the
        // record be measured again.
        if (m.guardouUltimo)
            static_cast<ReportField *>(m.controle)->setUltimoValor(m.ultimoAntes);
        m.medido = false;
        m.guardouUltimo = false;
    }
}

// ---- Collecting ----

void ColetaRelatorio::coleta()
{
    // Reset here because `coletaSecoes` only ever turns it on.
    m_usouFormula = false;
    coletaSecoes();
    valida();
}

void ColetaRelatorio::coletaSecoes()
{
    // Sections, lists and totals start empty, so running `coleta` again does not duplicate
    // members.
    m_secoes.assign(9, Secao{});
    m_cabecalhos.clear();
    m_rodapes.clear();
    m_acumuladores.clear();
    if (!m_motor.FormRelatorio)
        return;

    // Sort key of a member: section type, group Ordem, drawing kind, then pixel top and left; the
    // control pointer is not compared.
    struct Chave {
        int tipo, ordem, codigo, topo, esquerda;
        Controle *controle;
        auto tupla() const { return std::tie(tipo, ordem, codigo, topo, esquerda); }
    };
    std::vector<Chave> chaves;
    std::vector<std::pair<int, ReportSection *>> cabecalhos, rodapes;
    for (Controle *c : m_motor.FormRelatorio->controles()) {
        const QString tipo = c->typeName();
        if (tipo == QLatin1String("ReportSection")) {
            auto *s = static_cast<ReportSection *>(c);
            const TSecao t = s->Tipo();
            if (t == secNone || !ValorValido(t))
                continue;
            // A group header or footer also fills its type's slot, where the last one read wins;
            // the lists below keep every one.
            m_secoes[size_t(t)] = Secao{s, {}, 0, s->Height(), s->Height(), false};
            if (t == secCabecalhoGrupo)
                cabecalhos.emplace_back(s->Ordem(), s);
            else if (t == secRodapeGrupo)
                rodapes.emplace_back(s->Ordem(), s);
            continue;
        }
        const int codigo = codigoDoTipo(tipo);
        if (codigo == 0)
            continue;
        ReportSection *s = secaoContainer(c);
        if (!s)
            continue;
        double topo = c->Top(), esquerda = c->Left();
        // A line is placed by its first end point rather than by its top and left.
        if (codigo == 5) {
            const auto *l = static_cast<Linha *>(c);
            topo = l->Y1();
            esquerda = l->X1();
        }
        chaves.push_back({int(s->Tipo()), s->Ordem(), codigo, posicaoChave(topo), posicaoChave(esquerda), c});
        // Checking stops at the first control using the page count: a ReportField whose Campo
        // starts with '=' or a label whose Tag starts with '@=', either containing [Paginas].
        if (!m_usouFormula) {
            if (codigo == 7) {
                const QString campo = static_cast<ReportField *>(c)->Campo();
                m_usouFormula = campo.startsWith(QLatin1Char('=')) && campo.contains(QLatin1String("[Paginas]"));
            } else if (codigo == 6) {
                const QString tag = c->Tag();
                m_usouFormula = tag.startsWith(QLatin1String("@=")) && tag.contains(QLatin1String("[Paginas]"));
            }
        }
    }
    // Groups of the same Ordem would pair up arbitrarily: the form is inconsistent.
    const auto porOrdem = [](const auto &a, const auto &b) { return a.first < b.first; };
    const auto repetida = [](const auto &a, const auto &b) { return a.first == b.first; };
    for (auto *lista : {&cabecalhos, &rodapes}) {
        // Sorting puts equal Ordem values side by side, so one adjacent check finds any repeat:
        // headers 1, 2, 1 become 1, 1, 2 and throw.
        std::stable_sort(lista->begin(), lista->end(), porOrdem);
        if (std::adjacent_find(lista->begin(), lista->end(), repetida) != lista->end())
            throw rt::Error(ErroGrupos);
    }
    for (const auto &[ordem, s] : cabecalhos)
        m_cabecalhos.push_back(Secao{s, {}, std::uint8_t(ordem), s->Height(), s->Height(), false});
    // Taken in reverse, the footers end up in descending Ordem.
    for (auto it = rodapes.rbegin(); it != rodapes.rend(); ++it)
        m_rodapes.push_back(Secao{it->second, {}, std::uint8_t(it->first), it->second->Height(), it->second->Height(), false});

    // Stable, so controls with equal keys keep the form's order.
    std::stable_sort(chaves.begin(), chaves.end(), [](const Chave &a, const Chave &b) { return a.tupla() < b.tupla(); });
    for (const Chave &k : chaves) {
        Secao *destino = nullptr;
        // A group member goes to the header or footer with its Ordem; when no such section was
        // collected it is dropped.
        if (k.tipo == secCabecalhoGrupo || k.tipo == secRodapeGrupo) {
            auto &lista = k.tipo == secCabecalhoGrupo ? m_cabecalhos : m_rodapes;
            for (Secao &s : lista) {
                if (s.ordem == k.ordem) {
                    destino = &s;
                    break;
                }
            }
        } else {
            destino = &m_secoes[size_t(k.tipo)];
        }
        if (!destino)
            continue;
        Membro m;
        m.controle = k.controle;
        m.tipo = TipoMembro(k.codigo);
        destino->membros.push_back(std::move(m));
        if (k.codigo == 7) {
            auto *f = static_cast<ReportField *>(k.controle);
            if (f->Acumulador() != tacDesligado) {
                destino->temAcumulador = true;
                // Group index stays -1 until `valida` pairs the footer; totals outside group
                // footers record Ordem 0.
                m_acumuladores.push_back({f, k.tipo == secRodapeGrupo, -1, std::uint8_t(k.tipo == secRodapeGrupo ? k.ordem : 0)});
            }
        }
    }
}

void ColetaRelatorio::valida()
{
    if (!m_secoes[secDetalhe].controle)
        throw rt::Error(ErroSemDetalhe);
    const bool temCabecalhos = !m_cabecalhos.empty(), temRodapes = !m_rodapes.empty();
    // A footer without any header would print totals of a group that never starts.
    if (temRodapes && (!temCabecalhos || m_cabecalhos.size() != m_rodapes.size()))
        throw rt::Error(ErroGrupos);
    // Headers without footers are accepted but leave grouping off.
    m_gruposAtivos = temCabecalhos && temRodapes;
    // A footer's totals belong to the group it is paired with by rank.
    const int n = int(m_rodapes.size()) - 1;
    for (Acumulador &a : m_acumuladores) {
        if (!a.noRodapeGrupo || !m_gruposAtivos)
            continue;
        // Footer k (descending) pairs with group n - k. With Ordem 1, 2, 3 the footers are 3, 2, 1
        // and n is 2, so a total in footer Ordem 3 (k = 0) gets group 2, the header with Ordem 3.
        for (int k = 0; k <= n; ++k) {
            if (m_rodapes[size_t(k)].ordem == a.ordemRodape)
                a.grupo = n - k;
        }
    }
    // One slot per total, in the same order, for `guardaAcumuladores` and `restauraAcumuladores`.
    m_acumuladosGuardados.assign(m_acumuladores.size(), 0.0);
}

void ColetaRelatorio::reinicia()
{
    // Only detail fields lose their last value, so none carries one from the previous run.
    for (Secao &s : m_secoes) {
        if (s.controle && s.controle->Tipo() == secDetalhe) {
            for (Membro &m : s.membros) {
                if (m.tipo == TipoMembro::Campo)
                    static_cast<ReportField *>(m.controle)->setUltimoValor(rt::Variant::null());
            }
        }
    }
    for (auto *lista : {&m_secoes, &m_cabecalhos, &m_rodapes}) {
        for (Secao &s : *lista)
            s.esqueceMedidas();
    }
    zeraAcumuladores(-1);
}

void ColetaRelatorio::abreGrupos()
{
    // One state per header, or none when grouping is off.
    m_grupos.assign(m_gruposAtivos ? m_cabecalhos.size() : 0, Grupo{});
}

// ---- Records ----

void ColetaRelatorio::iniciaDados(bool saidaImpressora)
{
    m_travaFim = false;
    // The record source is used only when the record count setting is 0 and a source object
    // exists; otherwise records are counted from 1.
    m_usaRecordset = m_motor.Ajustes.NumeroRegistros == 0 && m_motor.Recordset.IObject();
    if (m_usaRecordset) {
        m_motor.Recordset.MoveFirst();
        if (!saidaImpressora)
            m_motor.visual().Odometro(AcaoOdometro::Inicia, m_motor.Recordset.RecordCount());
    } else {
        m_contador = 1;
        const std::int32_t registros = m_motor.Ajustes.NumeroRegistros;
        // Printer output shows no odometer; a count of 0 or less still gets a maximum of 1.
        if (!saidaImpressora)
            m_motor.visual().Odometro(AcaoOdometro::Inicia, registros > 0 ? registros : 1);
    }
}

bool ColetaRelatorio::fimDados()
{
    // Counter mode ends once the counter passes the setting: with 3 records, at 4; with no
    // positive count there is no data.
    if (!m_usaRecordset)
        return m_motor.Ajustes.NumeroRegistros > 0 ? m_contador > m_motor.Ajustes.NumeroRegistros : true;
    const clsRecordset &r = m_motor.Recordset;
    // Latched: once Eof was seen, later calls keep reporting the end even after the step back
    // leaves the source off Eof.
    if (!m_travaFim && r.Eof())
        m_travaFim = true;
    if (!m_travaFim)
        return false;
    // An empty source is at both Eof and Bof and stays where it is.
    if (r.Eof() && !r.Bof())
        r.MovePrevious();
    return true;
}

bool ColetaRelatorio::fimDadosCampo() const
{
    if (!m_usaRecordset)
        return m_motor.Ajustes.NumeroRegistros > 0 ? m_contador > m_motor.Ajustes.NumeroRegistros : true;
    // No latch here: after `fimDados` has stepped back this is false, so field reads still see the
    // last record.
    return m_motor.Recordset.Eof();
}

void ColetaRelatorio::proximoRegistro()
{
    if (m_usaRecordset)
        m_motor.Recordset.MoveNext();
    else
        ++m_contador;
    avancaOdometro();
}

void ColetaRelatorio::avancaOdometro()
{
    EventosVisualizacao &v = m_motor.visual();
    try {
        if (!m_usaRecordset) {
            v.Odometro(AcaoOdometro::Avanca, 1);
            return;
        }
        v.Odometro(AcaoOdometro::Total, m_motor.Recordset.RecordCount());
        const std::int32_t pos = m_motor.Recordset.AbsolutePosition();
        // A negative position means the source cannot tell it, so the odometer takes one step
        // instead.
        if (pos < 0)
            v.Odometro(AcaoOdometro::Avanca, 1);
        else
            v.Odometro(AcaoOdometro::Posicao, pos);
    } catch (const rt::Error &) {
        // Progress is only shown: a count or position the data cannot tell leaves it as it was.
    }
}

rt::Variant ColetaRelatorio::valorDoCampo(const QString &campo, bool formula) const
{
    rt::Variant v;
    // Formula fields, and every field in counter mode, are answered by the host filling `v`; if it
    // sets nothing the default Variant is returned.
    if (formula || !m_usaRecordset) {
        m_motor.eventos().FormulaCampo(campo, v);
        return v;
    }
    return m_motor.Recordset.Eof() ? rt::Variant::null() : m_motor.Recordset.Valor(campo);
}

rt::Variant ColetaRelatorio::valorControle(ReportField &f) const
{
    const QString campo = f.Campo();
    // A field with no Campo shows its Caption as fixed text.
    if (campo.isEmpty())
        return rt::Variant(f.Caption());
    // With a positive record count every field is asked of the host.
    return valorDoCampo(campo, f.Formula() || m_motor.Ajustes.NumeroRegistros > 0);
}

// ---- Totals ----

void ColetaRelatorio::incrementaAcumuladores()
{
    for (Acumulador &a : m_acumuladores) {
        try {
            const rt::Variant v = valorControle(*a.campo);
            // Text and null values leave the total unchanged.
            if (!v.isNull() && v.isNumeric())
                a.campo->IncrementaAcumulador(v.toDouble());
        } catch (const rt::Error &) {
            // A value that cannot be read or added is skipped, as a text would be.
        }
    }
}

void ColetaRelatorio::zeraAcumuladores(int grupo)
{
    for (Acumulador &a : m_acumuladores) {
        const TTipoAcumulador tipo = a.campo->Acumulador();
        // A negative group zeroes every total. Otherwise an automatic total is zeroed only when
        // its footer pairs with that group, and a group-type total outside group footers is zeroed
        // at any group's break.
        if (grupo < 0 || (tipo == tacAutomatico && a.noRodapeGrupo && a.grupo == grupo)
            || (tipo == tacGrupo && !a.noRodapeGrupo))
            a.campo->setValorAcumulado(0);
    }
}

void ColetaRelatorio::guardaAcumuladores()
{
    // Index-aligned with the totals and sized by `valida`, so this and `restauraAcumuladores` need
    // `coleta` first.
    for (size_t i = 0; i < m_acumuladores.size(); ++i)
        m_acumuladosGuardados[i] = m_acumuladores[i].campo->ValorAcumulado();
}

void ColetaRelatorio::restauraAcumuladores()
{
    for (size_t i = 0; i < m_acumuladores.size(); ++i)
        m_acumuladores[i].campo->setValorAcumulado(m_acumuladosGuardados[i]);
}

} // namespace pgx
