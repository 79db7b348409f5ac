#pragma once
// Not part of the API. What a run knows of its report: the sections collected from the host form
// with their member controls, the accumulating fields, the state of the groups, and the walk over
// the records (the host's record source, or a number of records the host fills through
// `FormulaCampo`).

#include "paginex/engine/medidortexto.h"
#include "paginex/model/enums.h"

#include "runtime/variant.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace pgx {

class Controle;
class PgxEngine;
class ReportField;
class ReportSection;

// Kind of a member control; the numbers are the drawing order inside a section.
enum class TipoMembro : std::uint8_t { Figura = 1, CaixaFigura = 2, Outro = 3, Forma = 4, Linha = 5, Rotulo = 6, Campo = 7 };

struct Membro {
    Controle *controle = nullptr;
    TipoMembro tipo = TipoMembro::Outro;
    // Set when the section was measured for auto-height; the kept text is drawn without asking again.
    bool medido = false;
    QString textoMedido;
    MedidaGuardada medida;
    // The last value shown before this measurement, restored when the record did not fit.
    bool guardouUltimo = false;
    rt::Variant ultimoAntes;
    // A label's tag and the host expression it names (the tag without "@").
    QString tag, expressao;
    // Picture cache: the picture's key and the file made from it.
    qint64 figuraChave = 0;
    QString figuraArquivo;
};

struct Secao {
    ReportSection *controle = nullptr;
    std::vector<Membro> membros;
    std::uint8_t ordem = 0;
    double alturaDesenhada = 0;
    double altura = 0;   // height after the last auto-height
    bool temAcumulador = false;

    // Measured texts and picture caches are forgotten before a new run.
    void esqueceMedidas();
    // The record goes to another page: it was not shown, so it must not count as shown.
    void desfazMedidas();
};

struct Acumulador {
    ReportField *campo = nullptr;
    bool noRodapeGrupo = false;
    int grupo = -1;      // the group whose footer holds the field
    std::uint8_t ordemRodape = 0;
};

struct Grupo {
    rt::Variant valor;
    bool ativo = false;
    bool quebra = false;
};

class ColetaRelatorio {
public:
    // Reads the form, the record source and the record count from `motor`'s settings.
    explicit ColetaRelatorio(const PgxEngine &motor) : m_motor(motor) {}

    // Collects the sections and their controls from the host form, then checks that they make a
    // report (rt::Error ErroSemDetalhe or ErroGrupos when they do not) and pairs the footers'
    // totals with their groups.
    void coleta();
    // Some control shows the total page count.
    bool usouFormula() const { return m_usouFormula; }
    // A re-run starts with fresh totals, last values and measures.
    void reinicia();

    Secao &secao(TSecao tipo) { return m_secoes[size_t(tipo)]; }
    std::vector<Secao> &cabecalhos() { return m_cabecalhos; }   // ascending Ordem
    std::vector<Secao> &rodapes() { return m_rodapes; }         // descending Ordem

    // Groups: header i pairs with footer n - i; the state lives for one run.
    bool gruposAtivos() const { return m_gruposAtivos; }
    std::vector<Grupo> &grupos() { return m_grupos; }
    void abreGrupos();
    void fechaGrupos() { m_grupos.clear(); }

    // The records: the first one is current after `iniciaDados`.
    void iniciaDados(bool saidaImpressora);
    // The end of the data; with a record source it steps back to the last record once the end is
    // met, so that footers and totals still read it.
    bool fimDados();
    // The end of the data as field values see it (no step back).
    bool fimDadosCampo() const;
    void proximoRegistro();
    rt::Variant valorDoCampo(const QString &campo, bool formula) const;

    // Totals.
    void incrementaAcumuladores();
    // Zeroes the totals that restart with group `grupo`; every total when `grupo` is negative.
    void zeraAcumuladores(int grupo);
    void guardaAcumuladores();
    void restauraAcumuladores();

private:
    void coletaSecoes();
    void valida();
    void avancaOdometro();
    rt::Variant valorControle(ReportField &f) const;

    const PgxEngine &m_motor;
    bool m_usouFormula = false;
    std::vector<Secao> m_secoes = std::vector<Secao>(9);   // 0..8 by TSecao
    std::vector<Secao> m_cabecalhos;      // group headers, ascending Ordem
    std::vector<Secao> m_rodapes;         // group footers, descending Ordem
    std::vector<Acumulador> m_acumuladores;
    std::vector<double> m_acumuladosGuardados;
    std::vector<Grupo> m_grupos;
    bool m_gruposAtivos = false;

    bool m_usaRecordset = false;
    bool m_travaFim = false;          // the record source has reported its end in this run
    std::int32_t m_contador = 1;      // the host's record, from 1
};

} // namespace pgx
