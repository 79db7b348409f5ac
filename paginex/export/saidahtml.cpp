// The HTML kind of a save. Two shapes: a frameset (the target) with a navigation bar
// (name_cab.ext) and one document per page (name_N.ext), or, for HTMLUnico, one document with
// every page. Pictures become JPEG files beside it (name_imgN.jpg, one per picture file), and
// with the "graphics" option the lines and shapes of a page become its background picture
// (name_fundoN.jpg). All files are written as one set (ConjuntoArquivos).

#include "paginex/export/conjuntoarquivos.h"
#include "paginex/export/exportacao_p.h"
#include "paginex/export/paginahtml.h"
#include "paginex/export/preferencias.h"
#include "paginex/platform/textos.h"
#include "paginex/platform/utilitarios.h"

#include <QFile>
#include <QHash>

namespace pgx {

namespace {

// `caminho` is a new empty file of the set. Opened without truncating it: truncating a file
// makes the file system start writing it back when it is closed, one page at a time.
bool Grava(const QString &caminho, const QString &texto, QString &erro)
{
    // ExistingOnly makes the open fail unless the set has already created the file. A short write
    // or a failed flush reports the file's error.
    QFile f(caminho);
    const QByteArray bytes = texto.toUtf8();
    if (f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) && f.write(bytes) == bytes.size() && f.flush())
        return true;
    erro = QStringLiteral("cannot write %1: %2").arg(caminho, f.errorString());
    return false;
}

// The calls come in this order: abre, then salvaPagina for each page, then fecha to keep the files
// or cancela to drop them.
class SaidaHtml final : public PgxSaida {
public:
    bool abre(PgxFile &arquivo, qint32 paginaIni, qint32 paginaFin, QString &erro) override;
    void novaPagina(qint32) override {}
    bool salvaPagina(qint32 pagina, qint32 paginaFinal, QString &erro) override;
    bool fecha(QString &erro) override;
    bool cancela() override
    {
        // Closing the single document before cancelling lets the set remove its temporary file.
        m_unico.close();
        m_conjunto->cancela();
        return true;
    }

private:
    // For example, base "rel", extension ".htm" and page 3 give "rel_3.htm".
    QString nomePagina(qint32 p) const { return m_alvo.base + u'_' + QString::number(p) + m_alvo.extensao; }
    bool abreMoldura(qint32 ini, qint32 fin, QString &erro);
    // The JPEG name of a picture file, converted once per save; empty with `erro` on failure.
    QString figura(const QString &origem, QString &erro);

    PgxFile *m_arquivo = nullptr;
    // NomeAlvo only has an explicit constructor, so it starts from an empty path and abre replaces
    // it.
    NomeAlvo m_alvo{QString()};
    PreferenciasExportacao m_pref;
    std::unique_ptr<ConjuntoArquivos> m_conjunto;
    QFile m_unico;                  // the single document, open for the whole save
    MedidorExportacao m_medidor;
    PaginaHtml m_pagina;
    QHash<QString, QString> m_figuras;   // picture file -> its JPEG in the export
    QString m_inicio;   // the start of every page document
    QString m_html;
    QString m_texto;
};

bool SaidaHtml::abre(PgxFile &arquivo, qint32 paginaIni, qint32 paginaFin, QString &erro)
{
    m_arquivo = &arquivo;
    m_alvo = NomeAlvo(arquivo.QPGFileName);
    m_pref = PreferenciasExportacao::Le();
    m_inicio = InicioDocumentoHtml(m_pref.htmlTipo, arquivo.Titulo);
    m_conjunto = std::make_unique<ConjuntoArquivos>(arquivo.QPGFileName);
    const QString principal = m_alvo.base + m_alvo.extensao;
    // The main file is registered with the set under its final name, while writing goes to the
    // returned temporary path.
    const QString temporario = m_conjunto->novo(principal, erro);
    if (temporario.isEmpty())
        return false;
    if (!arquivo.HTMLUnico)
        return abreMoldura(paginaIni, paginaFin, erro) && Grava(temporario, m_html, erro);
    m_unico.setFileName(temporario);
    // The single document is opened once and stays open, and each page is appended to it as soon
    // as it is saved.
    if (!m_unico.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        erro = QStringLiteral("cannot write %1: %2").arg(arquivo.QPGFileName, m_unico.errorString());
        return false;
    }
    return m_unico.write(m_inicio.toUtf8()) >= 0;
}

bool SaidaHtml::abreMoldura(qint32 ini, qint32 fin, QString &erro)
{
    const int lingua = m_arquivo->LinguaInterface;
    const QString titulo = EscapaHtml(m_alvo.base);
    const QString barra = m_alvo.base + QStringLiteral("_cab") + m_alvo.extensao;
    // The top frame, 30 pixels high, shows the navigation bar, and the detail frame starts at the
    // first exported page.
    m_html = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" "
                            "\"http://www.w3.org/TR/html4/frameset.dtd\">\r\n<html>\r\n<head>\r\n"
                            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
                            "<meta name=\"generator\" content=\"Paginex\">\r\n<title>")
             + titulo
             + QStringLiteral("</title>\r\n</head>\r\n<frameset rows=\"30,*\">\r\n"
                              "<frame name=\"cab\" src=\"%1\" noresize scrolling=\"no\" frameborder=\"0\">\r\n"
                              "<frame name=\"detail\" src=\"%2\">\r\n</frameset>\r\n</html>\r\n")
                   .arg(EnderecoHtml(barra), EnderecoHtml(nomePagina(ini)));

