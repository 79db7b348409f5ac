/*
 * Reads a face's tables through QRawFont to get its metrics, weight, slant and whether it may be
 * embedded, and at the end writes it as a PDF Type0 font: the Type0 dictionary with Identity-H
 * encoding, a CID font with widths, a descriptor, the embedded font program and a ToUnicode CMap.
 * The constructor reserves the font's object number only when the face can be embedded. While
 * pages are written, usa and mapeia fill m_usado and m_unicode. escreve must come after them,
 * since the widths, the subset tag, the kept outlines and the CMap all come from those two
 * vectors.
 */
#include "paginex/pages/pdf_fonte_p.h"

#include "paginex/pages/pdf_documento_p.h"

#include <QChar>
#include <QCryptographicHash>
#include <QFont>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pgx::pdf {

namespace {

// Big-endian fields of font tables; 0 past the end of a short table.
quint32 u16(const QByteArray &t, qsizetype pos)
{
    // A missing table arrives as an empty QByteArray, so every field read from it is 0 and the
    // callers below fall back on their defaults.
    if (pos < 0 || pos + 2 > t.size())
        return 0;
    return quint32(quint8(t[pos])) << 8 | quint8(t[pos + 1]);
}

// Reinterprets the field as signed: 0xFFFF gives -1.
int i16(const QByteArray &t, qsizetype pos) { return int(qint16(quint16(u16(t, pos)))); }

quint32 u32(const QByteArray &t, qsizetype pos) { return u16(t, pos) << 16 | u16(t, pos + 2); }

void poe16(QByteArray &t, quint32 v)
{
    t.append(char(v >> 8));
    t.append(char(v));
}

void poe32(QByteArray &t, quint32 v)
{
    poe16(t, v >> 16);
    poe16(t, v & 0xFFFF);
}

// The table checksum of the font format: the big-endian 32-bit words summed modulo 2^32. A table
// of bytes 01 02 03 04 05 sums 0x01020304 + 0x05000000; when the size is a multiple of four, resto
// stays 0.
quint32 somaTabela(const QByteArray &t)
{
    const auto *d = reinterpret_cast<const uchar *>(t.constData());
    const qsizetype inteiras = t.size() / 4 * 4;
    quint32 soma = 0;
    for (qsizetype i = 0; i < inteiras; i += 4)
        soma += quint32(d[i]) << 24 | quint32(d[i + 1]) << 16 | quint32(d[i + 2]) << 8 | d[i + 3];
    quint32 resto = 0;   // the last partial word, padded with zeros
    for (qsizetype i = inteiras; i < inteiras + 4; ++i)
        resto = resto << 8 | (i < t.size() ? d[i] : 0);
    return soma + resto;
}

// The PostScript name (name id 6) of the face, or its family and style without spaces.
QByteArray nomePostScript(const QRawFont &bruta)
{
    // Layout of the name table: the record count at 2, the offset of the string storage at 4, then
    // 12-byte records holding the platform at 0, the name id at 6, the length at 8 and the offset
    // at 10.
    const QByteArray t = bruta.fontTable("name");
    const quint32 registros = u16(t, 2), textos = u16(t, 4);
    for (quint32 i = 0; i < registros; ++i) {
        const qsizetype r = 6 + qsizetype(i) * 12;
        const quint32 plataforma = u16(t, r), id = u16(t, r + 6), tamanho = u16(t, r + 8);
        const qsizetype inicio = textos + u16(t, r + 10);
        if (id != 6 || tamanho == 0 || inicio + tamanho > t.size())
            continue;
        QByteArray nome;
        // Platform 1 strings are taken as single bytes; platforms 0 and 3 hold UTF-16BE, where
        // every unit from 128 up becomes '_'.
        if (plataforma == 1) {
            nome = t.mid(inicio, tamanho);
        } else if (plataforma == 0 || plataforma == 3) {
            for (quint32 k = 0; k + 1 < tamanho; k += 2)
                nome.append(char(u16(t, inicio + k) < 128 ? u16(t, inicio + k) : '_'));
        }
        if (!nome.isEmpty())
            return nome;
    }
    QString nome = bruta.familyName() + u'-' + bruta.styleName();
    return nome.remove(u' ').toLatin1();
}

} // namespace

