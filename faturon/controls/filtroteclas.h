#pragma once
// Key filters of the data-bound boxes and grid cells: which typed characters a field of a given
// type accepts. Plain functions, so the rules are tested without a display.

#include <QChar>

namespace faturon {

// Result of filtering one typed character: the character to insert (possibly replaced), or
// none; `beep` when the refusal should sound.
struct ResultadoFiltro {
    char16_t tecla = 0;   // 0 = the key is dropped
    bool beep = false;

    bool aceita() const { return tecla != 0; }
};

// A text box bound by ctk_Caixa (printable characters only; control keys are not filtered).
// Read-only bindings refuse everything. Whole-number types take digits; decimal types take
// digits, ",", "-" and a "." that becomes "," (so "1.5" always reads as one and a half);
// dates digits, "/" and "-"; the library's time type digits and ":"; other types anything.
ResultadoFiltro FiltraTeclaCaixa(char16_t tecla, int tipoEdicao, int tipo);

// A cell of an unbound grid column. Enter (13) is dropped; other control characters pass.
// `maxLen` > 0 with the cell already that long and no selection refuses the character.
// Text columns refuse the double quote, the apostrophe and "|"; the time type takes digits
// and ":"; numbers and dates as for the boxes.
ResultadoFiltro FiltraTeclaCelula(char16_t tecla, int tipo, int maxLen, int comprimentoTexto, int selecionado);

} // namespace faturon
