/*
 * Converts a page item to and from its 91-byte stored record, and brings a decoded item within
 * drawable bounds. codificaItem zeroes the record, writes the kind byte and box at offsets 0..16,
 * then only the fields of the item's kind, then the print flag and page number at 85..90.
 * decodificaItem reads the same offsets back. The le put/get helpers fix the byte order and
 * widths. ItemDesenhavel is applied to a decoded item before it is drawn.
 */
#include "pgxitem.h"

#include "lebytes.h"

#include <algorithm>
#include <cstring>

namespace pgx {

using namespace le;

void codificaItem(const PgxItem &it, char *r)
{
    // Zeroing first leaves every byte the kind does not use at zero (for example 31..40 for a
    // text), so equal items always give equal records.
    std::memset(r, 0, kRegistroItem);
    put8(r + 0, static_cast<std::uint8_t>(it.Kind));
    put32(r + 1, it.X);
    put32(r + 5, it.Y);
    put32(r + 9, it.Width);
    put32(r + 13, it.Height);
    // No case matches an unknown Kind, so only the header and trailer are written for it.
    switch (it.tipo()) {
    case TipoItem::Texto:
        put32(r + 17, it.BorderStyle);
        put16(r + 21, it.BorderWidth);
        put32(r + 23, it.BorderColor);
        put32(r + 27, it.ForeColor);
        put16(r + 41, it.FontIndex);
        put16(r + 43, it.FontSize);
        put16(r + 45, it.Bold);
        put16(r + 47, it.Italic);
        put16(r + 49, it.Strikethrough);
        put16(r + 51, it.Underline);
        put32(r + 53, it.Alignment);
        put16(r + 57, it.WordWrap);
        put16(r + 59, it.AutoSize);
        put32(r + 61, it.TextLength);
        put32(r + 65, it.TextPos);
        put16(r + 69, it.Formula);
        put32(r + 71, it.Border);
        put32(r + 75, it.BackColor);
        put32(r + 79, it.VertAlign);
        put16(r + 83, it.Angle);
        break;
    case TipoItem::Linha:
    case TipoItem::Forma:
        put32(r + 17, it.DrawStyle);
        put16(r + 21, it.DrawWidth);
        put32(r + 23, it.DrawMode);
        put32(r + 27, it.ForeColor);
        // A shape's fields share offsets 71..82 with a text's Border, BackColor and VertAlign;
        // only the kind byte tells them apart.
        if (it.tipo() == TipoItem::Forma) {
            put32(r + 71, it.Shape);
            put32(r + 75, it.FillColor);
            put32(r + 79, it.FillStyle);
        }
        break;
    case TipoItem::Figura:
        put16(r + 31, it.Stretch);
        put32(r + 33, it.NameLength);
        put32(r + 37, it.NamePos);
        break;
    }
    // These two fields end at byte 90, the record's last byte.
    put16(r + 85, it.Imprimir);
    put32(r + 87, it.PageNo);
}

bool decodificaItem(const char *r, PgxItem &it)
{
    // Starting from a default item means fields of other kinds read as their defaults, not as
    // leftovers from a reused item.
    it = PgxItem{};
    it.Kind = static_cast<char>(get8(r));
    it.X = get32(r + 1);
    it.Y = get32(r + 5);
    it.Width = get32(r + 9);
    it.Height = get32(r + 13);
    switch (it.Kind) {
    case 'T':
        it.BorderStyle = get32(r + 17);
        it.BorderWidth = get16(r + 21);
        it.BorderColor = get32(r + 23);
        it.ForeColor = get32(r + 27);
        it.FontIndex = get16(r + 41);
        it.FontSize = get16(r + 43);
        it.Bold = get16(r + 45);
        it.Italic = get16(r + 47);
        it.Strikethrough = get16(r + 49);
        it.Underline = get16(r + 51);
        it.Alignment = get32(r + 53);
        it.WordWrap = get16(r + 57);
        it.AutoSize = get16(r + 59);
        it.TextLength = get32(r + 61);
        it.TextPos = get32(r + 65);
        it.Formula = get16(r + 69);
        it.Border = get32(r + 71);
        it.BackColor = get32(r + 75);
        it.VertAlign = get32(r + 79);
        it.Angle = get16(r + 83);
        break;
    case 'L':
    case 'S':
        it.DrawStyle = get32(r + 17);
        it.DrawWidth = get16(r + 21);
        it.DrawMode = get32(r + 23);
        it.ForeColor = get32(r + 27);
        if (it.Kind == 'S') {
            it.Shape = get32(r + 71);
            it.FillColor = get32(r + 75);
            it.FillStyle = get32(r + 79);
        }
        break;
    case 'I':
        it.Stretch = get16(r + 31);
        it.NameLength = get32(r + 33);
        it.NamePos = get32(r + 37);
        break;
    default:
        // An unknown kind leaves the header already read, with Imprimir and PageNo at their
        // defaults.
        return false;
    }
    it.Imprimir = get16(r + 85);
    it.PageNo = get32(r + 87);
    return true;
}

bool ItemDesenhavel(PgxItem &item)
{
    // A box value outside ±kMaiorCoordenada rejects the whole item; the box itself is never
    // clamped.
    for (const std::int32_t v : {item.X, item.Y, item.Width, item.Height}) {
        if (v < -kMaiorCoordenada || v > kMaiorCoordenada)
            return false;
    }
    // Only an upper bound: a zero or negative size passes, and the painter then keeps the font's
    // default size.
    item.FontSize = std::min(item.FontSize, kMaiorFonte);
    item.BorderWidth = std::clamp<std::int16_t>(item.BorderWidth, 0, kMaiorTraco);
    item.DrawWidth = std::clamp<std::int16_t>(item.DrawWidth, 0, kMaiorTraco);
    // The sum is done in int: -90 gives (-90 + 360) % 360 = 270, and 450 gives 810 % 360 = 90.
    item.Angle = std::int16_t((item.Angle % 360 + 360) % 360);
    return true;
}

} // namespace pgx