// Empties the outlines of glyphs not marked in guardados while keeping every glyph id, and marks
// glyph 0 and every component of a kept composite glyph. On any inconsistent offset it returns
// false and leaves glyf and loca unchanged, though guardados may already be partly updated.
bool EsvaziaContornosNaoUsados(QByteArray &glyf, QByteArray &loca, bool longo, std::vector<bool> &guardados)
{
    const qsizetype n = qsizetype(guardados.size());
    const qsizetype passo = longo ? 4 : 2;
    if (n == 0 || loca.size() < (n + 1) * passo)
        return false;
    std::vector<quint32> inicio(size_t(n) + 1);
    for (qsizetype g = 0; g <= n; ++g) {
        // Short loca entries store half the offset, hence the doubling.
        inicio[size_t(g)] = longo ? u32(loca, g * 4) : u16(loca, g * 2) * 2;
        if (g > 0 && inicio[size_t(g)] < inicio[size_t(g) - 1])
            return false;
    }
    if (inicio[size_t(n)] > quint32(glyf.size()))
        return false;

    // Glyph 0 is the one drawn for missing characters, so its outline always stays.
    guardados[0] = true;
    std::vector<quint32> pendentes;
    for (qsizetype g = 0; g < n; ++g)
        if (guardados[size_t(g)])
            pendentes.push_back(quint32(g));
    while (!pendentes.empty()) {
        const quint32 g = pendentes.back();
        pendentes.pop_back();
        // Every outline starts with a 10-byte header, the signed contour count followed by the
        // bounding box; a negative count marks a composite glyph.
        const qsizetype de = inicio[g], ate = inicio[g + 1];
        if (de == ate)
            continue;   // no outline (a space)
        if (ate - de < 10)
            return false;
        if (i16(glyf, de) >= 0)
            continue;   // a simple glyph
        // A composite glyph: its components follow the glyph's header, each with flags, the
        // component's id, its offset or anchor points and an optional transform.
        for (qsizetype p = de + 10;;) {
            if (p + 4 > ate)
                return false;
            const quint32 flags = u16(glyf, p), componente = u16(glyf, p + 2);
            // A component past the glyph count would index outside guardados and inicio.
            if (componente >= quint32(n))
                return false;
            if (!guardados[componente]) {
                guardados[componente] = true;
                pendentes.push_back(componente);
            }
            // Skips the arguments (two words with flag 0x0001, two bytes otherwise) and then the
            // optional transform: one scale (0x0008), x and y scales (0x0040) or a 2x2 matrix
            // (0x0080). With flags 0x0021 the next component starts 8 bytes further on.
            p += 4 + (flags & 0x0001 ? 4 : 2) + (flags & 0x0008 ? 2 : flags & 0x0040 ? 4 : flags & 0x0080 ? 8 : 0);
            // Flag 0x0020 says another component follows.
            if (!(flags & 0x0020))
                break;
        }
    }

    // Offsets only shrink, so they still fit the format the head gives (the short one counts
    // in words: every outline's length is even there).
    QByteArray novoGlyf, novaLoca;
    novaLoca.reserve((n + 1) * passo);
    const auto poeOffset = [&](qsizetype offset) {
        if (longo)
            poe32(novaLoca, quint32(offset));
        else
            poe16(novaLoca, quint32(offset / 2));
    };
    for (qsizetype g = 0; g < n; ++g) {
        // An unkept glyph adds no bytes, so its entry equals the next one and the glyph has an
        // empty outline.
        poeOffset(novoGlyf.size());
        if (guardados[size_t(g)])
            novoGlyf.append(glyf.constData() + inicio[size_t(g)], inicio[size_t(g) + 1] - inicio[size_t(g)]);
    }
    poeOffset(novoGlyf.size());
    glyf = std::move(novoGlyf);
    loca = std::move(novaLoca);
    return true;
}

