/*
 * Reads numbers and dates in regional form: '.' groups thousands, ',' is the decimal point, R$ is
 * the currency mark and month names are in Portuguese. It also writes doubles in a general
 * notation. Number text is first read into a DecimalNumber (digit string, power of ten, sign) by
 * `readRegionalNumber` or `readDecimalBody`. Only then does `decimalToDouble` or
 * `decimalToCurrency` convert it, so grouping marks, radix prefixes and signs are settled before
 * any floating-point step. `Val` reuses the body reader with '.' as the point and no grouping.
 * Dates go through `Scanner` and are read as a time, a date or both, ending as an OleDate.
 */
#include "conversions.h"

#include "conversions_p.h"
#include "rterror.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace rt {

namespace detail {

namespace {

constexpr long long MaxExponent = 1000000;   // far beyond any double; keeps sums in range

bool isBlank(QChar c)
{
    // Unicode whitespace counts here; `Val` removes only its own three characters.
    return c.isSpace();
}

bool isDigit(QChar c)
{
    // Only ASCII digits; other Unicode digits end a number.
    return c >= u'0' && c <= u'9';
}

// Keeps digits × 10^exponent canonical: no leading zeros, no trailing zeros.
void normalize(DecimalNumber *n)
{
    // For digits "001200" with exponent -3: the leading zeros go, giving "1200"; the last non-zero
    // index is 1, so the exponent gains 4-1-1 = 2 and becomes -1, and the digits become "12", i.e.
    // 1.2. All zeros leave empty digits with exponent 0, the form every caller treats as zero.
    std::string &d = n->digits;
    const std::size_t first = d.find_first_not_of('0');
    if (first == std::string::npos) {
        d.clear();
        n->exponent = 0;
        return;
    }
    d.erase(0, first);
    const std::size_t last = d.find_last_not_of('0');
    n->exponent += (long long)(d.size() - 1 - last);
    d.resize(last + 1);
    n->exponent = std::clamp(n->exponent, -MaxExponent, MaxExponent);
}

// "&H…" (hexadecimal) or "&O…" (octal) at `i`: values that fit 16 bits are 16-bit signed,
// those that fit 32 bits are 32-bit signed, as the original's literals are. Wider values keep
// their unsigned value (saturating at 2^64 - 1).
bool readRadix(const QString &t, qsizetype *i, std::int64_t *value)
{
    qsizetype p = *i;
    // Needs '&' plus H or O and at least one digit; otherwise it returns false and `*i` is
    // untouched.
    if (p + 1 >= t.size() || t[p] != u'&')
        return false;
    const QChar kind = t[p + 1].toUpper();
    const int radix = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (radix == 0)
        return false;
    p += 2;
    std::uint64_t v = 0;
    bool any = false;
    for (; p < t.size(); ++p) {
        const QChar c = t[p];
        int digit = -1;
        if (isDigit(c))
            digit = c.unicode() - u'0';
        else if (radix == 16 && c.toUpper() >= u'A' && c.toUpper() <= u'F')
            digit = c.toUpper().unicode() - u'A' + 10;
        // In octal, '8' and '9' end the digits just as any non-digit does.
        if (digit < 0 || digit >= radix)
            break;
        any = true;
        // If v exceeds (max - digit) / radix, then v*radix + digit would pass 2^64 - 1, so v
        // saturates instead of wrapping.
        v = v > (std::numeric_limits<std::uint64_t>::max() - std::uint64_t(digit)) / std::uint64_t(radix)
                ? std::numeric_limits<std::uint64_t>::max()
                : v * std::uint64_t(radix) + std::uint64_t(digit);
    }
    if (!any)
        return false;
    *i = p;
    // For example, "&HFFFF" is 65535, which becomes -1 as 16 bits; "&H10000" stays 65536;
    // "&HFFFFFFFF" becomes -1 as 32 bits. Values above INT64_MAX come out as INT64_MAX.
    if (v <= 0xFFFF)
        *value = std::int16_t(std::uint16_t(v));
    else if (v <= 0xFFFFFFFFu)
        *value = std::int32_t(std::uint32_t(v));
    else
        *value = v > std::uint64_t(std::numeric_limits<std::int64_t>::max())
                     ? std::numeric_limits<std::int64_t>::max()
                     : std::int64_t(v);
    return true;
}

void fromInteger(std::int64_t v, DecimalNumber *out)
{
    out->negative = v < 0;
    // Negating in unsigned arithmetic gives INT64_MIN's magnitude without signed overflow.
    const std::uint64_t magnitude = v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v);
    out->digits = std::to_string(magnitude);
    out->exponent = 0;
    normalize(out);
}

// Reads "[digits][.digits][E[sign]digits]"; `thousands` and `point` are the regional marks
// (a thousands mark is skipped only between digits of the integer part).
bool readDecimalBody(const QString &t, qsizetype *i, QChar thousands, QChar point, bool requireExponentDigits,
                     DecimalNumber *out)
{
    // Example with '.' grouping and ',' point: "1.234,5" gives digits "12345" with one fraction
    // digit, so 12345 × 10^-1. The grouping mark is only skipped after a digit and before another,
    // so in "1..2" reading stops at the first '.'.
    qsizetype p = *i;
    std::string &digits = out->digits;
    digits.clear();
    long long fraction = 0;
    bool any = false;
    for (; p < t.size(); ++p) {
        if (isDigit(t[p])) {
            digits.push_back(char(t[p].unicode()));
            any = true;
        } else if (!thousands.isNull() && t[p] == thousands && any && p + 1 < t.size() && isDigit(t[p + 1])) {
            continue;
        } else {
            break;
        }
    }
    if (p < t.size() && t[p] == point) {
        ++p;
        for (; p < t.size() && isDigit(t[p]); ++p) {
            digits.push_back(char(t[p].unicode()));
            ++fraction;
            any = true;
        }
    }
    if (!any)
        return false;
    long long exponent = 0;
    // D works like E. When `requireExponentDigits` is false, "1E" is read as 1 and reading stops
    // at the 'E'.
    if (p < t.size() && (t[p] == u'E' || t[p] == u'e' || t[p] == u'D' || t[p] == u'd')) {
        qsizetype q = p + 1;
        bool negativeExponent = false;
        if (q < t.size() && (t[q] == u'+' || t[q] == u'-'))
            negativeExponent = t[q++] == u'-';
        if (q < t.size() && isDigit(t[q])) {
            for (; q < t.size() && isDigit(t[q]); ++q)
                exponent = std::min(exponent * 10 + (t[q].unicode() - u'0'), MaxExponent);
            if (negativeExponent)
                exponent = -exponent;
            p = q;
        } else if (requireExponentDigits) {
            return false;
        }
    }
    // Each fraction digit lowers the power of ten. "2,50" gives digits "250", exponent 0 - 2,
    // which normalizes to "25" × 10^-1.
    out->exponent = std::clamp(exponent - fraction, -MaxExponent, MaxExponent);
    normalize(out);
    *i = p;
    return true;
}

void skipBlanks(const QString &t, qsizetype *i)
{
    while (*i < t.size() && isBlank(t[*i]))
        ++*i;
}

bool takeCurrencySymbol(const QString &t, qsizetype *i)
{
    // The R may be either case; the '$' must follow it directly.
    if (*i + 1 < t.size() && t[*i].toUpper() == u'R' && t[*i + 1] == u'$') {
        *i += 2;
        return true;
    }
    return false;
}

} // namespace

