/*
 * Turns a page file opened by QpgReader into JSON text. DumpQpg first reads every page only to
 * check it, so a damaged file returns false before any byte reaches the output. It then reads the
 * pages again and writes the header, printer name, fonts, page table and pages through the Json
 * writer. Json collects text in a buffer and writes it to the device when the buffer passes 64 KiB
 * and again when it is destroyed. Its m_primeiro flag decides whether the next key needs a leading
 * comma, and escreveCabecalho and escreveItem each emit one object at the writer's current place.
 */
#include "qpgdump.h"

#include "paginex/pages/qpgreader.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace pgx {

namespace {

// A small streaming JSON writer: one item per line, so that dumps diff well.
class Json {
public:
    explicit Json(QIODevice &saida) : m_saida(saida) {}
    // Writes the rest of the buffer, so the output is complete only once the writer goes out of
    // scope.
    ~Json() { descarrega(); }

    Json &bruto(std::string_view s)
    {
        m_buf.append(s.data(), static_cast<qsizetype>(s.size()));
        // 1 << 16 is 65536. Past that size the buffer goes to the device, which keeps memory
        // bounded for large dumps; one append may take it past the limit before this check runs.
        if (m_buf.size() > 1 << 16)
            descarrega();
        return *this;
    }
    Json &chave(std::string_view k)
    {
        // Every key after the first in an object gets a ", " separator. abre and proxima set the
        // flag, and this method and fecha clear it.
        bruto(m_primeiro ? "" : ", ");
        m_primeiro = false;
        return bruto("\"").bruto(k).bruto("\": ");
    }
    Json &abre(char c) { m_primeiro = true; return bruto(std::string_view(&c, 1)); }
    // Clearing the flag after a close means a key that follows at the outer level gets its comma:
    // "}" followed by chave("X") writes ", \"X\": ".
    Json &fecha(char c) { m_primeiro = false; return bruto(std::string_view(&c, 1)); }
    // Ends a top-level member: the next key starts a line of its own.
    Json &proxima()
    {
        m_primeiro = true;
        return bruto(",\n");
    }

    Json &campo(std::string_view k, qint64 v)
    {
        char b[24];
        // A 64-bit integer takes at most 20 characters (19 digits and a sign), so 24 bytes always
        // suffice and r.ptr marks the end of the text.
        auto r = std::to_chars(b, b + sizeof b, v);
        return chave(k).bruto(std::string_view(b, static_cast<size_t>(r.ptr - b)));
    }
    Json &campo(std::string_view k, double v)
    {
        // NaN and infinities have no JSON form, so a margin or paper size that is not finite is
        // written as null.
        if (!std::isfinite(v))
            return chave(k).bruto("null");
        char b[32];
        // to_chars with no format gives the shortest text that reads back to the same double, and
        // that text fits in 32 bytes.
        auto r = std::to_chars(b, b + sizeof b, v);
        return chave(k).bruto(std::string_view(b, static_cast<size_t>(r.ptr - b)));
    }
    Json &campo(std::string_view k, const QString &v) { chave(k); return texto(v); }
    Json &texto(const QString &v)
    {
        // Escaping works on UTF-8 bytes. The bytes of a multi-byte character are all 0x80 or above
        // and pass unchanged; only quote, backslash and control bytes are escaped.
        const QByteArray u = v.toUtf8();
        bruto("\"");
        for (char ch : u) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == '"' || c == '\\') {
                const char esc[2] = {'\\', ch};
                bruto(std::string_view(esc, 2));
            } else if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                const char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                bruto(std::string_view(esc, 6));
            } else {
                bruto(std::string_view(&ch, 1));
            }
        }
        return bruto("\"");
    }

private:
    void descarrega()
    {
        m_saida.write(m_buf);
        m_buf.clear();
    }

    QIODevice &m_saida;
    QByteArray m_buf;
    bool m_primeiro = true;
};

void escreveCabecalho(Json &j, const QpgCabecalho &c)
{
    // Header is the first member, so chave adds no comma. The caller writes the ",\n" that follows
    // the closing brace.
    j.chave("Header").abre('{');
    j.campo("Signature", QString::fromLatin1(c.Signature));
    j.campo("MarginLeft", c.MarginLeft).campo("MarginTop", c.MarginTop);
    j.campo("MarginRight", c.MarginRight).campo("MarginBottom", c.MarginBottom);
    j.campo("PageIni", qint64(c.PageIni)).campo("PageFin", qint64(c.PageFin));
    j.campo("PaperSize", qint64(c.PaperSize));
    j.campo("PrinterNamePos", qint64(c.PrinterNamePos)).campo("PrinterNameLen", qint64(c.PrinterNameLen));
    j.campo("FontListPos", qint64(c.FontListPos)).campo("FontListLen", qint64(c.FontListLen));
    j.campo("PageTablePos", qint64(c.PageTablePos)).campo("PageTableLen", qint64(c.PageTableLen));
    j.campo("Unicode", qint64(c.Unicode)).campo("FullPaper", qint64(c.FullPaper));
    j.campo("PaperWidth", c.PaperWidth).campo("PaperHeight", c.PaperHeight);
    j.campo("UserPaper", qint64(c.UserPaper)).campo("Orientation", qint64(c.Orientation));
    j.campo("FirstPagePos", qint64(c.FirstPagePos));
    j.fecha('}');
}

