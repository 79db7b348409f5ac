#pragma once
// Building expected files by hand, field by field, independently of the library's writer; and
// the engine's calling order for a save.

#include "paginex/pages/pgxfile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstring>

namespace teste {

class Bytes {
public:
    Bytes &u8(int v) { m.append(static_cast<char>(v)); return *this; }
    Bytes &i16(int v) { u8(v & 0xFF); return u8((v >> 8) & 0xFF); }
    Bytes &i32(std::int64_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        return u8(u & 0xFF).u8((u >> 8) & 0xFF).u8((u >> 16) & 0xFF).u8(u >> 24);
    }
    Bytes &f64(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            u8(static_cast<int>((u >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes &ascii(const char *s) { m.append(s); return *this; }
    Bytes &raw(const QByteArray &b) { m.append(b); return *this; }
    Bytes &utf16(const QString &s)
    {
        for (QChar c : s)
            i16(c.unicode());
        return *this;
    }
    Bytes &zeros(int n) { m.append(QByteArray(n, '\0')); return *this; }
    // Pads with zeros up to 1-based position `pos` (the next byte written lands there).
    Bytes &ate(int pos) { return zeros(pos - 1 - static_cast<int>(m.size())); }
    int proxima() const { return static_cast<int>(m.size()) + 1; }
    const QByteArray &dados() const { return m; }

private:
    QByteArray m;
};

inline QByteArray leArquivo(const QString &nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline std::int32_t long_(const QByteArray &b, int pos)   // 1-based
{
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(b[pos - 1 + i]);
    return static_cast<std::int32_t>(u);
}

// Saves pages de..ate to the store's QPGFileName in the order the engine uses.
inline bool salvaPaginas(pgx::PgxFile &a, int de, int ate)
{
    if (!a.OpenText(de, ate))
        return false;
    for (int p = de; p <= ate; ++p) {
        if (p > de)
            a.NewPageText(p);
        if (!a.SavePageText(p, ate))
            return false;
    }
    return a.CloseText();
}

} // namespace teste
