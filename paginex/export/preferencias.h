#pragma once
// The user's preferences for saving, exporting and e-mailing, kept in the library's per-user
// settings store (application "paginex"). Every value has a default, so an empty store works.

#include <QString>

namespace pgx {

// A JPEG quality limited to 1..100.
int QualidadeLimitada(int qualidade);

struct PreferenciasExportacao {
    // "file": pictures embedded in and texts of saved QPG files.
    bool qpgImagens = true, qpgUnicode = true;
    // "html"
    bool htmlImagens = true, htmlGraficos = false, htmlSemTabela = true;
    int htmlTipo = 0;                 // 1 = HTML 4.01 Transitional, 0 = HTML 3.2 Final
    int htmlQualidade = 90;
    // "jpeg" / "xls"
    int jpegQualidade = 90;
    bool xlsImagens = true;
    // "email": attached file type (extension without dot), ask before sending.
    QString emailTipo = QStringLiteral("qpg");
    bool emailConfirma = true;
    QString emailCliente = QStringLiteral("MSOE");
    // "preview"
    bool fecharAposImprimir = true;
    QString tipoPadrao = QStringLiteral("qpg");

    // Reads the store; values that are missing, empty or not numeric take the defaults above,
    // qualities are limited to 1..100 and switches are on only when they equal 1.
    static PreferenciasExportacao Le();
    // Writes every value; false when the store could not be written.
    bool Grava() const;
};

} // namespace pgx