// Example: in "(R$ 1.234,50)", '(' counts as the sign, R$ is taken, the body reads 12345 × 10^-1
// and ')' closes the parenthesis, giving -1234.5. Each mark may appear once, before or after the
// number, so "10-" is -10. In "-(1)" the '(' comes after a sign has been seen, which is rejected.
bool readRegionalNumber(const QString &t, DecimalNumber *out)
{
    qsizetype i = 0;
    bool negative = false, signSeen = false, paren = false, symbol = false;
    // Leading marks in any order: "(", a sign, the currency symbol.
    for (;;) {
        skipBlanks(t, &i);
        if (i >= t.size())
            return false;
        if (t[i] == u'(' && !signSeen) {
            paren = signSeen = true;   // the parentheses are the sign
            ++i;
        } else if ((t[i] == u'-' || t[i] == u'+') && !signSeen) {
            signSeen = true;
            negative = t[i] == u'-';
            ++i;
        } else if (!symbol && takeCurrencySymbol(t, &i)) {
            symbol = true;
        } else {
            break;
        }
    }
    std::int64_t radixValue;
    // A radix form is tried first; otherwise the number uses '.' grouping and ',' point, and "1E"
    // without exponent digits fails.
    if (readRadix(t, &i, &radixValue))
        fromInteger(radixValue, out);
    else if (!readDecimalBody(t, &i, u'.', u',', true, out))
        return false;
    // Trailing marks: the currency symbol, a sign, the closing parenthesis.
    for (;;) {
        skipBlanks(t, &i);
        if (i >= t.size())
            break;
        if (!symbol && takeCurrencySymbol(t, &i)) {
            symbol = true;
        } else if ((t[i] == u'-' || t[i] == u'+') && !signSeen) {
            signSeen = true;
            negative = t[i] == u'-';
            ++i;
        } else if (t[i] == u')' && paren) {
            paren = false;
            negative = true;
            ++i;
        } else {
            // Any other character after the number rejects the whole text.
            return false;
        }
    }
    // An unclosed parenthesis rejects the text.
    if (paren)
        return false;
    if (negative)
        out->negative = !out->negative;
    return true;
}

