/*
 * Keeps a report run's pages in two append-only scratch stores and lets the preview, printer and
 * saves read them back. Each item is encoded as a fixed-size record in m_itens, numbered from 1.
 * Its text or picture name goes into m_heap as UTF-16LE at a 1-based position. m_indice maps each
 * page to its first record, and m_proximoItem is the next record number. A page is read by walking
 * records from its first one until the page number changes. A save is delegated to one PgxSaida:
 * QPG is built in, and other kinds come from factories registered per TipoSaida.
 */
#include "pgxfile.h"

#include "paginex/pages/avisoerro.h"
#include "paginex/pages/cedente_p.h"
#include "paginex/pages/saidaqpg_p.h"
#include "paginex/platform/utilitarios.h"
#include "runtime/format.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace pgx {

namespace {

// Page tables beyond this are refused: no report has that many pages, and the table of a QPG
// file must stay addressable by 32-bit positions.
constexpr qint32 kMaxPaginasSalvas = 10'000'000;

// One slot per TipoSaida value. A function-local static is built on first use, so modules may
// register their factories from their own static initialisers in any order. OpenText never
// consults the Qpg slot.
std::array<PgxFile::FabricaSaida, 4> &fabricas()
{
    static std::array<PgxFile::FabricaSaida, 4> f;
    return f;
}

// The fields common to every item kind; the kind-specific fields are filled by the caller.
PgxItem novoItem(char kind, qint32 x, qint32 y, qint32 largura, qint32 altura, bool imprimir)
{
    PgxItem it;
    it.Kind = kind;
    it.X = x;
    it.Y = y;
    it.Width = largura;
    it.Height = altura;
    it.Imprimir = boolArquivo(imprimir);
    return it;
}

// The pen fields shared by lines and shapes.
void caneta(PgxItem &it, qint32 estilo, qint16 largura, qint32 modo, qint32 cor)
{
    it.DrawStyle = estilo;
    it.DrawWidth = largura;
    it.DrawMode = modo;
    it.ForeColor = cor;
}

} // namespace

// The default ignores the text and keeps the stored box as it is.
QRect PgxDispositivo::medeAutoTamanho(const PgxItem &item, const QString &, const PgxFile &)
{
    return QRect(item.X, item.Y, item.Width, item.Height);
}

PgxFile::PgxFile()
{
    cria();
}

PgxFile::~PgxFile()
{
    descarta();
}

void PgxFile::cria()
{
    // Lengths are fixed at 15 twips per screen pixel so that output is the same everywhere.
    m_tppX = m_tppY = 15;
    // Without a scratch file the data stays in memory: the store still works.
    m_heap.abre(ArquivoTemporario(QStringLiteral("pgs")));
    m_itens.abre(ArquivoTemporario(QStringLiteral("pgd")));
    // Slot 0 is unused and page 1 is open from the start, its items beginning at record 1. The
    // last entry of m_indice is always the page that anexaItem files items under.
    m_indice.assign(2, 1);
    m_indice[0] = 0;
    m_proximoItem = 1;
}

void PgxFile::descarta()
{
    // An open save is cancelled before the scratch files go, so its temporary target is abandoned
    // rather than left behind.
    if (m_saida) {
        m_saida->cancela();
        m_saida.reset();
    }
    for (const QString &nome : std::as_const(m_temporarios))
        QFile::remove(nome);
    m_temporarios.clear();
    m_itens.descarta();
    m_heap.descarta();
    m_indice.clear();
    m_fontes.clear();
    m_indiceFontes.clear();
    // The font cache is reset too, otherwise a new store could hand out indices from the discarded
    // font list.
    m_ultimaFonte = QFont();
    m_ultimaFonteItem = {};
    m_heapCheio = false;
    m_exportados.clear();
}

void PgxFile::Clear()
{
    descarta();
    cria();
}

// ---------------------------------------------------------------- building pages

void PgxFile::NewPage(qint32 PageNumber)
{
    // Skipped numbers become empty pages; a page that is already open stays as it is.
    if (PageNumber < static_cast<qint32>(m_indice.size()))
        return;
    // New entries get m_proximoItem, so each skipped page starts where the next one does and has
    // no records. Example: with pages 1 and 2 and the next record 8, NewPage(4) sets pages 3 and 4
    // to 8, and RecordCount(3) = 8 − 8 = 0.
    m_indice.resize(static_cast<size_t>(PageNumber) + 1, m_proximoItem);
}

