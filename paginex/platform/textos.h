#pragma once
// The library's interface texts in its four languages.
//
// A text lives under a base number; the text shown is the one under base + language index
// (0 Portuguese, 1 English, 2 Spanish, 3 French). Text 2000 is the save dialog's file filter.

#include <QString>

namespace pgx {

enum Lingua { linPortugues = 0, linIngles = 1, linEspanhol = 2, linFrances = 3 };

// The text stored under `numero` (base + language index); empty when there is none.
QString Texto(int numero);

// The text of `base` in language `lingua`; an index outside 0..3 reads as Portuguese, so that
// it never lands on a neighbouring base's entry.
QString Texto(int base, int lingua);

// Whether the user's locale (LC_ALL / LC_MESSAGES / LANG) has Portuguese as its language.
bool SistemaEmPortugues();

} // namespace pgx
