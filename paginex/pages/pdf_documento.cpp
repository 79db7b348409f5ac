/*
 * Builds the bytes of a PDF file. TextoPdf appends PDF tokens, most followed by a space, to a byte
 * array; Compressor deflates stream data; DocumentoPdf numbers objects, records each one's offset
 * and sends its buffer to the device in large writes. Page contents and page objects are written
 * as each page ends, and images and hatch patterns on first use. finaliza then writes the fonts,
 * the one resources dictionary all pages share, the page tree, catalog, info and cross-reference
 * table into the reserved numbers up to kInfo. The first write error is kept, and later writes are
 * skipped.
 */
#include "paginex/pages/pdf_documento_p.h"

#include "paginex/pages/pdf_fonte_p.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QIODevice>
#include <QImage>

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pgx::pdf {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
// The output goes to the device in large writes.
constexpr qsizetype kBloco = 1 << 20;

} // namespace

// ---- TextoPdf ----

TextoPdf &TextoPdf::numero(double v, int casas)
{
    // casas must lie in 0..6 to index escalas. The value is rounded to that many decimals and
    // trailing zeros are dropped: 2.5 with 3 decimals is 2500, written "2.5 "; 0.1234567 gives
    // "0.123 "; −0.0004 rounds to 0 and is written "0 " without a sign.
    static constexpr qint64 escalas[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (!std::isfinite(v))
        v = 0;
    // Non-finite values become 0, and the clamp keeps the scaled value well within qint64 even at
    // 6 decimals.
    v = std::clamp(v, -1e9, 1e9);
    qint64 n = std::llround(v * double(escalas[casas]));
    char tmp[40];
    char *p = tmp + sizeof tmp;
    *--p = ' ';
    const bool negativo = n < 0;
    if (negativo)
        n = -n;
    qint64 inteira = n / escalas[casas];
    qint64 fracao = n % escalas[casas];
    if (fracao != 0) {
        int digitos = casas;
        while (fracao % 10 == 0) {
            fracao /= 10;
            --digitos;
        }
        for (; digitos > 0; --digitos) {
            *--p = char('0' + fracao % 10);
            fracao /= 10;
        }
        *--p = '.';
    }
    // Digits are written backwards from the end of tmp, in front of the trailing space.
    do {
        *--p = char('0' + inteira % 10);
        inteira /= 10;
    } while (inteira != 0);
    if (negativo)
        *--p = '-';
    return poe(p, tmp + sizeof tmp - p);
}

TextoPdf &TextoPdf::inteiro(qint64 v)
{
    char tmp[24];
    // One byte is held back for the space; the longest qint64 needs 20 characters, within the 23
    // given.
    auto r = std::to_chars(tmp, tmp + sizeof tmp - 1, v);
    *r.ptr++ = ' ';
    return poe(tmp, r.ptr - tmp);
}

TextoPdf &TextoPdf::ref(int objeto)
{
    inteiro(objeto);
    return poe("0 R ", 4);
}

// Only the low 16 bits are written, as upper-case hex: 0x1F4 gives 01F4.
TextoPdf &TextoPdf::hex4(quint32 v)
{
    const char d[4] = {kHex[(v >> 12) & 15], kHex[(v >> 8) & 15], kHex[(v >> 4) & 15], kHex[v & 15]};
    return poe(d, 4);
}

TextoPdf &TextoPdf::nome(QByteArrayView nome)
{
    b.append('/');
    for (char c : nome) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes outside 33..126, the delimiters and # become #XX; a space is written #20.
        if (u < 33 || u > 126 || std::strchr("#()<>[]{}/%", c)) {
            b.append('#');
            b.append(kHex[u >> 4]);
            b.append(kHex[u & 15]);
        } else {
            b.append(c);
        }
    }
    b.append(' ');
    return *this;
}

TextoPdf &TextoPdf::textoString(const QString &s)
{
    bool ascii = true;
    for (QChar c : s)
        ascii = ascii && c.unicode() >= 32 && c.unicode() < 127;
    if (ascii) {
        b.append('(');
        for (QChar c : s) {
            if (c == u'(' || c == u')' || c == u'\\')
                b.append('\\');
            b.append(char(c.unicode()));
        }
        b.append(") ");
        return *this;
    }
    b.append("<FEFF");
    for (QChar c : s)
        hex4(c.unicode());
    b.append("> ");
    return *this;
}

// ---- Compressor ----

struct Compressor::Estado {
    z_stream z{};
    bool ok = false;
};

Compressor::Compressor()
    : m_z(std::make_unique<Estado>())
{
    // Speed over size: the pages of a report are small and alike.
    m_z->ok = deflateInit(&m_z->z, Z_BEST_SPEED) == Z_OK;
}

