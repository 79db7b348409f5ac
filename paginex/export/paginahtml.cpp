/*
 * Builds the HTML text of exported pages. Small helpers append numbers, pixel boxes, colours and
 * border styles to one growing string. PaginaHtml::texto and figura each add one positioned cell
 * to m_celulas, and conclui wraps those cells in the page container, appends them to the caller's
 * output and empties the cells for the next page. Font-family declarations are cached per font
 * name across pages. Report text passes through Escapa, and file names are percent-encoded before
 * they are escaped.
 */
#include "paginex/export/paginahtml.h"

#include "paginex/pages/pgxitem.h"
#include "paginex/pages/pintor.h"
#include "paginex/platform/utilitarios.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QUrl>

#include <charconv>

namespace pgx {

namespace {

// The page is built by appending to one string: no temporary strings per item.
void Numero(QString &s, int v)
{
    // Twelve bytes hold any int: "-2147483648" is eleven characters, and to_chars writes no
    // terminator.
    char b[12];
    const auto r = std::to_chars(b, b + sizeof b, v);
    s += QLatin1StringView(b, r.ptr - b);
}

void Px(QString &s, int v)
{
    Numero(s, v);
    s += QLatin1StringView("px");
}

void Caixa(QString &s, const QRect &r)
{
    s += QLatin1StringView("left:");
    Px(s, r.left());
    s += QLatin1StringView(";top:");
    Px(s, r.top());
    s += QLatin1StringView(";width:");
    Px(s, r.width());
    s += QLatin1StringView(";height:");
    Px(s, r.height());
    s += u';';
}

void Cor(QString &s, std::int32_t cor)
{
    static const char digitos[] = "0123456789abcdef";
    const QRgb c = CorQt(cor).rgb();
    char b[7] = {'#'};
    for (int i = 0; i < 6; ++i)
        b[1 + i] = digitos[(c >> (20 - 4 * i)) & 0xF];
    s += QLatin1StringView(b, 7);
}

QLatin1StringView EstiloBorda(std::int32_t estilo)
{
    // Codes 1 and 4 give dashed, 2 gives dotted, and every other value, 0 and negatives included,
    // gives solid.
    switch (estilo) {
    case 1:
    case 4: return QLatin1StringView("dashed");
    case 2: return QLatin1StringView("dotted");
    default: return QLatin1StringView("solid");
    }
}

// The font as the page drawing selects it, measured at the screen's 96 pixels per inch.
QFontMetrics Metricas(const QFont &fonte)
{
    // The static image is built once. QFontMetrics takes its resolution from this device, about 96
    // per inch, instead of from the screen the program runs on.
    static QImage tela = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return QFontMetrics(fonte, &tela);
}

// A font name as a style-sheet string: only characters that cannot end the string or the rule.
QString FonteCss(const QString &nome)
{
    QString r;
    // Every other character is dropped without a replacement, so "A'B;" becomes "AB", while "Times
    // New Roman" is kept as it is.
    for (const QChar c : nome)
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' || c == u'.')
            r += c;
    return r;
}

} // namespace

namespace {

void Escapa(QString &r, QStringView texto)
{
    // The extra eighth is only a guess at the room the entities need; the string still grows if it
    // needs more.
    r.reserve(r.size() + texto.size() + texto.size() / 8);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        switch (c.unicode()) {
        case u'&': r += QLatin1String("&amp;"); break;
        case u'<': r += QLatin1String("&lt;"); break;
        case u'>': r += QLatin1String("&gt;"); break;
        case u'"': r += QLatin1String("&quot;"); break;
        case u'\'': r += QLatin1String("&#39;"); break;
        case u'\r':
            // In a CR LF pair the CR is skipped and the LF that follows is kept, while a lone CR
            // becomes a LF. So "a\r\nb" and "a\rb" both give "a\nb".
            if (i + 1 < texto.size() && texto[i + 1] == u'\n')
                break;
            r += u'\n';
            break;
        default:
            // Control characters below 0x20, other than tab and line feed, are dropped.
            if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n')
                r += c;
            break;
        }
    }
}

} // namespace

QString EscapaHtml(QStringView texto)
{
    QString r;
    Escapa(r, texto);
    return r;
}

QString EnderecoHtml(const QString &nomeArquivo)
{
    // After percent-encoding, only unreserved ASCII characters and % remain, so a space becomes
    // %20 and a "/" becomes %2F.
    return EscapaHtml(QString::fromLatin1(QUrl::toPercentEncoding(nomeArquivo)));
}

QString CorHtml(std::int32_t cor)
{
    QString r;
    Cor(r, cor);
    return r;
}

