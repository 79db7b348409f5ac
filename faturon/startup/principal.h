#pragma once
// The start-up sequence: settings, the four opens with the upgrades, the integrity checks, and
// the question that offers the configuration dialog before the sequence starts over. Windows
// are reached through AnfitriaoInicio, so the loop runs headless under tests and
// `faturon --check`. Waits go through Espera (espera.h) and questions through mensageiro().

#include "faturon/startup/superficie.h"

#include <QString>
#include <QStringList>

namespace faturon {

// What the start-up needs from the windows.
class AnfitriaoInicio {
public:
    virtual ~AnfitriaoInicio() = default;
    virtual Superficie &superficie() = 0;
    virtual void mostraSplash() {}
    virtual void fechaSplash() {}
    // The configuration dialog, modal; it leaves ValorRetorno false when it applied settings.
    virtual void executaConfiguracao() = 0;
    // Loads and shows the order window (modeless).
    virtual void abrePedido() = 0;
    // Unloads the order window, which closes everything (restart).
    virtual void fechaPedido() {}
    // The program folder, ending in "/"; the suite's per-user store file; installed printers.
    virtual QString pastaPrograma();
    virtual QString arquivoSuite();
    virtual QStringList impressoras();
};

// Progress on the splash window: a counter of filled squares 0..10.
class Progresso {
public:
    explicit Progresso(Superficie &superficie) : m_superficie(superficie) {}
    // One step: a non-empty text becomes the caption, the next square fills, 0.2 s pass.
    void MostraProgresso(const QString &texto);
    // All squares white, no caption, counter 0.
    void ReiniciaProgresso();
    int contador() const { return m_contador; }

private:
    Superficie &m_superficie;
    int m_contador = 0;
};

// The question that offers the configuration dialog after a failed pass.
QString TextoPerguntaConfiguracao();

// The program folder's data files: a program folder other than the data folder gets copies
// of the shipped files ("NFConfig.txt", "CFOP.txt", "Faturon.html") the first time it is used
// (when it holds no "Faturon.INI" yet); an empty "Faturon.INI" marks it as prepared.
void PreparaPastaPrograma(const QString &pasta, const QString &pastaDados);

// One pass of the sequence (steps of one loop turn): clears the surface and the open flags,
// reads the settings, opens and upgrades, checks. True when the order window may open; the
// reasons of a false are the lines on the surface (a database that does not open writes one
// naming it and why).
bool PassagemInicio(AnfitriaoInicio &anfitriao, Progresso &progresso);

enum class ResultadoInicio {
    PedidoAberto,   // the order window is open: the program runs
    Recusado,       // the user declined or cancelled the configuration: the program ends
};

// The entry: shows the splash window and loops over PassagemInicio, the question and the
// configuration dialog until the order window opens, or the user declines the question or
// closes the dialog without applying anything; the splash window is closed in every case.
ResultadoInicio Main(AnfitriaoInicio &anfitriao);

// Restart from the order window after new settings: the splash shows, the order window
// unloads (closing every database) and Main runs again.
ResultadoInicio Reinicia(AnfitriaoInicio &anfitriao);

} // namespace faturon
