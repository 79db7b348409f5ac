/*
 * Implements Currency as a signed 64-bit raw count of ten-thousandths, the scale fromDecimal
 * applies as 10^(exponent + 4). Text and doubles both become a digit string with an exponent and
 * pass through fromDecimal, which rounds the dropped digits half to even and refuses anything
 * outside the 64-bit range. Arithmetic widens to 128 bits, rescales with divideHalfEven where
 * needed, and passes its result through checked. checked raises ErrOverflow instead of wrapping,
 * and a zero divisor raises ErrDivisionByZero.
 */
#include "currency.h"

#include "rterror.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rt {

namespace {

using i128 = __int128;

[[noreturn]] void overflow()
{
    throw Error(ErrOverflow);
}

Currency checked(i128 raw)
{
    if (raw > std::numeric_limits<std::int64_t>::max() || raw < std::numeric_limits<std::int64_t>::min())
        overflow();
    return Currency::fromRaw(std::int64_t(raw));
}

// n / d rounded half to even; d != 0.
i128 divideHalfEven(i128 n, i128 d)
{
    i128 q = n / d;
    i128 r = n % d;
    if (r != 0) {
        // Integer division truncates toward zero, so twice the remainder's magnitude is compared
        // with |d| to find a tie. The step then moves q in the true quotient's direction: 7/2
        // gives q 3, a tie with q odd, so 4; 5/2 stays 2; -7/2 gives -4.
        i128 twiceR = r < 0 ? -2 * r : 2 * r;
        i128 absD = d < 0 ? -d : d;
        if (twiceR > absD || (twiceR == absD && (q & 1) != 0))
            q += ((n < 0) != (d < 0)) ? -1 : 1;
    }
    return q;
}

// Has no overflow check; the callers keep n at 19 or less.
constexpr std::uint64_t pow10u(int n)
{
    std::uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

bool Currency::fromDecimal(bool negative, std::string_view digits, int exponent, Currency *out)
{
    for (char c : digits)
        if (c < '0' || c > '9')
            return false;
    // Leading zeros are stripped so that intDigits counts only significant digits.
    while (!digits.empty() && digits.front() == '0')
        digits.remove_prefix(1);
    if (digits.empty()) {
        *out = Currency();
        return true;
    }

    // raw = digits × 10^(exponent + 4); at most 19 integer digits can fit in 64 bits.
    const long long shift = (long long)exponent + 4;
    const long long intDigits = (long long)digits.size() + shift;
    // A count of 19 can still exceed the int64 maximum; the limit check below refuses those
    // values.
    if (intDigits > 19)
        return false;

    std::uint64_t magnitude = 0;
    if (shift >= 0) {
        for (char c : digits)
            magnitude = magnitude * 10 + std::uint64_t(c - '0');
        magnitude *= pow10u(int(shift));   // intDigits <= 19 keeps this below 10^19
    } else {
        // Example: digits "12345" with exponent -6 gives shift -2 and intDigits 3. magnitude is
        // 123 and the first dropped digit is '4', so raw is 123, that is 0,0123.
        const std::size_t kept = intDigits > 0 ? std::size_t(intDigits) : 0;
        for (std::size_t i = 0; i < kept; ++i)
            magnitude = magnitude * 10 + std::uint64_t(digits[i] - '0');
        // The first dropped digit is an implied zero when the number starts further right.
        const char first = intDigits >= 0 ? digits[kept] : '0';
        bool restNonZero = false;
        for (std::size_t i = intDigits >= 0 ? kept + 1 : 0; i < digits.size() && !restNonZero; ++i)
            restNonZero = digits[i] != '0';
        // Example: "5" with exponent -5 gives intDigits 0 and first '5' with nothing after it.
        // magnitude 0 is even, so the result is zero.
        if (intDigits < 0)
            restNonZero = true;   // the whole text lies beyond the dropped position
        const bool up = first > '5' || (first == '5' && (restNonZero || (magnitude & 1) != 0));
        if (up) {
            if (magnitude == std::numeric_limits<std::uint64_t>::max())
                return false;
            ++magnitude;
        }
    }

    // The negative limit is 2^63, so the int64 minimum is accepted; the unsigned 0 - magnitude
    // wraps to the matching two's-complement value.
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    if (magnitude > limit)
        return false;
    *out = fromRaw(negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude));
    return true;
}

Currency Currency::fromDouble(double value)
{
    // From 1e16 upward the value times 10^4 cannot fit in 64 bits; smaller values are still
    // range-checked by fromDecimal.
    if (!std::isfinite(value) || std::fabs(value) >= 1e16)
        overflow();
    // Shortest round-trip text, e.g. "2.345e+00".
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view text(buf, std::size_t(res.ptr - buf));
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const std::size_t e = text.find('e');
    const std::string_view mantissa = text.substr(0, e);
    int exp = 0;
    std::string_view expText = text.substr(e + 1);
    if (!expText.empty() && expText.front() == '+')
        expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exp);

