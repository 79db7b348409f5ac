/*
 * Reads and checks a QPG page file from disk or from memory. abre or abreDados sets the source and
 * its length. valida then parses the 112 leading bytes, checks that the printer name, font list,
 * page table and first page follow one another exactly, and loads the page table. lePagina walks
 * the records of one page through leRegistro, which decodes each record by its kind byte and
 * checks its text, picture and NextPos against the file and the page. Every read goes through
 * bytes(), which for a disk file keeps one window of up to 256 KiB. Positions count from 1
 * throughout.
 */
#include "qpgreader.h"

#include "paginex/pages/lebytes.h"
#include "runtime/cp1252.h"

#include <algorithm>

namespace pgx {

namespace {
// Positions count from 1, so after 112 bytes of header and reserve the printer name starts at 113,
// the only PrinterNamePos that valida accepts.
constexpr qint64 kInicio = 112;   // header and reserved bytes
constexpr qint64 kJanela = 256 * 1024;
constexpr qint32 kPrinterNamePos = 113;

// Fixed record length for each kind byte, counting the kind byte itself. These must match the slot
// sizes the writer uses, and 0 marks an unknown kind, which leRegistro rejects.
int slotDe(char kind)
{
    switch (kind) {
    case 'T': return 78;
    case 'L': return 38;
    case 'S': return 50;
    case 'I': return 38;
    default: return 0;
    }
}
}

bool QpgReader::falha(const QString &texto)
{
    // Always returns false, so a caller can return falha(...) in one line. m_erro keeps the last
    // message.
    m_erro = texto;
    return false;
}

bool QpgReader::falhaLeitura()
{
    return falha(QStringLiteral("Cannot read %1: %2").arg(m_arquivo->fileName(), m_arquivo->errorString()));
}

bool QpgReader::abre(const QString &caminho)
{
    // Clearing the memory copy makes bytes() read through the file.
    m_copia.clear();
    m_arquivo = std::make_unique<QFile>(caminho);
    // The reader does its own buffering through m_janela.
    if (!m_arquivo->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return falha(QStringLiteral("Cannot open %1: %2").arg(caminho, m_arquivo->errorString()));
    m_tamanho = m_arquivo->size();
    // Every position in the file is a signed 32-bit number, so a longer file cannot be addressed.
    if (m_tamanho > INT32_MAX)
        return falha(QStringLiteral("%1 is larger than a page file can be.").arg(caminho));
    return valida();
}

bool QpgReader::abreDados(QByteArray dados)
{
    // Without a file, bytes() and imagem() serve their data from m_copia.
    m_arquivo.reset();
    m_copia = std::move(dados);
    m_tamanho = m_copia.size();
    return valida();
}

const char *QpgReader::bytes(qint64 pos, qint64 n)
{
    // pos counts from 1, and inicio is the same place as a 0-based offset.
    const qint64 inicio = pos - 1;
    if (!m_arquivo)
        return m_copia.constData() + inicio;
    if (inicio < m_janelaInicio || inicio + n > m_janelaInicio + m_janela.size()) {
        // Pages are read in order: the window runs ahead of the record asked for.
        const qint64 ate = std::min(m_tamanho, inicio + std::max(n, kJanela));
        m_janela.resize(static_cast<qsizetype>(ate - inicio));
        m_janelaInicio = inicio;
        // A short read empties the window and returns null, and callers turn that into
        // falhaLeitura.
        if (!m_arquivo->seek(inicio) || m_arquivo->read(m_janela.data(), m_janela.size()) != m_janela.size()) {
            m_janela.clear();
            return nullptr;
        }
    }
    return m_janela.constData() + (inicio - m_janelaInicio);
}

bool QpgReader::valida()
{
    // Resets all parsed state, so a failed reopen keeps no data from an earlier file.
    m_erro.clear();
    m_cab = {};
    m_impressora.clear();
    m_fontes.clear();
    m_tabela.clear();
    m_janela.clear();
    m_janelaInicio = 0;
    const qint64 tamanho = m_tamanho;
    // This check comes before the first bytes() call, so the 112-byte read stays inside the file.
    if (tamanho < kInicio)
        return falha(QStringLiteral("Truncated page file: %1 bytes, the header alone takes %2.").arg(tamanho).arg(kInicio));
    const char *d = bytes(1, kInicio);
    if (!d)
        return falhaLeitura();
    QpgCabecalho &c = m_cab;
    c.Signature = QByteArray(d, 6);
    if (c.Signature != "QPG002")
        return falha(QStringLiteral("Not a QPG page file (the signature is not QPG002)."));
    // The fields follow the six-byte signature in file order, read little-endian by le::Leitor.
    le::Leitor r(d + 6);
    c.MarginLeft = r.f64();
    c.MarginTop = r.f64();
    c.MarginRight = r.f64();
    c.MarginBottom = r.f64();
    c.PageIni = r.i32();
    c.PageFin = r.i32();
    c.PaperSize = r.i32();
    c.PrinterNamePos = r.i32();
    c.PrinterNameLen = r.i32();
    c.FontListPos = r.i32();
    c.FontListLen = r.i32();
    c.PageTablePos = r.i32();
    c.PageTableLen = r.i32();
    c.Unicode = r.i16();
    c.FullPaper = r.i16();
    c.PaperWidth = r.f64();
    c.PaperHeight = r.f64();
    c.UserPaper = r.i16();
    c.Orientation = r.i32();
    c.FirstPagePos = r.i32();

    // The blocks must lie back to back: printer name at 113, then the font list, then the page
    // table, then the first page. Any gap or overlap is rejected.
    if (c.PrinterNamePos != kPrinterNamePos)
        return falha(QStringLiteral("PrinterNamePos is %1, not 113.").arg(c.PrinterNamePos));
    if (c.PrinterNameLen < 0 || !cabe(c.PrinterNamePos, c.PrinterNameLen))
        return falha(QStringLiteral("The printer name (%1 bytes) runs past the end of the file.").arg(c.PrinterNameLen));
    if (qint64(c.FontListPos) != qint64(c.PrinterNamePos) + c.PrinterNameLen)
        return falha(QStringLiteral("FontListPos is %1, not right after the printer name.").arg(c.FontListPos));
    if (c.FontListLen < 0 || !cabe(c.FontListPos, c.FontListLen))
        return falha(QStringLiteral("The font list (%1 bytes) runs past the end of the file.").arg(c.FontListLen));
    if (qint64(c.PageTablePos) != qint64(c.FontListPos) + c.FontListLen)
        return falha(QStringLiteral("PageTablePos is %1, not right after the font list.").arg(c.PageTablePos));
    // Computed in 64 bits so PageFin - PageIni cannot overflow. PageIni 3 and PageFin 7 give 5
    // pages, which need a PageTableLen of 20.
    const qint64 paginas = qint64(c.PageFin) - c.PageIni + 1;
    if (paginas < 1)
        return falha(QStringLiteral("The page range %1 to %2 is empty.").arg(c.PageIni).arg(c.PageFin));
    if (qint64(c.PageTableLen) != 4 * paginas)
        return falha(QStringLiteral("PageTableLen is %1, not 4 bytes for each of %2 pages.").arg(c.PageTableLen).arg(paginas));
    if (!cabe(c.PageTablePos, c.PageTableLen))
        return falha(QStringLiteral("The page table of %1 pages runs past the end of the file.").arg(paginas));
    if (qint64(c.FirstPagePos) != qint64(c.PageTablePos) + c.PageTableLen)
        return falha(QStringLiteral("FirstPagePos is %1, not right after the page table.").arg(c.FirstPagePos));

    const char *nome = bytes(c.PrinterNamePos, c.PrinterNameLen);
    if (!nome)
        return falhaLeitura();
    m_impressora = rt::fromCp1252(nome, c.PrinterNameLen);
    // With an empty list, m_fontes stays empty rather than holding one empty name.
    if (c.FontListLen > 0) {
        const char *fontes = bytes(c.FontListPos, c.FontListLen);
        if (!fontes)
            return falhaLeitura();
        const QByteArrayView lista(fontes, c.FontListLen);
        if (!lista.endsWith(';'))
            return falha(QStringLiteral("The font list does not end with \";\"."));
        // Each name is stored with a ";" after it, so the last ";" is dropped before splitting:
        // "Arial;Courier;" becomes Arial and Courier.
        m_fontes = rt::fromCp1252(lista.data(), lista.size() - 1).split(u';');
    }

    m_tabela.resize(static_cast<size_t>(paginas));
    const char *t = bytes(c.PageTablePos, c.PageTableLen);
    if (!t)
        return falhaLeitura();
    qint64 anterior = c.FirstPagePos;
    for (qint64 i = 0; i < paginas; ++i) {
        const qint32 e = le::get32(t + 4 * i);
        // Entries may be equal (an empty page) but never go down. tamanho + 1 is allowed so that
        // an empty last page can start just past the file's end.
        if (e < anterior || e > tamanho + 1)
            return falha(QStringLiteral("Page table entry %1 (%2) is out of order or past the end of the file.").arg(i + 1).arg(e));
        m_tabela[static_cast<size_t>(i)] = e;
        anterior = e;
    }
    // The loop would allow the first entry to lie after FirstPagePos; this check pins it exactly.
    if (m_tabela.front() != c.FirstPagePos)
        return falha(QStringLiteral("The first page does not start at FirstPagePos."));
    return true;
}

bool QpgReader::leRegistro(qint64 pos, qint64 fim, QpgItem &s)
{
    const char *d = bytes(pos, 1);
    if (!d)
        return falhaLeitura();
    const char kind = *d;
    const int slot = slotDe(kind);
    if (slot == 0)
        return falha(QStringLiteral("Unknown record kind (byte %1) at position %2.").arg(static_cast<uchar>(kind)).arg(pos));
    // The slot must end before the next page begins. With fim 1000, a 78-byte text record at 922
    // covers bytes 922..999 and fits; at 923 it would reach 1000 and is rejected.
    if (pos - 1 + slot > fim - 1)
        return falha(QStringLiteral("The record at position %1 runs past the end of its page.").arg(pos));
    // Reading the whole slot may move the window, so the pointer from the one-byte read is no
    // longer valid.
    d = bytes(pos, slot);
    if (!d)
        return falhaLeitura();
    // Resets the output, so fields that a kind does not read keep their defaults.
    s = QpgItem{};
    PgxItem &it = s.item;
    it.Kind = kind;
    s.Position = static_cast<qint32>(pos);
    // The fields start right after the kind byte.
    le::Leitor r(d + 1);
    it.X = r.i32();
    it.Y = r.i32();
    it.Width = r.i32();
    it.Height = r.i32();
    switch (kind) {
    case 'T': {
        it.ForeColor = r.i32();
        it.FontIndex = r.i16();
        it.FontSize = r.i16();
        it.Bold = r.i16();
        it.Italic = r.i16();
        it.Strikethrough = r.i16();
        it.Underline = r.i16();
        it.Alignment = r.u8();
        it.WordWrap = r.i16();
        it.AutoSize = r.i16();
        it.TextLength = r.i32();
        it.TextPos = r.i32();
        s.NextPos = r.i32();
        it.Border = r.i16();
        it.BorderWidth = r.i16();
        it.BorderStyle = r.u8();
        it.BorderColor = r.i32();
        it.BackColor = r.i32();
        it.Angle = r.i16();
        it.VertAlign = r.u8();
        it.Imprimir = r.i16();
        // The text may lie anywhere in the file; only its bounds are checked, not whether it is
        // inside the page.
        if (it.TextLength < 0 || !cabe(it.TextPos, it.TextLength))
            return falha(QStringLiteral("The text of the record at position %1 lies outside the file.").arg(pos));
        // This read may move the window, but every field of the slot has already been copied out
        // of it.
        const char *t = bytes(it.TextPos, it.TextLength);
        if (!t)
            return falhaLeitura();
        // Unicode text uses two bytes per UTF-16 code unit, so a TextLength of 10 gives 5 units.
        if (unicode()) {
            if (it.TextLength % 2 != 0)
                return falha(QStringLiteral("The text of the record at position %1 has an odd number of bytes.").arg(pos));
            // The text may lie at any byte position: copy it rather than read it in place.
            s.Text.resize(it.TextLength / 2);
            QChar *c = s.Text.data();
            for (qsizetype k = 0; k < s.Text.size(); ++k)
                c[k] = QChar(static_cast<char16_t>(le::get16(t + 2 * k)));
        } else {
            s.Text = rt::fromCp1252(t, it.TextLength);
        }
        break;
    }
    case 'L':
    case 'S':
        it.DrawStyle = r.u8();
        it.DrawWidth = r.i16();
        it.DrawMode = r.u8();
        it.ForeColor = r.i32();
        if (kind == 'S') {
            it.Shape = r.u8();
            it.FillColor = r.i32();
            it.FillStyle = r.u8();
        }
        s.NextPos = r.i32();
        it.Imprimir = r.i16();
        break;
    case 'I':
        it.Stretch = r.i16();
        s.ImageLength = r.i32();
        s.ImagePos = r.i32();
        s.NextPos = r.i32();
        it.Imprimir = r.i16();
        // Only the picture's bounds are checked here. imagem() reads its bytes later.
        if (s.ImageLength < 0 || !cabe(s.ImagePos, s.ImageLength))
            return falha(QStringLiteral("The picture of the record at position %1 lies outside the file.").arg(pos));
        break;
    }
    // NextPos must pass the end of the slot and stay within the page. Each step therefore moves
    // forward by at least the slot size.
    if (s.NextPos < pos + slot || s.NextPos > fim)
        return falha(QStringLiteral("NextPos %1 of the record at position %2 is outside its page.").arg(s.NextPos).arg(pos));
    return true;
}

bool QpgReader::lePagina(qint32 indice, std::vector<QpgItem> &itens)
{
    itens.clear();
    if (indice < 0 || indice >= paginas())
        return falha(QStringLiteral("There is no page %1 in the file.").arg(qint64(m_cab.PageIni) + indice));
    const qint64 inicio = m_tabela[static_cast<size_t>(indice)];
    // A page ends where the next one begins. The last page ends one past the file's final byte,
    // because positions count from 1.
    const qint64 fim = indice + 1 < paginas() ? m_tabela[static_cast<size_t>(indice) + 1] : m_tamanho + 1;
    const qint32 numero = static_cast<qint32>(qint64(m_cab.PageIni) + indice);
    // Each record moves forward by at least its slot, so the walk always ends.
    for (qint64 pos = inicio; pos < fim;) {
        itens.emplace_back();
        if (!leRegistro(pos, fim, itens.back())) {
            // The failed record is removed, so itens holds only the records read before it.
            itens.pop_back();
            return false;
        }
        // PageNo is the printed page number, not the index.
        itens.back().item.PageNo = numero;
        pos = itens.back().NextPos;
    }
    return true;
}

QByteArrayView QpgReader::imagem(const QpgItem &item)
{
    // The bounds are checked again because the item is passed in by the caller.
    if (item.item.Kind != 'I' || !cabe(item.ImagePos, item.ImageLength))
        return {};
    if (!m_arquivo)
        return QByteArrayView(m_copia).sliced(item.ImagePos - 1, item.ImageLength);
    // Read on its own, not through the window: a picture may be large and is read once.
    m_imagem.resize(item.ImageLength);
    if (!m_arquivo->seek(item.ImagePos - 1) || m_arquivo->read(m_imagem.data(), m_imagem.size()) != m_imagem.size())
        return {};
    return m_imagem;
}

} // namespace pgx
