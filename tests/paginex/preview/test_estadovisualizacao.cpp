// The preview's run and output state without a window: a scripted run sends the engine's events
// in the engine's order, the user acts during the run or at each wait, and the log of what the
// state asked of the window is compared whole.
#include "paginex/preview/estadovisualizacao.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>

using namespace pgx;

namespace {

// Janela plays both the window and the engine for EstadoVisualizacao. Every call the state makes
// on AcoesVisualizacao adds a token to log. executa replays a run page by page in the engine's
// event order, and processaMensagens stands for each wait.
class Janela : public AcoesVisualizacao {
public:
    EstadoVisualizacao estado{*this};

    // The run: `paginas` pages; the engine prints them itself when `saidaImpressora`.
    int paginas = 3;
    // When true, configurarRelatorio is told output goes straight to the printer, and
    // configurarPagina is skipped. The first finished page then opens the job through
    // iniciarImpressao.
    bool saidaImpressora = false;
    // Passed to the state through permitidas. With it, print and save stay off during the run
    // (botoes:--C), and the end of the run repaints the page shown (fim+repinta).
    bool usouFormula = false;
    // The user's actions: while page n is laid out (once each), and one at each wait.
    std::map<int, std::function<void()>> durante;
    // Each wait takes one entry from depois. If a wait finds the queue empty with no timer
    // pending, the test fails.
    std::deque<std::function<void()>> depois;
    // The output's answers.
    bool recusaSaida = false;
    // falha makes avisaFalha report a failure, which keeps the window open. autoclose answers
    // fechaAposImprimir. mostrada is what visivel reports, and a window that is not shown never
    // waits at all.
    bool falha = false;
    bool autoclose = true;
    bool mostrada = true;

    // Tokens are separated by single spaces. User actions appear in brackets ahead of the state's
    // reaction, for example "[fecha] cursor esconde".
    std::string log;
    // Set by mostraPainel and cleared by restauraCursor. Every case checks that it ends false.
    bool cursorEspera = false;

    // As the report control shows the window: the timer, then the waits, again after a paper change.
    void mostra()
    {
        // agendado stands for the pending start timer, so the first wait fires temporizador and
        // the run begins. The loop waits again whenever repaginar reports that a paper change
        // needs a new run.
        agendado = true;
        do
            estado.esperaExecucao();
        while (estado.repaginar());
    }
    // Wraps a user action so the log records its bracketed name before whatever the state does in
    // response.
    std::function<void()> usuario(const char *nome, std::function<void()> acao)
    {
        return [this, nome, acao] {
            anota(std::string("[") + nome + "]");
            acao();
        };
    }
    // saida(false) prints. saida(true) saves, which shows up in the log as painel+disco.
    std::function<void()> imprime() { return usuario("imprimir", [this] { estado.saida(false); }); }
    std::function<void()> salva() { return usuario("salvar", [this] { estado.saida(true); }); }
    std::function<void()> fecha() { return usuario("fecha", [this] { estado.fecha(); }); }
    std::function<void()> caixa() { return usuario("caixa", [this] { estado.caixaDeFechar(); }); }
    std::function<void()> cancela() { return usuario("cancela", [this] { estado.cancela(); }); }
    std::function<void()> papel() { return usuario("papel", [this] { estado.papelMudou(); }); }
    std::function<void()> timer() { return usuario("timer", [this] { estado.temporizador(); }); }

private:
    void anota(const std::string &s) { log += (log.empty() ? "" : " ") + s; }

