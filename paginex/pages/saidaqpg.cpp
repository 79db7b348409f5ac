/*
 * Writes pages of a PgxFile as a QPG page file in the layout QpgReader reads back. abre works out
 * where the printer name, font list and page table go, writes the header and those blocks, and
 * leaves zeroed room for the page table. salvaPagina is then called for each page: it writes every
 * item as a fixed slot plus its text or picture and records where the page starts. fecha writes
 * the real page table over the zeroed room and commits the file. All output passes through a 256
 * KiB buffer, with m_posicao holding the 1-based position of the next byte, which TextPos,
 * ImagePos and NextPos are taken from.
 */
#include "saidaqpg_p.h"

#include "paginex/pages/bmp24.h"
#include "paginex/pages/cedente_p.h"
#include "paginex/pages/lebytes.h"
#include "runtime/cp1252.h"

#include <QFile>
#include <QImage>
#include <bit>
#include <cstring>

namespace pgx {

namespace {

constexpr qsizetype kBuffer = 256 * 1024;
constexpr qsizetype kPedacoFigura = 16384;
// The 104 header bytes and 8 reserved bytes make the 112 the reader skips, so the printer name
// lands at 113.
constexpr int kCabecalho = 104;
constexpr int kReservado = 8;
constexpr qint32 kPrinterNamePos = 113;
// These slot sizes must match slotDe in the reader, because each record's NextPos is computed from
// them.
constexpr int kSlotTexto = 78, kSlotLinha = 38, kSlotForma = 50, kSlotFigura = 38;

// Fields narrowed in the saved file to a Byte (or an Integer): a value that does not fit is an
// error of the save.
struct Estreito {
    const char *campo;
    qint32 valor;
    bool byte = true;
};

bool confere(std::initializer_list<Estreito> campos, qint32 pagina, QString &erro)
{
    for (const Estreito &e : campos) {
        // A Byte field takes 0..255 and an Integer field takes -32768..32767. The first field out
        // of range sets erro with the field's name and the page.
        const bool cabe = e.byte ? (e.valor >= 0 && e.valor <= 255)
                                 : (e.valor >= INT16_MIN && e.valor <= INT16_MAX);
        if (!cabe) {
            erro = QStringLiteral("Cannot save page %1: %2 = %3 does not fit in the page file.")
                       .arg(pagina).arg(QLatin1StringView(e.campo)).arg(e.valor);
            return false;
        }
    }
    return true;
}

// One byte per character; a character outside Windows-1252 (a surrogate pair counting as one)
// becomes "?".
qint64 paraCp1252(const QString &texto, QByteArray &bytes)
{
    // The output never has more bytes than texto has UTF-16 units, so it is sized to that and
    // trimmed at the end. It shrinks when a surrogate pair collapses into one "?": "a😀" has 3
    // units and gives the 2 bytes "a?".
    bytes.resize(texto.size());
    qsizetype n = 0;
    qint64 trocados = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.unicode() < 0x80) {   // ASCII is its own code page
            bytes[n++] = static_cast<char>(c.unicode());
            continue;
        }
        bool mapeado = false;
        char b = rt::toCp1252(c, &mapeado);
        if (!mapeado) {
            ++trocados;
            b = '?';
            // The low half of a pair is skipped, so the pair is replaced and counted once.
            if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
                ++i;
        }
        bytes[n++] = b;
    }
    bytes.resize(n);
    return trocados;
}

} // namespace

char *SaidaQpg::reserva(qsizetype n)
{
    // When n does not fit, the buffer is flushed first. A request larger than the buffer makes the
    // buffer grow, so the returned room is always contiguous.
    if (m_usado + n > m_buffer.size()) {
        descarrega();
        if (n > m_buffer.size())
            m_buffer.resize(std::max(n, kBuffer));
    }
    char *p = m_buffer.data() + m_usado;
    m_usado += n;
    // m_posicao moves forward when room is reserved, so a record's position is the value of
    // m_posicao just before its reservation.
    m_posicao += n;
    return p;
}