void PgxFile::anexaItem(PgxItem &item)
{
    // The item belongs to the last page in the index. Its record lands at offset (m_proximoItem −
    // 1) × kRegistroItem, which keeps record numbers and offsets in step.
    item.PageNo = static_cast<qint32>(m_indice.size()) - 1;
    codificaItem(item, m_itens.reserva(kRegistroItem));
    ++m_proximoItem;
}

qint32 PgxFile::anexaTexto(const QString &texto, qint32 &posicao)
{
    const qint64 bytes = qint64(texto.size()) * 2;
    // Empty text, or text that would push the heap to INT32_MAX bytes, is not stored. Empty text
    // still gets the next position and no full mark. Text that is too big gets position 0 and sets
    // m_heapCheio.
    if (bytes == 0 || m_heap.tamanho() + bytes >= INT32_MAX) {
        m_heapCheio = m_heapCheio || bytes > 0;
        posicao = bytes > 0 ? 0 : static_cast<qint32>(m_heap.tamanho() + 1);
        return 0;
    }
    // Positions are 1-based so that 0 can mean none. Example: with 10 bytes already stored, "ab"
    // gets position 11 and length 4.
    posicao = static_cast<qint32>(m_heap.tamanho() + 1);
    char *destino = m_heap.reserva(bytes);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(destino, texto.utf16(), static_cast<size_t>(bytes));
    } else {
        // Writes the low byte first so the heap stays UTF-16LE on big-endian hosts.
        for (qsizetype i = 0; i < texto.size(); ++i) {
            const char16_t u = texto.at(i).unicode();
            destino[2 * i] = static_cast<char>(u & 0xFF);
            destino[2 * i + 1] = static_cast<char>(u >> 8);
        }
    }
    return static_cast<qint32>(bytes);
}

const PgxFile::FonteItem &PgxFile::fonte(const QFont &f)
{
    // A copy of the same font object shares its data: nothing to look up again.
    if (m_ultimaFonteItem.indice > 0 && f.isCopyOf(m_ultimaFonte))
        return m_ultimaFonteItem;
    const QString nome = f.family();
    int indice = m_indiceFontes.value(nome, 0);
    if (indice == 0) {
        // Family names are interned once and numbered from 1 in order of first use; 0 stays free
        // to mean none.
        m_fontes << nome;
        indice = static_cast<int>(m_fontes.size());
        m_indiceFontes.insert(nome, indice);
    }
    double pontos = f.pointSizeF();
    if (pontos <= 0)
        pontos = f.pixelSize() * 0.75;   // a pixel size at 96 dpi
    FonteItem &r = m_ultimaFonteItem;
    r.indice = static_cast<std::int16_t>(indice);
    // nearbyint rounds halves to even under the default rounding mode.
    r.tamanho = static_cast<std::int16_t>(std::clamp(std::nearbyint(pontos), 0.0, 32767.0));
    r.negrito = boolArquivo(f.bold());
    r.italico = boolArquivo(f.italic());
    r.riscado = boolArquivo(f.strikeOut());
    r.sublinhado = boolArquivo(f.underline());
    m_ultimaFonte = f;
    return r;
}

int PgxFile::InsertText(qint32 CurrentX, qint32 CurrentY, qint32 Width, qint32 Height,
                        const QFont &Font, qint32 ForeColor, qint32 Alignment, qint32 VertAlign,
                        bool WordWrap, bool AutoSize, const QString &Text, bool Formula,
                        qint32 Border, qint32 BorderStyle, qint32 BorderColor, qint16 BorderWidth,
                        qint32 BackColor, qint16 Angle, bool Imprimir)
{
    PgxItem it = novoItem('T', CurrentX, CurrentY, Width, Height, Imprimir);
    it.BorderStyle = BorderStyle;
    it.BorderWidth = BorderWidth;
    it.BorderColor = BorderColor;
    it.ForeColor = ForeColor;
    const FonteItem &fi = fonte(Font);
    it.FontIndex = fi.indice;
    it.FontSize = fi.tamanho;
    it.Bold = fi.negrito;
    it.Italic = fi.italico;
    it.Strikethrough = fi.riscado;
    it.Underline = fi.sublinhado;
    it.Alignment = Alignment;
    it.WordWrap = boolArquivo(WordWrap);
    it.AutoSize = boolArquivo(AutoSize);
    it.TextLength = anexaTexto(Text, it.TextPos);
    it.Formula = boolArquivo(Formula);
    it.Border = Border;
    it.BackColor = BackColor;
    it.VertAlign = VertAlign;
    it.Angle = Angle;
    anexaItem(it);
    // 1 only when non-empty text could not be stored because the heap is full.
    return it.TextLength == 0 && !Text.isEmpty() ? 1 : 0;
}