    char digits[32];
    std::size_t n = 0;
    for (char c : mantissa)
        if (c != '.')
            digits[n++] = c;
    Currency result;
    // Converts from one integer digit before the point to digits × 10^exponent: "2.345e+00" gives
    // "2345" with exponent -3, raw 23450.
    if (!fromDecimal(negative, std::string_view(digits, n), exp - int(n - 1), &result))
        overflow();
    return result;
}

bool Currency::parse(const QString &text, QChar decimalSeparator, Currency *out)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // Accepts only an optional sign, digits and at most one decimalSeparator, with no thousands
    // separators or exponent. A sign alone fails because no digits follow.
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    std::string digits;
    digits.reserve(std::size_t(t.size()));
    int fraction = 0;
    bool seenPoint = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            digits.push_back(char(c.unicode()));
            // Capped so that a very long run of fraction digits cannot overflow int.
            if (seenPoint && fraction < std::numeric_limits<int>::max())
                ++fraction;
        } else if (c == decimalSeparator && !seenPoint) {
            seenPoint = true;
        } else {
            return false;
        }
    }
    if (digits.empty())
        return false;
    return fromDecimal(negative, digits, -fraction, out);
}

Currency Currency::operator+(Currency o) const
{
    std::int64_t r;
    if (__builtin_add_overflow(m_raw, o.m_raw, &r))
        overflow();
    return fromRaw(r);
}

Currency Currency::operator-(Currency o) const
{
    std::int64_t r;
    if (__builtin_sub_overflow(m_raw, o.m_raw, &r))
        overflow();
    return fromRaw(r);
}

Currency Currency::operator-() const
{
    return checked(-i128(m_raw));
}

Currency Currency::operator*(Currency o) const
{
    // The product of two raw values carries the scale twice; dividing by Scale once restores it,
    // rounding half to even.
    return checked(divideHalfEven(i128(m_raw) * o.m_raw, Scale));
}

Currency Currency::operator*(std::int64_t n) const
{
    return checked(i128(m_raw) * n);
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0)
        throw Error(ErrDivisionByZero);
    // The dividend is scaled first so that the quotient stays in raw units.
    return checked(divideHalfEven(i128(m_raw) * Scale, o.m_raw));
}

Currency Currency::operator/(std::int64_t n) const
{
    if (n == 0)
        throw Error(ErrDivisionByZero);
    return checked(divideHalfEven(m_raw, n));
}

Currency Currency::roundedAwayFromZero(int decimals) const
{
    if (decimals < 0 || decimals > 4)
        throw Error(ErrIllegalCall);
    // unit is the number of raw counts in the last kept decimal, and ties round away from zero.
    // Example: raw 25 to 3 decimals gives unit 10, q 2 and r 5; 10 >= 10, so raw 30.
    const std::int64_t unit = std::int64_t(pow10u(4 - decimals));
    std::int64_t q = m_raw / unit;
    const std::int64_t r = m_raw % unit;
    if ((r < 0 ? -r : r) * 2 >= unit)
        q += m_raw < 0 ? -1 : 1;
    return checked(i128(q) * unit);
}

QString Currency::toString() const
{
    // The magnitude is negated in unsigned form so that the int64 minimum does not overflow.
    const std::uint64_t magnitude = m_raw < 0 ? 0 - std::uint64_t(m_raw) : std::uint64_t(m_raw);
    QString s;
    if (m_raw < 0)
        s += u'-';
    s += QString::number(magnitude / Scale);
    std::uint64_t frac = magnitude % Scale;
    if (frac != 0) {
        int width = 4;
        // Trailing zeros are trimmed while the width keeps the leading ones: raw 5 gives "0,0005",
        // and raw 12500 gives "1,25".
        while (frac % 10 == 0) {
            frac /= 10;
            --width;
        }
        s += u',';
        s += QStringLiteral("%1").arg(frac, width, 10, QChar(u'0'));
    }
    return s;
}

} // namespace rt
