/*
 * Formats a variant as text by a format pattern or a named format, using Brazilian Portuguese
 * regional settings. A pattern is compiled once into ';'-separated sections of tokens (number,
 * date, literal or text-mask kinds) and cached per thread. Format then takes a path by the value's
 * type: numbers become exact decimal digit strings rendered by renderNumber, dates go through
 * renderDate, and strings go through text masks or are parsed as numbers or dates first.
 * pickSection chooses among sections by sign and zero; Null uses a fourth section. Errors raised
 * while converting fall back to the value's plain text.
 */
#include "format.h"

#include "conversions.h"
#include "rterror.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

// Regional settings: Brazilian Portuguese as Windows ships it. Currency "R$ 1.234,50", negative
// currency "-R$ 1.234,50"; short date dd/mm/yyyy; long date "domingo, 13 de dezembro de 2026";
// time hh:mm:ss on the 24-hour clock; AM/PM symbols "AM" and "PM". The Yes/No, True/False and
// On/Off formats print the words of the Portuguese run time.

namespace rt {

namespace {

// Output separators: a pattern's '.' and ',' are only markers, so "0.00" prints 1,5 as "1,50" and
// grouping prints ".".
constexpr char16_t kDecimalSep = u',';
constexpr char16_t kThousandsSep = u'.';
constexpr char16_t kDateSep = u'/';
constexpr char16_t kTimeSep = u':';

// Indexed by month - 1, since QDate months run 1..12.
const char16_t *const kMonthNames[12] = {
    u"janeiro", u"fevereiro", u"março", u"abril", u"maio", u"junho",
    u"julho", u"agosto", u"setembro", u"outubro", u"novembro", u"dezembro",
};
const char16_t *const kMonthAbbr[12] = {
    u"jan", u"fev", u"mar", u"abr", u"mai", u"jun", u"jul", u"ago", u"set", u"out", u"nov", u"dez",
};
// Sunday first, as the weekday numbers of the run time count.
const char16_t *const kDayNames[7] = {
    u"domingo", u"segunda-feira", u"terça-feira", u"quarta-feira",
    u"quinta-feira", u"sexta-feira", u"sábado",
};
// Indexed by weekday() - 1, so index 0 is Sunday, as in kDayNames.
const char16_t *const kDayAbbr[7] = {u"dom", u"seg", u"ter", u"qua", u"qui", u"sex", u"sáb"};

// ---------------------------------------------------------------------------------------------
// A number as decimal digits: value = 0.d[0]d[1]...d[n-1] x 10^point, d[0] never '0'; n == 0
// is zero. Sign is kept apart. Doubles enter with the significant digits the run time displays
// (15, Single 7), so that 2.345 rounds to 2,35 as users expect; Currency and integers are exact.

struct Decimal {
    // Digits are ASCII characters; setDigits drops any beyond 40 without rounding.
    char d[40];
    int n = 0;
    int point = 0;
    bool negative = false;

    // Places outside the stored digits read as '0', so rendering can ask for any position, such as
    // a leading zero place of 0,5 or padding fraction places.
    char at(int i) const { return i >= 0 && i < n ? d[i] : '0'; }
    bool isZero() const { return n == 0; }
    // Digits before the point: 123,45 (d "12345", point 3) has 3; any value below 1 (point <= 0)
    // has 0.
    int integerDigits() const { return n == 0 ? 0 : std::max(0, point); }

    // Keeps `fractionDigits` decimals, halves away from zero.
    void roundTo(int fractionDigits)
    {
        // cut is the index of the first dropped digit. Example: 123,456 is d "123456", point 3;
        // roundTo(2) gives cut 5, d[5] is '6', so it rounds up to "12346", that is 123,46.
        const int cut = point + fractionDigits;
        if (cut >= n)
            return;
        // A cut left of the first digit leaves nothing: 0,0004 (point -3) to 0 decimals gives cut
        // -3 and becomes zero. With cut 0 the first digit still decides, so 0,6 to 0 decimals
        // becomes 1.
        if (cut < 0) {
            n = 0;
            return;
        }
        const bool up = d[cut] >= '5';
        n = cut;
        if (up) {
            int i = cut - 1;
            // Carry over trailing nines: 0,995 to 2 places has cut 2 and d[2] '5'; both earlier
            // digits are '9', so i ends at -1 and the value becomes "1" with the point moved
            // right, i.e. 1,00.
            while (i >= 0 && d[i] == '9')
                --i;
            if (i < 0) {
                d[0] = '1';
                n = 1;
                ++point;
            } else {
                // The digit before the nines gains one and the nines are cut, so d[0] stays
                // nonzero.
                ++d[i];
                n = i + 1;
            }
        }
        // Restores the rule of no trailing zeros: "1204" cut at 3 keeps "120" and then "12".
        while (n > 0 && d[n - 1] == '0')
            --n;
    }
};

// Leading zeros are stripped with the point moved left by one each, and trailing zeros are
// stripped, so "00123" with point 5 becomes "123" with point 3; all zeros give n == 0 and point 0.
void setDigits(Decimal &x, const char *digits, int count, int point)
{
    while (count > 0 && *digits == '0') {
        ++digits;
        --count;
        --point;
    }
    while (count > 0 && digits[count - 1] == '0')
        --count;
    x.n = std::min<int>(count, sizeof x.d);
    std::copy_n(digits, x.n, x.d);
    x.point = count ? point : 0;
}

// `fractionDigits` says how many of the magnitude's digits lie after the point: 12345 with 4
// becomes d "12345", point 1, i.e. 1,2345.
Decimal decimalFromUnsigned(std::uint64_t magnitude, int fractionDigits, bool negative)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    Decimal x;
    const int len = int(r.ptr - buf);
    setDigits(x, buf, len, len - fractionDigits);
    // Zero never carries a sign, so it cannot print as "-0".
    x.negative = negative && x.n > 0;
    return x;
}

Decimal decimalFromInteger(std::int64_t v)
{
    // Unsigned negation yields the magnitude of INT64_MIN too, which has no positive int64
    // counterpart.
    const std::uint64_t m = v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v);
    return decimalFromUnsigned(m, 0, v < 0);
}

