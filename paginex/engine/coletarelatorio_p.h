#pragma once
// The engine's registry entries: sections with their member controls, accumulators, groups.

#include "paginex/engine/medidortexto.h"
#include "paginex/engine/pgxengine.h"
#include "paginex/model/controlesdesenho.h"
#include "paginex/model/reportmain.h"
#include "paginex/model/reportsection.h"

#include "runtime/variant.h"

namespace pgx {

// Kind of a member control; the numbers are the drawing order inside a section.
enum class TipoMembro : std::uint8_t { Figura = 1, CaixaFigura = 2, Outro = 3, Forma = 4, Linha = 5, Rotulo = 6, Campo = 7 };

struct PgxEngine::Membro {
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

struct PgxEngine::Secao {
    ReportSection *controle = nullptr;
    std::vector<Membro> membros;
    std::uint8_t ordem = 0;
    double alturaDesenhada = 0;
    double altura = 0;   // height after the last auto-height
    bool temAcumulador = false;
};

struct PgxEngine::Acumulador {
    ReportField *campo = nullptr;
    bool noRodapeGrupo = false;
    int grupo = -1;      // the group whose footer holds the field
    std::uint8_t ordemRodape = 0;
};

struct PgxEngine::Grupo {
    rt::Variant valor;
    bool ativo = false;
    bool quebra = false;
};

} // namespace pgx