int PgxFile::InsertLine(qint32 CurrentX, qint32 CurrentY, qint32 Width, qint32 Height,
                        qint32 DrawStyle, qint16 DrawWidth, qint32 DrawMode, qint32 ForeColor,
                        bool Imprimir)
{
    PgxItem it = novoItem('L', CurrentX, CurrentY, Width, Height, Imprimir);
    caneta(it, DrawStyle, DrawWidth, DrawMode, ForeColor);
    anexaItem(it);
    return 0;
}

int PgxFile::InsertShape(qint32 CurrentX, qint32 CurrentY, qint32 Width, qint32 Height,
                         qint32 DrawStyle, qint16 DrawWidth, qint32 DrawMode, qint32 ForeColor,
                         qint32 Shape, qint32 FillColor, qint32 FillStyle, bool Imprimir)
{
    PgxItem it = novoItem('S', CurrentX, CurrentY, Width, Height, Imprimir);
    caneta(it, DrawStyle, DrawWidth, DrawMode, ForeColor);
    it.Shape = Shape;
    it.FillColor = FillColor;
    it.FillStyle = FillStyle;
    anexaItem(it);
    return 0;
}

QString PgxFile::NewTmpFileName()
{
    const QString nome = ArquivoTemporario(QStringLiteral("pgp"));
    // A failed creation gives an empty name, which is not recorded for deletion.
    if (!nome.isEmpty())
        m_temporarios << nome;
    return nome;
}

int PgxFile::InsertPicture(qint32 CurrentX, qint32 CurrentY, qint32 Width, qint32 Height,
                           bool Stretch, const QString &FileName, bool Imprimir)
{
    PgxItem it = novoItem('I', CurrentX, CurrentY, Width, Height, Imprimir);
    it.Stretch = boolArquivo(Stretch);
    // The file name travels through the heap exactly like a text, under NamePos/NameLength.
    it.NameLength = anexaTexto(FileName, it.NamePos);
    anexaItem(it);
    return 0;
}

// ---------------------------------------------------------------- reading pages

qint32 PgxFile::RecordCount(qint32 PageNumber) const
{
    const auto ultimo = static_cast<qint32>(m_indice.size()) - 1;
    if (PageNumber < 1 || PageNumber > ultimo)
        return 0;
    // The last page has no following entry, so it ends at m_proximoItem. Example: index {0, 1, 5}
    // with next record 9 gives 4 items for page 1 and 4 for page 2.
    const qint32 fim = PageNumber < ultimo ? m_indice[PageNumber + 1] : m_proximoItem;
    return fim - m_indice[PageNumber];
}

qint32 PgxFile::LePagina(qint32 PageNumber, const std::function<bool(const PgxItem &)> &f) const
{
    if (PageNumber < 1 || PageNumber >= static_cast<qint32>(m_indice.size()))
        return 0;
    char registro[kRegistroItem];
    PgxItem item;
    qint32 lidos = 0;
    // Records are appended in page order, so reading stops at the first record of another page, or
    // at one that cannot be read or decoded, instead of relying on a precomputed count.
    for (qint32 n = m_indice[PageNumber]; n < m_proximoItem; ++n) {
        if (!m_itens.le(qint64(n - 1) * kRegistroItem, kRegistroItem, registro)
            || !decodificaItem(registro, item) || item.PageNo != PageNumber)
            break;
        ++lidos;
        if (!f(item))
            break;
    }
    return lidos;
}

QString PgxFile::TextoDoItem(const PgxItem &item) const
{
    QString texto;
    LeTexto(item, texto);
    return texto;
}

bool PgxFile::LeTexto(const PgxItem &item, QString &destino) const
{
    qint32 tamanho = 0, posicao = 0;
    if (item.Kind == 'T') {
        tamanho = item.TextLength;
        posicao = item.TextPos;
    } else if (item.Kind == 'I') {
        tamanho = item.NameLength;
        posicao = item.NamePos;
    }
    // An odd or non-positive length cannot be UTF-16 and counts as unreadable; length 0, which
    // lines and shapes also get, yields empty text and true.
    destino.resize(tamanho > 0 && tamanho % 2 == 0 ? tamanho / 2 : 0);
    if (destino.isEmpty())
        return tamanho == 0;
    // The heap bytes are read straight into the QString's own storage and byte-swapped afterwards
    // on big-endian hosts.
    auto *bytes = reinterpret_cast<char *>(destino.data());
    if (posicao <= 0 || !m_heap.le(posicao - 1, tamanho, bytes)) {
        destino.clear();
        return false;
    }
    if constexpr (std::endian::native != std::endian::little) {
        for (qsizetype i = 0; i < destino.size(); ++i)
            std::swap(bytes[2 * i], bytes[2 * i + 1]);
    }
    return true;
}