    // The navigation bar. Its script reads the page addresses from the list, so no name of the
    // export ever appears inside the script.
    QString opcoes;
    // Each option's value is the page's address and its label is the page number; the first page
    // starts selected.
    for (qint32 p = ini; p <= fin; ++p)
        opcoes += QStringLiteral("\t<option value=\"%1\"%2>%3</option>\r\n")
                      .arg(EnderecoHtml(nomePagina(p)), p == ini ? QStringLiteral(" selected=\"selected\"") : QString())
                      .arg(p);
    // rotulo is inserted as given, which is why callers pass it already escaped ("&lt;&lt;"),
    // while the tooltip text is escaped here.
    const auto botao = [&](const char *acao, const QString &rotulo, int texto) {
        return QStringLiteral("<input type=\"button\" class=\"b\" value=\"%1\" title=\"%2\" onclick=\"%3\">\r\n")
            .arg(rotulo, EscapaHtml(Texto(texto, lingua)), QLatin1String(acao));
    };
    const QString nav = TipoDocumentoHtml(m_pref.htmlTipo)
        + QStringLiteral("\r\n<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
                         "<meta name=\"generator\" content=\"Paginex\">\r\n<title>")
        + titulo
        + QStringLiteral("</title>\r\n<script type=\"text/javascript\">\r\n"
                         "function lista(){return document.forms.selectpage.pages;}\r\n"
                         "function ir(i){var s=lista();if(i<0)i=0;if(i>=s.options.length)i=s.options.length-1;"
                         "s.selectedIndex=i;parent.detail.location.href=s.options[i].value;}\r\n"
                         "function imprime(){parent.detail.focus();parent.detail.print();}\r\n"
                         "</script>\r\n<style type=\"text/css\">\r\n"
                         "body{margin:0;padding:2px 4px;background:#ece9d8;font:9pt sans-serif}\r\n"
                         ".b{font:bold 9pt sans-serif;min-width:28px}\r\nselect{font:9pt sans-serif}\r\n"
                         "hr{height:1px;border:0;background:#000000;margin:2px 0 0 0}\r\n"
                         "</style>\r\n</head>\r\n<body>\r\n<form name=\"selectpage\" action=\"#\" onsubmit=\"return false\">\r\n")
        + botao("ir(0)", QStringLiteral("&lt;&lt;"), 2040) + botao("ir(lista().selectedIndex-1)", QStringLiteral("&lt;"), 2010)
        + QStringLiteral("<select name=\"pages\" onchange=\"ir(this.selectedIndex)\">\r\n") + opcoes
        + QStringLiteral("</select>\r\n") + botao("ir(lista().selectedIndex+1)", QStringLiteral("&gt;"), 2020)
        + botao("ir(lista().options.length-1)", QStringLiteral("&gt;&gt;"), 2030)
        + botao("imprime()", EscapaHtml(Texto(2050, lingua)), 2050)
        + QStringLiteral("</form>\r\n<hr>\r\n</body>\r\n</html>\r\n");
    const QString temporario = m_conjunto->novo(barra, erro);
    return !temporario.isEmpty() && Grava(temporario, nav, erro);
}

QString SaidaHtml::figura(const QString &origem, QString &erro)
{
    // Each distinct source file is converted once, and later items that use it share the same
    // JPEG.
    if (const auto it = m_figuras.constFind(origem); it != m_figuras.cend())
        return *it;
    // Numbers follow the cache size, so the first picture is "rel_img1.jpg" and the second
    // distinct one "rel_img2.jpg". A failed conversion is not cached, so its number is used again.
    const QString nome = m_alvo.base + QStringLiteral("_img") + QString::number(m_figuras.size() + 1) + QStringLiteral(".jpg");
    const QString temporario = m_conjunto->novo(nome, erro);
    if (temporario.isEmpty() || !SalvaJpeg(origem, temporario, m_pref.htmlQualidade, erro))
        return {};
    m_figuras.insert(origem, nome);
    return nome;
}

