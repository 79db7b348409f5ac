#pragma once
// `AjustesRelatorio`: the settings of one report as one value — paper, margins, columns, printer
// options, page range and where the pages go. The report control keeps its settings in it, hands
// a copy to the engine for a run and takes back what the print dialogs of the run changed, so
// the two never copy the settings one by one.
//
// Names are the report control's properties. Lengths are twips whatever the control's `Escala`.

#include "paginex/model/enums.h"

#include <QString>

#include <cstdint>

namespace pgx {

// A length in twips (1/1440 inch).
using Twips = double;

struct AjustesRelatorio {
    // ---- Paper ----
    TPaginas Pagina = pagCarta;
    TOrientacao Orientacao = oriRetrato;
    // The printer's current paper instead of `Pagina`.
    bool UsarPapelAtual = true;
    // The report control keeps the size set for `pagUsuario`; a run gets the paper's size.
    Twips LarguraPapel = 0, AlturaPapel = 0;
    // From the paper's edges. The report control keeps the values set; a run gets them raised to
    // the printer's unprintable border unless `PaginaReal`.
    Twips MargemEsquerda = 0, MargemDireita = 0, MargemSuperior = 0, MargemInferior = 0;
    bool PaginaReal = false;

    // ---- Columns of the detail ----
    std::uint8_t NumeroColunas = 0;
    TTipoColuna TipoColunas = tpcHorizontal;

    // ---- Printer ----
    QString NomeImpressora;   // empty: the system's default printer
    std::int16_t Copias = 1;
    std::int16_t LimiteCopias = 0;   // 0: no limit
    TDuplex Duplex = dpxPadrao;
    TCores Cores = corPadrao;
    TOrigemPapel OrigemPapel = orpPadrao;
    TResolucao Resolucao = resPadrao;
    // Pages printed or saved; 0 as the final page means the last one.
    std::int32_t PaginaInicial = 0, PaginaFinal = 0;

    // ---- Where the pages go ----
    bool Visualizar = true, Salvar = true, Imprimir = true;
    bool ModoSilencioso = false;   // no window at all
    bool HTMLUnico = false;        // the HTML export as one file
    QString NomeArquivo;
    QString Titulo;

    // Records the host supplies through `FormulaCampo`; 0: the recordset's.
    std::int32_t NumeroRegistros = 0;
};

} // namespace pgx
