#pragma once
// The lenient and strict conversion functions of the original run time, with Brazilian
// regional settings (decimal comma, thousands dot, dd/mm/yyyy).

#include "variant.h"

namespace rt {

// Val: reads a number from the start of a text, skipping blanks, tabs and line feeds anywhere;
// only "." is a decimal point; "&H"/"&O" prefixes; stops at the first character that is not
// part of a number; 0 when there is none. Never raises.
double Val(const QString &text);

// Str: the number's text with "." as decimal point and a leading space for values >= 0; like
// the original, no zero before the point (" .5", "-.25"). Str of a Variant reads a text as a
// regional number first (raising 13 when it is none), gives "True"/"False" for Booleans, a
// date's CStr text for dates, and raises 94 for Null.
QString Str(double value);
QString Str(const Variant &value);

// The strict conversions, raising rt::Error like their Variant members.
inline bool CBool(const Variant &v) { return v.toBool(); }
inline std::int16_t CInt(const Variant &v) { return v.toInteger(); }
inline std::int32_t CLng(const Variant &v) { return v.toLong(); }
inline double CDbl(const Variant &v) { return v.toDouble(); }
inline Currency CCur(const Variant &v) { return v.toCurrency(); }
inline OleDate CDate(const Variant &v) { return v.toDate(); }
inline QString CStr(const Variant &v) { return v.toString(); }

inline bool IsNull(const Variant &v) { return v.isNull(); }
inline bool IsEmpty(const Variant &v) { return v.isEmpty(); }
inline bool IsNumeric(const Variant &v) { return v.isNumeric(); }
inline bool IsDate(const Variant &v) { return v.isDate(); }

// Parses a number the way the regional settings read it ("1.234,56", "-12,5", "R$ 10,00",
// "(5)", "1,5E3", "&HFF"). "." is the thousands separator wherever it stands between digits of
// the integer part, so "12.5" reads as 125, as the original did. Returns false when the text is
// not a number or lies outside the Double range.
bool parseRegionalNumber(const QString &text, double *out);
// The same reading straight to currency, exactly (no detour through Double), rounding half to
// even at the fourth decimal. Returns false when the text is not a number or out of range.
bool parseRegionalCurrency(const QString &text, Currency *out);
// Parses a date or date-time text in regional order (dd/mm/yyyy [hh:mm[:ss]]), also
// yyyy-mm-dd. Returns false when the text is not a date.
//  - date separators "/", "-" or "."; the month may be a Portuguese month name or its first
//    three letters ("5 mai 2020", "05-mai-2020"); "dd/mm" alone takes the current year;
//  - a year of one or two digits falls in 1930..2029;
//  - a time alone ("14:30") gives a time on day 0; "AM"/"PM" after the time are accepted;
//  - a day that does not exist in its month is refused (day and month are never swapped).
bool parseRegionalDate(const QString &text, OleDate *out);

// The run time's general number text, as CStr and Str write a Double (15 significant digits)
// or a Single (7): no trailing zeros, exponent form when the decimal exponent is below -4 or
// reaches the digit count ("1E+15", "1,5E-05"). NaN and infinities give "NaN", "Inf", "-Inf".
QString generalNumberText(double value, QChar decimalPoint, int significantDigits = 15);

// Rounds half to even to a whole number (the rounding of CInt / CLng).
double roundHalfEven(double value);

} // namespace rt
