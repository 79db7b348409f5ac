#include "paginex/engine/motorpadrao.h"

#include "paginex/engine/pgxengine.h"
#include "paginex/model/ajustesrelatorio.h"
#include "paginex/model/reportmain.h"

namespace pgx {

namespace {

ExibeVisualizacao &visualizacao()
{
    static ExibeVisualizacao v;
    return v;
}

class MotorPadrao : public MotorRelatorio {
public:
    void executa(ReportMain &relatorio) override;
    std::int32_t paginaAtual() const override { return m_engine ? m_engine->PaginaAtual() : 0; }
    void setNumeroRegistros(std::int32_t numero) override
    {
        if (m_engine)
            m_engine->setNumeroRegistrosNaExecucao(numero);
    }

private:
    std::unique_ptr<PgxEngine> m_engine;
};

void MotorPadrao::executa(ReportMain &relatorio)
{
    m_engine = std::make_unique<PgxEngine>();
    PgxEngine &e = *m_engine;
    ConfiguraEngine(e, relatorio);
    // The printer: chosen by the user before the run when the report asks for it.
    if (relatorio.SelecionarImpressora()) {
        std::int32_t pagina = 0;
        if (!e.DialogoImpressora(nullptr, pagina))
            return;
    } else {
        e.SetMainPrinter();
    }
    if (!e.PreparaRelatorio())
        return;

    // Start events: the preview first; direct output when the host declines it or wants no window.
    EventosReportMain &host = relatorio.eventos();
    bool cancelar = false;
    host.IniciarRelatorio(false, cancelar);
    e.EventoIniciar = 1;
    if (cancelar || e.Ajustes.ModoSilencioso || !e.Ajustes.Visualizar) {
        if (!((!e.Ajustes.NomeArquivo.isEmpty() && e.Ajustes.Salvar) || e.Ajustes.Imprimir))
            return;
        e.Ajustes.Visualizar = false;
        relatorio.setVisualizar(false);
        e.SaidaImpressora = true;
        cancelar = false;
        host.IniciarRelatorio(true, cancelar);
        e.EventoIniciar = 2;
        if (cancelar)
            return;
    }
    PgxFile &arquivo = *e.ArquivoTmp();
    arquivo.Titulo = e.Ajustes.Titulo;
    arquivo.ModoSilencioso = e.Ajustes.ModoSilencioso;

    const bool impressora = !e.Ajustes.Visualizar && e.Ajustes.Imprimir;
    if (visualizacao() && !e.Ajustes.ModoSilencioso) {
        visualizacao()(e, relatorio, impressora);
    } else {
        // Headless: lay the report out now, then print or save it whole unless it was cancelled.
        e.AtivarRelatorio();
        if (e.Cancelou())
            e.CancelaImpressao();
        else if (e.Terminou() && (e.SaidaImpressora || arquivo.SaveToFile))
            e.FinalizaImpressao(e.PaginaDe());
    }
    // The print dialogs may have changed the printer, the paper, the range and the copies.
    AjustesRelatorio a = e.Ajustes;
    a.PaginaInicial = e.PaginaDe();
    relatorio.devolveAjustes(a, e.MensagemImpressao());
}

// The report control runs through this engine once the library is loaded.
const bool registrado = [] {
    RegistraMotor([] { return std::make_unique<MotorPadrao>(); });
    return true;
}();

} // namespace

void RegistraVisualizacao(ExibeVisualizacao exibe)
{
    visualizacao() = std::move(exibe);
}

void ConfiguraEngine(PgxEngine &e, ReportMain &r)
{
    e.FormRelatorio = r.formulario();
    e.Recordset = r.adaptador();
    e.setEventos(&r.eventos());
    e.LinguaInterface = std::int16_t(r.LinguaInterface());
    e.Ajustes = r.ajustesDaExecucao();
    e.setCopias(e.Ajustes.Copias);   // within the run's limit
    e.SaidaImpressora = false;
    e.EventoIniciar = 0;
}

} // namespace pgx