NumberStatus decimalToDouble(const DecimalNumber &n, double *out)
{
    if (n.digits.empty()) {
        *out = 0.0;
        return NumberStatus::Ok;
    }
    // Beyond these, the magnitude certainly over- or underflows a double.
    const long long magnitude = (long long)n.digits.size() + n.exponent;
    if (magnitude > 310)
        return NumberStatus::Overflow;
    double v = 0.0;
    if (magnitude >= -330) {
        std::string text = n.digits;
        text += 'e';
        text += std::to_string(n.exponent);
        const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
        if (res.ec == std::errc::result_out_of_range)
            return magnitude > 0 ? NumberStatus::Overflow : (*out = 0.0, NumberStatus::Ok);
        if (res.ec != std::errc() || !std::isfinite(v))
            return NumberStatus::Overflow;
    }
    *out = n.negative ? -v : v;
    return NumberStatus::Ok;
}

NumberStatus decimalToCurrency(const DecimalNumber &n, Currency *out)
{
    if (n.digits.empty()) {
        *out = Currency();
        return NumberStatus::Ok;
    }
    // A non-zero number with a larger exponent is at least 10^21, far past the range.
    if (n.exponent > 20 || !Currency::fromDecimal(n.negative, n.digits, int(n.exponent), out))
        return NumberStatus::Overflow;
    return NumberStatus::Ok;
}

} // namespace detail

using namespace detail;

bool parseRegionalNumber(const QString &text, double *out)
{
    DecimalNumber n;
    // `*out` is written only when both steps succeed.
    return readRegionalNumber(text, &n) && decimalToDouble(n, out) == NumberStatus::Ok;
}

bool parseRegionalCurrency(const QString &text, Currency *out)
{
    DecimalNumber n;
    return readRegionalNumber(text, &n) && decimalToCurrency(n, out) == NumberStatus::Ok;
}

double Val(const QString &text)
{
    // Blanks, tabs and line feeds are ignored wherever they stand.
    QString t;
    t.reserve(text.size());
    // Carriage returns and other whitespace are kept and end the number.
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n')
            t += c;
    qsizetype i = 0;
    std::int64_t radixValue;
    // A radix prefix is recognised only at the very start, so "-&H10" gives 0.
    if (readRadix(t, &i, &radixValue))
        return double(radixValue);
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    DecimalNumber n;
    // Only the leading number is read and the rest is ignored: "1 000.5x" becomes "1000.5x",
    // giving 1000.5. No number at all gives 0.
    if (!readDecimalBody(t, &i, QChar(), u'.', false, &n))
        return 0.0;
    n.negative = negative;
    double v = 0.0;
    // Overflow gives infinity with the text's sign instead of failing.
    if (decimalToDouble(n, &v) == NumberStatus::Overflow)
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return v;
}

