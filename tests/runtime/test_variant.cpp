/*
 * Tests of rt::Variant under Brazilian regional settings, where the comma is the decimal mark, the
 * dot groups digits and R$ is the currency symbol. The tests cover which type each constructor
 * picks, Empty versus Null, and parsing text into numbers, booleans, currency and dates. They also
 * check rounding half to even with overflow checks for the integer types, the regional text form
 * of each type, and how compare orders mixed types.
 */
#include "runtime/conversions.h"
#include "runtime/rterror.h"
#include "runtime/variant.h"

#include "runtime_test_support.h"

#include <gtest/gtest.h>

#include <QObject>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

using rt::Currency;
using rt::OleDate;
using rt::Variant;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

} // namespace

TEST(Variant, TypesAndEmptyVersusNull)
{
    EXPECT_EQ(Variant().type(), Variant::Empty);
    EXPECT_EQ(Variant::null().type(), Variant::Null);
    EXPECT_EQ(Variant(true).type(), Variant::Boolean);
    EXPECT_EQ(Variant::fromByte(7).type(), Variant::Byte);
    EXPECT_EQ(Variant::fromInteger(-7).type(), Variant::Integer);
    EXPECT_EQ(Variant(7).type(), Variant::Long);
    EXPECT_EQ(Variant(std::int64_t(7)).type(), Variant::Long);
    // A 64-bit value that does not fit the 32-bit Long becomes a Double rather than being cut.
    // 2^40 keeps its exact value, 1099511627776.
    EXPECT_EQ(Variant(std::int64_t(1) << 40).type(), Variant::Double);
    EXPECT_EQ(Variant(qint64(-5)).type(), Variant::Long);
    EXPECT_EQ(Variant(qint64(1) << 40).toDouble(), 1099511627776.0);
    EXPECT_EQ(Variant(1.5f).type(), Variant::Single);
    EXPECT_EQ(Variant(1.5).type(), Variant::Double);
    EXPECT_EQ(Variant(Currency(1)).type(), Variant::Currency);
    EXPECT_EQ(Variant(OleDate(1.0)).type(), Variant::Date);
    EXPECT_EQ(Variant("x").type(), Variant::String);
    EXPECT_EQ(Variant(QString()).type(), Variant::String);
    // A null QObject pointer still gives the Object type.
    EXPECT_EQ(Variant(static_cast<QObject *>(nullptr)).type(), Variant::Object);

    EXPECT_TRUE(Variant().isEmpty());
    EXPECT_FALSE(Variant().isNull());
    EXPECT_TRUE(Variant::null().isNull());
    EXPECT_FALSE(Variant::null().isEmpty());
    // Null never equals anything, not even another Null, while two Empty values are equal.
    EXPECT_FALSE(Variant() == Variant::null());
    EXPECT_FALSE(Variant::null() == Variant::null());
    EXPECT_TRUE(Variant() == Variant());
    EXPECT_NE(Variant::compare(Variant(), Variant::null()), 0);
    EXPECT_EQ(Variant().toString(), "");
    EXPECT_EQ(Variant().toDouble(), 0.0);
    EXPECT_EQ(Variant().debugString(), "Empty");
    EXPECT_EQ(Variant::null().debugString(), "Null");
}

// Dots are grouping marks wherever they stand, so "12.5" reads as 125 and "1.2.3" as 123. A sign
// may come as a trailing minus or as parentheses, R$ may lead or trail, and &H introduces
// hexadecimal.
TEST(Variant, TextToNumberUnderBrazilianSettings)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"12,5", 12.5},       {"1.234,5", 1234.5}, {" -3 ", -3},         {"R$ 10,00", 10},
        {"-R$ 1.000,50", -1000.5}, {"10,00 R$", 10}, {"(5)", -5},        {"(R$ 5,25)", -5.25},
        {"5-", -5},           {"+7", 7},           {"1,5E3", 1500},      {"1,5e-2", 0.015},
        {",5", 0.5},          {"12.5", 125},       {"&HFF", 255},        {"&hff", 255},
        {"1.2.3", 123},       {"0", 0},            {"\t12\n", 12},
    };
    for (const auto &c : cases) {
        const Variant v(c.text);
        EXPECT_DOUBLE_EQ(v.toDouble(), c.value) << c.text;
        EXPECT_TRUE(v.isNumeric()) << c.text;
    }
}