// maxp gives the glyph count at 4, hhea the count of long horizontal metrics at 34, and head the
// units per em at 18; m_escala turns font units into the 1000-unit glyph space of PDF, e.g.
// 0.48828125 for 2048 units.
FontePdf::FontePdf(DocumentoPdf &doc, const QRawFont &bruta, int recurso)
    : m_bruta(bruta), m_recurso(recurso)
{
    m_head = bruta.fontTable("head");
    m_hhea = bruta.fontTable("hhea");
    m_hmtx = bruta.fontTable("hmtx");
    m_post = bruta.fontTable("post");
    m_os2 = bruta.fontTable("OS/2");
    m_glifos = int(u16(bruta.fontTable("maxp"), 4));
    m_metricas = int(u16(m_hhea, 34));
    const int unidades = int(u16(m_head, 18));
    m_escala = unidades > 0 ? 1000.0 / unidades : 1;
    const bool contornos = !bruta.fontTable("glyf").isEmpty() || !bruta.fontTable("CFF ").isEmpty();
    // Embedding type 2 of the OS/2 table: the license forbids embedding.
    const bool restrita = (u16(m_os2, 8) & 0x000F) == 0x0002;
    // The face's own weight (some faces give it on a 1 to 9 scale) and slant.
    const int classe = int(u16(m_os2, 4)), macStyle = int(u16(m_head, 44));
    // usWeightClass, so a class of 7 becomes 700; with no usable class, bit 0 of macStyle picks
    // 700 or 400.
    m_peso = classe >= 100 && classe <= 1000 ? classe : classe >= 1 && classe <= 9 ? classe * 100 : macStyle & 1 ? 700 : 400;
    // fsSelection bits 0 and 9, or bit 1 of macStyle.
    m_italica = (u16(m_os2, 62) & 0x0201) != 0 || (macStyle & 2) != 0;
    // isFixedPitch of the post table.
    m_fixa = u32(m_post, 12) != 0;
    // hmtx must hold 4 bytes for each long metric, since largura reads them unchecked.
    m_embutivel = contornos && !restrita && unidades > 0 && m_glifos > 0 && m_metricas > 0
                  && m_hmtx.size() >= qsizetype(m_metricas) * 4;
    // When the face is not embeddable both vectors stay empty, so usa and mapeia do nothing and
    // escreve writes nothing.
    if (m_embutivel) {
        m_objeto = doc.novoObjeto();
        m_unicode.assign(size_t(m_glifos), 0);
        m_usado.assign(size_t(m_glifos), false);
    }
}

// Pairs the glyphs with the code points of texto by position. Glyphs past the end of the text are
// still marked used but get no character. Only the first character from U+0020 up that a glyph
// meets is kept.
void FontePdf::usa(const quint32 *glifos, int n, QStringView texto)
{
    qsizetype k = 0;
    for (int i = 0; i < n; ++i) {
        char32_t c = 0;
        if (k < texto.size()) {
            c = texto[k++].unicode();
            if (QChar::isHighSurrogate(c) && k < texto.size() && texto[k].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), texto[k++].unicode());
        }
        const quint32 g = glifos[i];
        if (g >= m_usado.size())
            continue;
        m_usado[g] = true;
        if (m_unicode[g] == 0 && c >= 32)
            m_unicode[g] = c;
    }
}