Compressor::~Compressor()
{
    if (m_z->ok)
        deflateEnd(&m_z->z);
}

QByteArrayView Compressor::compacta(QByteArrayView dados)
{
    // deflateReset lets one stream serve every call; an empty view means failure.
    if (!m_z->ok || deflateReset(&m_z->z) != Z_OK)
        return {};
    z_stream &z = m_z->z;
    // deflateBound is the worst-case size, so a single Z_FINISH call finishes the stream. The
    // returned view points into m_saida and stays valid only until the next call.
    m_saida.resize(qsizetype(deflateBound(&z, uLong(dados.size()))));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.data()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(m_saida.data());
    z.avail_out = uInt(m_saida.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        return {};
    return QByteArrayView(m_saida.constData(), qsizetype(z.total_out));
}

// ---- DocumentoPdf ----

DocumentoPdf::DocumentoPdf(QIODevice &saida, QSizeF pagina)
    : m_disp(saida), m_pagina(pagina), m_posicoes(kInfo + 1, -1)
{
    // Room for a block and a quarter, so the buffer rarely grows before escoa empties it. In
    // m_posicoes, numbers 0 to kInfo are reserved and −1 means not yet written.
    m_saida.b.reserve(kBloco + kBloco / 4);
    // The comment of high bytes marks the file as binary for transfer programs.
    m_saida << "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n";
}

DocumentoPdf::~DocumentoPdf() = default;

// A new number is the next index; its offset stays −1 until abreObjeto.
int DocumentoPdf::novoObjeto()
{
    m_posicoes.push_back(-1);
    return int(m_posicoes.size()) - 1;
}

TextoPdf &DocumentoPdf::abreObjeto(int n)
{
    // The offset counts the bytes already sent plus those still buffered, which is what the xref
    // table needs.
    m_posicoes[size_t(n)] = m_escritos + m_saida.b.size();
    m_saida.inteiro(n) << "0 obj\n";
    return m_saida;
}

void DocumentoPdf::fechaObjeto()
{
    m_saida << "\nendobj\n";
    // escoa sends data only once the buffer holds kBloco bytes, so writes fall between objects.
    escoa(false);
}

void DocumentoPdf::stream(int n, QByteArrayView dicionario, QByteArrayView dados)
{
    const QByteArrayView compacto = m_compressor.compacta(dados);
    // An empty result for non-empty data is a compression failure: the first error is kept and no
    // object is written for n.
    if (compacto.isEmpty() && !dados.isEmpty()) {
        if (m_erro.isEmpty())
            m_erro = QStringLiteral("cannot compress the PDF data");
        return;
    }
    abreObjeto(n) << "<< " << dicionario << "/Filter /FlateDecode /Length ";
    m_saida.inteiro(compacto.size()) << ">>\nstream\n" << compacto << "\nendstream";
    fechaObjeto();
}

void DocumentoPdf::pagina(QByteArrayView conteudo)
{
    const int conteudoObj = novoObjeto();
    stream(conteudoObj, {}, conteudo);
    const int paginaObj = novoObjeto();
    TextoPdf &t = abreObjeto(paginaObj);
    // Every page points at the shared resources object kRecursos, which finaliza writes once all
    // fonts, images and patterns are known. The MediaBox is the page size in points.
    t << "<< /Type /Page /Parent ";
    t.ref(kPaginas) << "/MediaBox [0 0 ";
    t.numero(m_pagina.width(), 3).numero(m_pagina.height(), 3) << "] /Resources ";
    t.ref(kRecursos) << "/Contents ";
    t.ref(conteudoObj) << ">>";
    fechaObjeto();
    m_paginas.push_back(paginaObj);
}

FontePdf &DocumentoPdf::fonte(const QRawFont &bruta)
{
    // A raw font seen before is found by equality, before any hashing.
    for (const auto &[b, f] : m_porBruta)
        if (b == bruta)
            return *f;
    // Raw fonts of other sizes, and of styles the face fakes, share the font program's objects.
    QCryptographicHash programa(QCryptographicHash::Sha1);
    programa.addData(bruta.fontTable("head"));
    programa.addData(bruta.fontTable("maxp"));
    programa.addData(bruta.fontTable("name"));
    // Faces without tables share one record: they are never embedded, their glyphs are drawn as
    // outlines of the raw font at hand. (Their family is not asked for: the fallback engine
    // that stands in for an unknown font has none, and asking for it crashes.)
    FontePdf *&f = m_porPrograma[programa.result()];
    if (!f) {
        // Resource numbers follow the order of creation, so fonts are /F1, /F2 and so on.
        m_fontes.push_back(std::make_unique<FontePdf>(*this, bruta, int(m_fontes.size()) + 1));
        f = m_fontes.back().get();
    }
    m_porBruta.emplace_back(bruta, f);
    return *f;
}

int DocumentoPdf::imagem(const QImage &imagem)
{
    // RGB samples and, when some pixel is not opaque, an alpha channel as a soft mask.
    const int w = imagem.width(), h = imagem.height();
    QByteArray rgb(qsizetype(w) * h * 3, Qt::Uninitialized);
    QByteArray alfa;
    if (imagem.hasAlphaChannel()) {
        const QImage argb = imagem.convertToFormat(QImage::Format_ARGB32);
        alfa.resize(qsizetype(w) * h);
        bool opaca = true;
        char *c = rgb.data();
        char *a = alfa.data();
        for (int y = 0; y < h; ++y) {
            const QRgb *linha = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                *c++ = char(qRed(linha[x]));
                *c++ = char(qGreen(linha[x]));
                *c++ = char(qBlue(linha[x]));
                *a++ = char(qAlpha(linha[x]));
                opaca = opaca && qAlpha(linha[x]) == 255;
            }
        }
        // A picture whose pixels are all opaque drops its alpha and gets no soft mask.
        if (opaca)
            alfa.clear();
    } else {
        const QImage rgb888 = imagem.convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            std::memcpy(rgb.data() + qsizetype(y) * w * 3, rgb888.constScanLine(y), size_t(w) * 3);
    }

    // The same picture drawn again (on this page or another) reuses its object.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const qint32 dimensoes[2] = {w, h};
    // The dimensions are hashed too, so 2×3 and 3×2 pictures with the same bytes stay apart.
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(dimensoes), sizeof dimensoes));
    hash.addData(rgb);
    hash.addData(alfa);
    int &recurso = m_imagens[hash.result()];
    // A new key reads 0, and resource numbers start at 1, so 0 means not yet written.
    if (recurso != 0)
        return recurso;

    TextoPdf dic;
    int mascara = 0;
    if (!alfa.isEmpty()) {
        // The mask is numbered and written before the image, which refers to it through /SMask.
        mascara = novoObjeto();
        dic << "/Type /XObject /Subtype /Image /Width ";
        dic.inteiro(w) << "/Height ";
        dic.inteiro(h) << "/ColorSpace /DeviceGray /BitsPerComponent 8 ";
        stream(mascara, dic.b, alfa);
        dic.clear();
    }
    const int objeto = novoObjeto();
    dic << "/Type /XObject /Subtype /Image /Width ";
    dic.inteiro(w) << "/Height ";
    dic.inteiro(h) << "/ColorSpace /DeviceRGB /BitsPerComponent 8 ";
    if (mascara)
        dic << "/SMask " << QByteArrayView(TextoPdf().ref(mascara).b);
    stream(objeto, dic.b, rgb);
    m_objImagens.push_back(objeto);
    // The resource number is the image's place in m_objImagens, matching the /ImN names that
    // finaliza lists.
    recurso = int(m_objImagens.size());
    return recurso;
}

