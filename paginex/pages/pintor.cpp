/*
 * Draws page items with a QPainter in device pixels, and renders whole pages to images. desenha
 * clamps each item with ItemDesenhavel and dispatches by kind. Text first gets its font from a
 * small per-page cache, then its box from retangulo and autoTamanho. It is then drawn in one of
 * four ways: linhaRapida batches plain one-line text as glyph runs, QPainter lays out other
 * unrotated text, quebraLinhas with layoutLinhas handles justified or vertically aligned text, and
 * rotacionado handles angled text. Batched glyphs wait until descarrega draws them, so any other
 * drawing must flush first to keep the stacking order. On a SuperficieGlifos device the glyphs go
 * to that surface together with their characters.
 */
#include "paginex/pages/pintor.h"

#include "paginex/platform/utilitarios.h"

#include <QImage>
#include <QImageReader>
#include <QGlyphRun>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace pgx {

namespace {

// A text whose BackColor equals this gets no background fill.
constexpr qint32 kBranco = 0x00FFFFFF;

// Round half to even, as the page geometry is defined.
int arredonda(double v) { return static_cast<int>(std::nearbyint(v)); }
// The epsilon keeps a value that is whole up to rounding error from taking one more pixel:
// 3.0000000001 gives 3, not 4.
int teto(double v) { return static_cast<int>(std::ceil(v - 1e-9)); }

Qt::PenStyle estiloTraco(qint32 estilo)
{
    // Stored pen codes: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 inside solid.
    switch (estilo) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    // Code 0, code 6 and any unknown code draw solid.
    default: return Qt::SolidLine;
    }
}

Qt::PenStyle estiloBorda(qint32 estilo)
{
    // Border styles use their own codes: 0, 3 and any code not listed draw solid.
    switch (estilo) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    default: return Qt::SolidLine;
    }
}

// Fill style codes: 0 solid, 1 transparent, 2 horizontal, 3 vertical, 4 upward diagonal,
// 5 downward diagonal, 6 cross, 7 diagonal cross.
Qt::BrushStyle estiloPreenchimento(qint32 estilo)
{
    switch (estilo) {
    case 0: return Qt::SolidPattern;
    case 2: return Qt::HorPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::BDiagPattern;
    case 5: return Qt::FDiagPattern;
    case 6: return Qt::CrossPattern;
    case 7: return Qt::DiagCrossPattern;
    // Code 1 and any unknown code give no brush, so the shape's inside is left unpainted.
    default: return Qt::NoBrush;
    }
}

// Texts with these characters must avoid the one-line paths, which neither break lines nor expand
// tabs.
bool temQuebraOuTab(const QString &s)
{
    for (QChar c : s)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            return true;
    return false;
}

} // namespace

