/*
 * Builds a listing report straight into a page store, with no form or engine, for the benchmarks
 * and screenshot programs that include it. Each record is one detail row. When a record lands on
 * row 0 of a page, the function writes that page's fixed items: the title, five column headings, a
 * rule line and a footer that holds the page formula. It starts every page after the first with
 * NewPage, and one last NewPage follows the final record.
 */
#pragma once
// A listing report built straight into a page store: title, column header, 53 detail lines with
// five columns, page footer with "[Pagina]/[Paginas]", on A4 portrait with 1 cm margins.

#include "paginex/pages/pgxfile.h"

#include <QFont>
#include <QString>

inline void MontaListagem(pgx::PgxFile &f, int registros)
{
    // 11906 × 16838 twips is 210 × 297 mm, and 567 twips is 1 cm. The margins are also copied into
    // MLeft and MTop below.
    f.SetPaper(9, 11906, 16838, 567, 567, 567, 567, false, false, 1);
    f.MLeft = 567;
    f.MTop = 567;
    f.Titulo = QStringLiteral("Listagem de clientes");
    QFont titulo(QStringLiteral("Arial"));
    titulo.setPointSize(14);
    titulo.setBold(true);
    QFont cabecalho(QStringLiteral("Arial"));
    cabecalho.setPointSize(9);
    cabecalho.setBold(true);
    QFont corpo(QStringLiteral("Arial"));
    corpo.setPointSize(9);
    constexpr int linhasPorPagina = 53;
    constexpr int altura = 270;
    const int colunas[] = {0, 900, 5400, 8000, 9300};
    const int larguras[] = {850, 4450, 2550, 1250, 1400};
    const char *titulos[] = {"Código", "Nome", "Cidade", "UF", "Saldo"};
    const char *cidades[] = {"São Paulo", "Belo Horizonte", "Curitiba", "Porto Alegre", "Recife", "Salvador"};
    const char *ufs[] = {"SP", "MG", "PR", "RS", "PE", "BA"};
    const int largura = 10772;
    int pagina = 0;
    // The row within the page is r modulo 53. For example, r = 52 is the last row of page 1, r =
    // 53 is row 0 of page 2, and r = 106 starts page 3.
    for (int r = 0; r < registros; ++r) {
        const int linha = r % linhasPorPagina;
        if (linha == 0) {
            ++pagina;
            // The store already holds page 1, so only the second and later pages are opened here.
            if (pagina > 1)
                f.NewPage(pagina);
            f.InsertText(0, 0, largura, 400, titulo, 0, 2, 0, false, false, f.Titulo, false, 0, 0, 0, 0, 0xFFFFFF, 0, true);
            for (int c = 0; c < 5; ++c)
                f.InsertText(colunas[c], 600, larguras[c], altura, cabecalho, 0x800000, c == 4 ? 1 : 0, 0, false, false,
                             QString::fromUtf8(titulos[c]), false, 8, 0, 0, 1, 0xF0E0D0, 0, true);
            f.InsertLine(0, 900, largura, 900, 0, 1, 13, 0, true);
            // The footer sits at 15400, just below the last detail row. Row 52 starts at 1000 + 52
            // × 270 = 15040 and ends at 15310.
            f.InsertText(0, 15400, largura, 300, corpo, 0, 1, 0, false, false, QStringLiteral("=Página [Pagina] de [Paginas]"),
                         true, 1, 0, 0, 1, 0xFFFFFF, 0, true);
        }
        // Row 0 starts at 1000, just under the heading rule drawn at 900.
        const int y = 1000 + linha * altura;
        // The code is the record number padded to six digits, so r = 0 gives "000001". The balance
        // is (r × 37) mod 10000 followed by r mod 100 as two digits, so r = 5 gives "185,05".
        const QString valores[] = {QString::number(r + 1).rightJustified(6, u'0'),
                                   QStringLiteral("Cliente número %1 Comércio Ltda").arg(r + 1),
                                   QString::fromUtf8(cidades[r % 6]), QString::fromLatin1(ufs[r % 6]),
                                   QStringLiteral("%1,%2").arg((r * 37) % 10000).arg(r % 100, 2, 10, QLatin1Char('0'))};
        for (int c = 0; c < 5; ++c)
            f.InsertText(colunas[c], y, larguras[c], altura, corpo, 0, c == 4 ? 1 : 0, 0, false, false, valores[c], false,
                         0, 0, 0, 0, 0xFFFFFF, 0, true);
    }
    // With zero records, pagina stays 0 and this call is the only NewPage.
    f.NewPage(pagina + 1);
}