QString generalNumberText(double value, QChar decimalPoint, int significantDigits)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    if (value == 0.0)
        return QStringLiteral("0");
    // The value is rounded to the requested significant digits (1 to 17) by formatting it in
    // scientific notation. The digits and exponent are then read back from that text, and trailing
    // zeros are dropped.
    significantDigits = std::clamp(significantDigits, 1, 17);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                   significantDigits - 1);
    const std::string_view text(buf, std::size_t(res.ptr - buf));
    const std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    if (!expText.empty() && expText.front() == '+')
        expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    QString out;
    if (value < 0)
        out += u'-';
    // Scientific form is used when the exponent is below -4 or at least the digit count. With 7
    // digits: 0.0001 stays fixed, 0.00001 gives "1E-05", and 123456789 gives "1.234568E+08".
    if (exponent < -4 || exponent >= significantDigits) {
        out += QLatin1Char(digits[0]);
        if (digits.size() > 1) {
            out += decimalPoint;
            out += QLatin1String(digits.data() + 1, qsizetype(digits.size() - 1));
        }
        out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        // The exponent always has at least two digits.
        out += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QChar(u'0'));
    } else if (exponent < 0) {
        // With exponent -3, digits "25" become "0" + point + "00" + "25" = 0.0025.
        out += u'0';
        out += decimalPoint;
        out += QString(-exponent - 1, u'0');
        out += QLatin1String(digits.data(), qsizetype(digits.size()));
    } else {
        // With digits "12" and exponent 3, intLen is 4, giving "12" + "00" = "1200". Digits
        // "12345" with exponent 1 give "12" + point + "345".
        const std::size_t intLen = std::size_t(exponent) + 1;
        if (digits.size() <= intLen) {
            out += QLatin1String(digits.data(), qsizetype(digits.size()));
            out += QString(qsizetype(intLen - digits.size()), u'0');
        } else {
            out += QLatin1String(digits.data(), qsizetype(intLen));
            out += decimalPoint;
            out += QLatin1String(digits.data() + intLen, qsizetype(digits.size() - intLen));
        }
    }
    return out;
}

namespace {

// Str's shape: a leading space for values >= 0 and no zero before the point.
QString strShape(QString text)
{
    // "-0.5" becomes "-.5", "0.25" becomes " .25" and "12" becomes " 12".
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    return (negative ? QStringLiteral("-") : QStringLiteral(" ")) + text;
}

} // namespace

QString Str(double value)
{
    return strShape(generalNumberText(value, u'.'));
}

QString Str(const Variant &value)
{
    switch (value.type()) {
    case Variant::Null:
        // Null throws instead of producing text.
        throw Error(ErrInvalidUseOfNull);
    case Variant::Boolean:
        return value.rawBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Variant::Date:
        return value.toString();
    case Variant::Currency:
        // The currency text's ',' becomes '.' so that Str always uses a point.
        return strShape(value.rawCurrency().toString().replace(u',', u'.'));
    case Variant::Single:
        // A Single is shown with 7 significant digits, a Double with the default.
        return strShape(generalNumberText(value.rawDouble(), u'.', 7));
    default:   // whole numbers, Double, Empty, and text read as a regional number
        return Str(value.toDouble());
    }
}

double roundHalfEven(double value)
{
    // NaN and infinities come back unchanged.
    if (!std::isfinite(value))
        return value;
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5)
        return floor;
    if (diff > 0.5)
        return floor + 1.0;
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3 with fmod -1,
    // giving -2.
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

// ---- dates -------------------------------------------------------------------------------

namespace {

struct Scanner {
    // Holds a reference, so the scanner must not outlive the text it reads.
    const QString &t;
    qsizetype i = 0;

