/*
 * Tests the rt conversion routines: Val reading the leading number of a text, Str printing with a
 * sign slot, the parsers for comma-decimal numbers, currency and dates, half-to-even rounding,
 * general number text, and the pairing of an rt::Error number with its text. Most tests are
 * tables: each row goes through one function, and its input is streamed into the failure message.
 * Two randomized tests push arbitrary text and bit patterns through every Variant conversion. They
 * require only a value, or an rt::Error that is Type mismatch or Overflow. The tests share only
 * the Inf constant and errorOf, so they can run in any order.
 */
#include "runtime/conversions.h"
#include "runtime/rterror.h"

#include "runtime_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

using rt::Currency;
using rt::OleDate;
using rt::Variant;

namespace {

// Infinity is the expected Val result for exponents past the double range, and the input and
// expected result in the roundHalfEven case.
const double Inf = std::numeric_limits<double>::infinity();

} // namespace

// A standard number must give the same standard text through both description() and what(). An
// unknown number like 12345 must give empty text, not a throw.
TEST(Error, NumberAndDescription)
{
    const rt::Error overflow(rt::ErrOverflow);
    EXPECT_EQ(overflow.number(), 6);
    EXPECT_EQ(overflow.description(), "Overflow");
    EXPECT_STREQ(overflow.what(), "Overflow");
    // A custom description with accented letters must come back unchanged from description() and
    // as UTF-8 bytes from what().
    const rt::Error own(255, QString::fromUtf8("Não foi possível gravar"));
    EXPECT_EQ(own.description(), QString::fromUtf8("Não foi possível gravar"));
    EXPECT_STREQ(own.what(), "Não foi possível gravar");
    EXPECT_EQ(rt::standardErrorText(94), "Invalid use of Null");
    EXPECT_EQ(rt::standardErrorText(13), "Type mismatch");
    EXPECT_TRUE(rt::standardErrorText(12345).isEmpty());
    EXPECT_TRUE(rt::Error(12345).description().isEmpty());
}