Decimal decimalFromCurrency(Currency c)
{
    const std::int64_t raw = c.raw();
    const std::uint64_t m = raw < 0 ? 0 - std::uint64_t(raw) : std::uint64_t(raw);
    // Raw currency counts ten-thousandths, so its last four digits are decimals: raw -12345
    // becomes -1,2345.
    return decimalFromUnsigned(m, 4, raw < 0);
}

// `v` must be finite; `significant` at most 17.
Decimal decimalFromDouble(double v, int significant)
{
    Decimal x;
    if (v == 0)
        return x;
    // A whole number of at most `significant` digits shows every digit: its exact value, no
    // rounding and no trip through text.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                              1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
    const double magnitude = std::fabs(v);
    // Example at 15 digits: 123456 is whole and below 1e15, so it is taken exactly; 0.5 or 1e20 go
    // through text. The bound also keeps the cast to uint64 in range.
    if (magnitude < kPowersOfTen[significant] && std::trunc(magnitude) == magnitude)
        return decimalFromUnsigned(std::uint64_t(magnitude), 0, v < 0);
    char buf[40];
    // Scientific text with significant - 1 decimals gives exactly `significant` digits, rounded by
    // to_chars: 2.345 at 15 digits prints "2.34500000000000e+00", so the binary error past the
    // 15th digit is gone and the later half-up rounding sees a true 5.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                                 significant - 1);
    // "d.ddddde+XX"
    char digits[24];
    int count = 0;
    const char *p = buf;
    // Copies the mantissa digits without the '.', stopping at 'e'.
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    int exponent = 0;
    if (p < r.ptr)
        std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
    // One digit stands before the point in d.ddd, hence exponent + 1: "1.5e-03" gives "15" with
    // point -2, i.e. 0,0015.
    setDigits(x, digits, count, exponent + 1);
    x.negative = v < 0;
    return x;
}

// A number's text, gathered one character at a time on the stack and made a QString once.
class NumberText {
public:
    // Up to 48 UTF-16 units stay in the inline buffer before QVarLengthArray allocates.
    NumberText &operator+=(char16_t c)
    {
        m_chars.append(c);
        return *this;
    }
    NumberText &operator+=(QStringView s)
    {
        m_chars.append(s.utf16(), s.size());
        return *this;
    }
    NumberText &operator+=(QLatin1StringView s)
    {
        // Each Latin-1 byte maps to the same code point; the uchar cast keeps bytes above 127 from
        // sign-extending.
        for (const char c : s)
            m_chars.append(char16_t(uchar(c)));
        return *this;
    }
    // Copies the collected units into a QString in one step.
    QString toString() const { return QString(reinterpret_cast<const QChar *>(m_chars.constData()), m_chars.size()); }

private:
    QVarLengthArray<char16_t, 48> m_chars;
};

// Appends positions from..to-1 of x; positions without stored digits print '0'.
void appendDigits(NumberText &out, const Decimal &x, int from, int to)
{
    for (int i = from; i < to; ++i)
        out += char16_t(x.at(i));
}

// Writes `v` zero-padded to `minDigits` digits after any '-': (7, 2) gives "07", (2026, 2) gives
// "2026". Serves both NumberText and QString, which take char16_t and QLatin1StringView through
// +=.
template <typename Text>
void appendNumber(Text &out, long long v, int minDigits)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v < 0 ? -v : v);
    if (v < 0)
        out += u'-';
    for (int pad = minDigits - int(r.ptr - buf); pad > 0; --pad)
        out += u'0';
    out += QLatin1StringView(buf, r.ptr - buf);
}

// ---------------------------------------------------------------------------------------------
// Compiled patterns.

enum class Tok : std::uint8_t {
    // Literal carries its text in Token::text; the other kinds are placeholders filled from the
    // value at render time.
    Literal,
    // numbers
    Zero, Hash, Point, Comma, Percent, Exponent,
    // dates and times
    Day, Weekday, Week, Month, Minute, Quarter, DayOfYear, Year, Hour, Second, AmPm,
    // DateSep and TimeSep print the regional '/' and ':'; GeneralDate comes from 'c', LongTime
    // from "ttttt".
    DateSep, TimeSep, GeneralDate, LongTime,
    // text
    CharAt, CharAmp,
};

struct Token {
    explicit Token(Tok k, std::uint8_t n = 0, QString t = {}, QString t2 = {})
        : kind(k), count(n), text(std::move(t)), text2(std::move(t2)) {}
    Tok kind;
    std::uint8_t count;      // repeat count of date letters; '+' exponent sign
    QString text;            // literal text; AM text of AM/PM; exponent letter
    QString text2;           // PM text
};

enum class SectionKind : std::uint8_t { Literal, Number, Date, Text };

struct Section {
    SectionKind kind = SectionKind::Literal;
    // True when the section's source text is empty; pickSection then falls back to the first
    // section.
    bool empty = true;
    std::vector<Token> tokens;
    // Number sections.
    int integerPlaces = 0;
    int fractionPlaces = 0;
    int lastFractionZero = -1;   // index of the last '0' among the fraction places
    int exponentZeros = 0;
    int shift = 0;               // powers of ten: +2 per '%', -3 per scaling comma
    // Integer digits of a scientific mantissa: the '0' count before the point, at least 1, so
    // "0.00E+00" gives 1 and "00.0E+0" gives 2.
    int mantissaDigits = 1;
    bool grouping = false;
    bool scientific = false;
    // Date sections.
    bool twelveHour = false;
};

enum class Mode : std::uint8_t { Custom, Text, GeneralNumber };

struct Compiled {
    Mode mode = Mode::Custom;
    std::vector<Section> sections;
    bool leftToRight = false;   // text masks: '!'
    int letterCase = 0;         // text masks: -1 '<' lower, +1 '>' upper
    // Format tries to read a string as a date only when some section could show one.
    bool hasDateSection = false;
};

