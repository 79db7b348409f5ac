#pragma once
// Not part of the API. The drawing of a run's items: the value and text of each control, the
// height it needs, and the page items it becomes in the engine's page store.

#include <QString>

class QImage;

namespace pgx {

class ColetaRelatorio;
class PgxEngine;
class PgxFile;
struct Membro;
struct Secao;

class DesenhoItens {
public:
    // Draws into `motor`'s page store and asks the host through its listener; values come from
    // `coleta`'s records.
    DesenhoItens(const PgxEngine &motor, const ColetaRelatorio &coleta) : m_motor(motor), m_coleta(coleta) {}

    // Printer twips per pixel of the run, for the pictures made of controls.
    void setTwipsPorPixel(double tpp) { m_tppImpressora = tpp; }
    // A field that hides repeated values shows its value again after a group header.
    void setSuprimeRepetidos(bool suprime) { m_suprime = suprime; }

    // The bottom of the control inside its section (0 when it shows nothing); the text is kept
    // for drawing the same record.
    double mede(Membro &m);
    // The section's background and controls at (x, y) of the body.
    void imprimeSecao(Secao &s, double y, double x);

private:
    void pintaFundo(Secao &s, double y);
    void imprimeControle(Membro &m, double y, double x);
    void textoControle(Membro &m, QString &texto);
    QString arquivoDeFigura(Membro &m, const QImage &figura, bool estica, double largura, double altura);

    PgxFile &paginas() const;   // the engine's page store

    const PgxEngine &m_motor;
    const ColetaRelatorio &m_coleta;
    double m_tppImpressora = 15;
    bool m_suprime = false;
    QString m_texto;                 // scratch text of the control being drawn
};

} // namespace pgx
