#pragma once
// One font face of a PDF document: a Type0 font with Identity-H encoding over a CID font whose
// CIDs are the glyph ids, the font program embedded (for TrueType outlines, only the outlines
// of the glyphs used), the widths of the glyphs used and a ToUnicode map of their characters so
// that the text can be extracted.

#include <QByteArray>
#include <QRawFont>
#include <QStringView>

#include <vector>

namespace pgx::pdf {

class DocumentoPdf;

// Empties, in the TrueType outline tables `glyf` and `loca` (long offsets or short ones), the
// outlines of the glyphs not marked in `guardados` (one mark per glyph of the face), keeping
// glyph 0 and the components of every composite glyph kept, which it marks. Glyph ids stay as
// they are, so the text drawn and the other tables need no change. False, leaving the tables as
// they were, when their layout is not what the format prescribes.
bool EsvaziaContornosNaoUsados(QByteArray &glyf, QByteArray &loca, bool longo, std::vector<bool> &guardados);

class FontePdf {
public:
    // Reserves the font's object in `doc` when the face can be embedded.
    FontePdf(DocumentoPdf &doc, const QRawFont &bruta, int recurso);

    // False when the face cannot travel with the file (no TrueType or CFF outlines, or a
    // license that forbids it): its glyphs are then drawn as outlines.
    bool embutivel() const { return m_embutivel; }
    int recurso() const { return m_recurso; }
    int objeto() const { return m_objeto; }
    // Records glyphs drawn and the characters they stand for (one code point per glyph).
    void usa(const quint32 *glifos, int n, QStringView texto);
    // Gives the characters of `texto` that the face maps to a glyph to those glyphs that have
    // none yet (for shaped runs, whose glyphs do not follow the characters one to one).
    void mapeia(QStringView texto);
    // The advance of glyph `g` in thousandths of the em, as written in /W.
    double largura(quint32 g) const;

    // A style asked of the face that it does not have, which Qt fakes on screen: a heavier
    // weight by stroking the glyphs' outlines (the stroke's width in ems, 0 for none), an italic
    // by slanting them.
    struct Imitacao {
        double traco = 0;
        bool inclina = false;
    };
    // What `pedida` (a raw font of this face, carrying the weight and style asked) needs.
    Imitacao imitacao(const QRawFont &pedida) const;

    // The font objects (called once, when the document ends).
    void escreve(DocumentoPdf &doc) const;

private:
    struct Programa {
        QByteArray dados;
        bool cff = false;           // CFF outlines (OpenType) rather than TrueType ones
        bool subconjunto = false;   // only the outlines of the glyphs used
    };
    // The font file to embed.
    Programa programa() const;

    QRawFont m_bruta;
    int m_recurso, m_objeto = 0;
    bool m_embutivel = false;
    QByteArray m_head, m_hhea, m_hmtx, m_post, m_os2;
    int m_glifos = 0, m_metricas = 0;
    double m_escala = 1;   // thousandths of the em per font unit
    int m_peso = 400;      // the face's own weight
    bool m_italica = false, m_fixa = false;
    // Per glyph: the character it shows (0 = none seen) and whether it was drawn.
    std::vector<char32_t> m_unicode;
    std::vector<bool> m_usado;
    std::vector<quint32> m_doTexto;   // scratch: the glyphs of mapeia's characters
};

} // namespace pgx::pdf
