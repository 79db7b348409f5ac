#pragma once
// Report-form files: a readable JSON text holding a host form and its controls (the report,
// its sections and fields, labels, lines, shapes, images and picture boxes). Each control keeps
// its extender values (geometry in twips, `Visible`, `Tag`, `Container`, `Align`, `Index`) and
// its persisted properties under their persisted names; only values that differ from the
// default are written, and a missing value reads as the default.
//
// {
//   "Format": "Paginex report form", "Version": 1,
//   "Name": "rlt_Listagem", "Caption": "...", "Width": 12000, "Font": {"Name": "Arial", "Size": 8},
//   "Controls": [
//     {"Type": "ReportMain", "Name": "Relatorio", "Left": 120, "Top": 120,
//      "Properties": {"UserPapelAtual": false, "Pagina": 9, "MargemEsquerda": 10}},
//     {"Type": "ReportSection", "Name": "Detalhe", "Top": 1200, "Height": 300},
//     {"Type": "ReportField", "Name": "fldCodigo", "Container": "Detalhe", "Left": 0, "Top": 0,
//      "Width": 900, "Height": 195, "Properties": {"Campo": "codigo", "BordaLagura": 0}}
//   ]
// }
//
// Colours are written as "0x00BBGGRR" (numbers are read too); fonts as objects with Name, Size,
// Bold, Italic, Underline, Strikethrough; pictures as "data:image/png;base64,...".
// Loading never fails on a bad value: unknown controls and properties are skipped, missing,
// mistyped or out-of-range values take the default, and each case adds a warning.

#include "paginex/model/formulario.h"
#include "paginex/paginex_global.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace pgx {

struct FormularioCarregado {
    std::unique_ptr<Formulario> formulario;   // null only when the text is not a report form
    QStringList avisos;                       // one line per value that was skipped or corrected
    QString erro;                             // why there is no form
};

// Loads a report form; `execucao` gives the form's user mode (run time when true).
PAGINEX_EXPORT FormularioCarregado CarregaFormulario(const QString &arquivo, bool execucao = false);
PAGINEX_EXPORT FormularioCarregado FormularioDeJson(const QByteArray &json, bool execucao = false);

// The form as JSON text.
PAGINEX_EXPORT QByteArray FormularioParaJson(const Formulario &formulario);
// Writes the form atomically: a failure leaves an earlier file untouched. False with `erro`.
PAGINEX_EXPORT bool SalvaFormulario(const Formulario &formulario, const QString &arquivo, QString *erro = nullptr);

} // namespace pgx