QString PgxFile::NomeDaFonte(int indice) const
{
    return indice >= 1 && indice <= m_fontes.size() ? m_fontes.at(indice - 1) : QString();
}

bool PgxFile::PrintPage(PgxDispositivo &Device, qint32 PageNumber, bool ForceToPrint)
{
    if (PageNumber <= 0 || PageNumber > LastPage())
        return false;
    // Items marked not to print are dropped only when printing or when forced; the preview shows
    // them all.
    const bool filtra = ForceToPrint || Device.ehImpressora();
    Cedente cedente;
    LePagina(PageNumber, [&](const PgxItem &item) {
        if (filtra && item.Imprimir == 0)
            return true;
        QString texto;
        if (item.Kind == 'T') {
            texto = TextoDoItem(item);
            // Formula texts are expanded per output page, so [Pagina] shows each page's own
            // number.
            if (item.Formula != 0)
                texto = ExpandPlaceholders(texto, PageNumber);
        } else if (item.Kind == 'I') {
            texto = TextoDoItem(item);
        }
        Device.desenha(item, texto, *this);
        if (filtra)
            cedente.talvez();
        return true;
    });
    return true;
}

QString PgxFile::ExpandPlaceholders(const QString &texto, qint32 pagina) const
{
    // The leading "=" is always removed; without a "[" the clock is never read.
    QString s = texto.startsWith(u'=') ? texto.mid(1) : texto;
    if (!s.contains(u'['))
        return s;
    // The clock is read once, so every placeholder in the text shows the same instant.
    const QDateTime agora = Relogio ? Relogio() : QDateTime::currentDateTime();
    const rt::OleDate hoje = rt::OleDate::fromDate(agora.date());
    const rt::OleDate momento = rt::OleDate::fromDateTime(agora);
    // Each placeholder is formatted only when the text has it.
    const auto troca = [&s](QLatin1StringView marca, const auto &valor) {
        if (s.contains(marca))
            s.replace(marca, valor());
    };
    // Markers are replaced in this order, so text inserted by an earlier marker can still be
    // expanded by a later one. Because Titulo comes last, any markers inside it stay literal.
    troca(QLatin1StringView("[Pagina]"), [&] { return QString::number(pagina); });
    troca(QLatin1StringView("[Paginas]"), [&] { return QString::number(LastPage()); });
    troca(QLatin1StringView("[Hoje]"), [&] { return rt::Format(rt::Variant(hoje), QStringLiteral("Short Date")); });
    troca(QLatin1StringView("[Agora]"), [&] { return rt::Format(rt::Variant(momento), QStringLiteral("General Date")); });
    troca(QLatin1StringView("[Data]"), [&] { return rt::Format(rt::Variant(hoje), QStringLiteral("Long Date")); });
    troca(QLatin1StringView("[Hora]"), [&] { return rt::Format(rt::Variant(momento), QStringLiteral("Short Time")); });
    troca(QLatin1StringView("[Titulo]"), [&] { return Titulo; });
    return s;
}

void PgxFile::SetPaper(qint32 PaperSize, double PaperWidth, double PaperHeight, double MarginLeft,
                       double MarginTop, double MarginRight, double MarginBottom, bool FullPaper,
                       bool UserPaper, qint32 Orientation)
{
    m_papel = Papel{PaperSize, PaperWidth, PaperHeight, MarginLeft, MarginTop, MarginRight,
                    MarginBottom, FullPaper, UserPaper, Orientation};
}

// ---------------------------------------------------------------- saving

PgxFile::OpcoesQpg PgxFile::opcoesQpg() const
{
    if (m_temOpcoesFixas)
        return m_opcoesFixas;
    const QString app = QStringLiteral("paginex"), secao = QStringLiteral("file");
    OpcoesQpg o;
    // Only a stored value of 1 turns an option on; the default "1" applies when nothing is stored.
    o.unicode = LePreferenciaNumero(app, secao, QStringLiteral("unicode"), QStringLiteral("1")) == 1;
    o.imagens = LePreferenciaNumero(app, secao, QStringLiteral("images"), QStringLiteral("1")) == 1;
    return o;
}

