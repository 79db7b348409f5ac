/*
 * Implements Variant's conversions and comparison under regional rules. m_type selects what
 * m_value holds: Byte, Integer and Long share a 64-bit integer, while Single, Double and Date
 * share a double. Each conversion switches on the type, takes Empty as zero, false or empty text,
 * and raises ErrInvalidUseOfNull for Null. Text is read through the regional number and date
 * parsers. Whole-number targets go through toWhole for rounding and range checks.
 */
#include "variant.h"

#include "conversions.h"
#include "conversions_p.h"
#include "rterror.h"

#include <QObject>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

namespace rt {

using namespace detail;

namespace {

[[noreturn]] void raise(int number)
{
    throw Error(number);
}

bool isIntegral(Variant::Type t)
{
    return t == Variant::Boolean || t == Variant::Byte || t == Variant::Integer || t == Variant::Long;
}

bool isNumber(Variant::Type t)
{
    return isIntegral(t) || t == Variant::Single || t == Variant::Double || t == Variant::Currency
           || t == Variant::Date;
}

// Reads a text as a number, raising 13 (not a number) or 6 (out of range).
DecimalNumber textNumber(const QString &text)
{
    DecimalNumber n;
    if (!readRegionalNumber(text, &n))
        raise(ErrTypeMismatch);
    return n;
}

double textToDouble(const QString &text)
{
    double v = 0.0;
    if (decimalToDouble(textNumber(text), &v) != NumberStatus::Ok)
        raise(ErrOverflow);
    return v;
}

std::int64_t roundedInRange(double d, std::int64_t min, std::int64_t max)
{
    const double r = roundHalfEven(d);
    if (!(r >= double(min) && r <= double(max)))   // NaN fails too
        raise(ErrOverflow);
    return std::int64_t(r);
}

QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
}

QString dateText(OleDate d)
{
    if (!d.isValid())
        raise(ErrOverflow);
    const QDate date = d.date();
    const QTime time = d.time();
    const QString timeText = two(time.hour()) + u':' + two(time.minute()) + u':' + two(time.second());
    // Day 0 shows only its time, so 0 gives "00:00:00" and 0.5 gives "12:00:00". Other days show
    // dd/mm/yyyy, with the time only when it is not midnight: 1.5 gives "31/12/1899 12:00:00".
    const bool dayZero = date == QDate(1899, 12, 30);
    if (dayZero)
        return timeText;
    QString text = two(date.day()) + u'/' + two(date.month()) + u'/'
                   + QStringLiteral("%1").arg(date.year(), 4, 10, QChar(u'0'));
    if (d.hasTime())
        text += u' ' + timeText;
    return text;
}

int sign(double a, double b)
{
    const bool nanA = std::isnan(a), nanB = std::isnan(b);
    // Two NaNs compare equal. A NaN on the left against a number gives -1, and on the right gives
    // 1.
    if (nanA || nanB)
        return int(nanB) - int(nanA);   // NaN sorts first among numbers
    return a < b ? -1 : a > b ? 1 : 0;
}

template <typename T>
int sign(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

Variant Variant::null()
{
    Variant v;
    v.m_type = Null;
    return v;
}

Variant::Variant(bool v) : m_type(Boolean), m_value(v) {}
Variant::Variant(int v) : m_type(Long), m_value(std::int64_t(v)) {}

// A value outside the 32-bit range is stored as a Double, so 3000000000 gives a Double and not a
// Long.
Variant::Variant(std::int64_t v)
{
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
        m_type = Long;
        m_value = v;
    } else {
        m_type = Double;
        m_value = double(v);
    }
}

Variant::Variant(double v) : m_type(Double), m_value(v) {}
Variant::Variant(float v) : m_type(Single), m_value(double(v)) {}
Variant::Variant(rt::Currency v) : m_type(Currency), m_value(v) {}
Variant::Variant(rt::OleDate v) : m_type(Date), m_value(v.serial()) {}
Variant::Variant(const QString &v) : m_type(String), m_value(v) {}
Variant::Variant(const char *utf8) : m_type(String), m_value(QString::fromUtf8(utf8)) {}
Variant::Variant(QObject *object) : m_type(Object), m_value(object) {}

Variant Variant::fromInteger(std::int16_t v)
{
    // The value is built through the int constructor and then retyped, so it sits in the same
    // 64-bit slot as a Long.
    Variant r{int(v)};
    r.m_type = Integer;
    return r;
}

Variant Variant::fromByte(std::uint8_t v)
{
    Variant r{int(v)};
    r.m_type = Byte;
    return r;
}

bool Variant::isNumeric() const
{
    if (m_type == Empty || (isNumber(m_type) && m_type != Date))
        return true;
    if (m_type != String)
        return false;
    double v;
    return parseRegionalNumber(rawString(), &v);
}

bool Variant::isDate() const
{
    if (m_type == Date)
        return true;
    OleDate d;
    return m_type == String && parseRegionalDate(rawString(), &d);
}

bool Variant::toBool() const
{
    switch (m_type) {
    case Empty:
        return false;
    case Null:
        // raise() is [[noreturn]], so the cases that call it need no break or return.
        raise(ErrInvalidUseOfNull);
    case Boolean:
        return rawBool();
    case Byte:
    case Integer:
    case Long:
        return rawInt() != 0;
    case Single:
    case Double:
    case Date:
        return rawDouble() != 0.0;
    case Currency:
        return rawCurrency().raw() != 0;
    case String: {
        const QString t = rawString().trimmed();
        // Portuguese and English words are both accepted, in any letter case and with surrounding
        // spaces removed. Any other text must read as a number, where nonzero means true;
        // otherwise textToDouble raises 13 or 6.
        if (t.compare(u"Verdadeiro", Qt::CaseInsensitive) == 0 || t.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(u"Falso", Qt::CaseInsensitive) == 0 || t.compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
        return textToDouble(t) != 0.0;
    }
    case Object:
        break;
    }
    raise(ErrTypeMismatch);
}

double Variant::toDouble() const
{
    switch (m_type) {
    case Empty:
        return 0.0;
    case Null:
        raise(ErrInvalidUseOfNull);
    case Boolean:
        // True converts to -1 and False to 0. toCurrency uses the same values.
        return rawBool() ? -1.0 : 0.0;
    case Byte:
    case Integer:
    case Long:
        return double(rawInt());
    case Single:
    case Double:
    case Date:
        return rawDouble();
    case Currency:
        return rawCurrency().toDouble();
    case String:
        return textToDouble(rawString());
    case Object:
        break;
    }
    raise(ErrTypeMismatch);
}

namespace {

std::int64_t toWhole(const Variant &v, std::int64_t min, std::int64_t max)
{
    std::int64_t r;
    switch (v.type()) {
    case Variant::Byte:
    case Variant::Integer:
    case Variant::Long:
        r = v.rawInt();
        break;
    case Variant::Currency: {
        // Exactly, from the ten-thousandths, half to even.
        const std::int64_t raw = v.rawCurrency().raw();
        // C++ division truncates and the remainder keeps raw's sign. Raw -25000 gives r = -2 and
        // twice = 10000, a tie with r even, so r stays -2. Raw 35000 gives r = 3, which is odd, so
        // it becomes 4.
        r = raw / rt::Currency::Scale;
        const std::int64_t rem = raw % rt::Currency::Scale;
        const std::int64_t twice = (rem < 0 ? -rem : rem) * 2;
        if (twice > rt::Currency::Scale || (twice == rt::Currency::Scale && (r & 1) != 0))
            r += raw < 0 ? -1 : 1;
        break;
    }
    default:
        return roundedInRange(v.toDouble(), min, max);
    }
    // The range check comes after rounding. Currency 255.5 is a tie with r = 255 odd, so it rounds
    // to 256 and toByte raises ErrOverflow.
    if (r < min || r > max)
        raise(ErrOverflow);
    return r;
}

} // namespace

std::uint8_t Variant::toByte() const
{
    return std::uint8_t(toWhole(*this, 0, 255));
}

std::int16_t Variant::toInteger() const
{
    return std::int16_t(toWhole(*this, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

std::int32_t Variant::toLong() const
{
    return std::int32_t(toWhole(*this, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

float Variant::toSingle() const
{
    const double d = toDouble();
    // Infinity and NaN pass through unchanged. Only finite values beyond the float range raise.
    if (std::isfinite(d) && std::fabs(d) > double(FLT_MAX))
        raise(ErrOverflow);
    return float(d);
}

rt::Currency Variant::toCurrency() const
{
    switch (m_type) {
    case Empty:
        return {};
    case Null:
        raise(ErrInvalidUseOfNull);
    case Boolean:
        return rt::Currency(rawBool() ? -1 : 0);
    case Byte:
    case Integer:
    case Long:
        return rt::Currency::fromRaw(rawInt() * rt::Currency::Scale);   // 32-bit × 10^4 fits
    case Single:
    case Double:
    case Date:
        return rt::Currency::fromDouble(rawDouble());
    case Currency:
        return rawCurrency();
    case String: {
        rt::Currency c;
        if (decimalToCurrency(textNumber(rawString()), &c) != NumberStatus::Ok)
            raise(ErrOverflow);
        return c;
    }
    case Object:
        break;
    }
    raise(ErrTypeMismatch);
}

rt::OleDate Variant::toDate() const
{
    switch (m_type) {
    case Null:
        raise(ErrInvalidUseOfNull);
    case String: {
        OleDate d;
        if (!parseRegionalDate(rawString(), &d))
            raise(ErrTypeMismatch);
        return d;
    }
    case Object:
        raise(ErrTypeMismatch);
    default: {
        // Numbers and booleans become serials directly, so True gives -1, which is 29/12/1899.
        const OleDate d(toDouble());
        if (!d.isValid())
            raise(ErrOverflow);
        return d;
    }
    }
}

QString Variant::toString() const
{
    switch (m_type) {
    case Empty:
        return {};
    case Null:
        raise(ErrInvalidUseOfNull);
    case Boolean:
        // Booleans print in Portuguese, the same words toBool reads back.
        return rawBool() ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    case Byte:
    case Integer:
    case Long:
        return QString::number(rawInt());
    case Single:
        // The decimal separator is a comma, and 7 for Single or 15 for Double is passed as the
        // digit count.
        return generalNumberText(rawDouble(), u',', 7);
    case Double:
        return generalNumberText(rawDouble(), u',', 15);
    case Currency:
        return rawCurrency().toString();
    case Date:
        return dateText(rawDate());
    case String:
        return rawString();
    case Object:
        break;
    }
    raise(ErrTypeMismatch);
}

QObject *Variant::toObject() const
{
    if (m_type == Object)
        return std::get<QObject *>(m_value);
    if (m_type == Empty)
        return nullptr;
    raise(ErrTypeMismatch);
}

int Variant::compare(const Variant &a, const Variant &b, bool caseInsensitive)
{
    // Rank of the kinds that never meet on equal terms: Null first, objects last.
    const auto rank = [](Type t) { return t == Null ? 0 : t == Object ? 2 : 1; };
    if (rank(a.m_type) != rank(b.m_type))
        return sign(rank(a.m_type), rank(b.m_type));
    if (a.m_type == Null)
        return 0;
    if (a.m_type == Object) {
        const QObject *pa = a.toObject(), *pb = b.toObject();
        // std::less gives a total order on pointers, where the built-in < on unrelated pointers
        // does not.
        return std::less<const QObject *>()(pa, pb) ? -1 : std::less<const QObject *>()(pb, pa) ? 1 : 0;
    }

    const auto textOf = [](const Variant &v) { return v.m_type == String ? v.rawString() : QString(); };
    // Empty counts as "" only against text, so Empty against "" gives 0 and Empty against "a"
    // gives -1.
    const bool textA = a.m_type == String || (a.m_type == Empty && b.m_type == String);
    const bool textB = b.m_type == String || (b.m_type == Empty && a.m_type == String);
    if (textA && textB)
        return sign(QString::compare(textOf(a), textOf(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive), 0);

    // A number and a text: a date against a date text compares as dates; a numeric text
    // compares as a number; any other text is greater than every number.
    if (textA || textB) {
        const Variant &number = textA ? b : a;
        const QString &text = textA ? a.rawString() : b.rawString();
        double textValue;
        OleDate textDate;
        if (number.m_type == Date && parseRegionalDate(text, &textDate))
            textValue = textDate.serial();
        else if (!parseRegionalNumber(text, &textValue))
            return textA ? 1 : -1;
        const int r = sign(number.toDouble(), textValue);
        // r compares the number against the text, so it is negated when the text was on the left.
        return textA ? -r : r;
    }

    // Two numbers (Empty counts as 0): exactly when both are whole or currency.
    const auto exact = [](Type t) { return t == Empty || isIntegral(t) || t == Currency; };
    if (exact(a.m_type) && exact(b.m_type))
        return sign(a.toCurrency().raw(), b.toCurrency().raw());
    return sign(a.toDouble(), b.toDouble());
}

bool operator==(const Variant &a, const Variant &b)
{
    // Null equals nothing, not even Null, although compare() returns 0 for two Nulls.
    return !a.isNull() && !b.isNull() && Variant::compare(a, b) == 0;
}

QString Variant::debugString() const
{
    switch (m_type) {
    case Empty:
        return QStringLiteral("Empty");
    case Null:
        return QStringLiteral("Null");
    case Object:
        return toObject() ? QStringLiteral("Object") : QStringLiteral("Nothing");
    case Date:
        if (!rawDate().isValid())
            return QStringLiteral("Date(") + generalNumberText(rawDouble(), u',') + u')';
        break;
    default:
        break;
    }
    // Null and Object were handled above, so toString is never asked to raise for them.
    return toString();
}

} // namespace rt
