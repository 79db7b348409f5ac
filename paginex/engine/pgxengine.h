#pragma once
// PgxEngine: the report engine. It collects the sections of a host form and the controls inside
// them, walks the data (the host's record source, or a number of records the host fills through
// `FormulaCampo`), decides which sections go on which page and stores every page as items in its
// page store `ArquivoTmp`. Events 1-10 go to the report control's host, events 11-18 to the
// preview (or whoever watches the run). A run never throws: every error reaches the host once
// through `Erro` and ends the run.

#include "paginex/engine/acaoodometro.h"
#include "paginex/engine/saidaimpressao.h"
#include "paginex/model/ajustesrelatorio.h"
#include "paginex/model/enums.h"
#include "paginex/model/eventos.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/platform/fonteregistros.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace pgx {

class ColetaRelatorio;
class DesenhoItens;
class Formulario;
class Paginacao;
class Printer;
class TrabalhoImpressao;

// The print setup dialog as the engine calls it (the preview library registers its own): fills
// the dialog from `a`, and on Ok copies the choices back, makes the chosen printer current and
// returns true. `pagina` is the preview's page, returned as -1 when "current page" was chosen.
using DialogoImpressoraFn = std::function<bool(AjustesImpressao &a, QWidget *dono, std::int32_t &pagina, bool *alterouPapel)>;
void RegistraDialogoImpressora(DialogoImpressoraFn dialogo);

// Events 11-18 of the engine: the preview's side of the run.
class EventosVisualizacao {
public:
    virtual ~EventosVisualizacao() = default;
    virtual void Odometro(AcaoOdometro /*Acao*/, std::int32_t /*Incremento*/) {}
    virtual void FinalizouPagina(std::int32_t /*NumeroPagina*/, bool & /*Impressora*/, bool & /*Cancelar*/) {}
    virtual void Andamento(bool & /*Cancelar*/, bool & /*Reiniciar*/, std::int32_t & /*NumeroPagina*/) {}
    virtual void ConfigurarRelatorio(std::int16_t /*IdiomaInterface*/) {}
    virtual void ConfigurarPagina(double /*MargemEsq*/, double /*MargemDir*/, double /*MargemSup*/, double /*MargemInf*/) {}
    virtual void IniciarImpressao(std::int16_t /*IdiomaInterface*/) {}
    virtual void CancelarImpressao(bool /*Reiniciar*/) {}
    virtual void AndamentoImpressao(bool & /*Cancelar*/, std::int32_t /*Acao*/, std::int32_t /*Incremento*/) {}
};

class PgxEngine {
public:
    PgxEngine();
    ~PgxEngine();
    PgxEngine(const PgxEngine &) = delete;
    PgxEngine &operator=(const PgxEngine &) = delete;

    // ---- Listeners (not owned) ----
    void setEventos(EventosReportMain *eventos) { m_eventos = eventos ? eventos : &m_semEventos; }
    void setVisualizacao(EventosVisualizacao *v) { m_visual = v ? v : &m_semVisual; }
    // The printer the run lays out for; the facility's current printer when not set.
    void setImpressora(Printer *p) { m_impressora = p; }

    // ---- Set before a run ----
    Formulario *FormRelatorio = nullptr;
    clsRecordset Recordset;
    std::int16_t LinguaInterface = 0;
    // The report's settings (lengths in twips). Laying out puts the paper's size in them; the
    // print setup dialog changes the printer, the paper, the range and the copies. Without a
    // report control the engine lays out on A4 as set, not on the printer's current paper.
    AjustesRelatorio Ajustes = [] {
        AjustesRelatorio a;
        a.Pagina = pagA4;
        a.UsarPapelAtual = false;
        return a;
    }();
    bool SaidaImpressora = false;
    std::uint8_t EventoIniciar = 0;

    // Copies, never more than `Ajustes.LimiteCopias` when that is set.
    std::int16_t Copias() const { return Ajustes.Copias; }
    void setCopias(std::int16_t v)
    {
        Ajustes.Copias = Ajustes.LimiteCopias > 0 && v > Ajustes.LimiteCopias ? Ajustes.LimiteCopias : v;
    }
    // The first page of the range (`Ajustes.PaginaInicial`); 0 reads as 1.
    std::int32_t PaginaDe() const { return Ajustes.PaginaInicial == 0 ? 1 : Ajustes.PaginaInicial; }
    void setPaginaDe(std::int32_t v) { Ajustes.PaginaInicial = v; }