QString TipoDocumentoHtml(int tipo)
{
    return tipo == 1 ? QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                                      "\"http://www.w3.org/TR/html4/loose.dtd\">")
                     : QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">");
}

QString InicioDocumentoHtml(int tipo, const QString &titulo)
{
    // In the sheet, .c makes a cell border-box so its borders stay inside the pixel box, .t with
    // its inner div lets vertical-align work through table display, and .r positions rotated text.
    return TipoDocumentoHtml(tipo) + QStringLiteral("\r\n<html>\r\n<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
        "<meta name=\"generator\" content=\"Paginex\">\r\n<title>")
        + EscapaHtml(titulo) + QStringLiteral("</title>\r\n<style type=\"text/css\">\r\n"
        "body{margin:0;padding:0;background:#ffffff}\r\n"
        ".pg{position:relative;overflow:hidden;margin:0;padding:0;background-repeat:no-repeat}\r\n"
        ".break{page-break-after:always}\r\n.nobreak{page-break-after:auto}\r\n"
        ".c{position:absolute;overflow:hidden;margin:0;padding:0;box-sizing:border-box;line-height:normal}\r\n"
        ".t{display:table;table-layout:fixed;width:100%;height:100%}\r\n"
        ".t div{display:table-cell}\r\n"
        ".r{position:absolute;white-space:pre;transform-origin:0 0}\r\n"
        ".c img{display:block;border:0;width:100%;height:100%}\r\n"
        "</style>\r\n</head>\r\n<body>\r\n");
}

QString FimDocumentoHtml()
{
    return QStringLiteral("</body>\r\n</html>\r\n");
}

const QString &PaginaHtml::familia(const QString &fonte)
{
    // The returned reference points into the hash, and a later insert can move the values, so the
    // caller uses it before calling again.
    auto it = m_familias.constFind(fonte);
    if (it == m_familias.cend())
        it = m_familias.insert(fonte, QStringLiteral("font-family:'%1','%2',sans-serif;font-size:")
                                          .arg(FonteCss(fonte), FonteCss(FamiliaDaFonte(fonte))));
    return *it;
}