int DocumentoPdf::padrao(Hachura h)
{
    const int i = int(h);
    // Each kind is written once; its name, /P1 to /P6, is its Hachura value plus one.
    if (m_padroes[i])
        return i + 1;
    // One cell of 8 screen pixels (0.75 pt each) with a line of one pixel, as the screen shows
    // the hatch; y runs down from the top of the page like the page's own coordinates.
    static const char *const celulas[] = {
        "0 3.5 m 8 3.5 l S",
        "3.5 0 m 3.5 8 l S",
        "0 3.5 m 8 3.5 l 3.5 0 m 3.5 8 l S",
        "-1 9 m 9 -1 l -1 1 m 1 -1 l 7 9 m 9 7 l S",
        "-1 -1 m 9 9 l -1 7 m 1 9 l 7 -1 m 9 1 l S",
        "-1 9 m 9 -1 l -1 1 m 1 -1 l 7 9 m 9 7 l -1 -1 m 9 9 l -1 7 m 1 9 l 7 -1 m 9 1 l S",
    };
    // PaintType 2 leaves the colour to the scn that selects the pattern. The pattern matrix maps
    // to the page's default space: 0.75 pt per cell unit, with y flipped from the page's top.
    m_padroes[i] = novoObjeto();
    TextoPdf dic;
    dic << "/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 8 8] /XStep 8 /YStep 8 "
           "/Matrix [0.75 0 0 -0.75 0 ";
    dic.numero(m_pagina.height(), 3) << "] /Resources << >> ";
    const QByteArray celula = QByteArray("1 w 0 J ") + celulas[i];
    stream(m_padroes[i], dic.b, celula);
    return i + 1;
}