// Records the character of each glyph the text maps to without marking the glyph used, so it only
// shows in the CMap if usa marks it. Glyph 0, the missing glyph, is skipped, and
// glyphIndexesForChars sets n to the number of glyphs it returns.
void FontePdf::mapeia(QStringView texto)
{
    if (m_unicode.empty() || texto.isEmpty())
        return;
    int n = int(texto.size());
    m_doTexto.resize(size_t(n));
    if (!m_bruta.glyphIndexesForChars(texto.data(), n, m_doTexto.data(), &n))
        return;
    // One glyph per code point.
    qsizetype k = 0;
    for (int i = 0; i < n && k < texto.size(); ++i) {
        char32_t c = texto[k++].unicode();
        if (QChar::isHighSurrogate(c) && k < texto.size() && texto[k].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), texto[k++].unicode());
        const quint32 g = m_doTexto[size_t(i)];
        if (g != 0 && g < m_unicode.size() && m_unicode[g] == 0 && c >= 32)
            m_unicode[g] = c;
    }
}

// The advance in the 1000-unit space, rounded to three decimals: 1229 units at 2048 per em gives
// 600.098. Ids outside the face give 0.
double FontePdf::largura(quint32 g) const
{
    if (int(g) >= m_glifos || m_metricas <= 0)
        return 0;
    // Glyphs past the last long metric keep its advance.
    const qsizetype i = std::min<qsizetype>(g, m_metricas - 1);
    return std::round(u16(m_hmtx, i * 4) * m_escala * 1000) / 1000;
}

// A request for weight 900 on a 400 face gives a stroke of 500 / 9000, about 0.056 em; inclina
// asks for a slant when an italic or oblique style is wanted from an upright face.
FontePdf::Imitacao FontePdf::imitacao(const QRawFont &pedida) const
{
    // As Qt does: bold is faked on a lighter face unless its glyphs share one width, the stroke
    // growing with the weight missing (a thirtieth of the em from regular to bold).
    Imitacao i;
    const int peso = pedida.weight();
    if (peso >= QFont::Bold && m_peso < QFont::Bold && !m_fixa)
        i.traco = (peso - m_peso) / 9000.0;
    i.inclina = pedida.style() != QFont::StyleNormal && !m_italica;
    return i;
}

// Builds a standalone font file from the tables present. The tag list is already sorted, as the
// table directory requires. The checkSumAdjustment in head is zeroed first so that it counts as 0
// in the checksums.
FontePdf::Programa FontePdf::programa() const
{
    // The tables a viewer needs to draw the glyphs (TrueType or CFF outlines), in tag order.
    static const char *const tags[] = {"CFF ", "OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf", "head",
                                       "hhea", "hmtx", "loca", "maxp", "name", "post", "prep"};
    std::vector<std::pair<const char *, QByteArray>> tabelas;
    Programa p;
    QByteArray *glyf = nullptr, *loca = nullptr, *post = nullptr;
    for (const char *tag : tags) {
        QByteArray dados = m_bruta.fontTable(tag);
        if (dados.isEmpty())
            continue;
        if (std::strcmp(tag, "CFF ") == 0)
            p.cff = true;
        if (std::strcmp(tag, "head") == 0 && dados.size() >= 12)
            std::memset(dados.data() + 8, 0, 4);   // checkSumAdjustment, set below
        tabelas.emplace_back(tag, std::move(dados));
    }
    // The pointers are taken only once tabelas is complete, because emplace_back may reallocate
    // and move the arrays.
    for (auto &[tag, dados] : tabelas) {
        if (std::strcmp(tag, "glyf") == 0)
            glyf = &dados;
        else if (std::strcmp(tag, "loca") == 0)
            loca = &dados;
        else if (std::strcmp(tag, "post") == 0)
            post = &dados;
    }
    // Only the outlines of the glyphs drawn travel; CFF outlines travel whole.
    const int formatoLoca = i16(m_head, 50);
    if (!p.cff && glyf && loca && (formatoLoca == 0 || formatoLoca == 1)) {
        // A copy, so the components marked for the outlines do not add widths or CMap entries.
        std::vector<bool> guardados = m_usado;
        p.subconjunto = EsvaziaContornosNaoUsados(*glyf, *loca, formatoLoca == 1, guardados);
    }
    // Nor do the glyph names, which a PDF reader never looks up (glyphs are found by id):
    // version 3 of the table is its header alone.
    if (p.subconjunto && post && post->size() >= 32) {
        post->truncate(32);
        std::memcpy(post->data(), "\x00\x03\x00\x00", 4);
    }
    // Directory header values: for 11 tables, searchRange 8 * 16 = 128, entrySelector 3 and
    // rangeShift 176 - 128 = 48.
    const quint32 n = quint32(tabelas.size());
    quint32 potencia = 1, expoente = 0;
    while (potencia * 2 <= n) {
        potencia *= 2;
        ++expoente;
    }
    QByteArray &f = p.dados;
    poe32(f, p.cff ? 0x4F54544F : 0x00010000);   // "OTTO" or TrueType
    poe16(f, n);
    poe16(f, potencia * 16);
    poe16(f, expoente);
    poe16(f, n * 16 - potencia * 16);
    // Data starts after the 12-byte header and one 16-byte record per table; each table is padded
    // to a multiple of 4.
    quint32 posicao = 12 + 16 * n;
    qsizetype posicaoHead = -1;
    for (const auto &[tag, dados] : tabelas) {
        f.append(tag, 4);
        poe32(f, somaTabela(dados));
        poe32(f, posicao);
        poe32(f, quint32(dados.size()));
        if (std::strcmp(tag, "head") == 0)
            posicaoHead = posicao;
        posicao += (quint32(dados.size()) + 3) & ~3u;
    }
    for (const auto &[tag, dados] : tabelas) {
        f.append(dados);
        // A table of 5 bytes gets 3 zero bytes.
        f.append((4 - dados.size() % 4) % 4, '\0');
    }
    if (posicaoHead >= 0) {
        // The file's checksum, taken while the field is still zero, subtracted from the constant
        // the format fixes.
        const quint32 ajuste = 0xB1B0AFBA - somaTabela(f);
        for (int k = 0; k < 4; ++k)
            f[posicaoHead + 8 + k] = char(ajuste >> (24 - 8 * k));
    }
    return p;
}