bool SaidaQpg::descarrega()
{
    // A failed write sets m_falhou, which stays set. The buffered bytes are dropped either way.
    if (m_usado > 0 && m_alvo.write(m_buffer.constData(), m_usado) != m_usado)
        m_falhou = true;
    m_usado = 0;
    return !m_falhou;
}

bool SaidaQpg::cabe(qint64 bytes, QString &erro) const
{
    // Every position in the file is a signed 32-bit number.
    if (m_posicao + bytes - 1 <= INT32_MAX)
        return true;
    erro = QStringLiteral("The page file would grow beyond 2 GB.");
    return false;
}

bool SaidaQpg::abre(PgxFile &arquivo, qint32 paginaIni, qint32 paginaFin, QString &erro)
{
    m_arquivo = &arquivo;
    const PgxFile::OpcoesQpg opcoes = arquivo.opcoesQpg();
    m_unicode = opcoes.unicode;
    m_imagens = opcoes.imagens;
    m_paginaIni = paginaIni;
    // m_tabela[0] is written below, which needs at least one page, that is paginaFin >= paginaIni.
    const qint32 paginas = paginaFin - paginaIni + 1;

    qsizetype trocados = 0;
    // Names are stored as one byte per character, and the number of replaced characters is added
    // to the file's count.
    const QByteArray impressora = rt::toCp1252(arquivo.PrinterDeviceName, &trocados);
    arquivo.contaSubstituidos(trocados);
    QByteArray fontes;
    for (const QString &nome : arquivo.Fontes()) {
        fontes += rt::toCp1252(nome, &trocados);
        fontes += ';';
        arquivo.contaSubstituidos(trocados);
    }
    // This is the same back-to-back layout that valida checks. A 10-byte printer name puts the
    // fonts at 123; 14 font bytes put the table at 137; 3 pages put the first page at 149.
    const qint64 fontListPos = kPrinterNamePos + impressora.size();
    const qint64 pageTablePos = fontListPos + fontes.size();
    const qint64 pageTableLen = qint64(paginas) * 4;
    const qint64 firstPagePos = pageTablePos + pageTableLen;
    if (firstPagePos > INT32_MAX) {
        erro = QStringLiteral("The page file would grow beyond 2 GB.");
        return false;
    }
    m_pageTablePos = static_cast<qint32>(pageTablePos);

    m_alvo.setFileName(arquivo.QPGFileName);
    // The file is opened only after the sizes are checked, so a layout that is too large leaves no
    // file.
    if (!m_alvo.open(QIODevice::WriteOnly)) {
        erro = QStringLiteral("Cannot write %1: %2").arg(arquivo.QPGFileName, m_alvo.errorString());
        return false;
    }
    m_buffer.resize(kBuffer);
    m_usado = 0;
    // Positions start at 1, as the reader expects.
    m_posicao = 1;

    const PgxFile::Papel &p = arquivo.papel();
    char *h = reserva(kCabecalho + kReservado);
    // Zeroing also fills the 8 reserved bytes after the 104 bytes written.
    std::memset(h, 0, kCabecalho + kReservado);
    le::Escritor w(h);
    w.bytes("QPG002", 6);
    w.f64(p.MarginLeft).f64(p.MarginTop).f64(p.MarginRight).f64(p.MarginBottom);
    w.i32(paginaIni).i32(paginaFin).i32(p.PaperSize);
    w.i32(kPrinterNamePos).i32(static_cast<qint32>(impressora.size()));
    w.i32(static_cast<qint32>(fontListPos)).i32(static_cast<qint32>(fontes.size()));
    w.i32(m_pageTablePos).i32(static_cast<qint32>(pageTableLen));
    w.i16(boolArquivo(m_unicode)).i16(boolArquivo(p.FullPaper));
    w.f64(p.PaperWidth).f64(p.PaperHeight);
    w.i16(boolArquivo(p.UserPaper)).i32(p.Orientation);
    w.i32(static_cast<qint32>(firstPagePos));

    std::memcpy(reserva(impressora.size()), impressora.constData(), static_cast<size_t>(impressora.size()));
    std::memcpy(reserva(fontes.size()), fontes.constData(), static_cast<size_t>(fontes.size()));
    // The page table is known only at the end; its room is zero until then.
    for (qint64 falta = pageTableLen; falta > 0;) {
        const qsizetype n = static_cast<qsizetype>(std::min<qint64>(falta, kBuffer));
        std::memset(reserva(n), 0, static_cast<size_t>(n));
        falta -= n;
    }
    m_tabela.assign(static_cast<size_t>(paginas), 0);
    // The first page starts right after the table. The later entries stay 0 until novaPagina or
    // salvaPagina fills them.
    m_tabela[0] = static_cast<qint32>(firstPagePos);
    m_embutidas.clear();
    m_falhou = false;
    return true;
}