    // ---- Read-only state ----
    std::int32_t PaginaAtual() const { return m_paginaAtual; }
    bool UsouFormula() const;
    bool AlterouPapel() const { return m_alterouPapel; }
    bool Terminou() const { return m_terminou; }
    // Whether PreparaRelatorio made the engine ready to run (a store loaded from a file is not).
    bool Preparado() const { return m_preparado; }
    // True when the last run stopped because it reached the last page of the range (`Ajustes.PaginaFinal`) while printing.
    bool ParouNoFimDoIntervalo() const { return m_paradaIntervalo; }
    // True when the last run was cancelled (a stop at the end of the page range is no cancel).
    bool Cancelou() const { return m_cancelado && !m_paradaIntervalo; }
    // A print or save job is open.
    bool ImpressaoIniciada() const;
    PgxFile *ArquivoTmp() const { return m_arquivo.get(); }
    // Geometry of the last run.
    double LimiteCorpo() const;
    // A host may hand a new record count during the run.
    void setNumeroRegistrosNaExecucao(std::int32_t n) { if (n > 0) Ajustes.NumeroRegistros = n; }

    // ---- Methods ----
    bool PreparaRelatorio();
    void AtivarRelatorio();
    void Reset();

    // ---- Printing and saving the stored pages ----
    // The job goes to the printer, or into QPGFileName when the store's SaveToFile is set. While
    // the run goes on only complete pages are output, and none when the report uses the page
    // count or saves to a file.
    // Parity filter of the printed pages: 1 even, 2 odd, 3 all. Print setup before the run may
    // set it, so preparing the run leaves it alone.
    std::int32_t NumeracaoPaginas = 3;
    std::int32_t CopiaAtual() const;
    // Why the last job printed or saved nothing; empty when it did not fail.
    QString MensagemImpressao() const;
    // Makes the report's printer current and applies duplex, colour, bin and quality.
    void SetMainPrinter();
    // The print setup dialog for this report; true when confirmed. AlterouPapel tells afterwards
    // whether the pages must be laid out again.
    bool DialogoImpressora(QWidget *dono, std::int32_t &Pagina);
    // Starts the job; false when it was cancelled or cannot start (MensagemImpressao says why).
    bool IniciaImpressao(bool &Cancelar);
    // Outputs one page of the job; false when the page cannot be handled (yet).
    bool ImprimePagina(std::int32_t NumeroPagina, bool &Cancelar);
    // Outputs the rest from NumeroPagina on, makes the copies and ends the job.
    void FinalizaImpressao(std::int32_t NumeroPagina);
    void CancelaImpressao();
    // Records the run's paper in the store, as a saved page file keeps it.
    void RegistraPapel();

private:
    // The parts of a run, each owning its share of the state. They read the settings above, reach
    // the listeners and turn pages through the engine.
    friend class ColetaRelatorio;
    friend class Paginacao;
    friend class DesenhoItens;
    friend class TrabalhoImpressao;

    // The run, step by step.
    void executa();
    void escolheDestino();
    void medePagina();
    // The start events the report control has not raised; false when the run is cancelled.
    bool eventosDeInicio();
    void configuraArquivo();

    // The preview's side of the run; each answers true to cancel.
    bool viraPagina();
    bool andamentoRegistro();
    bool andamentoSaida(std::int32_t pagina);
    void processaMensagens(bool sempre);

    void erro(std::int32_t numero);
    AjustesImpressao ajustesImpressao() const;
    Printer *impressora() const;
    EventosReportMain &eventos() const { return *m_eventos; }
    EventosVisualizacao &visual() const { return *m_visual; }

    EventosReportMain m_semEventos;
    EventosVisualizacao m_semVisual;
    EventosReportMain *m_eventos = &m_semEventos;
    EventosVisualizacao *m_visual = &m_semVisual;
    Printer *m_impressora = nullptr;

    std::int32_t m_paginaAtual = 0;
    bool m_terminou = true;
    bool m_paradaIntervalo = false;
    bool m_preparado = false;
    bool m_alterouPapel = false;
    bool m_iniciarImpressao = false;  // the job starts with the next completed page
    bool m_cancelado = false;
    bool m_reiniciar = false;
    QElapsedTimer m_relogio;
    qint64 m_ultimaMensagem = 0;

    std::unique_ptr<PgxFile> m_arquivo;
    std::unique_ptr<ColetaRelatorio> m_coleta;
    std::unique_ptr<DesenhoItens> m_desenho;
    std::unique_ptr<Paginacao> m_paginacao;
    std::unique_ptr<TrabalhoImpressao> m_trabalho;
};

} // namespace pgx
