/*
 * Tests rt::Currency, a signed 64-bit count of ten-thousandths. The tests cover conversion from
 * double and overflow outside the range. They also cover rounding to fewer decimals with halves
 * away from zero, parsing with a chosen decimal character, checked arithmetic and comma-decimal
 * text. Raised errors are read through errorOf, which returns the rt::Error number or 0.
 */
#include "runtime/currency.h"
#include "runtime/rterror.h"

#include "runtime_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using rt::Currency;

// fromDouble rounds the decimal the double was written as, not its binary value. So 2.345, stored
// as 2.34499999…, still gives 23450, and 0.1 + 0.2 gives 3000. A true half at the fifth decimal
// goes to even: 0.00005 → 0, 0.00015 → 2, 0.00025 → 2. A digit past the half breaks the tie
// (1.234451 → 12345). ±922337203685477 is the largest whole value that fits.
TEST(Currency, FromDoubleRoundsTheTypedDecimalHalfToEven)
{
    const struct {
        double value;
        std::int64_t raw;
    } cases[] = {
        {2.345, 23450},       // binary 2.34499999…, still 2,345
        {2.344, 23440},
        {0.1 + 0.2, 3000},    // 0.30000000000000004
        {0.00005, 0},         // a true half: to even
        {0.00015, 2},
        {0.00025, 2},
        {0.00035, 4},
        {-0.00015, -2},
        {-0.00005, 0},
        {1.23455, 12346},
        {1.23445, 12344},
        {1.234451, 12345},
        {-0.0, 0},
        {5e-324, 0},
        {123456789.1234, 1234567891234},
        {922337203685477.0, 9223372036854770000},
        {-922337203685477.0, -9223372036854770000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::fromDouble(c.value).raw(), c.raw) << c.value;
}

// One unit past the whole limit, huge values, both infinities and NaN all raise Overflow rather
// than clamp.
TEST(Currency, FromDoubleOutsideTheRangeOverflows)
{
    for (double v : {922337203685478.0, -922337203685478.0, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(errorOf([&] { Currency::fromDouble(v); }), rt::ErrOverflow) << v;
}

// As a double 1.005 is 1.00499999…, but fromDouble first makes raw 10050, so cent rounding sees an
// exact half and gives 1,01. Order matters: rounding each 0,005 line to 0,01 and then adding gives
// 0,02, while adding first gives 0,01, which stays 0,01.
TEST(Currency, MoneyRoundingAfterConversion)
{
    // The conversion rounds at the fourth decimal, the money rounding then to cents, halves up.
    const struct {
        double value;
        const char *cents;
    } cases[] = {
        {2.345, "2,35"}, {2.344, "2,34"}, {-2.345, "-2,35"}, {0.005, "0,01"},
        {0.0049, "0"},   {1.005, "1,01"}, {2.675, "2,68"},   {0.00005, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::fromDouble(c.value).roundedAwayFromZero(2).toString(), QString::fromUtf8(c.cents)) << c.value;

    // Two lines of 0,005 rounded one by one make 0,02.
    const Currency line = Currency::fromDouble(0.005).roundedAwayFromZero(2);
    EXPECT_EQ((line + line).toString(), "0,02");
    EXPECT_EQ((Currency::fromDouble(0.005) + Currency::fromDouble(0.005)).roundedAwayFromZero(2).toString(), "0,01");
}

// The last kept digit is judged by the rest as a half or more. For example, 12345 at 3 decimals
// drops 5 and rounds up to 12350, and 14999 at 0 goes down to 10000. Decimals outside 0..4 raise
// ErrIllegalCall. Rounding the extremes outward overflows.
TEST(Currency, RoundedAwayFromZero)
{
    const struct {
        std::int64_t raw;
        int decimals;
        std::int64_t expected;
    } cases[] = {
        {12345, 4, 12345}, {12345, 3, 12350}, {12345, 2, 12300}, {12350, 2, 12400},
        {-12350, 2, -12400}, {15000, 0, 20000}, {-15000, 0, -20000}, {14999, 0, 10000},
        {-5, 3, -10},      {4, 3, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::fromRaw(c.raw).roundedAwayFromZero(c.decimals).raw(), c.expected) << c.raw << " " << c.decimals;
    EXPECT_EQ(errorOf([] { Currency(1).roundedAwayFromZero(-1); }), rt::ErrIllegalCall);
    EXPECT_EQ(errorOf([] { Currency(1).roundedAwayFromZero(5); }), rt::ErrIllegalCall);
    EXPECT_EQ(errorOf([] { Currency::max().roundedAwayFromZero(0); }), rt::ErrOverflow);
    EXPECT_EQ(errorOf([] { Currency::min().roundedAwayFromZero(3); }), rt::ErrOverflow);
}

// An optional sign, digits and one decimal character of the given kind are read, with spaces
// around them. Past four decimals, halves go to even ("0,00015" → 2), but any digit after the half
// rounds away ("-0,000250001" → -3). Both int64 limits parse, and one more fails. The other
// decimal character and grouping are refused.
TEST(Currency, Parse)
{
    const struct {
        const char *text;
        char point;
        bool ok;
        std::int64_t raw;
    } cases[] = {
        {"12,5", ',', true, 125000},
        {" -12,3456 ", ',', true, -123456},
        {"+7", ',', true, 70000},
        {",5", ',', true, 5000},
        {"12.5", '.', true, 125000},
        {"0,00005", ',', true, 0},
        {"0,00015", ',', true, 2},
        {"-0,000250001", ',', true, -3},
        {"922337203685477,5807", ',', true, std::numeric_limits<std::int64_t>::max()},
        {"-922337203685477,5808", ',', true, std::numeric_limits<std::int64_t>::min()},
        {"922337203685477,5808", ',', false, 0},
        {"99999999999999999999999", ',', false, 0},
        {"12.5", ',', false, 0},
        {"1.234,5", ',', false, 0},
        {"", ',', false, 0},
        {"-", ',', false, 0},
        {",", ',', false, 0},
        {"1,2,3", ',', false, 0},
        {"abc", ',', false, 0},
    };
    for (const auto &c : cases) {
        // Starting at -99 exposes a success that never wrote the value.
        Currency v = Currency::fromRaw(-99);
        EXPECT_EQ(Currency::parse(QString::fromUtf8(c.text), QChar(c.point), &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v.raw(), c.raw) << c.text;
        }
    }
}

// Products and quotients are rounded half to even at the fourth decimal. For example, 1,5 × 2,5 =
// 3,75, while 0,0001 × 0,5 = 0,00005 → 0 and 0,0003 × 0,5 → 0,0002. Also 2/3 → 0,6667. Currency(1)
// is one whole unit, raw 10000. Integer divisors round the same way: raw 5 / 2 = 2,5 → 2, and 15 /
// -10 = -1,5 → -2.
TEST(Currency, ArithmeticIsExactAndChecked)
{
    const Currency a = Currency::fromRaw(15000), b = Currency::fromRaw(25000);   // 1,5 and 2,5
    EXPECT_EQ((a + b).raw(), 40000);
    EXPECT_EQ((a - b).raw(), -10000);
    EXPECT_EQ((a * b).raw(), 37500);
    EXPECT_EQ((Currency::fromRaw(1) * Currency::fromRaw(5000)).raw(), 0);   // 0,00005 → even
    EXPECT_EQ((Currency::fromRaw(3) * Currency::fromRaw(5000)).raw(), 2);   // 0,00015 → 0,0002
    EXPECT_EQ((Currency::fromRaw(-3) * Currency::fromRaw(5000)).raw(), -2);
    EXPECT_EQ((Currency(1) / Currency(3)).raw(), 3333);
    EXPECT_EQ((Currency(2) / Currency(3)).raw(), 6667);
    EXPECT_EQ((Currency(-2) / Currency(3)).raw(), -6667);
    EXPECT_EQ((Currency(1) / std::int64_t(8)).raw(), 1250);
    EXPECT_EQ((Currency::fromRaw(5) / std::int64_t(2)).raw(), 2);
    EXPECT_EQ((Currency::fromRaw(15) / std::int64_t(-10)).raw(), -2);
    EXPECT_EQ((a * std::int64_t(3)).raw(), 45000);
    // Products far beyond 64 bits in the intermediate stay exact.
    EXPECT_EQ((Currency(900000000) * Currency::fromRaw(10000)).raw(), Currency(900000000).raw());
    // Max divided by one needs max × 10000 in the intermediate, past 64 bits, and must still come
    // back exact.
    EXPECT_EQ((Currency::max() / Currency(1)).raw(), Currency::max().raw());

    // Sums past either limit overflow, and so does negating min, which has no positive
    // counterpart. So do 1e9 × 1e9 units, min / -1, and max divided by 0,0001, which multiplies it
    // by 10000.
    const std::function<void()> overflows[] = {
        [] { Currency::max() + Currency::fromRaw(1); },
        [] { Currency::min() - Currency::fromRaw(1); },
        [] { -Currency::min(); },
        [] { Currency(1000000000) * Currency(1000000000); },
        [] { Currency::max() * std::int64_t(2); },
        [] { Currency::min() / std::int64_t(-1); },
        [] { Currency::max() / Currency::fromRaw(1); },
    };
    for (const auto &f : overflows)
        EXPECT_EQ(errorOf(f), rt::ErrOverflow);
    // A zero divisor raises Division by zero, whether it is a Currency or an integer.
    EXPECT_EQ(errorOf([] { Currency(1) / Currency(); }), rt::ErrDivisionByZero);
    EXPECT_EQ(errorOf([] { Currency(1) / std::int64_t(0); }), rt::ErrDivisionByZero);
}

// A comma is the decimal, trailing zeros are dropped, and whole values have no comma. Fractions
// keep a leading zero (-1 → "-0,0001").
TEST(Currency, ToString)
{
    const struct {
        std::int64_t raw;
        const char *text;
    } cases[] = {
        {25000, "2,5"},
        {30000, "3"},
        {0, "0"},
        {-1, "-0,0001"},
        {12345000, "1234,5"},
        {10050, "1,005"},
        {std::numeric_limits<std::int64_t>::max(), "922337203685477,5807"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477,5808"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::fromRaw(c.raw).toString(), QString::fromUtf8(c.text));
}
