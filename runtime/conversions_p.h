#pragma once
// Number reading shared by the conversions and Variant: a text is first read into an exact
// decimal, which then becomes a double or an exact currency.

#include "currency.h"

#include <QString>
#include <string>

namespace rt::detail {

struct DecimalNumber {
    bool negative = false;
    std::string digits;      // ASCII 0-9, no leading zeros; empty for zero
    long long exponent = 0;  // value = digits × 10^exponent
};

enum class NumberStatus { Ok, NotNumber, Overflow };

// Reads a whole text as a number in Brazilian notation ("1.234,56", "-12,5", "R$ 10,00", "(5)",
// "1,5E3", "&HFF"). False when the text is not a number.
bool readRegionalNumber(const QString &text, DecimalNumber *out);
NumberStatus decimalToDouble(const DecimalNumber &number, double *out);
NumberStatus decimalToCurrency(const DecimalNumber &number, Currency *out);

} // namespace rt::detail
