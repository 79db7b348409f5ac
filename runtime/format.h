#pragma once
// Format(): the original run time's formatting of values with named formats and custom
// patterns, always under Brazilian-Portuguese regional settings. Patterns are parsed once and
// cached, since the report engine formats every field of every record.

#include "variant.h"

namespace rt {

// Format(value, pattern): named formats ("General Number", "Currency", "Fixed", "Standard",
// "Percent", "Scientific", "Yes/No", "True/False", "On/Off", "General Date", "Long Date",
// "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time"; any letter case),
// numeric patterns with up to four sections (positive;negative;zero;null), date/time patterns
// and text masks (`@ & ! < >`, with an optional second section for Null and "").
//
// - An empty pattern gives the value's plain text (CStr; "" for Null and Empty).
// - Null formats as "" unless a fourth section (a text mask's second section) says otherwise.
//   Empty counts as zero for number patterns and as "" for text masks; date patterns give "".
// - Numbers round half away from zero on the digits the run time shows (15 significant for a
//   Double, 7 for a Single, so 2.345 gives "2,35"); Currency and integers from their exact value.
//   A negative value that rounds to zero shows no minus sign ("0,00", never "-0,00").
// - Numeric text ("1.234,5") formats as a number and date text as a date; text that is neither
//   is returned unchanged by number and date patterns.
// - Yes/No, True/False and On/Off give "Sim"/"Não", "Verdadeiro"/"Falso", "Ativado"/"Desativado".
// - A text longer than its mask loses nothing: the extra characters stand before the first
//   placeholder (after the last one with "!").
// Never raises for a bad pattern: unknown characters are copied as literals.
QString Format(const Variant &value, const QString &pattern = {});

} // namespace rt
