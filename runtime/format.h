#pragma once
// Format(): the original run time's formatting of values with named formats and custom
// patterns, always under Brazilian-Portuguese regional settings. Patterns are parsed once and
// cached, since the report engine formats every field of every record.

#include "variant.h"

namespace rt {

// Format(value, pattern): named formats ("General Number", "Currency", "Fixed", "Standard",
// "Percent", "Scientific", "Yes/No", "True/False", "On/Off", "General Date", "Long Date",
// "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time"), numeric patterns
// with up to four sections (positive;negative;zero;null), date/time patterns and text masks.
// An empty pattern gives the value's plain text. Null formats as "" unless a fourth section
// says otherwise. Never raises for a bad pattern: unknown characters are copied as literals.
QString Format(const Variant &value, const QString &pattern = {});

} // namespace rt
