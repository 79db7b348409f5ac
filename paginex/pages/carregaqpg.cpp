/*
 * Loads a QPG file into a PgxFile: it sanitises the header's margins and paper before applying
 * them, then replays each page's items as text, line, shape or picture inserts. Embedded pictures
 * are written once each to temporary files and shared by position. On any read or write failure it
 * returns false with erro set, and pages already added stay in destino.
 */
#include "paginex/pages/carregaqpg.h"

#include "paginex/pages/pgxfile.h"
#include "paginex/pages/pgxitem.h"
#include "paginex/pages/qpgreader.h"

#include <QFile>
#include <QFont>
#include <QHash>

#include <cmath>
#include <vector>

namespace pgx {

bool CarregaQpg(const QString &caminho, PgxFile &destino, QString &erro)
{
    QpgReader leitor;
    if (!leitor.abre(caminho)) {
        erro = leitor.erro();
        return false;
    }
    QpgCabecalho cab = leitor.cabecalho();
    // A damaged header must not move every item off the page: a margin that cannot be one is
    // none, and a paper that cannot be one leaves the default paper.
    for (double *margem : {&cab.MarginLeft, &cab.MarginTop, &cab.MarginRight, &cab.MarginBottom}) {
        // The negated test also clears NaN, which fails every comparison.
        if (!(std::abs(*margem) <= kMaiorCoordenada))
            *margem = 0;
    }
    // Both sides are cleared together when either one is out of range.
    if (!(cab.PaperWidth > 0 && cab.PaperWidth <= kMaiorPapel && cab.PaperHeight > 0 && cab.PaperHeight <= kMaiorPapel))
        cab.PaperWidth = cab.PaperHeight = 0;
    destino.SetPaper(cab.PaperSize, cab.PaperWidth, cab.PaperHeight, cab.MarginLeft, cab.MarginTop,
                     cab.MarginRight, cab.MarginBottom, cab.FullPaper != 0, cab.UserPaper != 0,
                     cab.Orientation);
    destino.MLeft = cab.MarginLeft;
    destino.MTop = cab.MarginTop;
    destino.MRight = cab.MarginRight;
    destino.MBottom = cab.MarginBottom;
    destino.PrinterDeviceName = leitor.nomeImpressora();

    QFont fonte;
    std::vector<QpgItem> itens;
    QHash<qint32, QString> figuras;   // embedded picture position -> temporary file
    // The first page already exists, so NewPage is called only from the second page on, numbered
    // from 1.
    for (qint32 p = 0; p < leitor.paginas(); ++p) {
        if (p > 0)
            destino.NewPage(p + 1);
        if (!leitor.lePagina(p, itens)) {
            erro = leitor.erro();
            return false;
        }
        for (const QpgItem &q : itens) {
            const PgxItem &i = q.item;
            const bool imprimir = i.Imprimir != 0;
            switch (i.tipo()) {
            case TipoItem::Texto:
                // FontIndex is 1-based, and an index out of range gives an empty family. The font
                // object is reused across items, so a size of 0 or less keeps the previous text
                // item's size.
                fonte.setFamily(leitor.fontes().value(i.FontIndex - 1));
                if (i.FontSize > 0)
                    fonte.setPointSize(i.FontSize);
                fonte.setBold(i.Bold != 0);
                fonte.setItalic(i.Italic != 0);
                fonte.setStrikeOut(i.Strikethrough != 0);
                fonte.setUnderline(i.Underline != 0);
                destino.InsertText(i.X, i.Y, i.Width, i.Height, fonte, i.ForeColor, i.Alignment, i.VertAlign,
                                   i.WordWrap != 0, false, q.Text, false, i.Border, i.BorderStyle,
                                   i.BorderColor, i.BorderWidth, i.BackColor, i.Angle, imprimir);
                break;
            case TipoItem::Linha:
                destino.InsertLine(i.X, i.Y, i.Width, i.Height, i.DrawStyle, i.DrawWidth, i.DrawMode,
                                   i.ForeColor, imprimir);
                break;
            case TipoItem::Forma:
                destino.InsertShape(i.X, i.Y, i.Width, i.Height, i.DrawStyle, i.DrawWidth, i.DrawMode,
                                    i.ForeColor, i.Shape, i.FillColor, i.FillStyle, imprimir);
                break;
            case TipoItem::Figura: {
                // Items that share an embedded picture position reuse one temporary file.
                QString &nome = figuras[q.ImagePos];
                if (nome.isEmpty()) {
                    nome = destino.NewTmpFileName();
                    QFile f(nome);
                    const QByteArrayView bytes = leitor.imagem(q);
                    if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data(), bytes.size()) != bytes.size()) {
                        erro = f.errorString();
                        return false;
                    }
                }
                destino.InsertPicture(i.X, i.Y, i.Width, i.Height, i.Stretch != 0, nome, imprimir);
                break;
            }
            }
        }
    }
    // Pages are complete once the next one is opened: open one past the last.
    destino.NewPage(leitor.paginas() + 1);
    return true;
}

} // namespace pgx