void FontePdf::escreve(DocumentoPdf &doc) const
{
    if (!m_embutivel)
        return;
    const Programa programa = this->programa();
    const bool cff = programa.cff;
    const QByteArray &fonte = programa.dados;
    QByteArray nome = nomePostScript(m_bruta);
    if (programa.subconjunto) {
        // A subset's name starts with a tag of six capitals, which tells readers it is not the
        // whole face; the tag follows from the glyphs kept, so the same text gives the same file.
        QByteArray usados(m_glifos, '0');
        for (int g = 0; g < m_glifos; ++g)
            if (m_usado[size_t(g)])
                usados[g] = '1';
        const QByteArray soma = QCryptographicHash::hash(nome + usados, QCryptographicHash::Sha1);
        QByteArray etiqueta;
        for (int k = 0; k < 6; ++k)
            etiqueta.append(char('A' + quint8(soma[k]) % 26));
        nome = etiqueta + '+' + nome;
    }
    // All numbers are reserved first because each dictionary refers to objects written after it.
    const int cid = doc.novoObjeto(), descritor = doc.novoObjeto(), arquivo = doc.novoObjeto(),
              mapa = doc.novoObjeto();

    TextoPdf &t0 = doc.abreObjeto(m_objeto);
    t0 << "<< /Type /Font /Subtype /Type0 /BaseFont ";
    t0.nome(nome) << "/Encoding /Identity-H /DescendantFonts [";
    t0.ref(cid) << "] /ToUnicode ";
    t0.ref(mapa) << ">>";
    doc.fechaObjeto();

    // The widths of the glyphs used, in runs of consecutive glyph ids.
    TextoPdf &c = doc.abreObjeto(cid);
    c << "<< /Type /Font /Subtype " << (cff ? "/CIDFontType0 " : "/CIDFontType2 ") << "/BaseFont ";
    c.nome(nome) << "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
    c.ref(descritor);
    // With Identity-H the codes are CIDs, and this map makes each CID the glyph id itself.
    if (!cff)
        c << "/CIDToGIDMap /Identity ";
    c << "/W [";
    // Each run is written as its first id and its widths, so used glyphs 3, 4 and 9 give "3 [w w]
    // 9 [w] ".
    for (int g = 0; g < m_glifos;) {
        if (!m_usado[size_t(g)]) {
            ++g;
            continue;
        }
        c.inteiro(g) << '[';
        for (; g < m_glifos && m_usado[size_t(g)]; ++g)
            c.numero(largura(quint32(g)), 3);
        c << "] ";
    }
    c << "] >>";
    doc.fechaObjeto();

    // italicAngle is a signed 16.16 value: 0xFFF38000 reads as -13 + 0.5 = -12.5.
    const double italico = i16(m_post, 4) + u16(m_post, 6) / 65536.0;
    const int ascendente = i16(m_hhea, 4), descendente = i16(m_hhea, 6);
    const int versaoOs2 = int(u16(m_os2, 0));
    // sCapHeight exists only from OS/2 version 2 on; otherwise the ascender stands in for it.
    const int capHeight = versaoOs2 >= 2 && m_os2.size() >= 90 ? i16(m_os2, 88) : ascendente;
    // Descriptor flag 4 marks a symbolic font, 1 a fixed pitch and 64 an italic one.
    const int flags = 4 | (u32(m_post, 12) != 0 ? 1 : 0) | (italico != 0 ? 64 : 0);
    TextoPdf &d = doc.abreObjeto(descritor);
    d << "<< /Type /FontDescriptor /FontName ";
    d.nome(nome) << "/Flags ";
    d.inteiro(flags) << "/FontBBox [";
    for (int k = 0; k < 4; ++k)
        d.numero(i16(m_head, 36 + 2 * k) * m_escala, 0);
    d << "] /ItalicAngle ";
    d.numero(italico, 2) << "/Ascent ";
    d.numero(ascendente * m_escala, 0) << "/Descent ";
    d.numero(descendente * m_escala, 0) << "/CapHeight ";
    d.numero(capHeight * m_escala, 0) << "/StemV ";
    d.inteiro(u16(m_os2, 4) >= 600 ? 120 : 80) << (cff ? "/FontFile3 " : "/FontFile2 ");
    d.ref(arquivo) << ">>";
    doc.fechaObjeto();

    TextoPdf dic;
    // CFF data travels as an OpenType file under FontFile3; TrueType goes under FontFile2 with
    // Length1, the uncompressed size, as stream() compresses the data.
    if (cff) {
        dic << "/Subtype /OpenType ";
    } else {
        dic << "/Length1 ";
        dic.inteiro(fonte.size());
    }
    doc.stream(arquivo, dic.b, fonte);

    TextoPdf m;
    m << "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
         "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
         "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
         "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Only used glyphs with a known character get entries.
    std::vector<int> mapeados;
    for (int g = 0; g < m_glifos; ++g)
        if (m_usado[size_t(g)] && m_unicode[size_t(g)] != 0)
            mapeados.push_back(g);
    // At most 100 entries per block.
    for (size_t i = 0; i < mapeados.size(); i += 100) {
        const size_t fim = std::min(mapeados.size(), i + 100);
        m.inteiro(qint64(fim - i)) << "beginbfchar\n";
        for (size_t k = i; k < fim; ++k) {
            const char32_t u = m_unicode[size_t(mapeados[k])];
            m << '<';
            m.hex4(quint32(mapeados[k])) << "> <";
            // A code point above U+FFFF is written as its UTF-16 pair, so U+1F600 becomes
            // <D83DDE00>.
            if (QChar::requiresSurrogates(u)) {
                m.hex4(QChar::highSurrogate(u));
                m.hex4(QChar::lowSurrogate(u));
            } else {
                m.hex4(u);
            }
            m << ">\n";
        }
        m << "endbfchar\n";
    }
    m << "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    doc.stream(mapa, {}, m.b);
}

} // namespace pgx::pdf