QString FamiliaDaFonte(const QString &nome)
{
    static const struct { const char *de, *para; } mapa[] = {
        {"arial", "Liberation Sans"},        {"helvetica", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"}, {"microsoft sans serif", "Liberation Sans"},
        {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
        {"ms serif", "Liberation Serif"},    {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
    };
    // Whole names are compared, ignoring case: "Arial Black" matches no entry and passes
    // unchanged.
    for (const auto &m : mapa)
        if (nome.compare(QLatin1String(m.de), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.para);
    return nome;
}

// m_superficie is non-null only when the painter's device also derives from SuperficieGlifos. The
// painter is held by reference and must outlive this object, because the destructor still draws
// through it.
PgxPintor::PgxPintor(QPainter &painter, double tppX, double tppY, bool impressora)
    : m_p(painter), m_dispositivo(painter.device()), m_superficie(dynamic_cast<SuperficieGlifos *>(m_dispositivo)),
      m_tppX(tppX), m_tppY(tppY), m_impressora(impressora)
{
}

PgxPintor::~PgxPintor()
{
    descarrega();
}

void PgxPintor::descarrega()
{
    if (m_loteGlifos.isEmpty())
        return;
    // Batched positions are already absolute on the surface, so the origin is zero.
    glifos(*m_loteFonte, m_loteCor, m_loteGlifos, m_lotePosicoes, m_loteTexto, QPointF(0, 0));
    m_loteGlifos.clear();
    m_lotePosicoes.clear();
    m_loteTexto.resize(0);   // keeps its capacity for the next batch
}

void PgxPintor::glifos(const FonteCache &fonte, qint32 cor, const QList<quint32> &indices,
                       const QList<QPointF> &posicoes, QStringView texto, QPointF origem)
{
    // Decorations come from the font, and a batch holds one font only; linhaRapida keeps decorated
    // lines out of batches.
    const bool sublinhado = fonte.fonte.underline(), riscado = fonte.fonte.strikeOut();
    if (m_superficie) {
        m_superficie->desenhaGlifos({fonte.bruta, CorQt(cor), indices.constData(), posicoes.constData(),
                                     int(indices.size()), texto, origem, sublinhado, riscado});
        return;
    }
    QGlyphRun run;
    run.setRawFont(fonte.bruta);
    run.setRawData(indices.constData(), posicoes.constData(), int(indices.size()));
    run.setUnderline(sublinhado);
    run.setStrikeOut(riscado);
    m_p.setPen(CorQt(cor));
    m_p.drawGlyphRun(origem, run);
}

void PgxPintor::desenha(const PgxItem &original, const QString &texto, const PgxFile &pagina)
{
    PgxItem item = original;
    // A rejected item draws nothing and leaves any pending batch in place.
    if (!ItemDesenhavel(item))
        return;
    // A text may join the pending batch. Any other item flushes it first, so batched text stays
    // beneath what is drawn after it.
    if (item.tipo() != TipoItem::Texto)
        descarrega();
    switch (item.tipo()) {
    case TipoItem::Texto: this->texto(item, texto, pagina); break;
    case TipoItem::Linha: linha(item, pagina); break;
    case TipoItem::Forma: forma(item, pagina); break;
    case TipoItem::Figura: figura(item, texto, pagina); break;
    }
}

const QFontMetrics &PgxPintor::fonte(const PgxItem &item, const PgxFile &pagina)
{
    // The key holds the stored name, before FamiliaDaFonte maps it, so "Arial" and "Helvetica" get
    // separate entries.
    ChaveFonte chave{pagina.NomeDaFonte(item.FontIndex), item.FontSize, item.Bold, item.Italic,
                     item.Strikethrough, item.Underline};
    if (m_atual && m_atual->chave == chave)
        return m_atual->fm;
    for (FonteCache &c : m_fontes)
        if (c.chave == chave) {
            m_atual = &c;
            return c.fm;
        }
    // push_back may reallocate m_fontes and move its entries. Flushing first means no pending
    // batch still reads through m_loteFonte.
    descarrega();   // the pending glyphs point into the cache
    QFont f(FamiliaDaFonte(chave.nome));
    // A size of zero or less keeps QFont's default point size.
    if (chave.tamanho > 0)
        f.setPointSize(chave.tamanho);
    f.setBold(chave.negrito != 0);
    f.setItalic(chave.italico != 0);
    f.setStrikeOut(chave.riscado != 0);
    f.setUnderline(chave.sublinhado != 0);
    // Resolved for the surface, so that sizes in points follow its resolution.
    const QFont noDispositivo(f, m_dispositivo);
    const QFontMetrics fm(f, m_dispositivo);
    m_fontes.push_back({std::move(chave), noDispositivo, fm, QRawFont::fromFont(noDispositivo), fm.height(), fm.ascent()});
    m_atual = &m_fontes.back();
    return m_atual->fm;
}

bool PgxPintor::linhaRapida(const QString &texto, const QRect &r, qint32 alinhamento, qint32 cor)
{
    // Relies on fonte having been called for this item, which sets m_atual.
    const QRawFont &bruta = m_atual->bruta;
    if (!bruta.isValid())
        return false;
    int n = int(texto.size());
    m_glifos.resize(n);
    // n is passed in and out: the call may report fewer glyphs than UTF-16 units, for example one
    // glyph for a surrogate pair.
    if (!bruta.glyphIndexesForChars(texto.constData(), n, m_glifos.data(), &n))
        return false;
    m_glifos.resize(n);
    // Glyph 0 is the font's missing glyph. A single one sends the whole text to the general path
    // with font fallback.
    for (quint32 g : m_glifos)
        if (g == 0)
            return false;
    m_avancos.resize(n);
    if (!bruta.advancesForGlyphIndexes(m_glifos.constData(), m_avancos.data(), n, QRawFont::SeparateAdvances))
        return false;
    double x = 0;
    // Advances become pen positions from the line's start: advances 7, 5 and 6 give x = 0, 7 and
    // 12, with a total width of 18.
    for (QPointF &a : m_avancos) {
        const double w = a.x();
        a = QPointF(x, 0);
        x += w;
    }
    const int w = int(std::ceil(x));
    int esq = r.left();
    // Alignment 1 is right and 2 is centre. With r.left 10, width 100 and w 40, right gives esq =
    // 110 - 40 = 70 and centre gives 10 + 30 = 40.
    if (alinhamento == 1)
        esq = r.right() + 1 - w;
    else if (alinhamento == 2)
        esq = r.left() + (r.width() - w) / 2;
    // Only an overflowing line is clipped. The clip needs save/restore around the draw, so that
    // line cannot share a batch.
    const bool corta = w > r.width() || m_atual->altura > r.height();
    // A glyph run draws one underline or strike-out line along its first baseline from its
    // origin: a decorated line is drawn alone, from its own origin.
    if (corta || m_atual->fonte.underline() || m_atual->fonte.strikeOut()) {
        descarrega();
        if (corta) {
            m_p.save();
            m_p.setClipRect(r, Qt::IntersectClip);
        }
        glifos(*m_atual, cor, m_glifos, m_avancos, texto, QPointF(esq, r.top() + m_atual->ascendente));
        if (corta)
            m_p.restore();
        return true;
    }
    // A batch holds one font and one colour; a change of either flushes it.
    if (m_loteFonte != m_atual || m_loteCor != cor) {
        descarrega();
        m_loteFonte = m_atual;
        m_loteCor = cor;
    }
    const QPointF origem(esq, r.top() + m_atual->ascendente);
    m_loteGlifos.append(m_glifos);
    for (const QPointF &a : m_avancos)
        m_lotePosicoes.append(origem + a);
    // The characters are only needed by a glyph surface.
    if (m_superficie)
        m_loteTexto += texto;
    return true;
}

QRect PgxPintor::retangulo(const PgxItem &item, const PgxFile &pagina) const
{
    // Example at tppX 15: X 1440 with MLeft 0 gives left 96. A Width of 300 twips gives 20 pixels,
    // so the exclusive right edge is 116 and QRect's right is 115.
    const int esq = arredonda((item.X + pagina.MLeft) / m_tppX);
    const int topo = arredonda((item.Y + pagina.MTop) / m_tppY);
    const int dir = esq + teto(item.Width / m_tppX);
    const int baixo = topo + teto(item.Height / m_tppY);
    // QRect keeps right/bottom inclusive; the page rectangle's are exclusive.
    return QRect(QPoint(esq, topo), QPoint(dir - 1, baixo - 1));
}

QRect PgxPintor::autoTamanho(const PgxItem &item, const QString &texto, QRect r, const QFontMetrics &fm) const
{
    // Tabs are expanded when measuring as when drawing, with the same stop distance from
    // tabulacao.
    const int flags = Qt::TextExpandTabs | (item.WordWrap ? Qt::TextWordWrap : 0);
    const int tab = tabulacao(fm);
    if (item.WordWrap) {
        // With wrap the width stays and only the height follows the text. 1 << 20 is a height
        // large enough not to limit the measurement.
        const QRect m = fm.boundingRect(QRect(r.left(), r.top(), r.width(), 1 << 20), flags, texto, tab);
        r.setBottom(r.top() + m.height() - 1);
    } else {
        const QRect m = fm.boundingRect(QRect(r.left(), r.top(), 1 << 20, 1 << 20), flags, texto, tab);
        // Right-aligned text grows or shrinks leftwards, keeping its right edge and its height.
        // Centred text moves both sides by half the difference, rounded up: a width of 100 with
        // text 130 wide gives d = 15, so the box spans -15..114.
        if (item.Alignment == 1) {
            r.setLeft(r.right() + 1 - m.width());
        } else if (item.Alignment == 2) {
            const int d = teto((r.left() + m.width() - (r.right() + 1)) / 2.0);
            r.adjust(-d, 0, d, 0);
        } else {
            r.setWidth(m.width());
            r.setHeight(m.height());
        }
    }
    // The bottom and top borders each add BorderWidth pixels to the height, so the text keeps its
    // room inside them. Side borders add no width.
    if (item.Border & 8)
        r.setBottom(r.bottom() + item.BorderWidth);
    if (item.Border & 1)
        r.setBottom(r.bottom() + item.BorderWidth);
    return r;
}

int PgxPintor::tabulacao(const QFontMetrics &fm) const
{
    // Qt scales the distance by the font's resolution over the screen's: found once by measuring.
    if (m_escalaTab <= 0) {
        const QRect caixa(0, 0, 1 << 20, 1 << 10);
        const int com = fm.boundingRect(caixa, Qt::TextExpandTabs, QStringLiteral("\tx"), 1000).right();
        const int sem = fm.boundingRect(caixa, Qt::TextExpandTabs, QStringLiteral("x"), 1000).right();
        m_escalaTab = std::max(1, com - sem) / 1000.0;
    }
    // At tppX 7.5, 1200 / 7.5 = 160 pixels. If Qt doubles distances on this device, 80 is passed.
    return std::max(1, arredonda(80 * 15 / m_tppX / m_escalaTab));
}

QRect PgxPintor::medeAutoTamanho(const PgxItem &original, const QString &texto, const PgxFile &pagina)
{
    PgxItem item = original;
    // An undrawable item is measured by the base class instead.
    if (!ItemDesenhavel(item))
        return PgxDispositivo::medeAutoTamanho(original, texto, pagina);
    QRect r = retangulo(item, pagina);
    if (item.AutoSize != 0)
        r = autoTamanho(item, texto, r, fonte(item, pagina));
    // Converts back to twips relative to the printable area. Rounding in both directions can move
    // an edge by up to half a pixel's worth of twips.
    return QRect(arredonda(r.left() * m_tppX - pagina.MLeft), arredonda(r.top() * m_tppY - pagina.MTop),
                 arredonda(r.width() * m_tppX), arredonda(r.height() * m_tppY));
}

void PgxPintor::texto(const PgxItem &item, const QString &texto, const PgxFile &pagina)
{
    const QFontMetrics &fm = fonte(item, pagina);
    QRect r = retangulo(item, pagina);
    if (item.AutoSize != 0)
        r = autoTamanho(item, texto, r, fm);

    if (item.BackColor != kBranco) {
        descarrega();
        m_p.fillRect(r, CorQt(item.BackColor));
    }

    // Border bits: 1 top, 2 left, 4 right, 8 bottom. Each pass draws one-pixel lines (pen width
    // 0), then moves each bordered side inward by one. A width of 3 thus draws three nested lines
    // and shrinks the text's box by 3 on each of those sides.
    if (item.BorderWidth > 0 && item.Border != 0) {
        descarrega();
        QPen pen(CorQt(item.BorderColor), 0, estiloBorda(item.BorderStyle), Qt::SquareCap, Qt::BevelJoin);
        m_p.setPen(pen);
        m_p.setBrush(Qt::NoBrush);
        int esq = r.left(), topo = r.top(), dir = r.right() + 1, baixo = r.bottom() + 1;
        for (int i = 0; i < item.BorderWidth; ++i) {
            if (item.Border & 1)
                m_p.drawLine(esq, topo, dir - 1, topo);
            if (item.Border & 4)
                m_p.drawLine(dir - 1, topo, dir - 1, baixo - 1);
            if (item.Border & 8)
                m_p.drawLine(dir - 1, baixo - 1, esq, baixo - 1);
            if (item.Border & 2)
                m_p.drawLine(esq, baixo - 1, esq, topo);
            topo += (item.Border & 1) ? 1 : 0;
            dir -= (item.Border & 4) ? 1 : 0;
            baixo -= (item.Border & 8) ? 1 : 0;
            esq += (item.Border & 2) ? 1 : 0;
        }
        r = QRect(QPoint(esq, topo), QPoint(dir - 1, baixo - 1));
    }
    // The borders may leave no room, and an empty text needs nothing more.
    if (texto.isEmpty() || r.width() <= 0 || r.height() <= 0)
        return;

    m_p.setBackgroundMode(Qt::TransparentMode);
    m_p.setPen(CorQt(item.ForeColor));
    // When linhaRapida returns false, the same text falls through to the general path below.
    if (!item.WordWrap && item.Angle == 0 && item.Alignment != 3 && item.VertAlign == 0 && !temQuebraOuTab(texto)
        && linhaRapida(texto, r, item.Alignment, item.ForeColor))
        return;
    descarrega();
    // m_atual is the font fonte selected above.
    m_p.setFont(m_atual->fonte);

    if (item.Angle != 0) {
        rotacionado(item, texto, r, fm);
    } else if (item.Alignment == 3 || item.VertAlign != 0) {
        layoutLinhas(item, texto, r, fm);
    } else if (!item.WordWrap && !temQuebraOuTab(texto)) {
        // One line: placed by its advance, clipped only when it does not fit.
        const int w = fm.horizontalAdvance(texto);
        int x = r.left();
        if (item.Alignment == 1)
            x = r.right() + 1 - w;
        else if (item.Alignment == 2)
            x = r.left() + (r.width() - w) / 2;
        const bool corta = w > r.width() || fm.height() > r.height();
        if (corta) {
            m_p.save();
            m_p.setClipRect(r, Qt::IntersectClip);
        }
        m_p.drawText(QPoint(x, r.top() + fm.ascent()), texto);
        if (corta)
            m_p.restore();
    } else {
        const int alinhamento = item.Alignment == 1 ? Qt::AlignRight : item.Alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        QString t = texto;
        // CRLF and lone CR become LF, so each gives exactly one line break.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        QTextOption opcao(Qt::Alignment(alinhamento) | Qt::AlignTop);
        opcao.setWrapMode(item.WordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        opcao.setTabStopDistance(tabulacao(fm));
        m_p.drawText(QRectF(r), t, opcao);
    }
}

std::vector<PgxPintor::Linha> PgxPintor::quebraLinhas(const QString &texto, const QFontMetrics &fm,
                                                       int largura, int altura, bool wordWrap, bool hifen)
{
    std::vector<Linha> linhas;
    const int espaco = fm.horizontalAdvance(u' ');
    const int h = fm.height();
    QString t = texto;
    // Each break, whether CR, LF or CRLF, becomes a single CR, and each CR-separated piece is a
    // paragraph; an empty text gives one empty paragraph.
    t.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(u'\n', u'\r');
    const QList<QStringView> paragrafos = QStringView(t).split(u'\r');

    int largurasPalavras = 0;   // the words of the current line, without its spaces
    // Trailing spaces are dropped and stop counting as breaks. The free space is the width less
    // the words and the remaining spaces: width 100 with words of 60 and two spaces of 5 leaves
    // 30.
    const auto termina = [&](Linha &l) {
        int fim = int(l.texto.size());
        while (fim > 0 && l.texto[fim - 1] == u' ') {
            --fim;
            --l.quebras;
        }
        l.texto.truncate(fim);
        l.livre = largura - largurasPalavras - l.quebras * espaco;
    };

    for (QStringView par : paragrafos) {
        const int i = int(linhas.size());
        // A paragraph whose first line would pass the height ends the layout: with h 14 and altura
        // 40, two lines fit (28) and a third would need 42.
        if ((i + 1) * h > altura)
            return linhas;
        linhas.emplace_back();
        largurasPalavras = 0;
        qsizetype pos = 0;
        bool parar = false;
        while (true) {
            // Spaces, leading ones included, go onto the current line and each counts as a break.
            while (pos < par.size() && par[pos] == u' ') {
                linhas.back().texto += u' ';
                ++linhas.back().quebras;
                ++pos;
            }
            if (pos >= par.size())
                break;
            qsizetype fim = par.indexOf(u' ', pos);
            if (fim < 0)
                fim = par.size();
            // With hifen, "auto-size" splits into "auto-" and "size". A hyphen at the word's end
            // (h2 == fim - 1) does not split it.
            if (hifen) {
                const qsizetype h2 = par.indexOf(u'-', pos);
                if (h2 >= 0 && h2 < fim - 1)
                    fim = h2 + 1;
            }
            const QStringView palavra = par.mid(pos, fim - pos);
            const int w = fm.horizontalAdvance(palavra.toString());
            Linha &l = linhas.back();
            // The spaces already on the line count at one space width each in the overflow test.
            if (largurasPalavras + w + l.quebras * espaco > largura) {
                const bool vazia = l.texto.trimmed().isEmpty();
                termina(l);
                const int idx = int(linhas.size()) - 1;
                // Without word wrap, or with no room for another line, the overflowing word ends
                // the layout. On an otherwise empty line the word is kept anyway, so that
                // something is shown, clipped.
                if (!wordWrap || (idx + 2) * h > altura) {
                    if (vazia) {
                        l.texto = palavra.toString();
                        l.quebras = 0;
                        l.livre = largura - w;
                    }
                    parar = true;
                    break;
                }
                if (vazia) {
                    // Too wide for any line: it stays alone on this one and is clipped.
                    l.texto = palavra.toString();
                    l.quebras = 0;
                    largurasPalavras = w;
                } else {
                    linhas.emplace_back();
                    linhas.back().texto = palavra.toString();
                    largurasPalavras = w;
                }
            } else {
                l.texto += palavra;
                largurasPalavras += w;
            }
            pos = fim;
        }
        if (parar)
            return linhas;
        // Marking the paragraph's last line keeps it out of justification.
        termina(linhas.back());
        linhas.back().fimParagrafo = true;
    }
    return linhas;
}

void PgxPintor::layoutLinhas(const PgxItem &item, const QString &texto, const QRect &r, const QFontMetrics &fm)
{
    const std::vector<Linha> linhas =
        quebraLinhas(texto, fm, r.width(), r.height(), item.WordWrap != 0, item.Alignment == 3);
    const int h = fm.height();
    const int n = int(linhas.size());
    int y = r.top();
    // VertAlign 1 centres and 2 aligns to the bottom. With top 0, height 100 and three lines of
    // 14, centre gives y = 29 and bottom gives y = 58.
    if (item.VertAlign == 1)
        y = r.top() + (r.height() - n * h) / 2;
    else if (item.VertAlign == 2)
        y = r.bottom() + 1 - n * h;

    m_p.save();
    // The clip cuts lines, or single words, wider or taller than the box.
    m_p.setClipRect(r, Qt::IntersectClip);
    const int espaco = fm.horizontalAdvance(u' ');
    for (const Linha &l : linhas) {
        const int base = y + fm.ascent();
        if (item.Alignment == 3 && !l.fimParagrafo && l.quebras > 0 && l.livre > 0) {
            // The free space goes to the spaces, the first ones taking the remainder.
            const int extra = l.livre / l.quebras;
            int resto = l.livre % l.quebras;
            int x = r.left();
            qsizetype inicio = 0;
            for (qsizetype k = 0; k <= l.texto.size(); ++k) {
                if (k == l.texto.size() || l.texto[k] == u' ') {
                    // Consecutive spaces give empty pieces, which are skipped, while each space
                    // still adds its gap.
                    if (k > inicio) {
                        const QString pedaco = l.texto.mid(inicio, k - inicio);
                        m_p.drawText(QPoint(x, base), pedaco);
                        x += fm.horizontalAdvance(pedaco);
                    }
                    if (k < l.texto.size()) {
                        x += espaco + extra + (resto > 0 ? 1 : 0);
                        if (resto > 0)
                            --resto;
                    }
                    inicio = k + 1;
                }
            }
        } else {
            int x = r.left();
            // Right alignment adds all the free space and centre adds half of it, rounded down.
            if (item.Alignment == 1)
                x += l.livre;
            else if (item.Alignment == 2)
                x += l.livre / 2;
            m_p.drawText(QPoint(x, base), l.texto);
        }
        y += h;
    }
    m_p.restore();
}

void PgxPintor::rotacionado(const PgxItem &item, const QString &texto, const QRect &r, const QFontMetrics &fm)
{
    const int w = fm.horizontalAdvance(texto);
    const int h = fm.height();
    const int W = r.width(), H = r.height();
    const int esq = r.left(), dir = r.right() + 1, topo = r.top(), baixo = r.bottom() + 1;
    const int a = item.Alignment, v = item.VertAlign;
    int x = esq, y = topo;
    // Places the origin so the rotated text falls aligned in r. Other angles start at the box's
    // top-left corner. At 90 with left/top alignment, the origin (esq, topo + w) makes the text
    // run upward along the left side.
    switch (item.Angle) {
    case 90:
        x = a == 1 ? dir - h : a == 2 ? esq + (W - h) / 2 : esq;
        y = v == 1 ? baixo - (H - w) / 2 : v == 2 ? baixo : topo + w;
        break;
    case 180:
        x = a == 1 ? dir : a == 2 ? dir - (W - w) / 2 : esq + w;
        y = v == 1 ? baixo - (H - h) / 2 : v == 2 ? baixo : topo + h;
        break;
    case 270:
        x = a == 1 ? dir : a == 2 ? dir - (W - h) / 2 : esq + h;
        y = v == 1 ? topo + (H - w) / 2 : v == 2 ? baixo - w : topo;
        break;
    default: break;
    }
    m_p.save();
    m_p.setClipRect(r, Qt::IntersectClip);
    m_p.translate(x, y);
    // The angle is negated because Qt's y axis points down, so a stored 90 turns the text
    // counterclockwise on the surface.
    m_p.rotate(-item.Angle);
    m_p.drawText(QPoint(0, fm.ascent()), texto);
    m_p.restore();
}

void PgxPintor::caneta(qint32 drawStyle, int drawWidth, qint32 cor)
{
    // A width of zero or less is drawn as 1.
    const int largura = std::max(1, drawWidth);
    // Width 1 is one device pixel whatever the scale; wider pens are geometric.
    QPen pen(CorQt(cor), largura <= 1 ? 0 : largura, estiloTraco(drawStyle), Qt::FlatCap, Qt::MiterJoin);
    // Wide pens with any style but 5 are forced solid; style 5 stays without a pen.
    if (largura > 1 && drawStyle != 5)
        pen.setStyle(Qt::SolidLine);   // wide pens are always solid
    m_p.setPen(pen);
}

void PgxPintor::linha(const PgxItem &item, const PgxFile &pagina)
{
    // The opaque white background paints the gaps of dashed and dotted pens; it is reset
    // afterwards.
    m_p.setBackgroundMode(Qt::OpaqueMode);
    m_p.setBackground(Qt::white);
    caneta(item.DrawStyle, item.DrawWidth, item.ForeColor);
    // For a line, Width and Height are the end point, converted like the start. toPoint rounds
    // each to the nearest pixel.
    m_p.drawLine(QPointF((item.X + pagina.MLeft) / m_tppX, (item.Y + pagina.MTop) / m_tppY).toPoint(),
                 QPointF((item.Width + pagina.MLeft) / m_tppX, (item.Height + pagina.MTop) / m_tppY).toPoint());
    m_p.setBackgroundMode(Qt::TransparentMode);
}

void PgxPintor::forma(const PgxItem &item, const PgxFile &pagina)
{
    // Fill style 1 leaves pattern gaps and dash gaps unpainted; any other style paints them white.
    m_p.setBackgroundMode(item.FillStyle == 1 ? Qt::TransparentMode : Qt::OpaqueMode);
    m_p.setBackground(Qt::white);
    caneta(item.DrawStyle, item.DrawWidth, item.ForeColor);
    m_p.setBrush(QBrush(CorQt(item.FillColor), estiloPreenchimento(item.FillStyle)));

    const double x = item.X + pagina.MLeft, y = item.Y + pagina.MTop;
    double lado, dx = 0, dy = 0;
    // The square and circle use the shorter side, centred along the longer one: Width 3000 and
    // Height 1500 give side 1500 - tppY and dx 750. The one pixel subtracted keeps the outline's
    // right and bottom inside the box.
    if (item.Height < item.Width) {
        lado = item.Height - m_tppY;
        dx = (item.Width - item.Height) / 2.0;
    } else {
        lado = item.Width - m_tppX;
        dy = (item.Height - item.Width) / 2.0;
    }
    const auto px = [this](double tx, double ty) { return QPoint(arredonda(tx / m_tppX), arredonda(ty / m_tppY)); };
    const auto caixa = [&](double cx, double cy, double w, double h) {
        // Both corners are rounded separately, and one is taken off because QRect's right and
        // bottom are inclusive.
        return QRect(px(cx, cy), px(cx + w, cy + h) - QPoint(1, 1));
    };
    // 1 and 5 draw the centred square, 3 the centred circle, 2 an ellipse of the whole box, and
    // any other code a rectangle of the whole box.
    switch (item.Shape) {
    case 1:
    case 5:
        m_p.drawRect(caixa(x + dx, y + dy, lado, lado));
        break;
    case 2:
        m_p.drawEllipse(caixa(x, y, item.Width - m_tppX, item.Height - m_tppY));
        break;
    case 3:
        m_p.drawEllipse(caixa(x + dx, y + dy, lado, lado));
        break;
    default:
        m_p.drawRect(caixa(x, y, item.Width - m_tppX, item.Height - m_tppY));
        break;
    }
    m_p.setBrush(Qt::NoBrush);
    m_p.setBackgroundMode(Qt::TransparentMode);
}

void PgxPintor::figura(const PgxItem &item, const QString &arquivo, const PgxFile &pagina)
{
    // A file that cannot be read draws nothing. A readable image is scaled to the item's box
    // without keeping its aspect ratio or rounding to pixels.
    QImageReader leitor(arquivo);
    const QImage imagem = leitor.read();
    if (imagem.isNull())
        return;
    const QRectF alvo((item.X + pagina.MLeft) / m_tppX, (item.Y + pagina.MTop) / m_tppY,
                      item.Width / m_tppX, item.Height / m_tppY);
    m_p.drawImage(alvo, imagem);
}

} // namespace pgx

namespace pgx {

QSizeF TamanhoDaPagina(const PgxFile &arquivo)
{
    const PgxFile::Papel &p = arquivo.papel();
    // Comparisons with NaN are false, so a NaN measure fails this test.
    const auto medida = [](double v) { return v > 0 && v <= kMaiorPapel; };   // false for NaN too
    if (medida(p.PaperWidth) && medida(p.PaperHeight))
        return QSizeF(p.PaperWidth, p.PaperHeight);
    // 11906 × 16838 twips is A4; Orientation 2 swaps the sides for landscape.
    return p.Orientation == 2 ? QSizeF(16838, 11906) : QSizeF(11906, 16838);
}

QImage ImagemDaPagina(PgxFile &arquivo, qint32 pagina, int dpi, bool forcar)
{
    // Pages are numbered from 1.
    if (pagina <= 0 || pagina > arquivo.LastPage() || dpi <= 0)
        return {};
    // 1440 twips per inch: 96 dpi gives 15, so A4's width of 11906 twips needs ceil(793.7) = 794
    // pixels.
    const double tpp = 1440.0 / dpi;
    const QSizeF papel = TamanhoDaPagina(arquivo);
    QImage imagem(int(std::ceil(papel.width() / tpp)), int(std::ceil(papel.height() / tpp)), QImage::Format_RGB32);
    // 96 dpi gives 96 / 0.0254 ≈ 3779.5, rounded to 3780 dots per metre.
    const int pontosPorMetro = int(std::lround(dpi / 0.0254));
    imagem.setDotsPerMeterX(pontosPorMetro);
    imagem.setDotsPerMeterY(pontosPorMetro);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    {
        PgxPintor pintor(p, tpp, tpp);
        arquivo.PrintPage(pintor, pagina, forcar);
    }
    return imagem;
}

} // namespace pgx