// Walks a pattern's characters, turning quoted and backslash-escaped characters into literals.
struct Scanner {
    const QChar *p;
    const QChar *end;

    bool atEnd() const { return p >= end; }
    // Past the end it returns 0, which matches no pattern character, so lookahead such as
    // startsWithCi needs no bounds check.
    char16_t peek(int k = 0) const { return p + k < end ? p[k].unicode() : 0; }
    // Consumes a literal construct when one starts here, appending its text.
    bool literal(QString &text)
    {
        // Callers call this only when not at the end. A backslash takes the next character as text
        // (a trailing one adds nothing); a quote runs to the closing quote, or to the end when
        // unclosed.
        if (*p == u'\\') {
            ++p;
            if (p < end)
                text += *p++;
            return true;
        }
        if (*p == u'"') {
            ++p;
            while (p < end && *p != u'"')
                text += *p++;
            if (p < end)
                ++p;
            return true;
        }
        return false;
    }
};

// Splits on ';' outside literals; text after the last allowed section is ignored.
std::vector<QStringView> splitSections(QStringView pattern, int maxSections)
{
    // Quoted or escaped ';' stay inside a section because literal() consumes them first. An empty
    // pattern gives one empty part and a trailing ';' an empty last part.
    std::vector<QStringView> parts;
    Scanner s{pattern.data(), pattern.data() + pattern.size()};
    const QChar *start = s.p;
    QString ignored;
    while (!s.atEnd()) {
        if (s.literal(ignored))
            continue;
        if (s.peek() == u';') {
            parts.emplace_back(start, s.p);
            // At the limit everything after this ';' is dropped: with 4 allowed,
            // "0;(0);\"zero\";x;y" keeps "x" as the fourth part and drops "y".
            if (int(parts.size()) == maxSections)
                return parts;
            start = s.p + 1;
        }
        ++s.p;
    }
    parts.emplace_back(start, s.p);
    return parts;
}

// Merges consecutive literal text into one token, which is what lets renderLiteral take the first
// token as the whole section; empty text adds no token.
void addLiteral(std::vector<Token> &tokens, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!tokens.empty() && tokens.back().kind == Tok::Literal)
        tokens.back().text += text;
    else
        tokens.emplace_back(Tok::Literal, 0, text);
}

bool isDateLetter(char16_t c)
{
    // OR with 0x20 folds ASCII capitals to lower case, so 'D' and 'd' match alike.
    switch (c | 0x20) {
    case u'd': case u'w': case u'm': case u'q': case u'y': case u'h': case u'n': case u's':
    case u'c':
        return true;
    default:
        return false;
    }
}

bool startsWithCi(const Scanner &s, const char *word)
{
    // `word` must be lower case; '/' already has bit 0x20 set, so "am/pm" compares it unchanged,
    // and the 0 from peek past the end fails the match.
    for (int k = 0; word[k]; ++k)
        if ((s.peek(k) | 0x20) != word[k])
            return false;
    return true;
}

// What a section is made of: digit placeholders make it a number pattern; otherwise date
// letters make it a date pattern; otherwise it is literal text.
SectionKind classify(QStringView src)
{
    // A '0' or '#' anywhere decides at once, even after date letters: "dd 0" is a number section
    // and its 'd' prints as text. Quoted letters are consumed by literal() and count for nothing.
    Scanner s{src.data(), src.data() + src.size()};
    QString ignored;
    bool date = false;
    while (!s.atEnd()) {
        if (s.literal(ignored))
            continue;
        const char16_t c = s.peek();
        if (c == u'0' || c == u'#')
            return SectionKind::Number;
        if (isDateLetter(c) || startsWithCi(s, "ttttt") || startsWithCi(s, "am/pm") ||
            startsWithCi(s, "a/p") || startsWithCi(s, "ampm"))
            date = true;
        ++s.p;
    }
    return date ? SectionKind::Date : SectionKind::Literal;
}

void compileNumber(Section &sec, QStringView src)
{
    Scanner s{src.data(), src.data() + src.size()};
    // Where a placeholder falls: before the point, after it, or after an E+/E- marker.
    enum { Integer, Fraction, Exponent } region = Integer;
    QString lit;
    int percents = 0;
    int integerZeros = 0;
    while (!s.atEnd()) {
        if (s.literal(lit))
            continue;
        const char16_t c = s.peek();
        Tok kind = Tok::Literal;
        // The token is built before its kind is known so the exponent branch can fill its letter
        // and sign flag.
        Token tok(Tok::Literal);
        if (c == u'0' || c == u'#') {
            kind = c == u'0' ? Tok::Zero : Tok::Hash;
            if (region == Integer) {
                ++sec.integerPlaces;
                integerZeros += c == u'0';
            } else if (region == Fraction) {
                // Example "0.0#0#": the '0's at places 0 and 2 leave lastFractionZero at 2, so
                // places 0 to 2 always print and place 3 only when its digit is nonzero.
                if (c == u'0')
                    sec.lastFractionZero = sec.fractionPlaces;
                ++sec.fractionPlaces;
            } else {
                sec.exponentZeros += c == u'0';
            }
        } else if (c == u'.' && region == Integer) {
            kind = Tok::Point;
            region = Fraction;
        } else if (c == u',') {
            kind = Tok::Comma;
        } else if (c == u'%') {
            kind = Tok::Percent;
            ++percents;
        } else if ((c == u'E' || c == u'e') && (s.peek(1) == u'+' || s.peek(1) == u'-') &&
                   region != Exponent) {
            kind = Tok::Exponent;
            tok.text = QString(QChar(c));
            tok.count = s.peek(1) == u'+';
            region = Exponent;
            ++s.p;
            sec.scientific = true;
        }
        ++s.p;
        // Other characters, such as spaces, parentheses or '$', gather as literal text until the
        // next placeholder token.
        if (kind == Tok::Literal) {
            lit += QChar(c);
            continue;
        }
        addLiteral(sec.tokens, lit);
        lit.clear();
        tok.kind = kind;
        sec.tokens.push_back(std::move(tok));
    }
    addLiteral(sec.tokens, lit);

    // A comma among the integer places groups thousands; commas after the last integer place
    // (just before the point) divide by a thousand each.
    size_t integerEnd = 0;
    // integerEnd is the first Point or Exponent token, or the end of the tokens.
    while (integerEnd < sec.tokens.size() && sec.tokens[integerEnd].kind != Tok::Point &&
           sec.tokens[integerEnd].kind != Tok::Exponent)
        ++integerEnd;
    bool laterPlace = false;
    // Walks the integer part right to left: a comma with a placeholder to its right groups, one
    // with none scales. With "#,##0," the last comma shifts by -3 and the inner one groups, so
    // 1234567 prints "1.235".
    for (size_t i = integerEnd; i-- > 0;) {
        const Tok k = sec.tokens[i].kind;
        if (k == Tok::Zero || k == Tok::Hash)
            laterPlace = true;
        else if (k == Tok::Comma && laterPlace)
            sec.grouping = true;
        else if (k == Tok::Comma)
            sec.shift -= 3;
    }
    // Each '%' moves the point two places: 0,125 with "0.0%" prints "12,5%".
    sec.shift += 2 * percents;
    sec.mantissaDigits = std::max(1, integerZeros);
}