TEST(Variant, NonNumericTextIsATypeMismatch)
{
    // Each text must be rejected by isNumeric and by every numeric conversion, toBool and toDate.
    // The rejected forms include a second decimal comma, a leading dot, a dangling exponent,
    // parentheses around a signed number, and empty or blank text.
    for (const char *text : {"", " ", "abc", "1,2,3", "12a", "--1", "(5", "5)", "1e", "1E+", ".5", "1..2", "1.", "R$",
                             "R$ R$ 1", "&H", "&HG", "1 2", "- -", "(-5)", "\xc2\xa0", "١٢"}) {
        const Variant v(text);
        EXPECT_FALSE(v.isNumeric()) << text;
        EXPECT_EQ(errorOf([&] { v.toDouble(); }), rt::ErrTypeMismatch) << text;
        EXPECT_EQ(errorOf([&] { v.toInteger(); }), rt::ErrTypeMismatch) << text;
        EXPECT_EQ(errorOf([&] { v.toLong(); }), rt::ErrTypeMismatch) << text;
        EXPECT_EQ(errorOf([&] { v.toCurrency(); }), rt::ErrTypeMismatch) << text;
        EXPECT_EQ(errorOf([&] { v.toBool(); }), rt::ErrTypeMismatch) << text;
        EXPECT_EQ(errorOf([&] { v.toDate(); }), rt::ErrTypeMismatch) << text;
    }
}

TEST(Variant, NullRaisesInvalidUseOfNull)
{
    // Unlike Empty, which converts to "" and 0, Null raises ErrInvalidUseOfNull on every
    // conversion, text ones included.
    const Variant n = Variant::null();
    const std::function<void()> conversions[] = {
        [&] { n.toBool(); },     [&] { n.toByte(); },   [&] { n.toInteger(); }, [&] { n.toLong(); },
        [&] { n.toSingle(); },   [&] { n.toDouble(); }, [&] { n.toCurrency(); }, [&] { n.toDate(); },
        [&] { n.toString(); },   [&] { rt::Str(n); },
    };
    for (const auto &f : conversions)
        EXPECT_EQ(errorOf(f), rt::ErrInvalidUseOfNull);
    EXPECT_FALSE(n.isNumeric());
    EXPECT_FALSE(n.isDate());
}