void escreveItem(Json &j, const QpgItem &s)
{
    const PgxItem &i = s.item;
    j.abre('{');
    // Kind is a single character and is written as a one-letter string.
    j.campo("Position", qint64(s.Position)).campo("Kind", QString(QLatin1Char(i.Kind)));
    // A line record keeps its two end points in the X..Height fields, so they are renamed X1..Y2
    // in the dump.
    if (i.Kind == 'L') {
        j.campo("X1", qint64(i.X)).campo("Y1", qint64(i.Y)).campo("X2", qint64(i.Width)).campo("Y2", qint64(i.Height));
    } else {
        j.campo("X", qint64(i.X)).campo("Y", qint64(i.Y));
        j.campo("Width", qint64(i.Width)).campo("Height", qint64(i.Height));
    }
    switch (i.Kind) {
    case 'T':
        j.campo("ForeColor", qint64(i.ForeColor)).campo("FontIndex", qint64(i.FontIndex));
        j.campo("FontSize", qint64(i.FontSize)).campo("Bold", qint64(i.Bold)).campo("Italic", qint64(i.Italic));
        j.campo("Strikethrough", qint64(i.Strikethrough)).campo("Underline", qint64(i.Underline));
        j.campo("Alignment", qint64(i.Alignment)).campo("WordWrap", qint64(i.WordWrap));
        j.campo("AutoSize", qint64(i.AutoSize)).campo("TextLength", qint64(i.TextLength));
        j.campo("TextPos", qint64(i.TextPos)).campo("NextPos", qint64(s.NextPos));
        j.campo("Border", qint64(i.Border)).campo("BorderWidth", qint64(i.BorderWidth));
        j.campo("BorderStyle", qint64(i.BorderStyle)).campo("BorderColor", qint64(i.BorderColor));
        j.campo("BackColor", qint64(i.BackColor)).campo("Angle", qint64(i.Angle));
        j.campo("VertAlign", qint64(i.VertAlign)).campo("Imprimir", qint64(i.Imprimir));
        j.campo("Text", s.Text);
        break;
    case 'L':
    case 'S':
        j.campo("DrawStyle", qint64(i.DrawStyle)).campo("DrawWidth", qint64(i.DrawWidth));
        j.campo("DrawMode", qint64(i.DrawMode)).campo("ForeColor", qint64(i.ForeColor));
        if (i.Kind == 'S') {
            j.campo("Shape", qint64(i.Shape)).campo("FillColor", qint64(i.FillColor));
            j.campo("FillStyle", qint64(i.FillStyle));
        }
        j.campo("NextPos", qint64(s.NextPos)).campo("Imprimir", qint64(i.Imprimir));
        break;
    case 'I':
        j.campo("Stretch", qint64(i.Stretch)).campo("ImageLength", qint64(s.ImageLength));
        j.campo("ImagePos", qint64(s.ImagePos)).campo("NextPos", qint64(s.NextPos));
        j.campo("Imprimir", qint64(i.Imprimir));
        break;
    }
    j.fecha('}');
}

} // namespace

bool DumpQpg(const QString &arquivo, QIODevice &saida, QString &erro)
{
    QpgReader leitor;
    // When the open fails, nothing has been written to saida.
    if (!leitor.abre(arquivo)) {
        erro = leitor.erro();
        return false;
    }
    return DumpQpg(leitor, saida, erro);
}

bool DumpQpg(QpgReader &leitor, QIODevice &saida, QString &erro)
{
    std::vector<QpgItem> itens;
    // First pass: every page is read and checked before the writer exists, so one bad record fails
    // the whole dump and no partial JSON is written.
    for (qint32 p = 0; p < leitor.paginas(); ++p) {
        if (!leitor.lePagina(p, itens)) {
            erro = leitor.erro();
            return false;
        }
    }

    // The writer is created only after the check passes, and its destructor flushes the output
    // when the function returns.
    Json j(saida);
    j.abre('{').bruto("\n");
    escreveCabecalho(j, leitor.cabecalho());
    j.proxima().chave("PrinterName").texto(leitor.nomeImpressora()).proxima();
    j.chave("Fonts").abre('[');
    for (const QString &f : leitor.fontes())
        j.bruto(&f == &leitor.fontes().front() ? "" : ", ").texto(f);
    j.fecha(']').proxima();
    j.chave("PageTable").abre('[');
    for (size_t i = 0; i < leitor.tabelaDePaginas().size(); ++i) {
        char b[16];
        // Entries are 32-bit, so 16 bytes hold the longest one (11 characters with its sign).
        auto r = std::to_chars(b, b + sizeof b, leitor.tabelaDePaginas()[i]);
        j.bruto(i ? ", " : "").bruto(std::string_view(b, static_cast<size_t>(r.ptr - b)));
    }
    j.fecha(']').proxima();
    j.chave("Pages").abre('[').bruto("\n");
    for (qint32 p = 0; p < leitor.paginas(); ++p) {
        // Reads the page again into the same vector, which holds one page at a time.
        leitor.lePagina(p, itens);
        j.bruto(p ? ",\n" : "").abre('{');
        // The page number is PageIni plus the index: with PageIni 5, the first saved page is
        // numbered 5.
        j.campo("Page", qint64(leitor.cabecalho().PageIni) + p);
        j.campo("Position", qint64(leitor.tabelaDePaginas()[static_cast<size_t>(p)]));
        j.chave("Items").abre('[');
        for (size_t k = 0; k < itens.size(); ++k) {
            // Each item goes on its own line, indented by two spaces.
            j.bruto(k ? ",\n  " : "\n  ");
            escreveItem(j, itens[k]);
        }
        // An empty page closes as "[]" on the same line.
        j.bruto(itens.empty() ? "" : "\n").fecha(']').fecha('}');
    }
    j.bruto("\n").fecha(']').bruto("\n").fecha('}').bruto("\n");
    return true;
}

} // namespace pgx