void compileDate(Section &sec, QStringView src)
{
    Scanner s{src.data(), src.data() + src.size()};
    QString lit;
    // True only while the last date-letter token was an hour; separators, literals and AM/PM leave
    // it as it was, so "hh:mm" and "h mm" read minutes but "mm/dd" reads the month.
    bool afterHour = false;
    // Counts up to `max` matching letters in any case; a longer run starts a new token, so seven
    // 'd's give a 6-run and a 1-run.
    auto run = [&](char16_t letter, int max) {
        int k = 0;
        while (k < max && (s.peek(k) | 0x20) == letter)
            ++k;
        return k;
    };
    while (!s.atEnd()) {
        if (s.literal(lit))
            continue;
        const char16_t c = s.peek();
        const char16_t lower = c | 0x20;
        Token tok(Tok::Literal);
        int len = 1;
        // "am/pm" keeps the pattern's case: "AM/PM" prints "AM" or "PM", "am/pm" prints "am" or
        // "pm". The "ampm" spelling always prints "AM" and "PM".
        if (startsWithCi(s, "am/pm")) {
            tok = Token(Tok::AmPm, 0, QString(s.p, 2), QString(s.p + 3, 2));
            len = 5;
            sec.twelveHour = true;
        } else if (startsWithCi(s, "ampm")) {
            tok = Token(Tok::AmPm, 0, QStringLiteral("AM"), QStringLiteral("PM"));
            len = 4;
            sec.twelveHour = true;
        } else if (startsWithCi(s, "a/p")) {
            tok = Token(Tok::AmPm, 0, QString(s.p, 1), QString(s.p + 2, 1));
            len = 3;
            sec.twelveHour = true;
        } else if (startsWithCi(s, "ttttt")) {
            tok.kind = Tok::LongTime;
            len = 5;
        } else if (c == u'/') {
            tok.kind = Tok::DateSep;
        } else if (c == u':') {
            tok.kind = Tok::TimeSep;
        } else if (isDateLetter(c)) {
            switch (lower) {
            case u'd': len = run(u'd', 6); tok.kind = Tok::Day; break;
            // "ww" is the week of the year, a single 'w' the weekday number.
            case u'w': len = run(u'w', 2); tok.kind = len == 2 ? Tok::Week : Tok::Weekday; break;
            case u'm':
                len = run(u'm', 4);
                // m or mm right after an hour means minutes.
                tok.kind = afterHour && len <= 2 ? Tok::Minute : Tok::Month;
                break;
            case u'n': len = run(u'n', 2); tok.kind = Tok::Minute; break;
            case u'q': tok.kind = Tok::Quarter; break;
            case u'y':
                len = run(u'y', 4);
                // A run of three counts as two, leaving the third 'y' for a new 1-run, so "yyy"
                // prints the two-digit year and then the day of the year.
                len = len == 4 ? 4 : len >= 2 ? 2 : 1;
                tok.kind = len == 1 ? Tok::DayOfYear : Tok::Year;
                break;
            case u'h': len = run(u'h', 2); tok.kind = Tok::Hour; break;
            case u's': len = run(u's', 2); tok.kind = Tok::Second; break;
            case u'c': tok.kind = Tok::GeneralDate; break;
            }
            // Stored for every date letter, and 1 for 'q' and 'c'; renderers read it as the pad
            // width or the form.
            tok.count = std::uint8_t(len);
            afterHour = tok.kind == Tok::Hour;
        }
        // Characters such as '-', ',' or ' ' gather as literal text.
        if (tok.kind == Tok::Literal) {
            lit += QChar(c);
            ++s.p;
            continue;
        }
        s.p += len;
        addLiteral(sec.tokens, lit);
        lit.clear();
        sec.tokens.push_back(std::move(tok));
    }
    addLiteral(sec.tokens, lit);
}

// A section with neither placeholders nor date letters: quotes and escapes resolve and everything
// else stays as typed, so "\"Sim\"" becomes Sim.
void compileLiteral(Section &sec, QStringView src)
{
    Scanner s{src.data(), src.data() + src.size()};
    QString lit;
    while (!s.atEnd())
        if (!s.literal(lit))
            lit += *s.p++;
    addLiteral(sec.tokens, lit);
}