TEST(Variant, BooleansAreMinusOneAndZero)
{
    // True converts to -1. toByte therefore overflows, and toDate gives serial -1, 29/12/1899.
    EXPECT_EQ(Variant(true).toDouble(), -1.0);
    EXPECT_EQ(Variant(true).toInteger(), -1);
    EXPECT_EQ(Variant(true).toLong(), -1);
    EXPECT_EQ(Variant(true).toCurrency(), Currency(-1));
    EXPECT_EQ(Variant(false).toDouble(), 0.0);
    EXPECT_EQ(errorOf([] { Variant(true).toByte(); }), rt::ErrOverflow);
    EXPECT_EQ(Variant(true).toString(), "Verdadeiro");
    EXPECT_EQ(Variant(false).toString(), "Falso");
    EXPECT_EQ(Variant(true).toDate().serial(), -1.0);

    const struct {
        Variant value;
        bool expected;
    } cases[] = {
        {Variant("Verdadeiro"), true}, {Variant(" falso "), false}, {Variant("TRUE"), true}, {Variant("False"), false},
        {Variant("0"), false},         {Variant("2,5"), true},      {Variant(0.0), false},   {Variant(-0.0), false},
        {Variant(0.1), true},          {Variant(Currency::fromRaw(1)), true}, {Variant(), false}, {Variant(7), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value.toBool(), c.expected) << c.value.debugString().toStdString();
}

TEST(Variant, IntegerConversionsRoundHalfToEven)
{
    const struct {
        Variant value;
        int expected;   // 0 with `error` set
        int error;
    } integerCases[] = {
        {Variant(2.5), 2, 0},           {Variant(3.5), 4, 0},          {Variant(-2.5), -2, 0},
        {Variant(-3.5), -4, 0},         {Variant(0.5), 0, 0},          {Variant(1.5), 2, 0},
        {Variant(2.5000001), 3, 0},     {Variant("2,5"), 2, 0},        {Variant("3,5"), 4, 0},
        {Variant(2.5f), 2, 0},          {Variant(Currency::fromRaw(25000)), 2, 0},
        {Variant(Currency::fromRaw(35000)), 4, 0},  {Variant(Currency::fromRaw(-25000)), -2, 0},
        {Variant(Currency::fromRaw(25001)), 3, 0},  {Variant(32767.4), 32767, 0},
        {Variant(32767.5), 0, rt::ErrOverflow},     {Variant(-32768.5), -32768, 0},
        {Variant(-32769.0), 0, rt::ErrOverflow},    {Variant(40000), 0, rt::ErrOverflow},
        {Variant(1e10), 0, rt::ErrOverflow},        {Variant(NaN), 0, rt::ErrOverflow},
        {Variant(Inf), 0, rt::ErrOverflow},         {Variant("99999999999999999999"), 0, rt::ErrOverflow},
        {Variant(Currency::max()), 0, rt::ErrOverflow}, {Variant(OleDate(2.5)), 2, 0},
    };
    for (const auto &c : integerCases) {
        if (c.error)
            EXPECT_EQ(errorOf([&] { c.value.toInteger(); }), c.error) << c.value.debugString().toStdString();
        else
            EXPECT_EQ(c.value.toInteger(), c.expected) << c.value.debugString().toStdString();
    }

    // The same tie rule sets the Long and Byte limits. 2147483647.5 and 255.5 round up past the
    // maximum and overflow. -0.6 rounds to -1, below Byte's 0, while -0.5 rounds to 0.
    EXPECT_EQ(Variant(2147483646.5).toLong(), 2147483646);
    EXPECT_EQ(Variant(-2147483648.5).toLong(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(errorOf([] { Variant(2147483647.5).toLong(); }), rt::ErrOverflow);
    EXPECT_EQ(errorOf([] { Variant(Currency::min()).toLong(); }), rt::ErrOverflow);
    EXPECT_EQ(Variant(254.5).toByte(), 254);
    EXPECT_EQ(errorOf([] { Variant(255.5).toByte(); }), rt::ErrOverflow);
    EXPECT_EQ(errorOf([] { Variant(-0.6).toByte(); }), rt::ErrOverflow);
    EXPECT_EQ(Variant(-0.5).toByte(), 0);
}

TEST(Variant, CurrencyFromTextIsExact)
{
    const struct {
        const char *text;
        std::int64_t raw;
    } cases[] = {
        {"2,345", 23450},
        {"0,00005", 0},
        {"0,00015", 2},
        {"1.234,56789", 12345679},
        {"922.337.203.685.477,5807", std::numeric_limits<std::int64_t>::max()},
        {"-922337203685477,5808", std::numeric_limits<std::int64_t>::min()},
        {"1,5E3", 15000000},
        {"1E-300", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Variant(c.text).toCurrency().raw(), c.raw) << c.text;
    // One ten-thousandth past the int64 maximum already overflows, as do exponents beyond the
    // range.
    for (const char *text : {"922337203685477,5808", "1e20", "1e400000"})
        EXPECT_EQ(errorOf([&] { Variant(text).toCurrency(); }), rt::ErrOverflow) << text;
    // Both values are rounded away from zero at two decimals: 2,345 becomes 2,35 while 2,344 stays
    // 2,34.
    EXPECT_EQ(Variant(2.345).toCurrency().roundedAwayFromZero(2).toString(), "2,35");
    EXPECT_EQ(Variant("2,344").toCurrency().roundedAwayFromZero(2).toString(), "2,34");
    EXPECT_EQ(errorOf([] { Variant(NaN).toCurrency(); }), rt::ErrOverflow);
    EXPECT_EQ(Variant(12).toCurrency(), Currency(12));
}

TEST(Variant, SingleAndDoubleRanges)
{
    // Single overflows on 1e300 but passes NaN through. For Double, 1e400 overflows while 1e-400
    // underflows quietly to 0.
    EXPECT_EQ(errorOf([] { Variant(1e300).toSingle(); }), rt::ErrOverflow);
    EXPECT_FLOAT_EQ(Variant("2,5").toSingle(), 2.5f);
    EXPECT_TRUE(std::isnan(Variant(NaN).toSingle()));
    EXPECT_EQ(errorOf([] { Variant("1e400").toDouble(); }), rt::ErrOverflow);
    EXPECT_EQ(Variant("1e-400").toDouble(), 0.0);
}

TEST(Variant, ToStringInRegionalFormat)
{
    const struct {
        Variant value;
        const char *text;
    } cases[] = {
        {Variant(1234.5), "1234,5"},
        {Variant(-0.5), "-0,5"},
        {Variant(0.1 + 0.2), "0,3"},
        {Variant(1.0 / 3), "0,333333333333333"},
        {Variant(123456789012345.0), "123456789012345"},
        {Variant(1e15), "1E+15"},
        {Variant(1.5e20), "1,5E+20"},
        {Variant(0.0001), "0,0001"},
        {Variant(0.00001), "1E-05"},
        {Variant(-1.25e-7), "-1,25E-07"},
        {Variant(0.1f), "0,1"},
        {Variant(16777217.0f), "1,677722E+07"},
        {Variant(Currency::fromRaw(25000)), "2,5"},
        {Variant(Currency::fromRaw(-1)), "-0,0001"},
        {Variant(7), "7"},
        {Variant::fromInteger(-32768), "-32768"},
        {Variant::fromByte(255), "255"},
        {Variant(OleDate::fromParts(2020, 1, 5)), "05/01/2020"},
        {Variant(OleDate::fromParts(2020, 1, 5, 14, 30)), "05/01/2020 14:30:00"},
        {Variant(OleDate::fromParts(1899, 12, 30, 14, 30, 5)), "14:30:05"},
        {Variant(OleDate(0.0)), "00:00:00"},
        {Variant(OleDate::fromParts(1899, 12, 29, 6)), "29/12/1899 06:00:00"},
        {Variant(OleDate::fromParts(100, 1, 1)), "01/01/0100"},
        {Variant("texto"), "texto"},
        {Variant(NaN), "NaN"},
        {Variant(-Inf), "-Inf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value.toString(), QString::fromUtf8(c.text)) << c.text;
    // A Date serial outside the valid range overflows in toString, while debugString still shows
    // the raw serial.
    EXPECT_EQ(errorOf([] { Variant(OleDate(1e10)).toString(); }), rt::ErrOverflow);
    EXPECT_EQ(Variant(OleDate(1e10)).debugString(), "Date(10000000000)");
    QObject object;
    EXPECT_EQ(errorOf([&] { Variant(&object).toString(); }), rt::ErrTypeMismatch);
    EXPECT_EQ(Variant(&object).toObject(), &object);
}

TEST(Variant, ToDate)
{
    // Day-first text 05/01/2020 is 5 January 2020, serial 43835 (01/01/2020 is 43831). Adding
    // 12:00 adds half a day.
    EXPECT_EQ(Variant("05/01/2020").toDate().serial(), 43835.0);
    EXPECT_EQ(Variant("05/01/2020 12:00").toDate().serial(), 43835.5);
    EXPECT_EQ(Variant().toDate().serial(), 0.0);
    EXPECT_EQ(Variant(36526).toDate().date(), QDate(2000, 1, 1));
    // Currency 2 becomes serial 2, 01/01/1900.
    EXPECT_EQ(Variant(Currency(2)).toDate().date(), QDate(1900, 1, 1));
    for (const Variant &v : {Variant(1e10), Variant(-1e10), Variant(NaN), Variant(Inf)})
        EXPECT_EQ(errorOf([&] { v.toDate(); }), rt::ErrOverflow) << v.debugString().toStdString();
    // A non-existent day and plain numeric text are type mismatches, even though numeric values do
    // convert to dates.
    EXPECT_EQ(errorOf([] { Variant("31/02/2020").toDate(); }), rt::ErrTypeMismatch);
    EXPECT_EQ(errorOf([] { Variant("43835").toDate(); }), rt::ErrTypeMismatch);
}

TEST(Variant, IsNumericAndIsDate)
{
    const struct {
        Variant value;
        bool numeric, date;
    } cases[] = {
        {Variant(), true, false},           {Variant::null(), false, false},
        {Variant(true), true, false},       {Variant(1.5), true, false},
        {Variant(Currency(1)), true, false}, {Variant(OleDate(1.0)), false, true},
        {Variant("12,5"), true, false},     {Variant("abc"), false, false},
        {Variant(""), false, false},        {Variant("05/01/2020"), false, true},
        {Variant("14:30"), false, true},    {Variant(static_cast<QObject *>(nullptr)), false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.value.isNumeric(), c.numeric) << c.value.debugString().toStdString();
        EXPECT_EQ(c.value.isDate(), c.date) << c.value.debugString().toStdString();
    }
}

TEST(Variant, Compare)
{
    const struct {
        Variant a, b;
        int expected;   // sign
        bool caseInsensitive = false;
    } cases[] = {
        {Variant(1), Variant(2), -1},
        {Variant(2.5), Variant(2), 1},
        {Variant(1), Variant("1"), 0},
        {Variant("12,5"), Variant(12.5), 0},
        {Variant(1000), Variant("1.000"), 0},
        {Variant("10"), Variant("9"), -1},          // two texts compare as texts
        {Variant(5), Variant("abc"), -1},           // a number is less than other text
        {Variant("abc"), Variant(5), 1},
        {Variant(), Variant(0), 0},
        {Variant(), Variant(""), 0},
        {Variant(), Variant("a"), -1},
        {Variant(), Variant(-1), 1},
        {Variant::null(), Variant::null(), 0},
        {Variant::null(), Variant(-5), -1},
        {Variant(""), Variant::null(), 1},
        {Variant("abc"), Variant("ABC"), 1},
        {Variant("abc"), Variant("ABC"), 0, true},
        {Variant(Currency(1)), Variant(1.0), 0},
        {Variant(Currency::fromRaw(1)), Variant(Currency::fromRaw(2)), -1},
        {Variant(Currency::max()), Variant(Currency::max() - Currency::fromRaw(1)), 1},
        {Variant(true), Variant(-1), 0},
        {Variant(true), Variant(false), -1},
        {Variant(OleDate::fromParts(2020, 1, 5)), Variant("05/01/2020"), 0},
        {Variant(OleDate::fromParts(2020, 1, 5)), Variant("06/01/2020"), -1},
        {Variant(OleDate::fromParts(2020, 1, 5)), Variant(43835), 0},
        {Variant(NaN), Variant(NaN), 0},
        {Variant(NaN), Variant(-Inf), -1},
        {Variant(static_cast<QObject *>(nullptr)), Variant(1), 1},
        {Variant(static_cast<QObject *>(nullptr)), Variant(static_cast<QObject *>(nullptr)), 0},
    };
    // sgn reduces compare's result to -1, 0 or 1, since only its sign is checked.
    const auto sgn = [](int v) { return (v > 0) - (v < 0); };
    for (const auto &c : cases) {
        const std::string what = c.a.debugString().toStdString() + " vs " + c.b.debugString().toStdString();
        EXPECT_EQ(sgn(Variant::compare(c.a, c.b, c.caseInsensitive)), c.expected) << what;
        // Swapping the operands must flip the sign.
        EXPECT_EQ(sgn(Variant::compare(c.b, c.a, c.caseInsensitive)), -c.expected) << what;
        // == is only checked when neither side is Null, since Null never equals anything, and only
        // for case-sensitive cases, since == takes no case flag.
        if (!c.a.isNull() && !c.b.isNull() && !c.caseInsensitive) {
            EXPECT_EQ(c.a == c.b, c.expected == 0) << what;
        }
    }
    EXPECT_FALSE(Variant::null() == Variant(1));
}
