#pragma once
// Currency: a signed 64-bit count of ten-thousandths. Money is never held in floating point.

#include <QString>
#include <compare>
#include <cstdint>
#include <string_view>

namespace rt {

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    // Whole units (1 means 1,0000).
    constexpr Currency(int units) : m_raw(std::int64_t(units) * Scale) {}
    static constexpr Currency fromRaw(std::int64_t tenThousandths) { Currency c; c.m_raw = tenThousandths; return c; }
    // Rounds half to even at the fourth decimal, as the original run time did; raises
    // ErrOverflow for values outside the currency range and for NaN/infinity.
    //
    // The double is taken at its shortest decimal text (the digits that read back as the same
    // double, as it was typed or stored): 2.345 counts as 2,345 although its binary value is
    // 2,34499999…, and 0.00005 counts as a true half. That decimal is rounded exactly.
    static Currency fromDouble(double value);
    // Exact conversion of the decimal number `digits` × 10^`exponent` (digits: ASCII 0-9 only,
    // no sign), rounded half to even at the fourth decimal. Returns false on overflow or bad digits.
    static bool fromDecimal(bool negative, std::string_view digits, int exponent, Currency *out);
    // Parses a plain decimal text ("-12,3456" or "12.5"; `decimalSeparator` says which
    // character is the point; thousands separators are not accepted). Returns false on failure.
    static bool parse(const QString &text, QChar decimalSeparator, Currency *out);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }

    // Arithmetic is exact; products and quotients round half to even at the fourth decimal.
    // All operations raise ErrOverflow instead of wrapping.
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    Currency operator*(Currency o) const;
    Currency operator*(std::int64_t n) const;
    Currency operator/(Currency o) const;   // ErrDivisionByZero on zero
    Currency operator/(std::int64_t n) const;
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }

    // Rounds to `decimals` places (0..4), halves away from zero (the money rule). Raises
    // ErrIllegalCall for other `decimals`, ErrOverflow when the rounded value leaves the range.
    Currency roundedAwayFromZero(int decimals) const;

    constexpr auto operator<=>(const Currency &) const = default;

    static constexpr Currency max() { return fromRaw(INT64_MAX); }
    static constexpr Currency min() { return fromRaw(INT64_MIN); }

    // Plain text with "," as decimal separator and no trailing zeros beyond the integer ("1234,5").
    QString toString() const;

private:
    std::int64_t m_raw = 0;
};

} // namespace rt