// '!', '<' and '>' set flags on the whole Compiled, not on the section, so they apply to both text
// sections; the last '<' or '>' wins.
void compileText(Compiled &c, Section &sec, QStringView src)
{
    Scanner s{src.data(), src.data() + src.size()};
    QString lit;
    while (!s.atEnd()) {
        if (s.literal(lit))
            continue;
        const char16_t ch = s.peek();
        ++s.p;
        if (ch == u'@' || ch == u'&') {
            addLiteral(sec.tokens, lit);
            lit.clear();
            sec.tokens.emplace_back(ch == u'@' ? Tok::CharAt : Tok::CharAmp);
        } else if (ch == u'!') {
            c.leftToRight = true;
        } else if (ch == u'<') {
            c.letterCase = -1;
        } else if (ch == u'>') {
            c.letterCase = 1;
        } else {
            lit += QChar(ch);
        }
    }
    addLiteral(sec.tokens, lit);
}

// One unquoted '@', '&', '<', '>' or '!' anywhere makes the whole pattern a text mask, even when
// it also has number placeholders.
bool isTextPattern(QStringView pattern)
{
    Scanner s{pattern.data(), pattern.data() + pattern.size()};
    QString ignored;
    while (!s.atEnd()) {
        if (s.literal(ignored))
            continue;
        switch (s.peek()) {
        case u'@': case u'&': case u'<': case u'>': case u'!':
            return true;
        }
        ++s.p;
    }
    return false;
}

// Text masks keep at most two sections (non-empty, then empty string); other patterns keep at most
// four (positive, negative, zero, Null).
std::unique_ptr<Compiled> compilePattern(QStringView pattern)
{
    auto c = std::make_unique<Compiled>();
    c->mode = isTextPattern(pattern) ? Mode::Text : Mode::Custom;
    const auto parts = splitSections(pattern, c->mode == Mode::Text ? 2 : 4);
    c->sections.resize(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        Section &sec = c->sections[i];
        sec.empty = parts[i].isEmpty();
        if (c->mode == Mode::Text) {
            sec.kind = SectionKind::Text;
            compileText(*c, sec, parts[i]);
            continue;
        }
        sec.kind = classify(parts[i]);
        switch (sec.kind) {
        case SectionKind::Number: compileNumber(sec, parts[i]); break;
        case SectionKind::Date: compileDate(sec, parts[i]); c->hasDateSection = true; break;
        default: compileLiteral(sec, parts[i]); break;
        }
    }
    return c;
}

// Named formats, as the custom patterns they stand for.
struct NamedFormat {
    // Names match case-insensitively in compile before any parsing, so a pattern spelled as a
    // name, such as "fixed", is never read character by character.
    QStringView name;
    QStringView pattern;   // empty: General Number
};

const NamedFormat kNamed[] = {
    {u"General Number", u""},
    {u"Currency", u"\"R$ \"#,##0.00"},
    {u"Fixed", u"0.00"},
    {u"Standard", u"#,##0.00"},
    {u"Percent", u"0.00%"},
    {u"Scientific", u"0.00E+00"},
    {u"Yes/No", u"\"Sim\";\"Sim\";\"Não\""},
    {u"True/False", u"\"Verdadeiro\";\"Verdadeiro\";\"Falso\""},
    {u"On/Off", u"\"Ativado\";\"Ativado\";\"Desativado\""},
    {u"General Date", u"c"},
    {u"Long Date", u"dddd, d \"de\" mmmm \"de\" yyyy"},
    {u"Medium Date", u"dd-mmm-yy"},
    {u"Short Date", u"dd/mm/yyyy"},
    {u"Long Time", u"hh:nn:ss"},
    {u"Medium Time", u"hh:nn AMPM"},
    {u"Short Time", u"hh:nn"},
};

// General Number gets no sections at all; Format sends that mode to generalNumber.
std::unique_ptr<Compiled> compile(const QString &pattern)
{
    for (const NamedFormat &f : kNamed) {
        if (pattern.compare(f.name, Qt::CaseInsensitive) != 0)
            continue;
        if (f.pattern.isEmpty()) {
            auto c = std::make_unique<Compiled>();
            c->mode = Mode::GeneralNumber;
            return c;
        }
        return compilePattern(f.pattern);
    }
    return compilePattern(pattern);
}

struct QStringHash {
    // Lets std::unordered_map hash QString keys through qHash.
    size_t operator()(const QString &s) const noexcept { return qHash(s); }
};

// Patterns are few and repeat for every record: keep the compiled forms per thread, bounded.
// A report's fields take turns, so the few patterns used last are tried before the map.
const Compiled &cached(const QString &pattern)
{
    // When the map holds 256 patterns it is emptied whole, and the recent slots are cleared with
    // it because they point into its entries.
    constexpr size_t kMaxEntries = 256;
    struct Recent {
        QString key;
        const Compiled *compiled = nullptr;
    };
    struct Cache {
        std::array<Recent, 4> recent;
        size_t nextRecent = 0;
        std::unordered_map<QString, std::unique_ptr<Compiled>, QStringHash> map;
    };
    thread_local Cache cache;
    // Recent slots hold raw pointers to map-owned objects; they stay valid until the map is
    // cleared.
    for (const Recent &r : cache.recent)
        if (r.compiled && r.key == pattern)
            return *r.compiled;
    auto it = cache.map.find(pattern);
    if (it == cache.map.end()) {
        if (cache.map.size() >= kMaxEntries) {
            cache.map.clear();
            cache.recent = {};
        }
        // The returned reference lasts until a later call on the same thread clears the map.
        it = cache.map.emplace(pattern, compile(pattern)).first;
    }
    // Slots are overwritten in turn, so they hold the last four lookups, repeats included.
    cache.recent[cache.nextRecent] = {pattern, it->second.get()};
    cache.nextRecent = (cache.nextRecent + 1) % cache.recent.size();
    return *it->second;
}

// ---------------------------------------------------------------------------------------------
// Rendering.

void appendIntegerDigit(NumberText &out, char16_t digit, int positionFromRight, bool grouping)
{
    // positionFromRight is 0 for the units place; a separator follows places 3, 6 and so on, so
    // 1234567 prints "1.234.567".
    out += digit;
    if (grouping && positionFromRight > 0 && positionFromRight % 3 == 0)
        out += kThousandsSep;
}