    // Marks the timer as pending again, so the next wait starts a run through temporizador.
    void agendaExecucao() override
    {
        anota("agenda");
        agendado = true;
    }
    void preparaRepeticao() override { anota("reset"); }
    // The engine's side of a run, in the order of its events.
    void executa() override
    {
        // feitas restarts at 0 so that imprimePagina, which succeeds only up to feitas, refuses
        // pages left over from an earlier run.
        anota("run");
        feitas = 0;
        estado.configurarRelatorio(saidaImpressora);
        if (!saidaImpressora)
            estado.configurarPagina();
        // impressora tracks whether a print job belongs to this run. iniciar asks for
        // iniciarImpressao to be called once, before the next completed page.
        bool impressora = saidaImpressora, iniciar = saidaImpressora;
        bool cancelada = false, reiniciar = false;
        for (int p = 1; p <= paginas && !cancelada; ++p) {
            // Each during-action runs at most once. It is erased before being called, so a rerun
            // after a paper change does not repeat it.
            if (auto it = durante.find(p); it != durante.end()) {
                const std::function<void()> acao = it->second;
                durante.erase(it);
                acao();
            }
            // andamento is asked before each page and may cancel or request a restart. A cancelled
            // page is never counted in feitas.
            estado.andamento(cancelada, reiniciar);
            if (cancelada)
                break;
            feitas = p;
            if (impressora && iniciar) {
                estado.iniciarImpressao();
                iniciar = false;
            }
            // finalizouPagina turns pedeImpressora on when the user asked to print during the run.
            // The next page then opens the job first.
            bool pedeImpressora = impressora;
            estado.finalizouPagina(pedeImpressora, cancelada);
            if (pedeImpressora && !impressora)
                impressora = iniciar = true;
        }
        // reiniciar passes on whether andamento asked for a new run, as with a paper change while
        // printing.
        if (cancelada)
            estado.cancelarImpressao(reiniciar);
    }
    // One pass of the event loop during a wait: a pending timer comes first, then the next queued
    // user action. With neither, the test records a failure and calls descarrega.
    void processaMensagens() override
    {
        if (agendado) {
            agendado = false;
            estado.temporizador();
        } else if (!depois.empty()) {
            const std::function<void()> acao = depois.front();
            depois.pop_front();
            acao();
        } else {
            ADD_FAILURE() << "waits with nothing left to do: " << log;
            estado.descarrega();
        }
    }
    bool visivel() const override { return mostrada; }
    // Print and save are offered, the third flag follows usouFormula, and feitas tells how many
    // pages exist so far.
    SaidasPermitidas permitidas() const override { return {true, true, usouFormula, feitas}; }
    qint32 primeiraPagina() const override { return 1; }
    // recusaSaida stands for a printer that will not take the job. The log then shows inicia
    // followed by aviso, with no finaliza.
    bool iniciaSaida(bool &) override
    {
        anota("inicia");
        return !recusaSaida;
    }
    void finalizaSaida(qint32 desde) override { anota("finaliza(" + std::to_string(desde) + ")"); }
    bool imprimePagina(qint32 pagina, bool &) override
    {
        anota("imprime(" + std::to_string(pagina) + ")");
        // Only pages already laid out can print. With feitas at 2, imprime(3) returns false.
        return pagina <= feitas;
    }
    void cancelaSaida() override { anota("cancela"); }
    bool avisaFalha() override
    {
        if (falha)
            anota("aviso");
        return falha;
    }
    bool fechaAposImprimir() const override { return autoclose; }
    void mostraPainel(bool disco) override
    {
        anota(disco ? "painel+disco" : "painel");
        cursorEspera = true;
    }
    void escondePainel() override { anota("esconde"); }
    void restauraCursor() override
    {
        anota("cursor");
        cursorEspera = false;
    }
    // Logs the print, save and configure buttons as I, S and C, or '-' when off. So botoes:I-C
    // means save is off.
    void mostraBotoes() override
    {
        const BotoesSaida &b = estado.botoes();
        anota(std::string("botoes:") + (b.imprimir ? "I" : "-") + (b.salvar ? "S" : "-") + (b.configurar ? "C" : "-"));
    }
    void paginaPronta() override { anota("pronta"); }
    void execucaoPronta(bool repintar) override { anota(repintar ? "fim+repinta" : "fim"); }

    // agendado marks a pending timer. feitas counts the pages completed in the current run.
    bool agendado = false;
    int feitas = 0;
};

// Each case has a name, a script that fills durante or depois before mostra, and the whole
// expected log.
struct Caso {
    const char *nome;
    std::function<void(Janela &)> roteiro;
    const char *log;
};

} // namespace