    bool atEnd() const { return i >= t.size(); }
    void blanks() { skipBlanks(t, &i); }
    bool take(QChar c)
    {
        if (i < t.size() && t[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // 1..4 digits; more digits are not a date part.
    bool number(int *value, int *length)
    {
        qsizetype p = i;
        int v = 0;
        // At most five digits are read, so five or more digits fail instead of splitting off a
        // four-digit part.
        while (p < t.size() && isDigit(t[p]) && p - i < 5)
            v = v * 10 + (t[p++].unicode() - u'0');
        const int len = int(p - i);
        if (len == 0 || len > 4)
            return false;
        *value = v;
        *length = len;
        i = p;
        return true;
    }
    QString word()
    {
        qsizetype p = i;
        while (p < t.size() && t[p].isLetter())
            ++p;
        // At a non-letter, the word is empty and the position does not move.
        QString w = t.mid(i, p - i);
        i = p;
        return w;
    }
};

int monthFromName(const QString &word)
{
    static const char *const names[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho",
                                        "agosto", "setembro", "outubro", "novembro", "dezembro"};
    const QString w = word.toLower();
    // The full name or its first three letters match, in any case: "mar" and "MARÇO" both give 3.
    // Fewer than three letters never match.
    if (w.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const QString name = QString::fromUtf8(names[m]);
        if (w == name || w == name.left(3))
            return m + 1;
    }
    return 0;
}

int fullYear(int year, int length)
{
    // One or two digits pivot at 30: 29 becomes 2000 + 29, 30 becomes 1900 + 30.
    if (length <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

bool isDateSeparator(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.';
}

// hh:mm[:ss] [AM|PM] at the scanner's position.
bool readTime(Scanner &s, int *seconds)
{
    int h, m, sec = 0, len;
    // The hour and minutes are each one or two digits; seconds are optional.
    if (!s.number(&h, &len) || len > 2 || !s.take(u':') || !s.number(&m, &len) || len > 2)
        return false;
    if (s.take(u':') && (!s.number(&sec, &len) || len > 2))
        return false;
    const qsizetype mark = s.i;
    s.blanks();
    const QString suffix = s.word().toUpper();
    if (suffix == u"AM" || suffix == u"A" || suffix == u"PM" || suffix == u"P") {
        if (h < 1 || h > 12)
            return false;
        // "9:05 pm" gives 9 % 12 + 12 = 21, "12 AM" gives 0, and "12 PM" gives 12.
        h = h % 12 + (suffix.startsWith(u'P') ? 12 : 0);
    } else {
        // When no AM/PM word follows, the blanks are given back so a date after the time can still
        // be read.
        s.i = mark;
    }
    if (h > 23 || m > 59 || sec > 59)
        return false;
    *seconds = h * 3600 + m * 60 + sec;
    return true;
}

// A date in regional order at the scanner's position.
bool readDate(Scanner &s, int *year, int *month, int *day)
{
    int a, b, c, lenA, lenB, lenC;
    if (!s.number(&a, &lenA))
        return false;
    const qsizetype afterFirst = s.i;
    s.blanks();
    if (s.atEnd())
        return false;
    const QChar sep = s.t[s.i];
    // A blank after the first number means blanks act as the separator, which only the month-name
    // form accepts.
    const bool spaced = s.i > afterFirst;
    if (!spaced && !isDateSeparator(sep))
        return false;
    if (!spaced)
        ++s.i;
    s.blanks();
    if (s.atEnd())
        return false;

    if (s.t[s.i].isLetter()) {
        // dd mmm yyyy, with the same separator (or blanks) on both sides of the month.
        const int m = monthFromName(s.word());
        if (m == 0 || lenA > 2)
            return false;
        s.blanks();
        if (!spaced && !s.take(sep))
            return false;
        s.blanks();
        if (!s.number(&c, &lenC))
            return false;
        *day = a, *month = m, *year = fullYear(c, lenC);
        return true;
    }
    if (spaced || !s.number(&b, &lenB) || lenB > 2)
        return false;
    if (s.take(sep)) {
        if (!s.number(&c, &lenC))
            return false;
        // A three- or four-digit first part is the year (yyyy-mm-dd); otherwise the order is
        // dd-mm-yy or dd-mm-yyyy.
        if (lenA == 4 || lenA == 3) {   // yyyy-mm-dd
            if (lenC > 2)
                return false;
            *year = a, *month = b, *day = c;
        } else {
            *day = a, *month = b, *year = fullYear(c, lenC);
        }
        return true;
    }
    // The two-part form (dd/mm) needs '/' and takes the year from the clock, so its result depends
    // on when it runs.
    if (sep != u'/' || lenA > 2)
        return false;
    *day = a, *month = b, *year = QDate::currentDate().year();
    return true;
}

} // namespace

bool parseRegionalDate(const QString &text, OleDate *out)
{
    Scanner s{text};
    s.blanks();
    int year = 0, month = 0, day = 0, seconds = 0;
    bool haveDate = false;

    // A date, a time, or both in either order ("T" may join an ISO date and its time).
    const qsizetype start = s.i;
    // A time is tried first and a date is the fallback, so "hh:mm" alone is a time rather than a
    // failed date.
    if (!readTime(s, &seconds)) {
        s.i = start;
        if (!readDate(s, &year, &month, &day))
            return false;
        haveDate = true;
    }
    s.blanks();
    if (!s.atEnd()) {
        if (haveDate) {
            // The 'T' is optional, and a date may follow a time too: "hh:mm dd/mm/yyyy" is
            // accepted.
            s.take(u'T');
            if (!readTime(s, &seconds))
                return false;
        } else {
            if (!readDate(s, &year, &month, &day))
                return false;
            haveDate = true;
        }
    }
    s.blanks();
    if (!s.atEnd())
        return false;

    if (!haveDate) {
        *out = OleDate(double(seconds) / 86400.0);
        return true;
    }
    // Two-digit years were already widened by `fullYear`, so this rejects only years written with
    // three digits below 100 and impossible days.
    if (year < 100 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    *out = OleDate::fromParts(year, month, day, 0, 0, seconds);
    return true;
}

} // namespace rt