void DocumentoPdf::escoa(bool tudo)
{
    // Bytes go to the device only once a block has gathered, or when tudo asks for the rest.
    if (m_saida.b.size() < kBloco && !tudo)
        return;
    // After the first error nothing more is written, but m_escritos still advances, so the
    // recorded offsets stay consistent.
    if (m_erro.isEmpty() && m_disp.write(m_saida.b) != m_saida.b.size())
        m_erro = m_disp.errorString().isEmpty() ? QStringLiteral("cannot write the PDF file") : m_disp.errorString();
    m_escritos += m_saida.b.size();
    m_saida.b.resize(0);
}

bool DocumentoPdf::finaliza(const QString &titulo, const QString &criador)
{
    // Fonts go first, because escreve writes the objects that the /Font entries below refer to.
    for (const auto &f : m_fontes)
        f->escreve(*this);

    TextoPdf &r = abreObjeto(kRecursos);
    r << "<< /ProcSet [/PDF /Text /ImageC] ";
    if (!m_fontes.empty()) {
        r << "/Font << ";
        for (const auto &f : m_fontes) {
            // Fonts drawn as outlines have no resource.
            if (!f->embutivel())
                continue;
            r << "/F";
            r.inteiro(f->recurso());
            r.ref(f->objeto());
        }
        r << ">> ";
    }
    if (!m_objImagens.empty()) {
        r << "/XObject << ";
        for (size_t i = 0; i < m_objImagens.size(); ++i) {
            r << "/Im";
            r.inteiro(qint64(i) + 1);
            r.ref(m_objImagens[i]);
        }
        r << ">> ";
    }
    bool padroes = false;
    for (int i = 0; i < 6; ++i)
        if (m_padroes[i]) {
            // The first pattern also opens the /Hachura colour space that page content names:
            // uncoloured patterns over RGB.
            r << (padroes ? "/P" : "/ColorSpace << /Hachura [/Pattern /DeviceRGB] >> /Pattern << /P");
            r.inteiro(i + 1);
            r.ref(m_padroes[i]);
            padroes = true;
        }
    r << (padroes ? ">> >>" : ">>");
    fechaObjeto();

    TextoPdf &p = abreObjeto(kPaginas);
    p << "<< /Type /Pages /Count ";
    p.inteiro(qint64(m_paginas.size())) << "/Kids [";
    for (int pagina : m_paginas)
        p.ref(pagina);
    p << "] >>";
    fechaObjeto();

    TextoPdf &c = abreObjeto(kCatalogo);
    c << "<< /Type /Catalog /Pages ";
    c.ref(kPaginas) << ">>";
    fechaObjeto();

    const QDateTime agora = QDateTime::currentDateTime();
    // The offset in minutes becomes +HH'mm' or −HH'mm': 90 gives +01'30', −180 gives -03'00', and
    // 0 gives Z.
    const int fuso = agora.offsetFromUtc() / 60;
    const QString data = agora.toString(QStringLiteral("'D:'yyyyMMddHHmmss"))
                         + (fuso == 0 ? QStringLiteral("Z")
                                      : QStringLiteral("%1%2'%3'")
                                            .arg(fuso < 0 ? u'-' : u'+')
                                            .arg(std::abs(fuso) / 60, 2, 10, QLatin1Char('0'))
                                            .arg(std::abs(fuso) % 60, 2, 10, QLatin1Char('0')));
    TextoPdf &i = abreObjeto(kInfo);
    i << "<< /Title ";
    i.textoString(titulo) << "/Creator ";
    i.textoString(criador) << "/CreationDate ";
    i.textoString(data) << ">>";
    fechaObjeto();

    // The table's own offset, needed after startxref at the end.
    const qint64 xref = m_escritos + m_saida.b.size();
    m_saida << "xref\n0 ";
    m_saida.inteiro(qint64(m_posicoes.size())) << "\n0000000000 65535 f \n";
    // Every entry is exactly 20 bytes; numbers that were never written are listed as free, like
    // entry 0.
    for (size_t n = 1; n < m_posicoes.size(); ++n) {
        char linha[32];
        if (m_posicoes[n] < 0)
            std::memcpy(linha, "0000000000 65535 f \n", 20);
        else
            std::snprintf(linha, sizeof linha, "%010lld 00000 n \n", static_cast<long long>(m_posicoes[n]));
        m_saida << QByteArrayView(linha, 20);
    }
    m_saida << "trailer\n<< /Size ";
    m_saida.inteiro(qint64(m_posicoes.size())) << "/Root ";
    m_saida.ref(kCatalogo) << "/Info ";
    m_saida.ref(kInfo) << ">>\nstartxref\n";
    m_saida.inteiro(xref) << "\n%%EOF\n";
    escoa(true);
    return !falhou();
}

} // namespace pgx::pdf
