#pragma once
// EstadoVisualizacao: the preview window's run and output as a state machine without widgets.
// The window drives the run from a timer, lets the user print, save, set up the printer and close
// while the run goes on, and receives the run's events; the rules for which of these may happen
// when, and what each one sets going, live here. The window forwards its events to this class and
// carries out what it asks through `AcoesVisualizacao`: so tests drive a whole run, with its
// cancels, closes, paper changes and failed outputs, without a display.
//
// The run, the outputs and the waits all pump the window's messages, so the members below are
// entered again from inside one another (a click during the run, the timer during a wait): each
// one leaves the state consistent before it hands control to an action.

#include <QtGlobal>

namespace pgx {

// What the engine allows at the moment it is asked.
struct SaidasPermitidas {
    bool imprimir = false;      // the report may be printed
    bool salvar = false;        // and saved to a file
    bool usouFormula = false;   // its texts use the page count: printed only whole
    qint32 paginas = 0;         // pages stored so far
};

// The output buttons of the toolbar.
struct BotoesSaida {
    bool imprimir = false;
    bool salvar = false;
    bool configurar = false;    // print setup
};

// What the state machine asks of the window (and, through it, of the engine).
class AcoesVisualizacao {
public:
    virtual ~AcoesVisualizacao() = default;

    // ---- The run ----
    // The window's timer starts the run in 100 ms (restarting a pending one).
    virtual void agendaExecucao() = 0;
    // Before a run repeated after a paper change: output back to the preview, totals reset.
    virtual void preparaRepeticao() = 0;
    // The engine's run; its events come back to the state while it goes on.
    virtual void executa() = 0;
    // Waits for the window's next messages and handles them.
    virtual void processaMensagens() = 0;
    // Whether anybody can close the window (a silent run shows none).
    virtual bool visivel() const = 0;

    // ---- Output through the engine ----
    virtual SaidasPermitidas permitidas() const = 0;
    // The first page of the range to print.
    virtual qint32 primeiraPagina() const = 0;
    // Opens the output (printer job or file); false or `cancelar` when there is none.
    virtual bool iniciaSaida(bool &cancelar) = 0;
    // Outputs the stored pages from `desde` to the end of the range and closes the output.
    virtual void finalizaSaida(qint32 desde) = 0;
    // During the run: outputs `pagina` when it is complete; true when it went out.
    virtual bool imprimePagina(qint32 pagina, bool &cancelar) = 0;
    virtual void cancelaSaida() = 0;
    // Tells the user why the last output did nothing; true when there was such a reason.
    virtual bool avisaFalha() = 0;
    // The "autoclose" preference: the window closes once its pages went to the printer.
    virtual bool fechaAposImprimir() const = 0;

    // ---- What the window shows ----
    // The printing panel over the page (with the disk when saving), the wait pointer, the
    // toolbar and the viewport disabled.
    virtual void mostraPainel(bool disco) = 0;
    // The panel hidden, the controls enabled again, the page repainted.
    virtual void escondePainel() = 0;
    virtual void restauraCursor() = 0;
    // The output buttons as `EstadoVisualizacao::botoes()` says.
    virtual void mostraBotoes() = 0;
    // A page was completed during the run: the navigation follows.
    virtual void paginaPronta() = 0;
    // The run is over: the navigation follows; `repintar` when the page shown may have changed
    // (its page count was unknown while it was drawn).
    virtual void execucaoPronta(bool repintar) = 0;
};

class EstadoVisualizacao {
public:
    explicit EstadoVisualizacao(AcoesVisualizacao &acoes) : m_acoes(acoes) {}
    EstadoVisualizacao(const EstadoVisualizacao &) = delete;
    EstadoVisualizacao &operator=(const EstadoVisualizacao &) = delete;

    // The window is the printing panel alone (direct output): it ends with the output.
    void setSoImpressora(bool sim) { m_soImpressora = sim; }
    bool soImpressora() const { return m_soImpressora; }

    // ---- The run ----
    // The timer fired: runs the report, from a reset engine after a paper change, and then
    // waits as `aposExecucao` says. A run never starts inside another: it is put off until the
    // current one has stopped.
    void temporizador();
    // Waits until the run finished or a close was requested.
    void esperaExecucao();
    // After a run: a cancelled output is dropped; else the buttons follow the engine, output
    // requested during the run is finished, and the window waits until it is closed (unless
    // the output closed it).
    void aposExecucao();

    // ---- The user ----
    // Close (button, Esc): cancels what goes on and ends the waits.
    void fecha();
    // The window's close box: the same, but not while an output or a dialog is in progress.
    void caixaDeFechar();
    // The printing panel's Cancel.
    void cancela();
    // Print (`salvar` false) or save, only while not modal: the panel shows and the pages go out,
    // at once after the run, or page by page as the run completes them.
    void saida(bool salvar);
    // A dialog of the window (save as, print setup) is open: the window is modal meanwhile.
    void setDialogoAberto(bool aberto) { m_modal = aberto; }
    // Print setup changed the paper: the run is repeated, once it has stopped if it goes on.
    void papelMudou();
    // Print setup chose "current page": the range follows the page shown.
    void setSoPaginaAtual(bool sim) { m_soPaginaAtual = sim; }
    // The window is unloaded: the waits end.
    void descarrega() { m_fechar = true; }

    // ---- The engine's events ----
    void configurarRelatorio(bool saidaImpressora) { m_imprimindo = saidaImpressora; }
    void configurarPagina();
    // `impressora`: the engine prints the pages itself; set when the user asked for printing.
    void finalizouPagina(bool &impressora, bool &cancelar);
    void iniciarImpressao() { m_proximaImprimir = m_acoes.primeiraPagina(); }
    void andamento(bool &cancelar, bool &reiniciar);
    // The run stopped on a cancel; `reiniciar` when it is to be repeated.
    void cancelarImpressao(bool reiniciar);

    // ---- State ----
    bool terminou() const { return m_terminou; }
    bool fechamentoPedido() const { return m_fechar; }
    bool cancelamentoPedido() const { return m_cancelar; }
    // An output (print, save) is in progress, or the run goes straight to the printer.
    bool imprimindo() const { return m_imprimindo; }
    // An output or a dialog is in progress: the toolbar, the viewport and system commands wait.
    bool modal() const { return m_modal; }
    bool repaginar() const { return m_repaginar; }
    bool soPaginaAtual() const { return m_soPaginaAtual; }
    const BotoesSaida &botoes() const { return m_botoes; }

private:
    void fimSaida();

    AcoesVisualizacao &m_acoes;   // the window (not owned)
    BotoesSaida m_botoes;
    qint32 m_proximaImprimir = 1;   // the next page to print during the run
    bool m_soImpressora = false;
    bool m_executando = false;      // inside the engine's run
    bool m_terminou = false;
    bool m_fechar = false;
    bool m_cancelar = false;
    bool m_imprimindo = false;
    bool m_modal = false;
    bool m_repaginar = false;
    bool m_soPaginaAtual = false;
};

} // namespace pgx