QString renderNumber(const Section &sec, Decimal x, bool withMinus)
{
    // The shift applies before rounding, so '%' and scaling commas round at the places shown.
    x.point += sec.shift;
    int exponent = 0;
    if (sec.scientific && !x.isZero()) {
        // The mantissa gets mantissaDigits integer digits. With "0.00E+00", 12345 (point 5) gives
        // exponent 4, point 1, and rounding to 2 places leaves 1,23, so "1,23E+04".
        exponent = x.point - sec.mantissaDigits;
        x.point = sec.mantissaDigits;
        x.roundTo(sec.fractionPlaces);
        // With "0.00E+00", 9,996 rounds to "1" with point 2, so the exponent gains one and the
        // point returns to 1: 1,00E+01.
        if (x.point > sec.mantissaDigits) {   // 9,99 rounded up to 10,0
            exponent += x.point - sec.mantissaDigits;
            x.point = sec.mantissaDigits;
        }
    } else {
        x.roundTo(sec.fractionPlaces);
    }

    NumberText out;
    // The minus is checked after rounding, so -0,001 with "0.00" prints "0,00", not "-0,00".
    if (withMinus && !x.isZero())
        out += u'-';

    const int intLen = x.integerDigits();
    // Usually 0; for values below 1 it equals the point, and appendDigits from there to the point
    // prints nothing.
    const int firstIntDigit = x.point - intLen;   // index in x of the leftmost integer digit
    // Fraction places up to the last '0' always print; trailing '#' places print up to the last
    // nonzero digit: with "0.0##", 1,5 prints "1,5" and 1,25 prints "1,25".
    int lastShownFraction = sec.lastFractionZero;
    for (int j = sec.fractionPlaces - 1; j > lastShownFraction; --j)
        if (x.at(x.point + j) != '0')
            lastShownFraction = j;

    int integerPlace = 0;    // counted from the left
    int fractionPlace = 0;
    // Without integer placeholders, as in ".00", flushInteger prints all integer digits at the
    // point, exponent or end: 12,5 prints "12,50" and 0,5 prints ",50".
    bool integerDone = sec.integerPlaces > 0;   // without places the digits go before the point
    bool exponentDone = false;
    enum { Integer, Fraction, Exponent } region = Integer;
    auto flushInteger = [&] {
        if (!integerDone) {
            appendDigits(out, x, firstIntDigit, x.point);
            integerDone = true;
        }
    };

    for (const Token &t : sec.tokens) {
        switch (t.kind) {
        case Tok::Zero:
        case Tok::Hash:
            if (region == Integer) {
                const int pos = sec.integerPlaces - 1 - integerPlace;   // from the right
                // The first placeholder also takes every digit beyond the placeholders: 12345 with
                // "00" prints "12345". Unmatched places print '0' for '0' and nothing for '#', so
                // 5 with "000" prints "005" and with "##0" prints "5".
                if (integerPlace == 0)
                    for (int p = intLen - 1; p > pos; --p)
                        appendIntegerDigit(out, x.at(x.point - 1 - p), p, sec.grouping);
                if (pos < intLen)
                    appendIntegerDigit(out, x.at(x.point - 1 - pos), pos, sec.grouping);
                else if (t.kind == Tok::Zero)
                    appendIntegerDigit(out, u'0', pos, sec.grouping);
                ++integerPlace;
            } else if (region == Fraction) {
                if (fractionPlace <= lastShownFraction)
                    out += char16_t(x.at(x.point + fractionPlace));
                ++fractionPlace;
            } else if (!exponentDone) {
                appendNumber(out, std::abs(exponent), sec.exponentZeros);
                exponentDone = true;
            }
            break;
        case Tok::Point:
            flushInteger();
            out += kDecimalSep;
            region = Fraction;
            break;
        case Tok::Exponent:
            flushInteger();
            out += t.text;
            // A negative exponent always shows '-'; a positive one shows '+' only for "E+".
            if (exponent < 0)
                out += u'-';
            else if (t.count)
                out += u'+';
            region = Exponent;
            break;
        // The value was already scaled through shift; only the sign prints here.
        case Tok::Percent:
            out += u'%';
            break;
        case Tok::Literal:
            out += t.text;
            break;
        // Comma tokens print nothing themselves; grouping separators come from appendIntegerDigit.
        default:
            break;
        }
    }
    // Prints integer digits that no point or exponent token printed yet.
    flushInteger();
    return out.toString();
}

int weekday(const QDate &d)   // 1 = Sunday
{
    // QDate counts Monday 1 to Sunday 7; % 7 + 1 maps Sunday to 1, Monday to 2 and Saturday to 7.
    return d.dayOfWeek() % 7 + 1;
}

// "a/b/c" with two-digit a and b: the short date and the long time.
void appendTriple(QString &out, int a, int b, int c, char16_t separator, int widthOfC)
{
    appendNumber(out, a, 2);
    out += separator;
    appendNumber(out, b, 2);
    out += separator;
    appendNumber(out, c, widthOfC);
}

void appendShortDate(QString &out, const QDate &d)
{
    // Day and month padded to two, year to four: "05/03/2026".
    appendTriple(out, d.day(), d.month(), d.year(), kDateSep, 4);
}

void appendLongDate(QString &out, const QDate &d)
{
    out += QStringView(kDayNames[weekday(d) - 1]);
    out += u", ";
    appendNumber(out, d.day(), 1);
    out += u" de ";
    out += QStringView(kMonthNames[d.month() - 1]);
    out += u" de ";
    appendNumber(out, d.year(), 4);
}

void appendLongTime(QString &out, const QTime &t)
{
    // Each part padded to two digits on the 24-hour clock: "09:05:00".
    appendTriple(out, t.hour(), t.minute(), t.second(), kTimeSep, 2);
}