void SaidaQpg::novaPagina(qint32 pagina)
{
    const qint64 i = qint64(pagina) - m_paginaIni;
    // Index 0 is already set, and pages out of range are ignored here; salvaPagina reports them.
    if (i > 0 && i < static_cast<qint64>(m_tabela.size()))
        m_tabela[static_cast<size_t>(i)] = static_cast<qint32>(m_posicao);
}

bool SaidaQpg::salvaPagina(qint32 pagina, qint32, QString &erro)
{
    const qint64 i = qint64(pagina) - m_paginaIni;
    if (i < 0 || i >= static_cast<qint64>(m_tabela.size())) {
        erro = QStringLiteral("Page %1 is not among the pages being saved.").arg(pagina);
        return false;
    }
    // A caller that skipped NewPageText still gets its page start recorded.
    if (m_tabela[static_cast<size_t>(i)] == 0)
        m_tabela[static_cast<size_t>(i)] = static_cast<qint32>(m_posicao);

    bool ok = true;
    Cedente cedente;
    m_arquivo->LePagina(pagina, [&](const PgxItem &item) {
        switch (item.Kind) {
        case 'T':
            ok = salvaTexto(item, pagina, erro);
            break;
        case 'I':
            // With pictures turned off, a picture item writes nothing.
            if (m_imagens)
                ok = salvaFigura(item, erro);
            break;
        default:
            ok = salvaLinhaOuForma(item, pagina, erro);
        }
        cedente.talvez();
        return ok;
    });
    // A write failure during the page is reported once, after the items, with the device's error
    // text.
    if (ok && m_falhou) {
        erro = QStringLiteral("Cannot write %1: %2").arg(m_alvo.fileName(), m_alvo.errorString());
        ok = false;
    }
    return ok;
}

