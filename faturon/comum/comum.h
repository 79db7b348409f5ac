#pragma once
// Small helpers shared by the whole program: money rounding, Null handling, the amount in
// words, key filters of typed characters, text pieces, state codes and file existence.

#include "runtime/currency.h"
#include "runtime/variant.h"

#include <QString>

namespace faturon {

// The program-wide result of a modal dialog: a lookup's code (Null when nothing was chosen); the
// configuration dialog's "nothing applied" (true) or "applied" (false).
extern rt::Variant ValorRetorno;

// The one rounding rule for money: two decimals (the Brazilian currency's), halves away from zero.
rt::Currency ArredondaMoeda(rt::Currency valor);

// The value unless it is Null; Null gives "" when `tipo` is 8 (text) and 0 otherwise.
rt::Variant SemNulo(const rt::Variant &valor, int tipo);

// The amount in Portuguese words with "Real"/"Reais" and "Centavo"/"Centavos". Cents beyond the
// second decimal are dropped, not rounded. Without cents the text ends in a space
// ("Um Real "). Negative amounts read "Menos " followed by the words of the absolute value.
// Empty for zero, for a value that is not a number and for amounts of 10^12 and above.
QString ValorPorExtenso(const rt::Variant &valor);

// What the caller does with a typed key after filtering.
enum class AcaoTecla {
    Aceita,        // let the (possibly replaced) key through
    Recusada,      // drop it and beep
    ProximoCampo,  // drop it and move on as with Tab (Enter)
};
struct TeclaFiltrada {
    int tecla;       // the key to pass on; 0 when dropped
    AcaoTecla acao;
};
// Filters one typed character by the field's data type code: 2, 3, 4 digits; 5, 6, 7 digits,
// ",", "-" and "." (which becomes ","); 8 digits, "/", "-"; 10 anything but '"', "'" and "|";
// 22 digits and ":"; 1 no printable character; other types anything. Control characters pass,
// except Enter.
TeclaFiltrada FiltraTecla(int tecla, int tipo);

// Key filter of the catalogue windows: drops the Ctrl letters that are their commands and the
// characters '"', "'" and "|". Returns the key, or 0 when it is dropped.
int FiltraTeclaCadastro(int tecla);

// The n-th piece (from 1) of `texto` cut at `separador`; empty when there are fewer pieces.
QString ParteTexto(const QString &texto, int n, const QString &separador);

// True for one of the 27 Brazilian state codes (any letter case) or for the empty text.
bool UFValida(const QString &uf);

// True when `caminho` names an existing file (hidden ones included), or when a pattern with
// "*" or "?" in its last component matches at least one file. Directories do not count.
bool ArquivoExiste(const QString &caminho);

} // namespace faturon
