#pragma once
// rlt_Faturon: one invoice page printed onto the company's pre-printed form. The company's
// layout becomes one report field per record, placed in millimetres (record −20 moves the
// origin, record −10 gives the header band's and the item line's heights, item columns 29–39
// print once per item line at its top); the report runs over the page's lines and asks the
// field catalogue for every text. The fields are built at the first print and rebuilt only after
// InvalidaLayoutNF (a saved layout change) or for a new printing object. The paper is the
// continuous form of layoutnf.h.
//
// Uses only the report library's host interface.

#include "faturon/invoice/notafiscal.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace pgx {
class Formulario;
}

namespace faturon {

// Where a print goes.
struct SaidaNF {
    enum Tipo { Arquivo, Impressora, Visualizacao };
    Tipo tipo = Impressora;
    QString destino;   // the file (.qpg or .pdf), or the printer name (empty: the system's default)
};

// A saved layout change: the next print of every printing object rebuilds its fields.
void InvalidaLayoutNF();

class ImpressaoNF {
public:
    ImpressaoNF();
    ~ImpressaoNF();

    // Prints the page selected in `nota` with `layout` (the company's records, LeLayoutNF),
    // applied when not yet applied. False with `erro` when the layout cannot be applied (no
    // records, a record without a position, size or font size), the page has no lines or the
    // report's output failed; then nothing was printed. Values out of range are brought into
    // range as the sheet view shows them (layoutnf.h); AvisosLayout says which.
    bool Imprime(const NotaFiscal &nota, const std::vector<RegistroLayoutNF> &layout, const SaidaNF &saida, QString &erro);

    // What the last applied layout had changed to print, and why.
    const QStringList &AvisosLayout() const;

    // The report form with its fields (for tests and the window).
    pgx::Formulario *Formulario() const;

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// Prints `layout` with the made-up values of NotaAmostraNF through the same report as an
// invoice, so that a new batch of forms can be aligned before a real invoice is spent on it.
// As Imprime; `avisos` receives AvisosLayout.
bool ImprimeTesteLayoutNF(const std::vector<RegistroLayoutNF> &layout, const SaidaNF &saida, QString &erro,
                          QStringList *avisos = nullptr);

} // namespace faturon
