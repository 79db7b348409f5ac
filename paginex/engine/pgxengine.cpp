/*
 * Runs a report and drives its print job. Construction wires the collector, drawer, paginator and
 * print job to this engine; PreparaRelatorio collects the sections and makes a fresh page store.
 * AtivarRelatorio then calls executa, which resets, picks the destination, measures the page,
 * raises the start events and has the paginator lay out every page. The paginator turns pages
 * through viraPagina, which finishes each page in the preview, may start the print job with the
 * first completed page, and stops at the end of the page range. Any exception in preparing or
 * running is caught and reported once through erro.
 */
#include "paginex/engine/pgxengine.h"

#include "paginex/engine/coletarelatorio_p.h"
#include "paginex/engine/desenhoitens_p.h"
#include "paginex/engine/paginacao_p.h"
#include "paginex/engine/trabalhoimpressao_p.h"
#include "paginex/model/unidades.h"
#include "paginex/platform/printer.h"
#include "paginex/platform/utilitarios.h"

#include "runtime/rterror.h"

namespace pgx {

// Each part takes references to parts built before it (the drawer needs the collector, the
// paginator needs both), so the members must stay declared in this order.
PgxEngine::PgxEngine()
    : m_arquivo(std::make_unique<PgxFile>()),
      m_coleta(std::make_unique<ColetaRelatorio>(*this)),
      m_desenho(std::make_unique<DesenhoItens>(*this, *m_coleta)),
      m_paginacao(std::make_unique<Paginacao>(*this, *m_coleta, *m_desenho)),
      m_trabalho(std::make_unique<TrabalhoImpressao>(*this))
{
}

PgxEngine::~PgxEngine() = default;

bool PgxEngine::UsouFormula() const { return m_coleta->usouFormula(); }
bool PgxEngine::ImpressaoIniciada() const { return m_trabalho->aberto(); }
double PgxEngine::LimiteCorpo() const { return m_paginacao->limiteCorpo(); }
std::int32_t PgxEngine::CopiaAtual() const { return m_trabalho->copiaAtual(); }
QString PgxEngine::MensagemImpressao() const { return m_trabalho->mensagem(); }

void PgxEngine::erro(std::int32_t numero)
{
    // m_eventos is never null, because setEventos swaps null for the silent m_semEventos.
    m_eventos->Erro(numero);
}

bool PgxEngine::PreparaRelatorio()
{
    // Cleared first, so a failed collection leaves the engine unprepared and AtivarRelatorio then
    // does nothing.
    m_preparado = false;
    try {
        m_coleta->coleta();
        m_paginacao->prepara();
        // A new store drops the pages of any earlier run or loaded file.
        m_arquivo = std::make_unique<PgxFile>();
        m_arquivo->ModoSilencioso = Ajustes.ModoSilencioso;
        m_preparado = true;
        return true;
    } catch (...) {
        erro(rt::errorNumber(std::current_exception()));
    }
    return false;
}

void PgxEngine::Reset()
{
    if (m_arquivo)
        m_arquivo->Clear();
    m_coleta->reinicia();
}

// ---- The run ----

void PgxEngine::AtivarRelatorio()
{
    // A store loaded from a file leaves m_preparado false, so only a prepared engine runs.
    if (!m_preparado || !m_arquivo)
        return;
    m_terminou = false;
    m_cancelado = false;
    m_paradaIntervalo = false;
    m_trabalho->esqueceMensagem();
    m_reiniciar = false;
    m_relogio.start();
    m_ultimaMensagem = 0;
    try {
        executa();
    } catch (...) {
        // An error ends the run as a cancel would, but it is reported, not announced as a cancel.
        erro(rt::errorNumber(std::current_exception()));
        // Clearing the flag keeps Cancelou false and skips CancelarImpressao, since the error was
        // already reported.
        m_cancelado = false;
        m_coleta->fechaGrupos();
        m_terminou = true;
        return;
    }
    m_terminou = true;
    // A stop at the end of the range is still announced as a cancel while the job has not started;
    // once the job is open it is not announced.
    if (m_cancelado && !(m_paradaIntervalo && !m_iniciarImpressao))
        m_visual->CancelarImpressao(m_reiniciar);
    m_coleta->fechaGrupos();
}

void PgxEngine::executa()
{
    // A form that stays loaded runs again: every run starts with fresh totals and last values.
    Reset();
    // The page is measured before any start event, so a page with no room for the body throws
    // before the host hears anything.
    escolheDestino();
    m_coleta->abreGrupos();
    m_paginaAtual = 1;
    m_alterouPapel = false;
    medePagina();
    if (!eventosDeInicio()) {
        m_cancelado = true;
        return;
    }
    // eventosDeInicio may have switched SaidaImpressora on, so the pending job start follows its
    // final value.
    m_iniciarImpressao = SaidaImpressora;
    m_coleta->iniciaDados(SaidaImpressora);
    m_visual->ConfigurarRelatorio(LinguaInterface);
    configuraArquivo();
    if (!m_paginacao->dispoeRelatorio())
        m_cancelado = true;
}

// Where the pages go: a file saved without the preview, or the preview and the printer.
void PgxEngine::escolheDestino()
{
    if (!Ajustes.NomeArquivo.isEmpty()) {
        m_arquivo->QPGFileName = Ajustes.NomeArquivo;
        // The pages go straight to the file only when saving without the preview, or when silent;
        // otherwise the name only labels the store.
        if (Ajustes.Salvar && (!Ajustes.Visualizar || Ajustes.ModoSilencioso))
            m_arquivo->SaveToFile = true;
    } else {
        m_arquivo->QPGFileName = Ajustes.Titulo;
    }
    m_arquivo->HTMLUnico = Ajustes.HTMLUnico;
}

void PgxEngine::medePagina()
{
    Printer *p = impressora();
    const bool cabe = m_paginacao->medePagina(p);
    // The drawer's scale is the printer's horizontal twips per pixel when it is positive, else
    // kTwipsPorPixel; it is set before the height check can throw.
    m_desenho->setTwipsPorPixel(p && p->twipsPerPixelX() > 0 ? p->twipsPerPixelX() : kTwipsPorPixel);
    if (!cabe)
        throw rt::Error(ErroAlturaPagina);
}

bool PgxEngine::eventosDeInicio()
{
    // A nonzero EventoIniciar means the report control already raised the start events (1 after
    // the first, 2 after the second).
    if (EventoIniciar != 0)
        return true;
    // With no preview, print or save requested, the run is cancelled without raising any event.
    if (!Ajustes.Visualizar && !Ajustes.Imprimir && !Ajustes.Salvar)
        return false;
    bool cancelar = false;
    m_eventos->IniciarRelatorio(false, cancelar);
    EventoIniciar = 1;
    // Declining the preview still leaves direct output when there is one.
    if (cancelar && ((!Ajustes.NomeArquivo.isEmpty() && Ajustes.Salvar) || Ajustes.Imprimir)) {
        SaidaImpressora = true;
        cancelar = false;
        m_eventos->IniciarRelatorio(true, cancelar);
        EventoIniciar = 2;
    }
    return !cancelar;
}

void PgxEngine::configuraArquivo()
{
    m_paginacao->margensDoArquivo(*m_arquivo);
    m_arquivo->LinguaInterface = LinguaInterface;
    if (!SaidaImpressora)
        m_visual->ConfigurarPagina(m_paginacao->bordaEsq(), m_paginacao->bordaDir(), m_paginacao->bordaSup(),
                                   m_paginacao->bordaInf());
}

// ---- Pages and progress ----

void PgxEngine::processaMensagens(bool sempre)
{
    // Yielding costs far more than a record: do it when the window may be waiting.
    const qint64 agora = m_relogio.elapsed();
    // With 20 ms between yields and records taking 5 ms each, messages are pumped about every
    // fourth record unless sempre is set.
    if (sempre || agora - m_ultimaMensagem >= 20) {
        m_ultimaMensagem = agora;
        ProcessaMensagens();
    }
}

bool PgxEngine::viraPagina()
{
    // Incrementing first lets the store open the new page while FinalizouPagina reports the
    // finished one, m_paginaAtual - 1.
    ++m_paginaAtual;
    m_arquivo->NewPage(m_paginaAtual);
    bool cancelar = false;
    if (SaidaImpressora) {
        if (m_iniciarImpressao) {
            // The first completed page starts the job; if it fails or is cancelled, the run is
            // cancelled.
            const bool ok = IniciaImpressao(cancelar);
            if (ok && !cancelar)
                m_iniciarImpressao = false;
            else
                cancelar = true;
        }
        if (!cancelar) {
            bool impressora = true;
            m_visual->FinalizouPagina(m_paginaAtual - 1, impressora, cancelar);
            processaMensagens(true);
        }
        // A report that shows the page count is laid out whole, or "[Paginas]" would show the end
        // page of the range instead of the real count.
        if (!cancelar && Ajustes.PaginaFinal > 0 && !UsouFormula() && m_arquivo->LastPage() > Ajustes.PaginaFinal) {
            cancelar = true;
            m_paradaIntervalo = true;
        }
    } else {
        bool impressora = SaidaImpressora;
        m_visual->FinalizouPagina(m_paginaAtual - 1, impressora, cancelar);
        // The preview may set Impressora to move the run to the printer; the job then starts at
        // the next page turn.
        if (impressora) {
            SaidaImpressora = true;
            m_iniciarImpressao = true;
        }
        processaMensagens(true);
    }
    if (cancelar)
        m_cancelado = true;
    return !cancelar;
}

bool PgxEngine::andamentoRegistro()
{
    bool cancelar = false, reiniciar = false;
    std::int32_t pagina = 0;
    m_visual->Andamento(cancelar, reiniciar, pagina);
    // Overwritten on each record, whereas andamentoSaida only ever sets it.
    m_reiniciar = reiniciar;
    processaMensagens(false);
    return cancelar;
}

bool PgxEngine::andamentoSaida(std::int32_t pagina)
{
    bool cancelar = false, reiniciar = false;
    m_visual->Andamento(cancelar, reiniciar, pagina);
    if (reiniciar)
        m_reiniciar = true;
    // The print progress is asked only when Andamento did not cancel.
    if (!cancelar)
        m_visual->AndamentoImpressao(cancelar, 1, 1);
    return cancelar;
}

// ---- Printing and saving ----

namespace {
DialogoImpressoraFn &dialogo()
{
    // One function-local dialog is shared by every engine; it stays empty until
    // RegistraDialogoImpressora is called.
    static DialogoImpressoraFn d;
    return d;
}
} // namespace

void RegistraDialogoImpressora(DialogoImpressoraFn d)
{
    dialogo() = std::move(d);
}

Printer *PgxEngine::impressora() const
{
    return m_impressora ? m_impressora : printers().current();
}

AjustesImpressao PgxEngine::ajustesImpressao() const
{
    AjustesImpressao a;
    a.NomeImpressora = Ajustes.NomeImpressora;
    a.Orientacao = Ajustes.Orientacao;
    a.Cores = Ajustes.Cores;
    a.OrigemPapel = Ajustes.OrigemPapel;
    a.Resolucao = Ajustes.Resolucao;
    a.Duplex = Ajustes.Duplex;
    a.Pagina = Ajustes.Pagina;
    a.UsarPapelAtual = Ajustes.UsarPapelAtual;
    // PaginaDe reads a stored 0 as page 1.
    a.PaginaDe = PaginaDe();
    a.PaginaAte = Ajustes.PaginaFinal;
    a.Copias = Ajustes.Copias;
    a.LimiteCopias = Ajustes.LimiteCopias;
    a.Paridade = NumeracaoPaginas;
    a.LinguaInterface = LinguaInterface;
    return a;
}

void PgxEngine::SetMainPrinter()
{
    pgx::SetMainPrinter(ajustesImpressao());
}

void PgxEngine::RegistraPapel()
{
    const AjustesRelatorio &a = Ajustes;
    // The margins are the store's own, as margensDoArquivo set them in configuraArquivo, so a run
    // must come first.
    m_arquivo->SetPaper(a.Pagina, a.LarguraPapel, a.AlturaPapel, m_arquivo->MLeft, m_arquivo->MTop, m_arquivo->MRight,
                        m_arquivo->MBottom, a.PaginaReal, a.Pagina == pagUsuario, a.Orientacao);
}

bool PgxEngine::DialogoImpressora(QWidget *dono, std::int32_t &paginaAtual)
{
    m_alterouPapel = false;
    AjustesImpressao a = ajustesImpressao();
    bool alterou = false;
    // Without a registered dialog, or on Cancel, Ajustes is left untouched and m_alterouPapel
    // stays false.
    if (!dialogo() || !dialogo()(a, dono, paginaAtual, &alterou))
        return false;
    m_alterouPapel = alterou;
    Ajustes.NomeImpressora = a.NomeImpressora;
    Ajustes.Orientacao = TOrientacao(a.Orientacao);
    Ajustes.Cores = TCores(a.Cores);
    Ajustes.OrigemPapel = TOrigemPapel(a.OrigemPapel);
    Ajustes.Resolucao = TResolucao(a.Resolucao);
    Ajustes.Pagina = TPaginas(a.Pagina);
    Ajustes.UsarPapelAtual = a.UsarPapelAtual;
    setPaginaDe(a.PaginaDe);
    Ajustes.PaginaFinal = a.PaginaAte;
    // setCopias caps the count: with LimiteCopias 5, choosing 8 stores 5.
    setCopias(std::int16_t(a.Copias));
    NumeracaoPaginas = a.Paridade;
    return true;
}

bool PgxEngine::IniciaImpressao(bool &Cancelar)
{
    return m_trabalho->inicia(Cancelar);
}

bool PgxEngine::ImprimePagina(std::int32_t NumeroPagina, bool &Cancelar)
{
    return m_trabalho->imprimePagina(NumeroPagina, Cancelar);
}

void PgxEngine::FinalizaImpressao(std::int32_t NumeroPagina)
{
    m_trabalho->finaliza(NumeroPagina);
}

void PgxEngine::CancelaImpressao()
{
    m_trabalho->cancela();
}

} // namespace pgx
