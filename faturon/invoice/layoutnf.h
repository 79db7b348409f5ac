#pragma once
// A company's invoice layout as it lands on the sheet: the origin offset (record −20) applied,
// the item band (record −10), and every printed field as a box in millimetres from the paper's
// top-left corner, with its font, alignment and visibility. The printing and the layout's sheet
// view both read the layout through here, so they agree on where a field goes and on how a
// stored value that cannot be printed as it is (a box off the sheet, a size of 0, a font the
// system does not have) is brought back into range. Each such change is reported with its reason.

#include "faturon/invoice/notafiscal.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace faturon {

// The pre-printed form: continuous paper 240 mm wide, 12 inches (305 mm) long.
inline constexpr double LarguraFolhaNF = 240, AlturaFolhaNF = 305;
inline constexpr double TwipsPorMmNF = 1440.0 / 25.4;
// The report's bands as designed, kept while the layout has no record −10.
inline constexpr double CabecalhoProjetoTwipsNF = 795, LinhaItemProjetoTwipsNF = 225;

// The font of a field whose record names none, or names one the system does not have.
inline constexpr char FontePadraoNF[] = "Arial";
// Font sizes in points outside this range are brought back to its nearest end; no size (0 or
// less) takes the column's default.
inline constexpr double MenorFonteNF = 4, MaiorFonteNF = 72, FonteFaltandoNF = 10;

struct CampoFolhaNF {
    int Codigo = 0;       // the layout record
    int Numero = 0;       // the catalogue number it prints
    QString Descricao;
    QRectF Caixa;         // mm from the paper's top-left corner; an item column on the first item line
    bool Item = false;    // 29–39: printed once per item line, at the top of the line
    QString Fonte;
    double Pontos = FonteFaltandoNF;
    int Alinhamento = 0;  // 0 left, 1 right, 2 centre
    bool Visivel = false;
    QStringList Avisos;   // what was changed to print it, and why
};

struct FolhaNF {
    double Cabecalho = 0;    // height of the page-header band, where the item lines begin (mm)
    double LinhaItem = 0;    // height of one item line (mm)
    std::vector<CampoFolhaNF> Campos;   // records with a code of 0 or more and a number above 0, in code order
    QStringList Avisos;      // every change made, records −20 and −10 included
    // A record without a position, size or font size (Null): the invoice cannot be printed;
    // the first such record is named here and its field is left out of Campos.
    QString Falta;
};

// The layout on a sheet of the given size, with the report's margins (mm) taken off the origin
// offset as the printing does.
FolhaNF MontaFolhaNF(const std::vector<RegistroLayoutNF> &layout, double margemEsquerda = 0, double margemSuperior = 0,
                     double largura = LarguraFolhaNF, double altura = AlturaFolhaNF);

// An invoice of made-up values for the layout's test print and sheet view: a customer, a
// carrier, a bill in two instalments, two product lines (one with a reduced ICMS base) and a
// service line, fixed dates; every text row still empty shows its caption, each additional
// field its description.
NotaFiscal NotaAmostraNF(const std::vector<RegistroLayoutNF> &layout);

// Whether the system can draw the font: it has the family or a look-alike that stands in for
// it (Times New Roman, Arial). True without a GUI application, where fonts cannot be asked.
bool FonteExisteNF(const QString &familia);

} // namespace faturon
