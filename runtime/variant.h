#pragma once
// Variant: the value type that crosses every interface of the original design (field values,
// report values, event arguments). Empty (never assigned) and Null (no data) are distinct.
//
// Conversions follow the original run time under Brazilian regional settings: the text "12,5"
// converts to the number 12.5, "1.234,5" to 1234.5; a failing conversion raises rt::Error
// (13 type mismatch, 6 overflow, 94 invalid use of Null).

#include "currency.h"
#include "oledate.h"

#include <QString>
#include <cstdint>
#include <type_traits>
#include <variant>

class QObject;

namespace rt {

class Variant {
public:
    // The original's type codes (VarType).
    enum Type : int {
        Empty = 0,
        Null = 1,
        Integer = 2,   // 16-bit
        Long = 3,      // 32-bit
        Single = 4,
        Double = 5,
        Currency = 6,
        Date = 7,
        String = 8,
        Object = 9,
        Boolean = 11,
        Byte = 17,
    };

    Variant() = default;                 // Empty
    static Variant null();
    Variant(bool v);
    Variant(int v);                      // Long
    Variant(std::int64_t v);             // Long when it fits, else Double
    // qint64 and SQLite's 64-bit integer are `long long`, a type apart from std::int64_t on this platform.
    template <typename T, std::enable_if_t<std::is_same_v<T, long long> && !std::is_same_v<T, std::int64_t>, int> = 0>
    Variant(T v) : Variant(std::int64_t(v)) {}
    Variant(double v);
    Variant(float v);
    Variant(rt::Currency v);
    Variant(rt::OleDate v);
    Variant(const QString &v);
    Variant(const char *utf8);
    Variant(QObject *object);
    static Variant fromInteger(std::int16_t v);
    static Variant fromByte(std::uint8_t v);

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Empty; }
    bool isNull() const { return m_type == Null; }
    bool isNumeric() const;              // IsNumeric: numbers, Empty, Boolean, and numeric text
    bool isDate() const;                 // IsDate: dates and text that converts to a date

    // Strict conversions (CBool, CByte, CInt, CLng, CSng, CDbl, CCur, CDate, CStr).
    // Integer conversions round half to even. Empty converts to 0 / "" / false.
    bool toBool() const;
    std::uint8_t toByte() const;
    std::int16_t toInteger() const;
    std::int32_t toLong() const;
    float toSingle() const;
    double toDouble() const;
    rt::Currency toCurrency() const;
    rt::OleDate toDate() const;
    // CStr under Brazilian settings: Null raises 94; Empty gives ""; numbers in regional format
    // without thousands separators ("1234,5", Double to 15 and Single to 7 significant digits);
    // Booleans "Verdadeiro" / "Falso"; dates "dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss" when a time is
    // present and "hh:mm:ss" alone on day 0; a date outside the valid range raises 6.
    QString toString() const;
    QObject *toObject() const;           // Nothing (nullptr) for Empty; 13 for other types

    // Raw access without conversion; undefined unless type() matches.
    bool rawBool() const { return std::get<bool>(m_value); }
    std::int64_t rawInt() const { return std::get<std::int64_t>(m_value); }
    double rawDouble() const { return std::get<double>(m_value); }   // Single, Double, Date
    rt::OleDate rawDate() const { return rt::OleDate(std::get<double>(m_value)); }
    rt::Currency rawCurrency() const { return std::get<rt::Currency>(m_value); }
    const QString &rawString() const { return std::get<QString>(m_value); }

    // The original's comparison of two variants: numbers numerically, texts as texts (binary
    // or case-insensitive), a number and a numeric text numerically; a number is less than a
    // non-numeric text; Empty is 0 or "". Returns <0, 0, >0. Null in either raises nothing:
    // use isNull() first; here Null compares equal to Null and less than anything else.
    static int compare(const Variant &a, const Variant &b, bool caseInsensitive = false);
    // Equality as the original's "=": Null on either side is never equal.
    friend bool operator==(const Variant &a, const Variant &b);

    // Text for diagnostics and tests ("Null", "Empty", or the value). Never raises.
    QString debugString() const;

private:
    Type m_type = Empty;
    std::variant<std::monostate, bool, std::int64_t, double, rt::Currency, QString, QObject *> m_value;
};

} // namespace rt