QString renderDate(const Section &sec, OleDate value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    out.reserve(24);
    for (const Token &tok : sec.tokens) {
        switch (tok.kind) {
        case Tok::Literal: out += tok.text; break;
        case Tok::DateSep: out += kDateSep; break;
        case Tok::TimeSep: out += kTimeSep; break;
        case Tok::Day:
            switch (tok.count) {
            // "d" prints the day unpadded, "dd" pads it to two.
            case 1: case 2: appendNumber(out, d.day(), tok.count); break;
            case 3: out += QStringView(kDayAbbr[weekday(d) - 1]); break;
            case 4: out += QStringView(kDayNames[weekday(d) - 1]); break;
            // "ddddd" prints the short date and six or more letters the long date.
            case 5: appendShortDate(out, d); break;
            default: appendLongDate(out, d); break;
            }
            break;
        case Tok::Weekday: appendNumber(out, weekday(d), 1); break;
        case Tok::Week: {
            // Weeks start on Sunday; the week of 1 January is week 1.
            const int jan1 = weekday(QDate(d.year(), 1, 1)) - 1;
            appendNumber(out, (d.dayOfYear() - 1 + jan1) / 7 + 1, 1);
            break;
        }
        case Tok::Month:
            switch (tok.count) {
            case 1: case 2: appendNumber(out, d.month(), tok.count); break;
            case 3: out += QStringView(kMonthAbbr[d.month() - 1]); break;
            default: out += QStringView(kMonthNames[d.month() - 1]); break;
            }
            break;
        case Tok::Minute: appendNumber(out, t.minute(), tok.count); break;
        case Tok::Quarter: appendNumber(out, (d.month() - 1) / 3 + 1, 1); break;
        case Tok::DayOfYear: appendNumber(out, d.dayOfYear(), 1); break;
        case Tok::Year:
            // "yy" pads year % 100 to two digits and "yyyy" pads to four, so year 5 prints "0005".
            appendNumber(out, tok.count == 2 ? d.year() % 100 : d.year(), tok.count);
            break;
        case Tok::Hour: {
            int h = t.hour();
            if (sec.twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            appendNumber(out, h, tok.count);
            break;
        }
        case Tok::Second: appendNumber(out, t.second(), tok.count); break;
        // Hours below 12 take the AM text.
        case Tok::AmPm: out += t.hour() < 12 ? tok.text : tok.text2; break;
        case Tok::LongTime: appendLongTime(out, t); break;
        case Tok::GeneralDate: {
            // 30 December 1899 counts as no date and midnight as no time: a time alone shows only
            // the time, a date alone only the date, and both absent shows "00:00:00".
            const bool hasDate = d != QDate(1899, 12, 30);
            const bool hasTime = t != QTime(0, 0);
            if (hasDate)
                appendShortDate(out, d);
            if (hasTime || !hasDate) {
                if (hasDate)
                    out += u' ';
                appendLongTime(out, t);
            }
            break;
        }
        default: break;
        }
    }
    return out;
}

QString renderLiteral(const Section &sec)
{
    // addLiteral merged the section's text into one token; an empty section gives an empty string.
    return sec.tokens.empty() ? QString() : sec.tokens.front().text;
}

// Text masks: '@' takes a character or shows a blank, '&' takes a character or nothing.
// Placeholders fill from the right unless '!'; characters beyond the placeholders are kept
// (before the first placeholder, or after the last one with '!').
QString renderText(const Compiled &c, const Section &sec, QString s)
{
    // Case folds before placing, so overflow text is folded too.
    if (c.letterCase < 0)
        s = s.toLower();
    else if (c.letterCase > 0)
        s = s.toUpper();
    int places = 0;
    for (const Token &t : sec.tokens)
        places += t.kind != Tok::Literal;
    const qsizetype len = s.size();
    // Right fill: "abcde" with "@@@" gives offset 2, the placeholders show "cde" and "ab" goes
    // before them. "abc" with "@@@@@@" gives offset -3, so the first three '@' show blanks: "
    // abc".
    const qsizetype offset = c.leftToRight ? 0 : len - places;   // s index of place 0
    QString out;
    out.reserve(std::max<qsizetype>(len, places) + 8);
    int place = 0;
    for (const Token &t : sec.tokens) {
        if (t.kind == Tok::Literal) {
            out += t.text;
            continue;
        }
        if (place == 0 && offset > 0)
            out += QStringView(s).first(offset);
        const qsizetype i = place + offset;
        if (i >= 0 && i < len)
            out += s[i];
        else if (t.kind == Tok::CharAt)
            out += u' ';
        ++place;
        // With '!', overflow follows the last placeholder: "abcd" with "!@@" prints "ab" and then
        // "cd".
        if (place == places && c.leftToRight && len > places)
            out += QStringView(s).mid(places);
    }
    // A mask without placeholders prints its literal text followed by the whole string.
    if (places == 0)
        out += s;
    return out;
}

// The value's plain text, as an empty pattern shows it.
QString plainText(const Variant &value)
{
    // Null and Empty show as empty text; an Error raised by the conversion also gives empty text
    // instead of propagating.
    if (value.isNull() || value.isEmpty())
        return {};
    try {
        return value.toString();
    } catch (const Error &) {
        return {};
    }
}

// The section for a number's sign; `withMinus` tells whether the sign must be printed.
const Section &pickSection(const Compiled &c, bool negative, bool zero, bool *withMinus)
{
    // Zero uses the third section when present and non-empty, else the first, even in a
    // two-section pattern. Negatives use a non-empty second section without a minus, else the
    // first with one: "0;(0)" shows -5 as "(5)", "0" as "-5".
    const auto &s = c.sections;
    *withMinus = false;
    if (zero)
        return s.size() >= 3 && !s[2].empty ? s[2] : s[0];
    if (negative) {
        if (s.size() >= 2 && !s[1].empty)
            return s[1];
        *withMinus = true;
    }
    return s[0];
}

QString formatDate(const Compiled &c, OleDate date)
{
    // The serial, read at 15 significant digits as a Double would be, chooses the section, so a
    // negative serial may take the second section and serial zero the third.
    const Decimal serial = decimalFromDouble(date.serial(), 15);
    bool withMinus = false;
    const Section &sec = pickSection(c, serial.negative, serial.isZero(), &withMinus);
    switch (sec.kind) {
    case SectionKind::Date:
        // An invalid date prints its serial as a general number with ',' as the point.
        return date.isValid() ? renderDate(sec, date) : generalNumberText(date.serial(), kDecimalSep);
    case SectionKind::Number: {
        // The sign is dropped from the digits; withMinus alone decides whether '-' prints.
        Decimal magnitude = serial;
        magnitude.negative = false;
        return renderNumber(sec, magnitude, withMinus);
    }
    default:
        return renderLiteral(sec);
    }
}

// `value` is `x` as a double, for showing a number as a date serial.
QString formatNumber(const Compiled &c, const Decimal &x, double value)
{
    bool withMinus = false;
    const Section &sec = pickSection(c, x.negative, x.isZero(), &withMinus);
    switch (sec.kind) {
    case SectionKind::Number: {
        Decimal magnitude = x;
        magnitude.negative = false;
        return renderNumber(sec, magnitude, withMinus);
    }
    case SectionKind::Date: {
        // A date section reads the number as a date serial through OleDate.
        const OleDate date(value);
        return date.isValid() ? renderDate(sec, date) : generalNumberText(value, kDecimalSep);
    }
    default:
        return renderLiteral(sec);
    }
}

QString formatText(const Compiled &c, const Variant &value)
{
    const QString s = plainText(value);
    const auto &sections = c.sections;
    // An empty string, which Empty, Null and failed conversions also give, uses the second section
    // when there is one; otherwise Null prints nothing and anything else goes through the first.
    if (s.isEmpty() && sections.size() >= 2)
        return renderText(c, sections[1], s);
    if (value.isNull())
        return {};
    return renderText(c, sections[0], s);
}

// "General Number": the plain number text without thousands separators.
QString generalNumber(const Variant &value)
{
    // Empty prints "0" and True "-1"; strings that read as regional numbers are reprinted as
    // numbers, others come back unchanged.
    switch (value.type()) {
    case Variant::Empty: return QStringLiteral("0");
    case Variant::Boolean: return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case Variant::Date: return generalNumberText(value.rawDate().serial(), kDecimalSep);
    case Variant::String: {
        double number = 0;
        if (parseRegionalNumber(value.rawString(), &number))
            return generalNumberText(number, kDecimalSep);
        return value.rawString();
    }
    default: return plainText(value);
    }
}

} // namespace