bool SaidaQpg::salvaTexto(const PgxItem &item, qint32 pagina, QString &erro)
{
    if (!confere({{"Alignment", item.Alignment}, {"BorderStyle", item.BorderStyle},
                  {"VertAlign", item.VertAlign}, {"Border", item.Border, false}},
                 pagina, erro))
        return false;
    QString &texto = m_texto;
    m_arquivo->LeTexto(item, texto);
    // Placeholders in a formula text are expanded for this page before the length is taken.
    if (item.Formula != 0)
        texto = m_arquivo->ExpandPlaceholders(texto, pagina);
    qint64 tamanho;
    if (m_unicode) {
        // The length is counted in bytes of UTF-16, and the header's Unicode flag tells the reader
        // to decode two bytes per unit.
        tamanho = qint64(texto.size()) * 2;
    } else {
        m_arquivo->contaSubstituidos(paraCp1252(texto, m_umByte));
        tamanho = m_umByte.size();
    }
    if (!cabe(kSlotTexto + tamanho, erro))
        return false;

    QRect caixa(item.X, item.Y, item.Width, item.Height);
    // With AutoSize on and a picture exporter present, the box is measured for the final text;
    // otherwise the item's own box is kept.
    if (item.AutoSize != 0 && m_arquivo->pictureExport())
        caixa = m_arquivo->pictureExport()->medeAutoTamanho(item, texto, *m_arquivo);

    const auto posicao = static_cast<qint32>(m_posicao);
    char *r = reserva(kSlotTexto + tamanho);
    std::memset(r, 0, kSlotTexto);
    le::Escritor w(r);
    w.u8('T').i32(caixa.x()).i32(caixa.y()).i32(caixa.width()).i32(caixa.height());
    w.i32(item.ForeColor).i16(item.FontIndex).i16(item.FontSize);
    w.i16(item.Bold).i16(item.Italic).i16(item.Strikethrough).i16(item.Underline);
    // AutoSize is saved as 0, and the box written above is the measured one.
    w.u8(static_cast<std::uint8_t>(item.Alignment)).i16(item.WordWrap).i16(0);
    // TextPos follows the slot directly and NextPos follows the text. A record at 500 with 20 text
    // bytes has TextPos 578 and NextPos 598.
    w.i32(static_cast<qint32>(tamanho)).i32(posicao + kSlotTexto)
        .i32(static_cast<qint32>(posicao + kSlotTexto + tamanho));
    w.i16(static_cast<std::int16_t>(item.Border)).i16(item.BorderWidth);
    w.u8(static_cast<std::uint8_t>(item.BorderStyle)).i32(item.BorderColor).i32(item.BackColor);
    w.i16(item.Angle).u8(static_cast<std::uint8_t>(item.VertAlign)).i16(item.Imprimir);

    char *dados = r + kSlotTexto;
    if (!m_unicode) {
        std::memcpy(dados, m_umByte.constData(), static_cast<size_t>(tamanho));
    } else if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(dados, texto.utf16(), static_cast<size_t>(tamanho));
    } else {
        for (qsizetype i = 0; i < texto.size(); ++i)
            le::put16(dados + 2 * i, static_cast<std::int16_t>(texto.at(i).unicode()));
    }
    return true;
}

bool SaidaQpg::salvaLinhaOuForma(const PgxItem &item, qint32 pagina, QString &erro)
{
    const bool forma = item.Kind == 'S';
    if (!confere({{"DrawStyle", item.DrawStyle}, {"DrawMode", item.DrawMode},
                  {"Shape", forma ? item.Shape : 0}, {"FillStyle", forma ? item.FillStyle : 0}},
                 pagina, erro))
        return false;
    // Both kinds are checked against the larger shape slot.
    if (!cabe(kSlotForma, erro))
        return false;
    const int slot = forma ? kSlotForma : kSlotLinha;
    const auto posicao = static_cast<qint32>(m_posicao);
    char *r = reserva(slot);
    std::memset(r, 0, static_cast<size_t>(slot));
    le::Escritor w(r);
    w.u8(static_cast<std::uint8_t>(item.Kind)).i32(item.X).i32(item.Y).i32(item.Width).i32(item.Height);
    w.u8(static_cast<std::uint8_t>(item.DrawStyle)).i16(item.DrawWidth);
    w.u8(static_cast<std::uint8_t>(item.DrawMode)).i32(item.ForeColor);
    if (forma)
        w.u8(static_cast<std::uint8_t>(item.Shape)).i32(item.FillColor).u8(static_cast<std::uint8_t>(item.FillStyle));
    // Lines and shapes carry no data after the slot, so NextPos is the first byte after it.
    w.i32(posicao + slot).i16(item.Imprimir);
    return true;
}