TEST(EstadoVisualizacao, Transicoes)
{
    // Tracing the first case: the first wait fires the timer, the run lays out three pages (pronta
    // each), save is switched on at the end (botoes:ISC), and the single queued action closes the
    // window.
    const Caso casos[] = {
        {"run, then close", [](Janela &j) { j.depois = {j.fecha()}; },
         "run botoes:I-C pronta pronta pronta botoes:ISC fim [fecha]"},
        {"page count: print waits for the run, the page shown is repainted",
         [](Janela &j) {
             j.usouFormula = true;
             j.depois = {j.fecha()};
         },
         "run botoes:--C pronta pronta pronta botoes:ISC fim+repinta [fecha]"},
        {"a report without pages cannot be saved",
         [](Janela &j) {
             j.paginas = 0;
             j.depois = {j.fecha()};
         },
         "run botoes:I-C botoes:I-C fim [fecha]"},
        {"close during the run stops it; save stays off",
         [](Janela &j) { j.durante[2] = j.fecha(); },
         "run botoes:I-C pronta [fecha] cursor esconde"},
        {"close box during the run", [](Janela &j) { j.durante[3] = j.caixa(); },
         "run botoes:I-C pronta pronta [caixa] cursor esconde"},
        {"print during the run: pages print as they complete, autoclose after",
         [](Janela &j) { j.durante[2] = j.imprime(); },
         "run botoes:I-C pronta [imprimir] painel pronta imprime(1) botoes:ISC fim finaliza(2) cursor esconde"},
        {"the close box is ignored while printing",
         [](Janela &j) {
             j.durante[1] = j.imprime();
             j.durante[2] = j.caixa();
         },
         "run botoes:I-C [imprimir] painel pronta [caixa] imprime(1) imprime(2) botoes:ISC fim finaliza(3) cursor esconde"},
        {"print during the run, the job fails: the window stays",
         [](Janela &j) {
             j.falha = true;
             j.durante[1] = j.imprime();
             j.depois = {j.fecha()};
         },
         "run botoes:I-C [imprimir] painel pronta imprime(1) imprime(2) botoes:ISC fim finaliza(3) aviso cursor esconde [fecha]"},
        {"cancel in the printing panel during the run drops the job",
         [](Janela &j) {
             j.durante[1] = j.imprime();
             j.durante[2] = j.cancela();
         },
         "run botoes:I-C [imprimir] painel pronta [cancela] cancela cursor esconde"},
        {"print after the run with autoclose",
         [](Janela &j) { j.depois = {j.imprime()}; },
         "run botoes:I-C pronta pronta pronta botoes:ISC fim [imprimir] painel inicia finaliza(1) cursor esconde"},
        {"print after the run without autoclose",
         [](Janela &j) {
             j.autoclose = false;
             j.depois = {j.imprime(), j.fecha()};
         },
         "run botoes:I-C pronta pronta pronta botoes:ISC fim [imprimir] painel inicia finaliza(1) cursor esconde [fecha]"},
        {"save never closes the window",
         [](Janela &j) { j.depois = {j.salva(), j.fecha()}; },
         "run botoes:I-C pronta pronta pronta botoes:ISC fim [salvar] painel+disco inicia finaliza(1) cursor esconde [fecha]"},
        {"the printer refuses the job: nothing printed, the reason told, the window stays",
         [](Janela &j) {
             j.recusaSaida = j.falha = true;
             j.depois = {j.imprime(), j.fecha()};
         },
         "run botoes:I-C pronta pronta pronta botoes:ISC fim [imprimir] painel inicia aviso cursor esconde [fecha]"},
        {"paper changed after the run: run again in the same window",
         [](Janela &j) { j.depois = {j.papel(), j.fecha()}; },
         "run botoes:I-C pronta pronta pronta botoes:ISC fim [papel] agenda "
         "reset run botoes:I-C pronta pronta pronta botoes:ISC fim [fecha]"},
        {"paper changed during the run: it stops and runs again",
         [](Janela &j) {
             j.durante[2] = j.papel();
             j.depois = {j.fecha()};
         },
         "run botoes:I-C pronta [papel] agenda cursor esconde agenda "
         "reset run botoes:I-C pronta pronta pronta botoes:ISC fim [fecha]"},
        {"paper changed while printing during the run: the job is dropped",
         [](Janela &j) {
             j.durante[1] = j.imprime();
             j.durante[3] = j.papel();
             j.depois = {j.fecha()};
         },
         "run botoes:I-C [imprimir] painel pronta imprime(1) [papel] agenda cancela cursor esconde agenda "
         "reset run botoes:I-C pronta pronta pronta botoes:ISC fim [fecha]"},
        {"print pressed after a paper change during the run: the run still stops and runs again",
         [](Janela &j) {
             j.durante[2] = [papel = j.papel(), imprime = j.imprime()] {
                 papel();
                 imprime();
             };
             j.depois = {j.fecha()};
         },
         "run botoes:I-C pronta [papel] [imprimir] painel agenda cancela cursor esconde agenda "
         "reset run botoes:I-C pronta pronta pronta botoes:ISC fim [fecha]"},
        {"the timer during a run puts the next run off until it ended",
         [](Janela &j) {
             j.durante[2] = j.timer();
             j.depois = {j.fecha()};
         },
         "run botoes:I-C pronta [timer] agenda pronta pronta botoes:ISC fim "
         "run botoes:I-C pronta pronta pronta botoes:ISC fim [fecha]"},
        {"a silent run has nobody to wait for", [](Janela &j) { j.mostrada = false; },
         "run botoes:I-C pronta pronta pronta botoes:ISC fim"},
    };
    // Each case gets a fresh Janela. Afterwards no case may leave a wait cursor, a modal state or
    // a print job. The state must have finished or been asked to close.
    for (const Caso &c : casos) {
        Janela j;
        c.roteiro(j);
        j.mostra();
        EXPECT_EQ(j.log, c.log) << c.nome;
        EXPECT_FALSE(j.cursorEspera) << c.nome;
        EXPECT_FALSE(j.estado.modal()) << c.nome;
        EXPECT_FALSE(j.estado.imprimindo()) << c.nome;
        EXPECT_TRUE(j.estado.terminou() || j.estado.fechamentoPedido()) << c.nome;
    }
}