// Val reads the longest leading number and ignores the rest. Spaces inside digits are skipped ("
// 1 2 3" → 123), a comma stops it ("12,5" → 12), and so does a second point ("1.2.3" → 1.2).
// Leading tab and newline are skipped but a carriage return is not ("\r5" → 0). Hex up to four
// digits is read as 16-bit signed ("&HFFFF" → -1, "&H8000" → -32768), longer hex as 32-bit
// ("&H10000" → 65536). Exponents past the range give ±Inf or 0, not an error.
TEST(Conversions, Val)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"12.5", 12.5},     {"  1 2 3", 123},   {"12,5", 12},        {"1.2.3", 1.2},      {"-5abc", -5},
        {"+5", 5},          {"- 5", -5},        {"abc", 0},          {"", 0},             {".5", 0.5},
        {"-.5", -0.5},      {"1e3", 1000},      {"1E-2", 0.01},      {"1e", 1},           {"1e+", 1},
        {"1d2", 100},       {"\t\n42x", 42},    {"\r5", 0},          {"&HFF", 255},       {"&hff", 255},
        {"&HFFFF", -1},     {"&H8000", -32768}, {"&H10000", 65536},  {"&HFFFFFFFF", -1},  {"&H7FFFFFFF", 2147483647},
        {"&O17", 15},       {"&O8", 0},         {"&H", 0},           {"&", 0},            {"&HZ", 0},
        {"1e400", Inf},     {"-1e400", -Inf},   {"1e-400", 0},       {"00012", 12},       {"--5", 0},
        {"1.5.5", 1.5},     {"$5", 0},          {"0x10", 0},
    };
    // EXPECT_EQ compares exactly, so the infinities in the table must match bit for bit; the text
    // names the failing row.
    for (const auto &c : cases)
        EXPECT_EQ(rt::Val(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Str writes a space in place of a plus sign and drops the zero before the point (0.5 → " .5").
// Exponents take a sign and at least two digits (1.5e-7 → " 1.5E-07"), and negative zero prints as
// " 0".
TEST(Conversions, Str)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {5, " 5"},          {-5, "-5"},       {0, " 0"},          {-0.0, " 0"},        {0.5, " .5"},
        {-0.25, "-.25"},    {1234.5, " 1234.5"}, {1e20, " 1E+20"}, {1.5e-7, " 1.5E-07"}, {100, " 100"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rt::Str(c.value), QString::fromUtf8(c.text)) << c.value;

    // On a Variant, Str goes by type. A Currency is read in ten-thousandths (25000 → " 2.5"), and
    // Empty counts as 0. A Boolean prints "True" with no sign slot. Comma-decimal text "12,5"
    // prints with a point. A Single 0.1f prints as " .1", not its widened double digits, and a
    // Date prints as day/month/year.
    EXPECT_EQ(rt::Str(Variant(Currency::fromRaw(25000))), " 2.5");
    EXPECT_EQ(rt::Str(Variant(Currency::fromRaw(-5000))), "-.5");
    EXPECT_EQ(rt::Str(Variant(7)), " 7");
    EXPECT_EQ(rt::Str(Variant()), " 0");
    EXPECT_EQ(rt::Str(Variant(true)), "True");
    EXPECT_EQ(rt::Str(Variant("12,5")), " 12.5");
    EXPECT_EQ(rt::Str(Variant(0.1f)), " .1");
    EXPECT_EQ(rt::Str(Variant(OleDate::fromParts(2020, 1, 5))), "05/01/2020");
    // Text that is not a number raises Type mismatch. Numeric text too large for a Double raises
    // Overflow, where Val on "1e400" returns infinity instead.
    EXPECT_EQ(errorOf([] { rt::Str(Variant("abc")); }), rt::ErrTypeMismatch);
    EXPECT_EQ(errorOf([] { rt::Str(Variant("1e999")); }), rt::ErrOverflow);
}

// Points group and a comma is the decimal. An R$ prefix in any case, with or without a space, and
// surrounding spaces are accepted, and parentheses mean minus. Refused: empty text, two commas, a
// trailing point, a bare or repeated R$, nested parentheses, percent and space grouping. Underflow
// ("1e-400") succeeds as 0, but "1e309" fails.
TEST(Conversions, ParseRegionalNumber)
{
    const struct {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"1.234,56", true, 1234.56}, {"-12,5", true, -12.5},  {"R$ 10,00", true, 10}, {"r$10", true, 10},
        {"(5)", true, -5},           {"1,5E3", true, 1500},   {"&H10", true, 16},     {"  7  ", true, 7},
        {"1.000.000", true, 1e6},    {"0,1", true, 0.1},      {"1e308", true, 1e308}, {"1e-400", true, 0},
        {"1e309", false, 0},         {"", false, 0},          {"1,2,3", false, 0},    {"1.", false, 0},
        {"R$", false, 0},            {"5 R$ R$", false, 0},   {"((5))", false, 0},    {"5%", false, 0},
        {"1 000", false, 0},
    };
    for (const auto &c : cases) {
        // Starting at -99 exposes a success that never wrote the output; on failure the output is
        // not checked.
        double v = -99;
        EXPECT_EQ(rt::parseRegionalNumber(QString::fromUtf8(c.text), &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    // Four decimals are kept exactly: "R$ 1.234,5678" → raw 12345678 ten-thousandths. "1e15" fails
    // because it is past the Currency maximum of 922337203685477,5807.
    Currency cur;
    ASSERT_TRUE(rt::parseRegionalCurrency("R$ 1.234,5678", &cur));
    EXPECT_EQ(cur.raw(), 12345678);
    EXPECT_FALSE(rt::parseRegionalCurrency("1e15", &cur));
}

// Day always comes before month, and the two are never swapped to rescue a date ("12/25/2020"
// fails). Two-digit years 00–29 become 20xx and 30–99 become 19xx ("5/1/29" → 2029, "5/1/30" →
// 1930). A four-digit year is taken as written (0100 → year 100), and a three-digit one fails. A
// missing year takes the current one, and a time alone lands on 30 December 1899. Portuguese month
// names and abbreviations are accepted.
TEST(Conversions, ParseRegionalDate)
{
    // The year is read when the test runs, so the "05/01" row expects the current year.
    const int thisYear = QDate::currentDate().year();
    const struct {
        const char *text;
        QDateTime expected;   // null when the text is not a date
    } cases[] = {
        {"05/01/2020", {QDate(2020, 1, 5), QTime(0, 0)}},
        {"5/1/2020", {QDate(2020, 1, 5), QTime(0, 0)}},
        {"05-01-2020", {QDate(2020, 1, 5), QTime(0, 0)}},
        {"05.01.2020", {QDate(2020, 1, 5), QTime(0, 0)}},
        {"5/1/20", {QDate(2020, 1, 5), QTime(0, 0)}},
        {"5/1/29", {QDate(2029, 1, 5), QTime(0, 0)}},
        {"5/1/30", {QDate(1930, 1, 5), QTime(0, 0)}},
        {"5/1/0100", {QDate(100, 1, 5), QTime(0, 0)}},
        {"29/02/2020", {QDate(2020, 2, 29), QTime(0, 0)}},
        {"05/01", {QDate(thisYear, 1, 5), QTime(0, 0)}},
        {"2020-01-05", {QDate(2020, 1, 5), QTime(0, 0)}},
        {"2020-01-05T10:20:30", {QDate(2020, 1, 5), QTime(10, 20, 30)}},
        {" 05/01/2020 14:30 ", {QDate(2020, 1, 5), QTime(14, 30)}},
        {"05/01/2020 14:30:59", {QDate(2020, 1, 5), QTime(14, 30, 59)}},
        {"14:30 05/01/2020", {QDate(2020, 1, 5), QTime(14, 30)}},
        {"14:30", {QDate(1899, 12, 30), QTime(14, 30)}},
        {"2:30 PM", {QDate(1899, 12, 30), QTime(14, 30)}},
        {"12:00 am", {QDate(1899, 12, 30), QTime(0, 0)}},
        {"5 mai 2020", {QDate(2020, 5, 5), QTime(0, 0)}},
        {"05-Dez-2020", {QDate(2020, 12, 5), QTime(0, 0)}},
        {"1 março 2021", {QDate(2021, 3, 1), QTime(0, 0)}},
        {"31/02/2020", {}},
        {"29/02/2021", {}},
        {"13/13/2020", {}},
        {"12/25/2020", {}},   // never swapped into month/day
        {"00/01/2020", {}},
        {"05/01/10000", {}},
        {"05/01/99999", {}},
        {"5/1/050", {}},
        {"24:00", {}},
        {"12:60", {}},
        {"13:00 PM", {}},
        {"05/01/2020 14", {}},
        {"05/01/2020 x", {}},
        {"05/01/2020 14:30 15:00", {}},
        {"05.01", {}},
        {"12,5", {}},
        {"abc", {}},
        {"", {}},
        {"5 xyz 2020", {}},
        {"//", {}},
        {"05/01-2020", {}},
    };
    for (const auto &c : cases) {
        // Starting at serial -1, d is compared only when both the parse and the row say there is a
        // date; a null expected value means the text must be refused.
        OleDate d(-1);
        const bool ok = rt::parseRegionalDate(QString::fromUtf8(c.text), &d);
        EXPECT_EQ(ok, c.expected.isValid()) << c.text;
        if (ok && c.expected.isValid()) {
            EXPECT_EQ(d.dateTime(), c.expected) << c.text;
        }
    }
}

// Exact halves go to the even neighbour in both signs (2.5 → 2, 3.5 → 4, -0.5 → 0), and all other
// values go to the nearest. Values that are already whole come back unchanged, such as 1e300 and
// 2^52+1, where a double has no fraction bits left. NaN and infinity pass through.
TEST(Conversions, RoundHalfEven)
{
    const struct {
        double value, rounded;
    } cases[] = {
        {2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4},     {0.5, 0},   {-0.5, 0},   {1.49999, 1},
        {1.5, 2},   {2.51, 3},  {-2.51, -3}, {1e300, 1e300}, {4503599627370497.0, 4503599627370497.0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rt::roundHalfEven(c.value), c.rounded) << c.value;
    EXPECT_TRUE(std::isnan(rt::roundHalfEven(std::nan(""))));
    EXPECT_EQ(rt::roundHalfEven(-Inf), -Inf);
}

// At most 15 significant digits are shown with the given decimal character: 999999999999999 (15
// digits) stays plain, but 9999999999999999 becomes 1E+16. A third argument sets the digits, so
// 1/3 with 7 gives 0.3333333. The smallest subnormal and the largest double come out rounded to 15
// digits in E form.
TEST(Conversions, GeneralNumberText)
{
    EXPECT_EQ(rt::generalNumberText(1234.5, u','), "1234,5");
    EXPECT_EQ(rt::generalNumberText(999999999999999.0, u','), "999999999999999");
    EXPECT_EQ(rt::generalNumberText(9999999999999999.0, u','), "1E+16");
    EXPECT_EQ(rt::generalNumberText(1.0 / 3, u'.', 7), "0.3333333");
    EXPECT_EQ(rt::generalNumberText(1e-300, u','), "1E-300");
    EXPECT_EQ(rt::generalNumberText(5e-324, u','), "4,94065645841247E-324");
    EXPECT_EQ(rt::generalNumberText(-1.7976931348623157e308, u','), "-1,79769313486232E+308");
}

// Random text, weighted towards the characters that numbers and dates are made of, through
// every conversion: each must give a value or an rt::Error, never anything else.
TEST(Conversions, RandomTextNeverBreaksAConversion)
{
    // A fixed seed makes every run draw the same texts, so a failure repeats.
    std::mt19937 rng(20261213);
    // Digits, separators, exponent and hex letters, R$, date and time marks, Portuguese true and
    // false words, a non-breaking space and an accented letter make random strings land near valid
    // numbers and dates.
    const QString alphabet = QString::fromUtf8("0123456789.,-+eEdD&HhOo()R$ /:\tTAPMmaiVerdadeiroFalso\u00a0é");
    // mode picks alphabet text two times in three and raw bytes otherwise; lengths run from 0, so
    // empty text is tried too.
    std::uniform_int_distribution<int> length(0, 40), pick(0, int(alphabet.size()) - 1), byte(0, 255), mode(0, 2);
    // Each conversion, test and comparison runs on the one value. An rt::Error other than Type
    // mismatch or Overflow fails the expectation, and any other exception escapes and fails the
    // test.
    const auto all = [](const Variant &v) {
        const std::function<void()> ops[] = {
            [&] { v.toBool(); },     [&] { v.toByte(); },   [&] { v.toInteger(); }, [&] { v.toLong(); },
            [&] { v.toSingle(); },   [&] { v.toDouble(); }, [&] { v.toCurrency(); }, [&] { v.toDate(); },
            [&] { v.toString(); },   [&] { rt::Str(v); },   [&] { v.isNumeric(); }, [&] { v.isDate(); },
            [&] { v.debugString(); },
            [&] { Variant::compare(v, Variant(1)); },        [&] { Variant::compare(v, Variant("05/01/2020")); },
            [&] { Variant::compare(v, Variant(OleDate(1.0)), true); },
        };
        for (const auto &op : ops) {
            try {
                op();
            } catch (const rt::Error &e) {
                EXPECT_TRUE(e.number() == rt::ErrTypeMismatch || e.number() == rt::ErrOverflow) << e.number();
            }
        }
    };
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int n = length(rng);
        const int m = mode(rng);
        // Odd rounds decode the bytes as UTF-8, so invalid sequences are tried, and even rounds as
        // Latin-1, so every one of the 256 characters can appear.
        if (m == 2) {
            QByteArray bytes;
            for (int i = 0; i < n; ++i)
                bytes.append(char(byte(rng)));
            text = round % 2 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
        } else {
            for (int i = 0; i < n; ++i)
                text += alphabet[pick(rng)];
        }
        double d;
        Currency c;
        OleDate od;
        // These results are ignored: the free parsers must simply return without throwing on any
        // text.
        rt::Val(text);
        rt::parseRegionalNumber(text, &d);
        rt::parseRegionalCurrency(text, &c);
        rt::parseRegionalDate(text, &od);
        Currency::parse(text, u',', &c);
        all(Variant(text));
    }
    // Long runs of digits and huge exponents.
    for (const char *text : {"99999999999999999999999999999999999999999999999,9", "1e99999999999999999999",
                             "1e-99999999999999999999", "&HFFFFFFFFFFFFFFFFFFFFFFFF", "0,000000000000000000000001"}) {
        const QString big = QString::fromUtf8(text);
        rt::Val(big);
        all(Variant(big));
    }
    // 200000 sevens check that Val finishes on very long input and still gives a value past 1e300.
    const QString longDigits(200000, u'7');
    EXPECT_GT(rt::Val(longDigits), 1e300);
    all(Variant(longDigits));
}

// Random bit patterns as doubles (NaN, infinities, subnormals included).
TEST(Conversions, RandomDoublesNeverBreakAConversion)
{
    // Raw 64-bit patterns cover NaN, the infinities, subnormals and both zeros. Every third round
    // instead takes the top 53 bits as a signed whole number and scales it by 2^-40 up to 2^39,
    // giving ordinary values near the limits of Currency, Long and Date.
    std::mt19937_64 rng(7);
    for (int round = 0; round < 20000; ++round) {
        const std::uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (round % 3 == 0)
            v = std::ldexp(double(std::int64_t(bits) >> 11), int(bits % 80) - 40);
        // Each value is tried as a Double, a Date and a Single. Numbers, unlike text, must never
        // raise Type mismatch: only Overflow or nothing.
        for (const Variant &x : {Variant(v), Variant(OleDate(v)), Variant(float(v))}) {
            for (const std::function<void()> &op : std::initializer_list<std::function<void()>>{
                     [&] { x.toBool(); }, [&] { x.toByte(); }, [&] { x.toInteger(); }, [&] { x.toLong(); },
                     [&] { x.toSingle(); }, [&] { x.toCurrency(); }, [&] { x.toDate(); },
                     [&] { x.toString(); }, [&] { rt::Str(x); }, [&] { x.debugString(); },
                     [&] { Variant::compare(x, Variant("1,5")); }}) {
                const int error = errorOf(op);
                EXPECT_TRUE(error == 0 || error == rt::ErrOverflow) << error;
            }
        }
        // Splitting any serial into date and time, and rounding any double, must return without
        // throwing.
        const OleDate d(v);
        (void)d.date();
        (void)d.time();
        (void)d.dateTime();
        (void)rt::roundHalfEven(v);
    }
}
