#include "paginex/export/paginahtml.h"

#include "paginex/pages/pgxitem.h"
#include "paginex/pages/pintor.h"
#include "paginex/platform/utilitarios.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QUrl>

namespace pgx {

namespace {

QString Px(int v)
{
    return QString::number(v) + QStringLiteral("px");
}

QString Caixa(const QRect &r)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;").arg(Px(r.left()), Px(r.top()), Px(r.width()), Px(r.height()));
}

QString EstiloBorda(std::int32_t estilo)
{
    switch (estilo) {
    case 1:
    case 4: return QStringLiteral("dashed");
    case 2: return QStringLiteral("dotted");
    default: return QStringLiteral("solid");
    }
}

// The font as the page drawing selects it, measured at the screen's 96 pixels per inch.
QFontMetrics Metricas(const QFont &fonte)
{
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
    for (const QChar c : nome)
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' || c == u'.')
            r += c;
    return r;
}

} // namespace

QString EscapaHtml(QStringView texto)
{
    QString r;
    r.reserve(texto.size() + texto.size() / 8);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        switch (c.unicode()) {
        case u'&': r += QLatin1String("&amp;"); break;
        case u'<': r += QLatin1String("&lt;"); break;
        case u'>': r += QLatin1String("&gt;"); break;
        case u'"': r += QLatin1String("&quot;"); break;
        case u'\'': r += QLatin1String("&#39;"); break;
        case u'\r':
            if (i + 1 < texto.size() && texto[i + 1] == u'\n')
                break;
            r += u'\n';
            break;
        default:
            if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n')
                r += c;
            break;
        }
    }
    return r;
}

QString EnderecoHtml(const QString &nomeArquivo)
{
    return EscapaHtml(QString::fromLatin1(QUrl::toPercentEncoding(nomeArquivo)));
}

QString CorHtml(std::int32_t cor)
{
    return CorQt(cor).name();
}

QString TipoDocumentoHtml(int tipo)
{
    return tipo == 1 ? QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                                      "\"http://www.w3.org/TR/html4/loose.dtd\">")
                     : QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">");
}

QString InicioDocumentoHtml(int tipo, const QString &titulo)
{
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

void PaginaHtml::texto(const PgxItem &item, const QString &fonte, const QString &texto, const QRect &caixa)
{
    QString fundo;
    if (item.BackColor != 0xFFFFFF)
        fundo = QStringLiteral("background:") + CorHtml(item.BackColor) + u';';
    QString borda;
    if (item.BorderWidth > 0 && item.Border != 0) {
        const QString linha = QStringLiteral(":%1 %2 %3;").arg(Px(item.BorderWidth), EstiloBorda(item.BorderStyle),
                                                                CorHtml(item.BorderColor));
        const struct { int bit; const char *lado; } lados[] = {{1, "top"}, {2, "left"}, {4, "right"}, {8, "bottom"}};
        for (const auto &l : lados)
            if (item.Border & l.bit)
                borda += QStringLiteral("border-") + QLatin1String(l.lado) + linha;
    }
    QString letra = QStringLiteral("font-family:'%1','%2',sans-serif;font-size:%3pt;color:%4;")
                        .arg(FonteCss(fonte), FonteCss(FamiliaDaFonte(fonte)))
                        .arg(item.FontSize)
                        .arg(CorHtml(item.ForeColor));
    if (item.Bold)
        letra += QLatin1String("font-weight:bold;");
    if (item.Italic)
        letra += QLatin1String("font-style:italic;");
    if (item.Underline || item.Strikethrough)
        letra += QStringLiteral("text-decoration:%1%2;")
                     .arg(item.Underline ? QStringLiteral(" underline") : QString(),
                          item.Strikethrough ? QStringLiteral(" line-through") : QString());
    const QString conteudo = EscapaHtml(texto);

    m_celulas += QStringLiteral("<div class=\"c\" style=\"") + Caixa(caixa) + fundo + borda + letra + QStringLiteral("\">");
    if (item.Angle != 0) {
        // Turned about the text's top-left corner, placed as the page drawing places it.
        QFont f(FamiliaDaFonte(fonte));
        f.setPointSize(std::max<int>(1, item.FontSize));
        f.setBold(item.Bold);
        f.setItalic(item.Italic);
        const QFontMetrics fm = Metricas(f);
        const int w = fm.horizontalAdvance(texto), h = fm.height();
        const int W = caixa.width(), H = caixa.height();
        const int a = item.Alignment, v = item.VertAlign;
        int x = 0, y = 0;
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
        m_celulas += QStringLiteral("<div class=\"r\" style=\"left:%1;top:%2;line-height:%3;transform:rotate(-%4deg)\">")
                         .arg(Px(x), Px(y), Px(h))
                         .arg(item.Angle)
                     + conteudo + QStringLiteral("</div>");
    } else {
        static const char *const horizontal[] = {"left", "right", "center", "justify"};
        static const char *const vertical[] = {"top", "middle", "bottom"};
        m_celulas += QStringLiteral("<div class=\"t\"><div style=\"text-align:%1;vertical-align:%2;white-space:%3\">")
                         .arg(QLatin1String(horizontal[std::clamp(item.Alignment, 0, 3)]),
                              QLatin1String(vertical[std::clamp(item.VertAlign, 0, 2)]),
                              item.WordWrap ? QStringLiteral("pre-wrap") : QStringLiteral("pre"))
                     + conteudo + QStringLiteral("</div></div>");
    }
    m_celulas += QStringLiteral("</div>\r\n");
}

void PaginaHtml::figura(const QString &arquivo, const QRect &caixa)
{
    m_celulas += QStringLiteral("<div class=\"c\" style=\"") + Caixa(caixa) + QStringLiteral("\"><img src=\"")
                 + EnderecoHtml(arquivo) + QStringLiteral("\" alt=\"\"></div>\r\n");
}

void PaginaHtml::conclui(QString &saida, QSize tamanho, const QString &fundo, bool quebra, bool semTabela)
{
    const QString classe = quebra ? QStringLiteral("break") : QStringLiteral("nobreak");
    const QString imagem = fundo.isEmpty()
                               ? QString()
                               : QStringLiteral("background: transparent url(") + EnderecoHtml(fundo)
                                     + QStringLiteral(") no-repeat scroll top left;");
    const QString medida = QStringLiteral("width:%1;height:%2;").arg(Px(tamanho.width()), Px(tamanho.height()));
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
    m_celulas.clear();
}

} // namespace pgx