QString Format(const Variant &value, const QString &pattern)
{
    // An empty pattern compiles nothing and shows the plain text.
    if (pattern.isEmpty())
        return plainText(value);
    const Compiled &c = cached(pattern);
    // Text masks run outside the try: their only conversion is plainText, which catches its own
    // errors.
    if (c.mode == Mode::Text)
        return formatText(c, value);

    try {
        if (c.mode == Mode::GeneralNumber)
            return generalNumber(value);
        switch (value.type()) {
        case Variant::Null:
            // Null prints only through a non-empty fourth section: a number one shows zero in its
            // form, a literal one its text; any other kind prints nothing.
            if (c.sections.size() == 4 && !c.sections[3].empty) {
                const Section &sec = c.sections[3];
                if (sec.kind == SectionKind::Number)
                    return renderNumber(sec, Decimal(), false);
                if (sec.kind == SectionKind::Literal)
                    return renderLiteral(sec);
            }
            return {};
        case Variant::Empty: {
            bool withMinus = false;
            // Empty formats as zero, except that a date zero section prints nothing.
            if (pickSection(c, false, true, &withMinus).kind == SectionKind::Date)
                return {};
            return formatNumber(c, Decimal(), 0);
        }
        case Variant::Boolean: {
            // True is -1 and so takes the negative section: with Yes/No, -1 shows "Sim" and 0
            // shows "Não".
            const int v = value.toBool() ? -1 : 0;
            return formatNumber(c, decimalFromInteger(v), v);
        }
        case Variant::Byte:
        case Variant::Integer:
        case Variant::Long: {
            // Byte, Integer and Long all pass through a 32-bit value and are formatted exactly.
            const std::int32_t v = value.toLong();
            return formatNumber(c, decimalFromInteger(v), v);
        }
        case Variant::Currency: {
            const Currency v = value.toCurrency();
            // Currency is formatted from its exact raw digits; the double serves only when a date
            // section reads it as a serial.
            return formatNumber(c, decimalFromCurrency(v), v.toDouble());
        }
        case Variant::Single:
        case Variant::Double: {
            const double v = value.toDouble();
            // NaN and infinity bypass the pattern and show their plain text.
            if (!std::isfinite(v))
                return plainText(value);
            // A Single keeps 7 significant digits, so a Single holding 0.1 prints 0,1 instead of
            // its longer binary expansion.
            return formatNumber(c, decimalFromDouble(v, value.type() == Variant::Single ? 7 : 15), v);
        }
        case Variant::Date: {
            const OleDate date = value.rawDate();
            // A non-finite date serial prints nothing.
            return std::isfinite(date.serial()) ? formatDate(c, date) : QString();
        }
        case Variant::String: {
            const QString &s = value.rawString();
            double number = 0;
            // A string that reads as a regional number formats as a number; otherwise, when a
            // section shows dates, it is tried as a regional date; otherwise it comes back as is.
            if (parseRegionalNumber(s, &number))
                return formatNumber(c, decimalFromDouble(number, 15), number);
            OleDate date;
            if (c.hasDateSection && parseRegionalDate(s, &date))
                return formatDate(c, date);
            return s;
        }
        default:
            return plainText(value);
        }
    } catch (const Error &) {
        return plainText(value);
    }
}

} // namespace rt
