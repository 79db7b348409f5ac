#pragma once
// The HTML of exported pages: each page a container of the paper's size in screen pixels, each
// text and picture a cell placed absolutely inside it (96 pixels per inch, 15 twips a pixel).
// Everything that comes from the report (texts, titles, file names) is escaped, so no report
// text can add markup or script to the page.

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>

namespace pgx {

struct PgxItem;

// `texto` with & < > " ' as character references and control characters other than tab and
// line feed dropped; a CR LF pair becomes a line feed.
QString EscapaHtml(QStringView texto);
// A file name of the export's folder as a relative address: percent-encoded, then escaped.
QString EnderecoHtml(const QString &nomeArquivo);
// A colour value (0x00BBGGRR or a system colour) as "#rrggbb".
QString CorHtml(std::int32_t cor);

// The document type line: 1 = HTML 4.01 Transitional, anything else HTML 3.2 Final.
QString TipoDocumentoHtml(int tipo);
// The start of a page document up to the opened body: type line, UTF-8 declaration, generator,
// title and the style sheet of the cells.
QString InicioDocumentoHtml(int tipo, const QString &titulo);
QString FimDocumentoHtml();

// Collects the cells of one page.
class PaginaHtml {
public:
    // A text item drawn in `caixa` (pixels on the page) with font `fonte` (the store's name).
    void texto(const PgxItem &item, const QString &fonte, const QString &texto, const QRect &caixa);
    // A picture file (name relative to the document) stretched over `caixa`.
    void figura(const QString &arquivo, const QRect &caixa);
    // Appends the page to `saida` and starts an empty one. `fundo`: the page's background
    // picture or empty; `quebra`: a page break follows; `semTabela`: positioned with the style
    // sheet alone, else inside a one-cell table.
    void conclui(QString &saida, QSize tamanho, const QString &fundo, bool quebra, bool semTabela);

private:
    // The font-family declaration of a font, up to "font-size:".
    const QString &familia(const QString &fonte);

    QString m_celulas;
    QHash<QString, QString> m_familias;
};

} // namespace pgx
