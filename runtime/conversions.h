#pragma once
// The lenient and strict conversion functions of the original run time, with Brazilian
// regional settings (decimal comma, thousands dot, dd/mm/yyyy).

#include "variant.h"

namespace rt {

// Val: reads a number from the start of a text, skipping blanks, tabs and line feeds anywhere;
// only "." is a decimal point; "&H"/"&O" prefixes; stops at the first character that is not
// part of a number; 0 when there is none. Never raises.
double Val(const QString &text);

// Str: the number's text with "." as decimal point and a leading space for values >= 0.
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
// "(5)", "1,5E3"). Returns false when the text is not a number.
bool parseRegionalNumber(const QString &text, double *out);
// Parses a date or date-time text in regional order (dd/mm/yyyy [hh:mm[:ss]]), also
// yyyy-mm-dd. Returns false when the text is not a date.
bool parseRegionalDate(const QString &text, OleDate *out);

// Rounds half to even to a whole number (the rounding of CInt / CLng).
double roundHalfEven(double value);

} // namespace rt