TEST(EstadoVisualizacao, PainelDeImpressaoSozinho)
{
    // Direct output: the engine prints from the first page; the panel stays up to the end.
    Janela j;
    // The log ends with cursor and no esconde, and imprimindo stays true once the run has
    // finished.
    j.estado.setSoImpressora(true);
    j.saidaImpressora = true;
    j.mostra();
    EXPECT_EQ(j.log, "run imprime(1) imprime(2) imprime(3) finaliza(4) cursor");
    EXPECT_TRUE(j.estado.imprimindo());
    EXPECT_TRUE(j.estado.terminou());

    // Cancelled from the panel: the job is dropped and the window ends with the run.
    Janela k;
    k.estado.setSoImpressora(true);
    k.saidaImpressora = true;
    // Cancelling before page 2 is printed leaves imprime(1) as the only page sent before the job
    // is dropped.
    k.durante[2] = k.cancela();
    k.mostra();
    EXPECT_EQ(k.log, "run imprime(1) [cancela] cancela cursor");
    EXPECT_TRUE(k.estado.terminou());
}

TEST(EstadoVisualizacao, DialogoAbertoRecusaACaixaDeFechar)
{
    Janela j;
    // An open dialog makes the state modal, so caixaDeFechar requests nothing. fecha requests both
    // close and cancel. Closing the dialog clears the modal state.
    j.estado.setDialogoAberto(true);
    j.estado.caixaDeFechar();
    EXPECT_FALSE(j.estado.fechamentoPedido());
    j.estado.fecha();   // Esc and the Close button still close
    EXPECT_TRUE(j.estado.fechamentoPedido());
    EXPECT_TRUE(j.estado.cancelamentoPedido());
    j.estado.setDialogoAberto(false);
    EXPECT_FALSE(j.estado.modal());
}
