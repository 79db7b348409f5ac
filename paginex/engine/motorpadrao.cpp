#include "paginex/engine/motorpadrao.h"

#include "paginex/engine/pgxengine.h"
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
    if (cancelar || e.ModoSilencioso || !e.Visualizar) {
        if (!((!e.NomeArquivo.isEmpty() && e.Salvar) || e.Imprimir))
            return;
        e.Visualizar = false;
        relatorio.setVisualizar(false);
        e.SaidaImpressora = true;
        cancelar = false;
        host.IniciarRelatorio(true, cancelar);
        e.EventoIniciar = 2;
        if (cancelar)
            return;
    }
    PgxFile &arquivo = *e.ArquivoTmp();
    arquivo.Titulo = e.Titulo;
    arquivo.ModoSilencioso = e.ModoSilencioso;

    const bool impressora = !e.Visualizar && e.Imprimir;
    if (visualizacao() && !e.ModoSilencioso) {
        visualizacao()(e, relatorio, impressora);
    } else {
        // Headless: lay the report out now, then print or save it whole unless it was cancelled.
        e.AtivarRelatorio();
        if (e.Cancelou())
            e.CancelaImpressao();
        else if (e.Terminou() && (e.SaidaImpressora || arquivo.SaveToFile))
            e.FinalizaImpressao(e.PaginaDe());
    }
    // The print dialogs may have changed these.
    ReportMain::AjustesDevolvidos a;
    a.Pagina = TPaginas(e.Pagina);
    a.Orientacao = TOrientacao(e.Orientacao);
    a.Copias = e.Copias();
    a.UsarPapelAtual = e.UsarPapelAtual;
    a.LarguraPapel = e.LarguraPapel;
    a.AlturaPapel = e.AlturaPapel;
    a.NomeImpressora = e.NomeImpressora;
    a.PaginaInicial = e.PaginaDe();
    a.PaginaFinal = e.PaginaAte;
    a.NomeArquivo = e.NomeArquivo;
    a.Cores = TCores(e.Cores);
    a.OrigemPapel = TOrigemPapel(e.OrigemPapel);
    a.Resolucao = TResolucao(e.Resolucao);
    a.MensagemSaida = e.MensagemImpressao();
    relatorio.devolveAjustes(a);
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
    e.Escala = scmTwips;
    e.Pagina = r.Pagina();
    e.Orientacao = r.Orientacao();
    e.MargemEsquerda = r.margemEsquerdaTwips();
    e.MargemDireita = r.margemDireitaTwips();
    e.MargemSuperior = r.margemSuperiorTwips();
    e.MargemInferior = r.margemInferiorTwips();
    e.Titulo = r.Titulo();
    e.LimiteCopias = r.LimiteCopias();
    e.setCopias(r.Copias());
    e.UsarPapelAtual = r.UsarPapelAtual();
    e.LarguraPapel = r.larguraPapelTwips();
    e.AlturaPapel = r.alturaPapelTwips();
    e.NomeImpressora = r.NomeImpressora();
    e.NumeroColunas = r.NumeroColunas();
    e.TipoColunas = r.TipoColunas();
    e.NumeroRegistros = r.NumeroRegistros();
    e.PaginaReal = r.PaginaReal();
    e.setPaginaDe(r.PaginaInicial());
    e.PaginaAte = r.PaginaFinal();
    e.Imprimir = r.Imprimir();
    e.Salvar = r.Salvar();
    e.Visualizar = r.Visualizar();
    e.NomeArquivo = r.NomeArquivo();
    e.ModoSilencioso = r.ModoSilencioso();
    e.Duplex = r.Duplex();
    e.Cores = r.Cores();
    e.OrigemPapel = r.OrigemPapel();
    e.Resolucao = r.Resolucao();
    e.HTMLUnico = r.HTMLUnico();
    e.SaidaImpressora = false;
    e.EventoIniciar = 0;
}

} // namespace pgx