bool SaidaHtml::salvaPagina(qint32 pagina, qint32 paginaFinal, QString &erro)
{
    PgxFile &a = *m_arquivo;
    QImage graficos;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<PgxPintor> pintor;
    bool ok = true;
    a.LePagina(pagina, [&](const PgxItem &original) {
        PgxItem item = original;
        // Items that are not printed or not drawable produce nothing.
        if (item.Imprimir == 0 || !ItemDesenhavel(item))
            return true;
        switch (item.tipo()) {
        case TipoItem::Texto: {
            a.LeTexto(item, m_texto);
            // Placeholders are expanded with the page number before measuring, so an auto-sized
            // box fits the expanded text.
            if (item.Formula)
                m_texto = a.ExpandPlaceholders(m_texto, pagina);
            const QRect caixa = m_medidor.caixa(item, m_texto, a);
            if (caixa.height() > 0)
                m_pagina.texto(item, a.NomeDaFonte(item.FontIndex), m_texto, caixa);
            break;
        }
        case TipoItem::Figura: {
            const QRect caixa = m_medidor.caixa(item, QString(), a);
            if (!m_pref.htmlImagens || caixa.height() <= 0)
                break;
            const QString jpeg = figura(a.TextoDoItem(item), erro);
            // A picture that cannot be converted fails the whole page: ok is cleared and erro
            // keeps figura's reason.
            if (jpeg.isEmpty())
                return ok = false;
            m_pagina.figura(jpeg, caixa);
            break;
        }
        case TipoItem::Linha:
        case TipoItem::Forma:
            if (!m_pref.htmlGraficos)
                break;
            // The background surface is created only at the first line or shape, so pages without
            // any get no background file.
            if (!pintor) {
                graficos = QImage(TamanhoEmPixels(a), QImage::Format_RGB32);
                graficos.fill(Qt::white);
                painter = std::make_unique<QPainter>(&graficos);
                pintor = std::make_unique<PgxPintor>(*painter, kTwipsPorPixel, kTwipsPorPixel);
            }
            pintor->desenha(item, QString(), a);
            break;
        }
        return true;
    });
    if (!ok)
        return false;
    QString fundo;
    if (pintor) {
        // The pintor goes first because it holds the painter, and the painter must end before the
        // image is saved.
        pintor.reset();
        painter.reset();
        fundo = m_alvo.base + QStringLiteral("_fundo") + QString::number(pagina) + QStringLiteral(".jpg");
        const QString temporario = m_conjunto->novo(fundo, erro);
        if (temporario.isEmpty() || !SalvaJpeg(graficos, temporario, m_pref.htmlQualidade, erro))
            return false;
    }
    // paginaFinal 0 means up to the file's last page. This flag only matters for the single
    // document, where it drops the page break after the last page.
    const bool ultima = pagina >= paginaFinal || (paginaFinal == 0 && pagina == a.LastPage());
    m_html.resize(0);   // keeps its capacity for the next page
    // In frameset mode each page becomes a complete document of its own, with no page break.
    if (!a.HTMLUnico) {
        m_html += m_inicio;
        m_pagina.conclui(m_html, TamanhoEmPixels(a), fundo, false, m_pref.htmlSemTabela);
        m_html += FimDocumentoHtml();
        const QString temporario = m_conjunto->novo(nomePagina(pagina), erro);
        if (temporario.isEmpty() || !Grava(temporario, m_html, erro))
            return false;
    } else {
        m_pagina.conclui(m_html, TamanhoEmPixels(a), fundo, !ultima, m_pref.htmlSemTabela);
        if (m_unico.write(m_html.toUtf8()) < 0) {
            erro = QStringLiteral("cannot write %1: %2").arg(a.QPGFileName, m_unico.errorString());
            return false;
        }
    }
    ProcessaMensagens(false);
    return true;
}

bool SaidaHtml::fecha(QString &erro)
{
    if (m_unico.isOpen()) {
        // The error text is taken before close, because close can reset it.
        const bool escrito = m_unico.write(FimDocumentoHtml().toUtf8()) >= 0 && m_unico.flush();
        const QString motivo = m_unico.errorString();
        m_unico.close();
        if (!escrito) {
            erro = QStringLiteral("cannot write %1: %2").arg(m_arquivo->QPGFileName, motivo);
            // A failed ending discards the whole set, so no partial export is kept.
            m_conjunto->cancela();
            return false;
        }
    }
    // The set is confirmed only after every page and the document's end have been written.
    return m_conjunto->confirma(*m_arquivo, erro);
}

// The HTML factory is registered while this file's statics are initialised; the bool exists only
// to run the lambda.
const bool registrada = [] {
    PgxFile::registraSaida(TipoSaida::Html, [] { return std::make_unique<SaidaHtml>(); });
    return true;
}();

} // namespace

} // namespace pgx
