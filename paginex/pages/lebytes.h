#pragma once
// Little-endian scalars for the page store and the QPG file. Every field is written and read
// one by one, whatever the host's byte order or struct layout.

#include <cstdint>
#include <cstring>

namespace pgx::le {

inline void put8(char *p, std::uint8_t v) { p[0] = static_cast<char>(v); }
inline void put16(char *p, std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<char>(u & 0xFF);
    p[1] = static_cast<char>(u >> 8);
}
inline void put32(char *p, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    p[0] = static_cast<char>(u & 0xFF);
    p[1] = static_cast<char>((u >> 8) & 0xFF);
    p[2] = static_cast<char>((u >> 16) & 0xFF);
    p[3] = static_cast<char>(u >> 24);
}
inline void putF64(char *p, double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

inline std::uint8_t get8(const char *p) { return static_cast<std::uint8_t>(p[0]); }
inline std::int16_t get16(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}
inline std::int32_t get32(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return static_cast<std::int32_t>(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8)
                                     | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24));
}
inline double getF64(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= std::uint64_t(b[i]) << (8 * i);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

// A cursor that writes consecutive fields into a caller's buffer.
class Escritor {
public:
    explicit Escritor(char *p) : m_p(p) {}
    Escritor &u8(std::uint8_t v) { put8(m_p, v); m_p += 1; return *this; }
    Escritor &i16(std::int16_t v) { put16(m_p, v); m_p += 2; return *this; }
    Escritor &i32(std::int32_t v) { put32(m_p, v); m_p += 4; return *this; }
    Escritor &f64(double v) { putF64(m_p, v); m_p += 8; return *this; }
    Escritor &bytes(const void *src, std::size_t n) { std::memcpy(m_p, src, n); m_p += n; return *this; }
    char *pos() const { return m_p; }

private:
    char *m_p;
};

// The matching reader; the caller has checked that the whole record lies in the buffer.
class Leitor {
public:
    explicit Leitor(const char *p) : m_p(p) {}
    std::uint8_t u8() { auto v = get8(m_p); m_p += 1; return v; }
    std::int16_t i16() { auto v = get16(m_p); m_p += 2; return v; }
    std::int32_t i32() { auto v = get32(m_p); m_p += 4; return v; }
    double f64() { auto v = getF64(m_p); m_p += 8; return v; }
    const char *pos() const { return m_p; }

private:
    const char *m_p;
};

} // namespace pgx::le
