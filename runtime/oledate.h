#pragma once
// Dates as the original run time held them: days since 30/12/1899 as a double, the fraction
// being the time of day. Negative values count backwards, with the fraction still moving
// forward from midnight (-1.25 is 29/12/1899 06:00).

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <compare>

namespace rt {

class OleDate {
public:
    constexpr OleDate() = default;
    constexpr explicit OleDate(double serial) : m_serial(serial) {}
    // The date and time of day as the QDateTime holds them (no time-zone shift). Invalid or
    // out-of-range (see isValid) dates and times raise ErrIllegalCall.
    static OleDate fromDate(const QDate &d);
    static OleDate fromDateTime(const QDateTime &dt);
    // Like DateSerial + TimeSerial: months, days, hours, minutes and seconds outside their
    // ranges carry over (month 13 is January of the next year, day 0 the last day of the
    // month before). Raises ErrIllegalCall when the result lies outside the valid range.
    static OleDate fromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static OleDate today();
    static OleDate now();

    constexpr double serial() const { return m_serial; }
    // The parts, with the time rounded to the nearest second (a time that rounds up to 24:00
    // moves to the next day). An invalid serial gives a null QDate / QTime / QDateTime.
    QDate date() const;
    QTime time() const;
    QDateTime dateTime() const;      // local time
    bool isValid() const;            // finite and within 01/01/100 .. 31/12/9999 23:59:59
    bool hasTime() const;            // a time of day other than 00:00:00

    constexpr auto operator<=>(const OleDate &) const = default;

private:
    double m_serial = 0.0;
};

} // namespace rt
