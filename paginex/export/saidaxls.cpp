// The spreadsheet kind of a save: one worksheet per page, written with libxlsxwriter in the
// current workbook format. The texts of a page go into a grid whose columns and rows start at
// the left and top edges of the page's texts and pictures, so the sheet keeps the page's layout;
// pictures are placed over their cells at their size on the page.
//
// The workbook is written in the library's constant-memory mode: each row goes to the worksheet's
// temporary file as soon as the next row starts, so the cells of a page are written row by row,
// and a page's texts do not stay in memory. That mode keeps one open file per worksheet until the
// workbook is closed; the soft limit of open files is raised for the export when the pages need
// more, and put back afterwards. When even the hard limit is too low, the workbook is kept in
// memory instead: the file is the same, only the memory grows with the texts of the pages.
//
// A few of the library's worksheet fields are handled here beyond its calls (the row table, the
// column formats and the sheet's file, once the page is done). That was checked against one
// library version only (kInternosConferidos); built with another, the export makes the plain
// calls alone: the same file, more memory a page.
//
// A target named ".xls" is saved as ".xlsx": the older binary format cannot be written, and
// current workbook content under the old extension makes spreadsheet programs warn that the
// content does not match the name. The export list names the file written.

#include "paginex/export/conjuntoarquivos.h"
#include "paginex/export/exportacao_p.h"
#include "paginex/export/preferencias.h"
#include "paginex/platform/utilitarios.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QStringEncoder>

#include <xlsxwriter.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace pgx {

