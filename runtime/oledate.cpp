/*
 * Converts between OleDate's double serial and Qt dates and times. split() breaks a serial into
 * whole days since the epoch and seconds after midnight, and fromDaySeconds() joins them back and
 * checks the range. Every accessor checks isValid() before it splits. Day numbers become QDates
 * through Julian day numbers, offset by the epoch's Julian day.
 */
#include "oledate.h"

#include "rterror.h"

#include <cmath>

namespace rt {

namespace {

constexpr qint64 EpochJulianDay = 2415019;   // 30/12/1899
// Valid serials lie strictly between these: 01/01/100 is day -657434 and its times run down
// towards -657435; 01/01/10000 (day 2958466) is past the end.
constexpr double MinSerial = -657435.0;
constexpr double MaxSerial = 2958466.0;
constexpr qint64 SecondsPerDay = 86400;

struct Parts {
    qint64 day = 0;       // days since the epoch
    qint64 seconds = 0;   // seconds since midnight, 0..86399
};

// Whole days count towards zero; the fraction is always the time after midnight.
Parts split(double serial)
{
    const double whole = std::trunc(serial);
    Parts p;
    p.day = qint64(whole);
    // The fraction is taken as an absolute value because a negative serial still counts its time
    // forward. For example, -1.25 gives day -1 and 0.25 × 86400 = 21600 seconds, which is 06:00.
    p.seconds = qint64(std::llround(std::fabs(serial - whole) * SecondsPerDay));
    // Rounding to the nearest second can reach 86400, as 0.999999999 of a day does. That moment
    // becomes 00:00 of the next day.
    if (p.seconds >= SecondsPerDay) {
        p.seconds -= SecondsPerDay;
        ++p.day;
    }
    return p;
}

OleDate fromDaySeconds(qint64 day, qint64 seconds)
{
    const double fraction = double(seconds) / SecondsPerDay;
    // A negative day subtracts the fraction, so the time still runs forward from midnight. Day -1
    // with 21600 seconds gives -1.25.
    const double serial = day < 0 ? double(day) - fraction : double(day) + fraction;
    if (!(serial > MinSerial && serial < MaxSerial))
        throw Error(ErrIllegalCall);
    return OleDate(serial);
}

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    // The quotient rounds down, not towards zero. floorDiv(-1, 12) gives -1, where plain division
    // gives 0.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

bool OleDate::isValid() const
{
    // The day check also rejects serials just below MaxSerial whose time rounds up into day
    // 2958466.
    return m_serial > MinSerial && m_serial < MaxSerial && split(m_serial).day < qint64(MaxSerial);
}

QDate OleDate::date() const
{
    if (!isValid())
        return {};
    return QDate::fromJulianDay(EpochJulianDay + split(m_serial).day);
}

QTime OleDate::time() const
{
    if (!isValid())
        return {};
    return QTime::fromMSecsSinceStartOfDay(int(split(m_serial).seconds * 1000));
}

QDateTime OleDate::dateTime() const
{
    if (!isValid())
        return {};
    return QDateTime(date(), time());
}

bool OleDate::hasTime() const
{
    return isValid() && split(m_serial).seconds != 0;
}

OleDate OleDate::fromDate(const QDate &d)
{
    if (!d.isValid())
        throw Error(ErrIllegalCall);
    return fromDaySeconds(d.toJulianDay() - EpochJulianDay, 0);
}

OleDate OleDate::fromDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        throw Error(ErrIllegalCall);
    const QDate d = dt.date();
    const QTime t = dt.time();
    return fromDaySeconds(d.toJulianDay() - EpochJulianDay, t.msecsSinceStartOfDay() / 1000);
}

OleDate OleDate::fromParts(int year, int month, int day, int hour, int minute, int second)
{
    // Carry months into years first, then days and time arithmetically from the 1st.
    const qint64 monthIndex = qint64(year) * 12 + qint64(month) - 1;
    // Example: fromParts(2000, 13, 0) gives monthIndex 24012, so y = 2001 and m = 1. Day 0 is the
    // 1st less one day, which is 31/12/2000.
    const qint64 y = floorDiv(monthIndex, 12);
    const int m = int(monthIndex - y * 12) + 1;
    if (y < 100 || y > 9999)
        throw Error(ErrIllegalCall);
    const QDate first(int(y), m, 1);
    const qint64 totalSeconds = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    // Negative seconds carry days back. An hour of -1 gives -3600 seconds, a dayCarry of -1 and
    // 82800 seconds, which is 23:00 of the day before.
    const qint64 dayCarry = floorDiv(totalSeconds, SecondsPerDay);
    const qint64 dayNumber = first.toJulianDay() - EpochJulianDay + (qint64(day) - 1) + dayCarry;
    return fromDaySeconds(dayNumber, totalSeconds - dayCarry * SecondsPerDay);
}

OleDate OleDate::today()
{
    return fromDate(QDate::currentDate());
}

OleDate OleDate::now()
{
    return fromDateTime(QDateTime::currentDateTime());
}

} // namespace rt