void PaginaHtml::texto(const PgxItem &item, const QString &fonte, const QString &texto, const QRect &caixa)
{
    QString &s = m_celulas;
    s += QLatin1StringView("<div class=\"c\" style=\"");
    Caixa(s, caixa);
    // White (0xFFFFFF) is left out because the body background is already #ffffff.
    if (item.BackColor != 0xFFFFFF) {
        s += QLatin1StringView("background:");
        Cor(s, item.BackColor);
        s += u';';
    }
    if (item.BorderWidth > 0 && item.Border != 0) {
        // Border is a bit mask. For example, Border 5 sets bits 1 and 4, which gives a top and a
        // right border.
        const struct { int bit; const char *lado; } lados[] = {{1, "top"}, {2, "left"}, {4, "right"}, {8, "bottom"}};
        for (const auto &l : lados) {
            if (!(item.Border & l.bit))
                continue;
            s += QLatin1StringView("border-");
            s += QLatin1StringView(l.lado);
            s += u':';
            Px(s, item.BorderWidth);
            s += u' ';
            s += EstiloBorda(item.BorderStyle);
            s += u' ';
            Cor(s, item.BorderColor);
            s += u';';
        }
    }
    // The cached declaration ends in "font-size:", so the number and "pt" that follow complete it,
    // e.g. "font-size:10pt".
    s += familia(fonte);
    Numero(s, item.FontSize);
    s += QLatin1StringView("pt;color:");
    Cor(s, item.ForeColor);
    s += u';';
    if (item.Bold)
        s += QLatin1StringView("font-weight:bold;");
    if (item.Italic)
        s += QLatin1StringView("font-style:italic;");
    // With both flags set this writes "text-decoration: underline line-through;".
    if (item.Underline || item.Strikethrough) {
        s += QLatin1StringView("text-decoration:");
        if (item.Underline)
            s += QLatin1StringView(" underline");
        if (item.Strikethrough)
            s += QLatin1StringView(" line-through");
        s += u';';
    }
    s += QLatin1StringView("\">");
    if (item.Angle != 0) {
        // Turned about the text's top-left corner, placed as the page drawing places it.
        QFont f(FamiliaDaFonte(fonte));
        // The size is clamped to at least 1 point so that a zero or negative FontSize still yields
        // usable metrics.
        f.setPointSize(std::max<int>(1, item.FontSize));
        f.setBold(item.Bold);
        f.setItalic(item.Italic);
        const QFontMetrics fm = Metricas(f);
        const int w = fm.horizontalAdvance(texto), h = fm.height();
        const int W = caixa.width(), H = caixa.height();
        const int a = item.Alignment, v = item.VertAlign;
        int x = 0, y = 0;
        // rotate(-angle) turns the text anticlockwise about its top-left corner, so x and y place
        // that corner inside the box. Example at 90 with W 100, H 200, text width 80, height 20,
        // Alignment 2 and VertAlign 1: x = (100-20)/2 = 40 and y = 200-(200-80)/2 = 140. Any angle
        // other than 90, 180 or 270 leaves the corner at 0,0.
        switch (item.Angle) {
        case 90:
            x = a == 1 ? W - h : a == 2 ? (W - h) / 2 : 0;
            y = v == 1 ? H - (H - w) / 2 : v == 2 ? H : w;
            break;
        case 180:
            x = a == 1 ? W : a == 2 ? W - (W - w) / 2 : w;
            y = v == 1 ? H - (H - h) / 2 : v == 2 ? H : h;
            break;
        case 270:
            x = a == 1 ? W : a == 2 ? W - (W - h) / 2 : h;
            y = v == 1 ? (H - w) / 2 : v == 2 ? H - w : 0;
            break;
        default: break;
        }
        s += QLatin1StringView("<div class=\"r\" style=\"left:");
        Px(s, x);
        s += QLatin1StringView(";top:");
        Px(s, y);
        s += QLatin1StringView(";line-height:");
        Px(s, h);
        s += QLatin1StringView(";transform:rotate(-");
        Numero(s, item.Angle);
        s += QLatin1StringView("deg)\">");
        Escapa(s, texto);
        s += QLatin1StringView("</div>");
    } else {
        static const char *const horizontal[] = {"left", "right", "center", "justify"};
        static const char *const vertical[] = {"top", "middle", "bottom"};
        s += QLatin1StringView("<div class=\"t\"><div style=\"text-align:");
        // Out-of-range values fall to the nearest entry: a negative value gives left, and anything
        // above 3 gives justify.
        s += QLatin1StringView(horizontal[std::clamp(item.Alignment, 0, 3)]);
        s += QLatin1StringView(";vertical-align:");
        s += QLatin1StringView(vertical[std::clamp(item.VertAlign, 0, 2)]);
        // pre keeps spaces and line feeds and never wraps; pre-wrap keeps them too but wraps at
        // the cell's width.
        s += QLatin1StringView(item.WordWrap ? ";white-space:pre-wrap\">" : ";white-space:pre\">");
        Escapa(s, texto);
        s += QLatin1StringView("</div></div>");
    }
    s += QLatin1StringView("</div>\r\n");
}

void PaginaHtml::figura(const QString &arquivo, const QRect &caixa)
{
    m_celulas += QLatin1StringView("<div class=\"c\" style=\"");
    Caixa(m_celulas, caixa);
    // The style sheet's .c img rule stretches the picture to the full box, whatever its own size.
    m_celulas += QLatin1StringView("\"><img src=\"") + EnderecoHtml(arquivo) + QLatin1StringView("\" alt=\"\"></div>\r\n");
}

void PaginaHtml::conclui(QString &saida, QSize tamanho, const QString &fundo, bool quebra, bool semTabela)
{
    // "break" adds page-break-after:always, so the next page starts on a new printed sheet.
    const QString classe = quebra ? QStringLiteral("break") : QStringLiteral("nobreak");
    const QString imagem = fundo.isEmpty()
                               ? QString()
                               : QStringLiteral("background: transparent url(") + EnderecoHtml(fundo)
                                     + QStringLiteral(") no-repeat scroll top left;");
    QString medida = QStringLiteral("width:");
    Px(medida, tamanho.width());
    medida += QLatin1StringView(";height:");
    Px(medida, tamanho.height());
    medida += u';';
    // Without a table, the page div carries both the size and the background. With a table, the
    // background goes on the one-cell table and the sized div sits inside it.
    if (semTabela) {
        saida += QStringLiteral("<div class=\"pg %1\" style=\"%2%3\">\r\n").arg(classe, medida, imagem);
        saida += m_celulas;
        saida += QStringLiteral("</div>\r\n");
    } else {
        saida += QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" class=\"%1\"%2>"
                                "<tr><td valign=\"top\"><div class=\"pg\" style=\"%3\">\r\n")
                     .arg(classe, imagem.isEmpty() ? QString() : QStringLiteral(" style=\"") + imagem + u'"', medida);
        saida += m_celulas;
        saida += QStringLiteral("</div></td></tr></table>\r\n");
    }
    // Clearing the cells starts the next page empty, while the font cache in m_familias is kept.
    m_celulas.clear();
}

} // namespace pgx
