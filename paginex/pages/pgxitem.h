#pragma once
// One drawing item of a stored page, with the fields of the working store's 91-byte record.
// Coordinates and sizes are twips relative to the printable area; for a line, Width and Height
// hold the end point. Booleans keep their stored form: -1 true, 0 false.

#include <cstdint>

namespace pgx {

enum class TipoItem : char { Texto = 'T', Linha = 'L', Forma = 'S', Figura = 'I' };

inline constexpr std::int16_t boolArquivo(bool b) { return b ? -1 : 0; }

struct PgxItem {
    char Kind = 'T';
    std::int32_t X = 0, Y = 0, Width = 0, Height = 0;
    // Text: border and colours.
    std::int32_t BorderStyle = 0;
    std::int16_t BorderWidth = 0;
    std::int32_t BorderColor = 0;
    std::int32_t ForeColor = 0;
    // Line and shape: pen.
    std::int32_t DrawStyle = 0;
    std::int16_t DrawWidth = 0;
    std::int32_t DrawMode = 0;
    // Picture: the file name in the string heap.
    std::int16_t Stretch = 0;
    std::int32_t NameLength = 0, NamePos = 0;
    // Text: font and layout.
    std::int16_t FontIndex = 0, FontSize = 0;
    std::int16_t Bold = 0, Italic = 0, Strikethrough = 0, Underline = 0;
    std::int32_t Alignment = 0;
    std::int16_t WordWrap = 0, AutoSize = 0;
    std::int32_t TextLength = 0, TextPos = 0;
    std::int16_t Formula = 0;
    std::int32_t Border = 0, BackColor = 0, VertAlign = 0;
    std::int16_t Angle = 0;
    // Shape.
    std::int32_t Shape = 0, FillColor = 0, FillStyle = 0;
    // Every kind.
    std::int16_t Imprimir = -1;
    std::int32_t PageNo = 0;

    TipoItem tipo() const { return static_cast<TipoItem>(Kind); }
    bool operator==(const PgxItem &) const = default;
};

// Bounds of what can be drawn. A page file may be damaged: its values are checked against
// these before anything is drawn from them.
inline constexpr std::int32_t kMaiorCoordenada = 1'000'000;   // twips, about 17 m from the page's corner
inline constexpr double kMaiorPapel = 288'000;               // twips: 200 in, the largest page a PDF holds
inline constexpr std::int16_t kMaiorFonte = 2048;             // points
inline constexpr std::int16_t kMaiorTraco = 8192;             // pen and border widths, pixels

// Brings the item's values within what can be drawn: font size, pen and border widths within
// their bounds, the angle within 0..359. False when its box lies beyond any paper (the item is
// then left out).
bool ItemDesenhavel(PgxItem &item);

// The working store's record: 91 bytes, one layout for the four kinds, unused fields zero.
inline constexpr int kRegistroItem = 91;
void codificaItem(const PgxItem &item, char *registro);
// False when the kind byte is none of T, L, S, I.
bool decodificaItem(const char *registro, PgxItem &item);

} // namespace pgx
