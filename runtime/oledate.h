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
    static OleDate fromDate(const QDate &d);
    static OleDate fromDateTime(const QDateTime &dt);
    static OleDate fromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static OleDate today();
    static OleDate now();

    constexpr double serial() const { return m_serial; }
    QDate date() const;
    QTime time() const;
    QDateTime dateTime() const;
    bool isValid() const;   // within 01/01/100 .. 31/12/9999

    constexpr auto operator<=>(const OleDate &) const = default;

private:
    double m_serial = 0.0;
};

} // namespace rt