bool SaidaQpg::salvaFigura(const PgxItem &item, QString &erro)
{
    const QString nome = m_arquivo->TextoDoItem(item);
    Embutida copia;
    QFile arquivo(nome);
    QByteArray convertida;
    // A picture file that is already embedded is not copied again. The new record points at the
    // earlier bytes, and its NextPos is just past its own slot.
    const auto ja = m_embutidas.constFind(nome);
    const bool nova = ja == m_embutidas.cend();
    if (!nova) {
        copia = *ja;
    } else {
        if (nome.isEmpty() || !arquivo.open(QIODevice::ReadOnly)) {
            erro = QStringLiteral("Cannot read the picture file %1.").arg(nome);
            return false;
        }
        char inicio[54];
        // Only the first 54 bytes are looked at to decide whether the file is already a 24-bit
        // BMP.
        const qint64 lidos = arquivo.peek(inicio, sizeof inicio);
        qint64 tamanho = arquivo.size();
        if (!EhBmp24(inicio, lidos)) {
            // Pictures travel as 24-bit BMP: anything else is converted once here.
            convertida = Bmp24(QImage(nome));
            if (convertida.isEmpty()) {
                erro = QStringLiteral("Cannot read the picture file %1.").arg(nome);
                return false;
            }
            tamanho = convertida.size();
        }
        if (!cabe(kSlotFigura + tamanho, erro))
            return false;
        // The picture bytes follow the slot. A record at 1000 with a 5000-byte picture has
        // ImagePos 1038 and NextPos 6038.
        copia = Embutida{static_cast<qint32>(m_posicao + kSlotFigura), static_cast<qint32>(tamanho)};
    }
    // When the picture is reused, only the slot itself has to fit.
    if (!cabe(kSlotFigura, erro))
        return false;

    const auto posicao = static_cast<qint32>(m_posicao);
    char *r = reserva(kSlotFigura);
    std::memset(r, 0, kSlotFigura);
    le::Escritor w(r);
    w.u8('I').i32(item.X).i32(item.Y).i32(item.Width).i32(item.Height).i16(item.Stretch);
    w.i32(copia.tamanho).i32(copia.posicao);
    w.i32(posicao + kSlotFigura + (nova ? copia.tamanho : 0)).i16(item.Imprimir);
    if (!nova)
        return true;

    if (!convertida.isEmpty()) {
        std::memcpy(reserva(convertida.size()), convertida.constData(), static_cast<size_t>(convertida.size()));
    } else {
        // The file is copied in 16 KiB pieces. If a read returns fewer bytes than its size
        // promised, the save fails.
        for (qint64 falta = copia.tamanho; falta > 0;) {
            const qsizetype n = static_cast<qsizetype>(std::min<qint64>(falta, kPedacoFigura));
            if (arquivo.read(reserva(n), n) != n) {
                erro = QStringLiteral("Cannot read the picture file %1.").arg(nome);
                return false;
            }
            falta -= n;
        }
    }
    // The picture is registered only after all its bytes are written, so a failed copy is never
    // reused.
    m_embutidas.insert(nome, copia);
    return true;
}

bool SaidaQpg::fecha(QString &erro)
{
    // Pages that were never saved are empty: they start where the file ends.
    for (size_t i = 1; i < m_tabela.size(); ++i)
        if (m_tabela[i] == 0)
            m_tabela[i] = static_cast<qint32>(m_posicao);
    QByteArray tabela(static_cast<qsizetype>(m_tabela.size() * 4), Qt::Uninitialized);
    le::Escritor w(tabela.data());
    for (qint32 entrada : m_tabela)
        w.i32(entrada);
    // Buffered bytes go out first. The table is then written over its zeroed room at 0-based
    // offset m_pageTablePos - 1, and the file is committed.
    const bool ok = descarrega() && m_alvo.seek(m_pageTablePos - 1)
        && m_alvo.write(tabela) == tabela.size() && m_alvo.commit();
    if (!ok) {
        erro = QStringLiteral("Cannot write %1: %2").arg(m_alvo.fileName(), m_alvo.errorString());
        // On any failure the pending file is discarded.
        m_alvo.cancelWriting();
    }
    return ok;
}

bool SaidaQpg::cancela()
{
    m_alvo.cancelWriting();
    return true;
}

} // namespace pgx