void PgxFile::registraSaida(TipoSaida tipo, FabricaSaida fabrica)
{
    // Replaces any earlier factory for that kind.
    fabricas()[static_cast<size_t>(tipo)] = std::move(fabrica);
}

TipoSaida PgxFile::tipoDoAlvo(QString &nomeAlvo)
{
    const qsizetype barra = std::max(nomeAlvo.lastIndexOf(u'/'), nomeAlvo.lastIndexOf(u'\\'));
    const qsizetype ponto = nomeAlvo.lastIndexOf(u'.');
    // A dot only marks an extension when it comes after the last slash or backslash. Example:
    // "C:\rel.v2\saida" is a QPG target and keeps its name.
    if (ponto <= barra)
        return TipoSaida::Qpg;
    const QString ext = nomeAlvo.mid(ponto).toLower();
    if (ext == u".qpg")
        return TipoSaida::Qpg;
    if (ext == u".htm" || ext == u".html")
        return TipoSaida::Html;
    if (ext == u".jpg" || ext == u".jpeg")
        return TipoSaida::Jpeg;
    if (ext == u".xls" || ext == u".xlsx")
        return TipoSaida::Xls;
    // An unknown extension is kept and ".qpg" is added, so "saida.txt" becomes "saida.txt.qpg".
    nomeAlvo += QStringLiteral(".qpg");
    return TipoSaida::Qpg;
}

void PgxFile::falhaSalvar(const QString &erro)
{
    m_ultimoErro = erro;
}

bool PgxFile::OpenText(qint32 PageIni, qint32 PageFin)
{
    // Starting a save abandons any save still open.
    if (m_saida) {
        m_saida->cancela();
        m_saida.reset();
    }
    m_ultimoErro.clear();
    m_substituidos = 0;
    // An empty target returns false without recording an error or showing one.
    if (QPGFileName.isEmpty())
        return false;
    // This may extend QPGFileName, and the extended name is what m_exportados and the save use.
    const TipoSaida tipo = tipoDoAlvo(QPGFileName);
    m_exportados = QStringList{QPGFileName};

    QString erro;
    // The count is computed in 64 bits so that extreme page numbers cannot overflow. A range of
    // 10,000,000 pages passes, and one page more is refused.
    if (PageIni < 1 || PageFin < PageIni || qint64(PageFin) - PageIni + 1 > kMaxPaginasSalvas) {
        erro = QStringLiteral("Invalid page range %1 to %2.").arg(PageIni).arg(PageFin);
    } else if (tipo == TipoSaida::Qpg) {
        m_saida = std::make_unique<SaidaQpg>();
    } else if (const auto &fabrica = fabricas()[static_cast<size_t>(tipo)]) {
        m_saida = fabrica();
    }
    if (!m_saida && erro.isEmpty())
        erro = QStringLiteral("Saving as %1 is not available.").arg(QPGFileName.mid(QPGFileName.lastIndexOf(u'.')));
    // A save that fails to open is dropped, and its reason in `erro` is reported below.
    if (m_saida && !m_saida->abre(*this, PageIni, PageFin, erro))
        m_saida.reset();
    if (m_saida)
        return true;
    falhaSalvar(erro);
    if (!ModoSilencioso)
        (AvisoErro ? AvisoErro : MostraErroArquivo)(erro);
    return false;
}

void PgxFile::NewPageText(qint32 PageNumber)
{
    if (m_saida)
        m_saida->novaPagina(PageNumber);
}

bool PgxFile::SavePageText(qint32 PageNumber, qint32 EndPage)
{
    // This reason stands when no save is open; salvaPagina replaces it with its own.
    QString erro = QStringLiteral("No save is open.");
    if (m_saida && m_saida->salvaPagina(PageNumber, EndPage, erro))
        return true;
    falhaSalvar(erro);
    return false;
}

bool PgxFile::CloseText()
{
    if (!m_saida)
        return false;
    QString erro;
    const bool ok = m_saida->fecha(erro);
    // The save is dropped whether or not it completed, so a failed close cannot be retried.
    m_saida.reset();
    if (!ok)
        falhaSalvar(erro);
    return ok;
}

bool PgxFile::KillText()
{
    // True when no save is open.
    const bool ok = !m_saida || m_saida->cancela();
    m_saida.reset();
    return ok;
}

} // namespace pgx