namespace {

constexpr bool kInternosConferidos = LXW_VERSION_ID == 114;

// Characters a worksheet name may not hold.
const QString kProibidosPlanilha = QStringLiteral("[]:*?/\\");
constexpr int kMaxNomePlanilha = 31;

lxw_color_t CorPlanilha(std::int32_t cor)
{
    const std::uint32_t c = std::uint32_t(CorDoSistema(cor)) & 0xFFFFFF;
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

std::uint8_t Borda(const PgxItem &item)
{
    switch (item.BorderStyle) {
    case 1: return item.BorderWidth > 1 ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case 2: return LXW_BORDER_DOTTED;
    case 4: return item.BorderWidth > 1 ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    default: return item.BorderWidth >= 3 ? LXW_BORDER_THICK : item.BorderWidth == 2 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
    }
}

// Worksheets turn text by -90..90 degrees.
int Rotacao(int angulo)
{
    if (angulo <= 90)
        return angulo;
    if (angulo >= 270)
        return angulo - 360;
    return 0;
}

// Open files the export needs besides one per worksheet: the process's own, the workbook being
// zipped, its parts and the picture copies.
constexpr rlim_t kReservaDescritores = 64;
// Worksheets are numbered with 16 bits in the library.
constexpr qint64 kMaxPlanilhas = 65535;
// The characters one cell holds.
constexpr qsizetype kMaxTextoCelula = 32767;

rlim_t DescritoresAbertos()
{
    std::error_code erro;
    rlim_t n = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", erro), fim; !erro && it != fim; it.increment(erro))
        ++n;
    return n;
}

// The soft limit of open files, raised for the life of the object.
class LimiteDescritores {
public:
    ~LimiteDescritores() { restaura(); }
    // Whether `quantos` more files can be opened, raising the soft limit toward the hard one
    // when needed.
    bool reserva(rlim_t quantos)
    {
        rlimit atual{};
        if (::getrlimit(RLIMIT_NOFILE, &atual) != 0)
            return false;
        const rlim_t preciso = DescritoresAbertos() + quantos + kReservaDescritores;
        if (atual.rlim_cur == RLIM_INFINITY || atual.rlim_cur >= preciso)
            return true;
        if (atual.rlim_max != RLIM_INFINITY && atual.rlim_max < preciso)
            return false;
        rlimit novo = atual;
        novo.rlim_cur = preciso;
        if (::setrlimit(RLIMIT_NOFILE, &novo) != 0)
            return false;
        m_original = atual;
        m_alterado = true;
        return true;
    }
    void restaura()
    {
        if (m_alterado)
            ::setrlimit(RLIMIT_NOFILE, &m_original);
        m_alterado = false;
    }

private:
    rlimit m_original{};
    bool m_alterado = false;
};

// What makes two text cells look the same; the key of the workbook's formats.
using ChaveFormato = std::array<std::int32_t, 13>;

ChaveFormato Chave(const PgxItem &i)
{
    return {i.FontIndex,  i.FontSize, (i.Bold != 0) | (i.Italic != 0) << 1 | (i.Underline != 0) << 2 | (i.Strikethrough != 0) << 3,
            i.ForeColor,  i.Alignment, i.VertAlign, i.WordWrap != 0, Rotacao(i.Angle), i.Border, i.BorderStyle,
            i.BorderWidth, i.BorderColor, i.BackColor};
}

class SaidaXls final : public PgxSaida {
public:
    ~SaidaXls() override { descarta(); }
    bool abre(PgxFile &arquivo, qint32 paginaIni, qint32 paginaFin, QString &erro) override;
    void novaPagina(qint32) override {}
    bool salvaPagina(qint32 pagina, qint32, QString &erro) override;
    bool fecha(QString &erro) override;
    bool cancela() override
    {
        descarta();
        m_conjunto->cancela();
        return true;
    }

private:
    struct Celula {
        int linha, coluna;   // in the page's grid, once it is known
        int ordem;           // on the page
        QRect caixa;
        lxw_format *formato;
        size_t inicio;          // of the text, in UTF-8 and ending in a null, in m_utf8
        qsizetype caracteres;   // of the text, in UTF-16 units as a cell counts them
    };
    struct Figura {
        QRect caixa;
        QString arquivo;
    };
    void descarta();
    // Closing a stream takes it out of the C library's list of open streams, a walk from the one
    // opened last; the workbook closes its sheets' files first to last, the order they were opened
    // in, so each close would walk past every later sheet's stream. The files are given new
    // streams in the opposite order, so that each close finds its stream first. False when a file
    // could not be kept whole.
    bool reabreArquivosDasFolhas();
    lxw_error fechaLivro();
    lxw_format *formato(const ChaveFormato &chave, const PgxItem &item);
    QString nomePlanilha(qint32 pagina) const;
    // A 96-dpi PNG copy of the picture, made once per save; empty with `erro` when it cannot be
    // decoded.
    QString figura(const QString &origem, QSize &tamanho, QString &erro);

    PgxFile *m_arquivo = nullptr;
    std::unique_ptr<ConjuntoArquivos> m_conjunto;
    QString m_temporario;
    lxw_workbook *m_livro = nullptr;
    LimiteDescritores m_limite;
    bool m_imagens = true;
    MedidorExportacao m_medidor;
    std::map<ChaveFormato, lxw_format *> m_formatos;
    QString m_titulo;   // the report's title cleaned for worksheet names
    struct Copia {
        QString arquivo;
        QSize tamanho;
    };
    QHash<QString, Copia> m_figuras;
    QString m_texto;
    // The texts of the page being written, converted once.
    std::string m_utf8, m_juntos;
    QStringEncoder m_codificador{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    lxw_format *m_ultimoFormato = nullptr;
    ChaveFormato m_ultimaChave{};
    // The file buffer of the worksheet being written (see salvaPagina).
    static constexpr size_t kBufferFolha = 64 * 1024;
    std::unique_ptr<char[]> m_bufferFolha = std::make_unique<char[]>(kBufferFolha);
    // The page being written; kept between pages for their capacity.
    std::vector<Celula> m_celulas;
    std::vector<Figura> m_figurasPagina;
    std::vector<int> m_xs, m_ys;
};

bool SaidaXls::reabreArquivosDasFolhas()
{
    std::vector<lxw_worksheet *> folhas;
    lxw_worksheet *folha = nullptr;
    STAILQ_FOREACH(folha, m_livro->worksheets, list_pointers)
        if (folha->optimize && folha->optimize_tmpfile)
            folhas.push_back(folha);
    bool ok = true;
    // The latest stream is first in the list, so the last sheet's goes first; a sheet whose file
    // cannot be duplicated keeps its stream, and so do those before it.
    std::vector<int> descritores(folhas.size(), -1);
    size_t antigas = folhas.size();
    for (; antigas > 0; --antigas) {
        FILE *velho = folhas[antigas - 1]->optimize_tmpfile;
        const int descritor = ::dup(::fileno(velho));
        if (descritor < 0)
            break;
        ok = std::fclose(velho) == 0 && ok;
        descritores[antigas - 1] = descritor;
    }
    // Opened from the last sheet to the first, the first sheet's stream ends first in the list.
    for (size_t i = folhas.size(); i > antigas; --i) {
        lxw_worksheet *f = folhas[i - 1];
        FILE *novo = ::fdopen(descritores[i - 1], "r+b");
        if (!novo) {
            // Without its rows the sheet is written from its (empty) table; the export fails.
            ::close(descritores[i - 1]);
            f->optimize = LXW_FALSE;
            ok = false;
        }
        f->optimize_tmpfile = f->file = novo;
    }
    return ok;
}

lxw_error SaidaXls::fechaLivro()
{
    const bool reabertos = !kInternosConferidos || reabreArquivosDasFolhas();
    const lxw_error resultado = workbook_close(m_livro);
    m_livro = nullptr;
    return resultado != LXW_NO_ERROR ? resultado : reabertos ? LXW_NO_ERROR : LXW_ERROR_CREATING_TMPFILE;
}

void SaidaXls::descarta()
{
    if (m_livro) {
        // Closing writes the file; the caller removes the temporary copy when it is not wanted.
        fechaLivro();
    }
    m_limite.restaura();
    for (const Copia &c : std::as_const(m_figuras))
        QFile::remove(c.arquivo);
    m_figuras.clear();
}

bool SaidaXls::abre(PgxFile &arquivo, qint32 paginaIni, qint32 paginaFin, QString &erro)
{
    m_arquivo = &arquivo;
    const qint64 paginas = qint64(paginaFin) - paginaIni + 1;
    if (paginas > kMaxPlanilhas) {
        erro = QStringLiteral("A workbook holds at most %1 worksheets; save at most %1 pages at a time.").arg(kMaxPlanilhas);
        return false;
    }
    const NomeAlvo alvo(arquivo.QPGFileName);
    if (alvo.extensao.compare(QLatin1String(".xls"), Qt::CaseInsensitive) == 0) {
        arquivo.QPGFileName += u'x';
        arquivo.defineArquivoPrincipal(arquivo.QPGFileName);
    }
    m_imagens = PreferenciasExportacao::Le().xlsImagens;
    m_titulo = arquivo.Titulo;
    for (QChar &c : m_titulo)
        if (kProibidosPlanilha.contains(c) || c.unicode() < 0x20)
            c = u' ';
    m_titulo = m_titulo.simplified();
    while (m_titulo.startsWith(u'\''))
        m_titulo.remove(0, 1);
    m_conjunto = std::make_unique<ConjuntoArquivos>(arquivo.QPGFileName);
    m_temporario = m_conjunto->novo(NomeAlvo(arquivo.QPGFileName).base + NomeAlvo(arquivo.QPGFileName).extensao, erro);
    if (m_temporario.isEmpty())
        return false;
    const QByteArray pasta = QFile::encodeName(PastaTemporaria());
    // What stays per page until the close is the library's record of the worksheet: about 3.5 KB
    // (its structure, its table of column settings, its names and the file's stream) and at the
    // close 2.5 KB more (the sheet's entry in the workbook's relations): some 6 KB a page at the
    // peak, 60 MB for 10,000 pages, and one open file a page.
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = m_limite.reserva(rlim_t(paginas)) ? LXW_TRUE : LXW_FALSE;
    opcoes.tmpdir = pasta.isEmpty() ? nullptr : const_cast<char *>(pasta.constData());
    opcoes.use_zip64 = LXW_TRUE;
    m_livro = workbook_new_opt(QFile::encodeName(m_temporario).constData(), &opcoes);
    if (!m_livro) {
        erro = QStringLiteral("cannot start the workbook %1").arg(arquivo.QPGFileName);
        return false;
    }
    return true;
}

QString SaidaXls::nomePlanilha(qint32 pagina) const
{
    // Every name ends in its own page number, so the names of one export never clash.
    const QString numero = QString::number(pagina);
    if (m_titulo.isEmpty())
        return numero;
    QString parte = m_titulo.left(kMaxNomePlanilha - 1 - numero.size());
    if (!parte.isEmpty() && parte.back().isHighSurrogate())
        parte.chop(1);
    return parte.trimmed() + u' ' + numero;
}

lxw_format *SaidaXls::formato(const ChaveFormato &chave, const PgxItem &i)
{
    // Texts in a row mostly look alike: the last format is tried first.
    if (m_ultimoFormato && chave == m_ultimaChave)
        return m_ultimoFormato;
    m_ultimaChave = chave;
    if (const auto it = m_formatos.find(chave); it != m_formatos.end())
        return m_ultimoFormato = it->second;
    lxw_format *f = workbook_add_format(m_livro);
    const QByteArray nome = m_arquivo->NomeDaFonte(i.FontIndex).toUtf8();
    format_set_font_name(f, nome.constData());
    format_set_font_size(f, std::max<int>(1, i.FontSize));
    if (i.Bold)
        format_set_bold(f);
    if (i.Italic)
        format_set_italic(f);
    if (i.Underline)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (i.Strikethrough)
        format_set_font_strikeout(f);
    format_set_font_color(f, CorPlanilha(i.ForeColor));
    static const std::uint8_t horizontal[] = {LXW_ALIGN_LEFT, LXW_ALIGN_RIGHT, LXW_ALIGN_CENTER, LXW_ALIGN_JUSTIFY};
    static const std::uint8_t vertical[] = {LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER, LXW_ALIGN_VERTICAL_BOTTOM};
    format_set_align(f, horizontal[std::clamp(i.Alignment, 0, 3)]);
    format_set_align(f, vertical[std::clamp(i.VertAlign, 0, 2)]);
    if (i.WordWrap)
        format_set_text_wrap(f);
    if (Rotacao(i.Angle) != 0)
        format_set_rotation(f, std::int16_t(Rotacao(i.Angle)));
    if (i.Border != 0 && i.BorderWidth > 0) {
        const std::uint8_t estilo = Borda(i);
        const lxw_color_t cor = CorPlanilha(i.BorderColor);
        if (i.Border & 1) {
            format_set_top(f, estilo);
            format_set_top_color(f, cor);
        }
        if (i.Border & 2) {
            format_set_left(f, estilo);
            format_set_left_color(f, cor);
        }
        if (i.Border & 4) {
            format_set_right(f, estilo);
            format_set_right_color(f, cor);
        }
        if (i.Border & 8) {
            format_set_bottom(f, estilo);
            format_set_bottom_color(f, cor);
        }
    }
    if (i.BackColor != 0xFFFFFF) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, CorPlanilha(i.BackColor));
    }
    m_formatos.emplace(chave, f);
    return m_ultimoFormato = f;
}

QString SaidaXls::figura(const QString &origem, QSize &tamanho, QString &erro)
{
    if (const auto it = m_figuras.constFind(origem); it != m_figuras.cend()) {
        tamanho = it->tamanho;
        return it->arquivo;
    }
    QImageReader leitor(origem);
    QImage imagem = leitor.read();
    if (imagem.isNull()) {
        erro = QStringLiteral("the picture %1 cannot be read: %2").arg(origem, leitor.errorString());
        return {};
    }
    // At 96 dpi the workbook's scale is plain pixels.
    imagem.setDotsPerMeterX(3780);
    imagem.setDotsPerMeterY(3780);
    const QString copia = ArquivoTemporario(QStringLiteral("pgp"));
    if (copia.isEmpty() || !imagem.save(copia, "png")) {
        QFile::remove(copia);
        erro = QStringLiteral("cannot convert the picture %1").arg(origem);
        return {};
    }
    m_figuras.insert(origem, {copia, imagem.size()});
    tamanho = imagem.size();
    return copia;
}

bool SaidaXls::salvaPagina(qint32 pagina, qint32, QString &erro)
{
    PgxFile &a = *m_arquivo;
    m_celulas.clear();
    m_utf8.clear();
    m_figurasPagina.clear();
    a.LePagina(pagina, [&](const PgxItem &original) {
        PgxItem item = original;
        if (item.Imprimir == 0 || !ItemDesenhavel(item))
            return true;
        if (item.tipo() == TipoItem::Texto) {
            a.LeTexto(item, m_texto);
            if (item.Formula)
                m_texto = a.ExpandPlaceholders(m_texto, pagina);
            const QRect caixa = m_medidor.caixa(item, m_texto, a);
            if (caixa.height() > 0) {
                const size_t inicio = m_utf8.size();
                m_utf8.resize(inicio + size_t(m_codificador.requiredSpace(m_texto.size())) + 1);
                char *fim = m_codificador.appendToBuffer(m_utf8.data() + inicio, m_texto);
                *fim = 0;
                m_utf8.resize(size_t(fim - m_utf8.data()) + 1);
                m_celulas.push_back(
                    {0, 0, int(m_celulas.size()), caixa, formato(Chave(item), item), inicio, m_texto.size()});
            }
        } else if (item.tipo() == TipoItem::Figura && m_imagens) {
            const QRect caixa = m_medidor.caixa(item, QString(), a);
            if (caixa.height() > 0)
                m_figurasPagina.push_back({caixa, a.TextoDoItem(item)});
        }
        return true;
    });

    // The grid: a column at every left edge, a row at every top edge, from the page's corner.
    std::vector<int> &xs = m_xs, &ys = m_ys;
    xs.assign(1, 0);
    ys.assign(1, 0);
    for (const Celula &c : m_celulas) {
        xs.push_back(std::max(0, c.caixa.left()));
        ys.push_back(std::max(0, c.caixa.top()));
    }
    for (const Figura &f : m_figurasPagina) {
        xs.push_back(std::max(0, f.caixa.left()));
        ys.push_back(std::max(0, f.caixa.top()));
    }
    const QSize pagina_px = TamanhoEmPixels(a);
    xs.push_back(std::max(pagina_px.width(), *std::max_element(xs.begin(), xs.end()) + 1));
    ys.push_back(std::max(pagina_px.height(), *std::max_element(ys.begin(), ys.end()) + 1));
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    const auto indice = [](const std::vector<int> &v, int x) {
        return int(std::upper_bound(v.begin(), v.end(), std::max(0, x)) - v.begin()) - 1;
    };

    const QByteArray nome = nomePlanilha(pagina).toUtf8();
    lxw_worksheet *folha = workbook_add_worksheet(m_livro, nome.constData());
    if (!folha) {
        erro = QStringLiteral("cannot add the worksheet of page %1").arg(pagina);
        return false;
    }
    const bool emArquivo = kInternosConferidos && folha->optimize && folha->optimize_tmpfile && folha->optimize_row;
    if (emArquivo) {
        // The sheet's rows are buffered in the export's one buffer instead of a buffer of the
        // sheet's own that would stay allocated until the workbook is closed; the page flushes it
        // before the next sheet takes it over, and the close reads the sheets back one at a time.
        std::setvbuf(folha->optimize_tmpfile, m_bufferFolha.get(), _IOFBF, kBufferFolha);
    }
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        worksheet_set_column_pixels(folha, lxw_col_t(i), lxw_col_t(i), std::uint32_t(xs[i + 1] - xs[i]), nullptr);

    // Rows are written in order, each with its height and then its cells: in constant-memory mode
    // a row is final once a later one starts. Texts that start in the same cell share it, one line
    // each, in page order, with the format of the first.
    for (Celula &c : m_celulas) {
        c.linha = indice(ys, c.caixa.top());
        c.coluna = indice(xs, c.caixa.left());
    }
    std::sort(m_celulas.begin(), m_celulas.end(), [](const Celula &x, const Celula &y) {
        return std::tie(x.linha, x.coluna, x.ordem) < std::tie(y.linha, y.coluna, y.ordem);
    });
    auto celula = m_celulas.begin();
    for (size_t linha = 0; linha + 1 < ys.size(); ++linha) {
        worksheet_set_row_pixels(folha, lxw_row_t(linha), std::uint32_t(ys[linha + 1] - ys[linha]), nullptr);
        while (celula != m_celulas.end() && size_t(celula->linha) == linha) {
            const char *texto = m_utf8.data() + celula->inicio;
            qsizetype caracteres = celula->caracteres;
            auto fim = celula + 1;
            if (fim != m_celulas.end() && fim->linha == celula->linha && fim->coluna == celula->coluna) {
                m_juntos = texto;
                for (; fim != m_celulas.end() && fim->linha == celula->linha && fim->coluna == celula->coluna; ++fim) {
                    (m_juntos += '\n') += m_utf8.data() + fim->inicio;
                    caracteres += 1 + fim->caracteres;
                }
                texto = m_juntos.c_str();
            }
            if (caracteres > kMaxTextoCelula) {
                erro = QStringLiteral("A text of page %1 has %2 characters; a worksheet cell holds at most %3.")
                           .arg(pagina).arg(caracteres).arg(kMaxTextoCelula);
                return false;
            }
            const lxw_error r = worksheet_write_string(folha, lxw_row_t(celula->linha), lxw_col_t(celula->coluna), texto,
                                                       celula->formato);
            if (r != LXW_NO_ERROR) {
                erro = QStringLiteral("cannot write a text of page %1: %2").arg(pagina).arg(QString::fromUtf8(lxw_strerror(r)));
                return false;
            }
            celula = fim;
        }
    }
    if (emArquivo) {
        // The page is complete: its last row goes to the sheet's file now rather than when the
        // workbook is closed, which leaves nothing in the sheet's table of one row's cells (an
        // entry per possible column, 128 KB); the table is given back, and the close, with no row
        // pending, does not look at it. So is the table of column formats (1 KB), read only when
        // a cell is written.
        lxw_worksheet_write_single_row(folha);
        std::free(folha->array);
        folha->array = nullptr;
        std::free(folha->col_formats);
        folha->col_formats = nullptr;
        folha->col_formats_max = 0;
        if (std::fflush(folha->optimize_tmpfile) != 0) {
            erro = QStringLiteral("cannot write the worksheet of page %1: %2")
                       .arg(pagina)
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    if (folha->optimize && !m_figurasPagina.empty()) {
        // Pictures are anchored to cells when the workbook is closed, with the heights of the
        // rows they cover; in constant-memory mode a written row is forgotten. The rows of a
        // page with pictures are recorded once more, heights only, in the sheet's row table.
        folha->optimize = LXW_FALSE;
        for (size_t linha = 0; linha + 1 < ys.size(); ++linha)
            worksheet_set_row_pixels(folha, lxw_row_t(linha), std::uint32_t(ys[linha + 1] - ys[linha]), nullptr);
        folha->optimize = LXW_TRUE;
    }
    for (const Figura &f : m_figurasPagina) {
        QSize tamanho;
        const QString copia = figura(f.arquivo, tamanho, erro);
        if (copia.isEmpty())
            return false;
        const int linha = indice(ys, f.caixa.top()), coluna = indice(xs, f.caixa.left());
        lxw_image_options opcoes{};
        opcoes.x_offset = std::max(0, f.caixa.left()) - xs[size_t(coluna)];
        opcoes.y_offset = std::max(0, f.caixa.top()) - ys[size_t(linha)];
        opcoes.x_scale = double(f.caixa.width()) / std::max(1, tamanho.width());
        opcoes.y_scale = double(f.caixa.height()) / std::max(1, tamanho.height());
        opcoes.object_position = LXW_OBJECT_MOVE_AND_SIZE;
        if (worksheet_insert_image_opt(folha, lxw_row_t(linha), lxw_col_t(coluna), QFile::encodeName(copia).constData(),
                                       &opcoes) != LXW_NO_ERROR) {
            erro = QStringLiteral("cannot place the picture %1").arg(f.arquivo);
            return false;
        }
    }
    // The printout of the sheet: no margins, the report's paper and orientation.
    worksheet_set_margins(folha, 0, 0, 0, 0);
    if (a.papel().PaperSize > 0 && a.papel().PaperSize < 256)
        worksheet_set_paper(folha, std::uint8_t(a.papel().PaperSize));
    if (a.papel().Orientation == 2)
        worksheet_set_landscape(folha);
    ProcessaMensagens(false);
    return true;
}
bool SaidaXls::fecha(QString &erro)
{
    const lxw_error resultado = fechaLivro();
    descarta();
    if (resultado != LXW_NO_ERROR) {
        erro = QStringLiteral("cannot write %1: %2").arg(m_arquivo->QPGFileName, QString::fromUtf8(lxw_strerror(resultado)));
        m_conjunto->cancela();
        return false;
    }
    return m_conjunto->confirma(erro);
}

const bool registrada = [] {
    PgxFile::registraSaida(TipoSaida::Xls, [] { return std::make_unique<SaidaXls>(); });
    return true;
}();

} // namespace

} // namespace pgx
