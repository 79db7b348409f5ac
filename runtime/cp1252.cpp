#include "cp1252.h"

namespace rt {

namespace {

// Code points of bytes 0x80..0x9F. The five bytes the code page leaves undefined decode to the
// C1 control of the same value, so that any byte sequence survives a round trip.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

inline char16_t decodeByte(unsigned char b)
{
    return (b & 0xE0) == 0x80 ? kHigh[b - 0x80] : char16_t(b);
}

// The byte of one UTF-16 unit, or -1 when the code page has none.
inline int encodeUnit(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    switch (u) {
    case 0x0081: case 0x008D: case 0x008F: case 0x0090: case 0x009D: return u;
    case 0x20AC: return 0x80;
    case 0x201A: return 0x82;
    case 0x0192: return 0x83;
    case 0x201E: return 0x84;
    case 0x2026: return 0x85;
    case 0x2020: return 0x86;
    case 0x2021: return 0x87;
    case 0x02C6: return 0x88;
    case 0x2030: return 0x89;
    case 0x0160: return 0x8A;
    case 0x2039: return 0x8B;
    case 0x0152: return 0x8C;
    case 0x017D: return 0x8E;
    case 0x2018: return 0x91;
    case 0x2019: return 0x92;
    case 0x201C: return 0x93;
    case 0x201D: return 0x94;
    case 0x2022: return 0x95;
    case 0x2013: return 0x96;
    case 0x2014: return 0x97;
    case 0x02DC: return 0x98;
    case 0x2122: return 0x99;
    case 0x0161: return 0x9A;
    case 0x203A: return 0x9B;
    case 0x0153: return 0x9C;
    case 0x017E: return 0x9E;
    case 0x0178: return 0x9F;
    default: return -1;
    }
}

} // namespace

QString fromCp1252(const char *data, qsizetype size)
{
    if (!data || size <= 0)
        return {};
    QString out(size, Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < size; ++i)
        dst[i] = decodeByte(static_cast<unsigned char>(data[i]));
    return out;
}

QString fromCp1252(const QByteArray &bytes)
{
    return fromCp1252(bytes.constData(), bytes.size());
}

QByteArray toCp1252(const QString &text, qsizetype *unmappable)
{
    const qsizetype n = text.size();
    const char16_t *src = reinterpret_cast<const char16_t *>(text.constData());
    QByteArray out(n, Qt::Uninitialized);
    char *dst = out.data();
    qsizetype len = 0, bad = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = src[i];
        int b = encodeUnit(u);
        if (b < 0) {
            // A surrogate pair is one character and becomes one '?'.
            if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(src[i + 1]))
                ++i;
            b = '?';
            ++bad;
        }
        dst[len++] = char(b);
    }
    out.truncate(len);
    if (unmappable)
        *unmappable = bad;
    return out;
}

char toCp1252(QChar c, bool *mapped)
{
    const int b = encodeUnit(c.unicode());
    if (mapped)
        *mapped = b >= 0;
    return b >= 0 ? char(b) : '?';
}

} // namespace rt
