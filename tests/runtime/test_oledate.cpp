/*
 * Tests of rt::OleDate, a date held as a serial day count. Serial 0 is 30/12/1899 at midnight, the
 * whole part counts days from there, and the fraction is the time of day. The cases check the
 * serial against QDate and QTime parts in both directions, the carrying of out-of-range parts, the
 * valid range from year 100 to 9999, the errors raised, and ordering by serial.
 */
#include "runtime/oledate.h"
#include "runtime/rterror.h"

#include "runtime_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using rt::OleDate;

TEST(OleDate, SerialsOfKnownDates)
{
    // A negative serial picks its day by the whole part, and its fraction still runs forward from
    // midnight. -1.25 is day -1 (29/12/1899) plus a quarter day, 06:00. -2.75 is 28/12 at 18:00.
    const struct {
        int y, mo, d, h, mi, s;
        double serial;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1899, 12, 31, 0, 0, 0, 1.0},
        {1900, 1, 1, 0, 0, 0, 2.0},
        {1899, 12, 30, 12, 0, 0, 0.5},
        {1899, 12, 29, 6, 0, 0, -1.25},   // negative days, time still forward from midnight
        {1899, 12, 28, 18, 0, 0, -2.75},
        {2000, 1, 1, 18, 0, 0, 36526.75},
        {100, 1, 1, 0, 0, 0, -657434.0},
        {9999, 12, 31, 0, 0, 0, 2958465.0},
        {2026, 12, 13, 0, 0, 0, 46369.0},
    };
    for (const auto &c : cases) {
        const OleDate d = OleDate::fromParts(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_DOUBLE_EQ(d.serial(), c.serial) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(d.date(), QDate(c.y, c.mo, c.d)) << c.serial;
        EXPECT_EQ(d.time(), QTime(c.h, c.mi, c.s)) << c.serial;
        // Both round trips through QDateTime must give back the same serial: one starts from the
        // parts, the other from the object's own dateTime().
        EXPECT_EQ(OleDate::fromDateTime(QDateTime(QDate(c.y, c.mo, c.d), QTime(c.h, c.mi, c.s))).serial(), d.serial());
        EXPECT_EQ(OleDate::fromDateTime(d.dateTime()).serial(), d.serial());
    }
}

TEST(OleDate, SerialsToParts)
{
    // Time is rounded to the nearest second. 0.4 s gives 00:00:00 and 0.6 s gives 00:00:01.
    // 0.99999999 of a day is 86399.999 s, which rounds to midnight of 31/12.
    const struct {
        double serial;
        QDate date;
        QTime time;
    } cases[] = {
        {-0.5, QDate(1899, 12, 30), QTime(12, 0)},   // no whole day: same as 0,5
        {1.0 / 86400 * 0.4, QDate(1899, 12, 30), QTime(0, 0, 0)},
        {1.0 / 86400 * 0.6, QDate(1899, 12, 30), QTime(0, 0, 1)},
        {0.99999999, QDate(1899, 12, 31), QTime(0, 0)},          // rounds up to the next day
        {-1.99999999, QDate(1899, 12, 30), QTime(0, 0)},         // forward from 29/12 too
        {43831.0 + 14.5 / 24, QDate(2020, 1, 1), QTime(14, 30)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OleDate(c.serial).date(), c.date) << c.serial;
        EXPECT_EQ(OleDate(c.serial).time(), c.time) << c.serial;
    }
    EXPECT_FALSE(OleDate(43831.0).hasTime());
    EXPECT_TRUE(OleDate(43831.5).hasTime());
}

TEST(OleDate, FromPartsCarriesLikeDateSerial)
{
    // Out-of-range parts carry over. Month 13 of 2020 is January 2021, month 0 is December 2019,
    // and day 0 of March is 29/02/2020. Hour 25 and second -1 move into the next and previous day.
    EXPECT_EQ(OleDate::fromParts(2020, 13, 1).date(), QDate(2021, 1, 1));
    EXPECT_EQ(OleDate::fromParts(2020, 0, 1).date(), QDate(2019, 12, 1));
    EXPECT_EQ(OleDate::fromParts(2020, 3, 0).date(), QDate(2020, 2, 29));
    EXPECT_EQ(OleDate::fromParts(2020, 1, 32).date(), QDate(2020, 2, 1));
    EXPECT_EQ(OleDate::fromParts(2020, 1, 1, 25).dateTime(), QDateTime(QDate(2020, 1, 2), QTime(1, 0)));
    EXPECT_EQ(OleDate::fromParts(2020, 1, 1, 0, 0, -1).dateTime(), QDateTime(QDate(2019, 12, 31), QTime(23, 59, 59)));
}

TEST(OleDate, ValidRangeAndBadValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 2958465.999999999 is expected to be invalid while 2958465.99 is valid, which matches
    // rounding to the second carrying it into year 10000. -657435 is the day before 01/01/0100.
    for (double s : {nan, inf, -inf, 2958466.0, 2958465.999999999, -657435.0, 1e300, -1e300}) {
        const OleDate d(s);
        EXPECT_FALSE(d.isValid()) << s;
        EXPECT_FALSE(d.date().isValid()) << s;
        EXPECT_FALSE(d.time().isValid()) << s;
        EXPECT_FALSE(d.dateTime().isValid()) << s;
        EXPECT_FALSE(d.hasTime()) << s;
    }
    for (double s : {-657434.99, -657434.0, 0.0, 2958465.99})
        EXPECT_TRUE(OleDate(s).isValid()) << s;

    // An illegal call is expected when the carried result falls outside years 100 to 9999. This
    // includes hour 24 of 31/12/9999 and parts at the int limits, which must not wrap round into a
    // valid date.
    EXPECT_EQ(errorOf([] { OleDate::fromParts(10000, 1, 1); }), rt::ErrIllegalCall);
    EXPECT_EQ(errorOf([] { OleDate::fromParts(99, 12, 31); }), rt::ErrIllegalCall);
    EXPECT_EQ(errorOf([] { OleDate::fromParts(9999, 12, 31, 24); }), rt::ErrIllegalCall);
    EXPECT_EQ(errorOf([] { OleDate::fromParts(2020, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()); }),
              rt::ErrIllegalCall);
    EXPECT_EQ(errorOf([] { OleDate::fromParts(std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), 1,
                                              std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::min()); }),
              rt::ErrIllegalCall);
    EXPECT_EQ(errorOf([] { OleDate::fromDate(QDate()); }), rt::ErrIllegalCall);
    EXPECT_EQ(errorOf([] { OleDate::fromDate(QDate(10000, 1, 1)); }), rt::ErrIllegalCall);
    EXPECT_EQ(errorOf([] { OleDate::fromDateTime(QDateTime()); }), rt::ErrIllegalCall);
}

TEST(OleDate, TodayAndNowAgreeWithTheClock)
{
    EXPECT_EQ(OleDate::today().date(), QDate::currentDate());
    EXPECT_FALSE(OleDate::today().hasTime());
    // Two seconds of slack allow for the clock moving between the two reads.
    EXPECT_LE(std::abs(OleDate::now().dateTime().secsTo(QDateTime::currentDateTime())), 2);
}

TEST(OleDate, OrderFollowsTheSerial)
{
    EXPECT_LT(OleDate(-1.25), OleDate(0.0));
    EXPECT_EQ(OleDate(1.5), OleDate::fromParts(1899, 12, 31, 12));
}
