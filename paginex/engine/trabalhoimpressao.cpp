// Printing and saving the pages of a run: the job that the preview or a direct run starts, fed
// page by page while the run goes on and finished once the run is over.
#include "paginex/engine/pgxengine.h"

#include "paginex/platform/printer.h"

namespace pgx {

namespace {
DialogoImpressoraFn &dialogo()
{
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

AjustesImpressao PgxEngine::ajustes() const
{
    AjustesImpressao a;
    a.NomeImpressora = NomeImpressora;
    a.Orientacao = Orientacao;
    a.Cores = Cores;
    a.OrigemPapel = OrigemPapel;
    a.Resolucao = Resolucao;
    a.Duplex = Duplex;
    a.Pagina = Pagina;
    a.UsarPapelAtual = UsarPapelAtual;
    a.PaginaDe = m_paginaDe;
    a.PaginaAte = PaginaAte;
    a.Copias = m_copias;
    a.LimiteCopias = LimiteCopias;
    a.Paridade = NumeracaoPaginas;
    a.LinguaInterface = LinguaInterface;
    return a;
}

void PgxEngine::SetMainPrinter()
{
    pgx::SetMainPrinter(ajustes());
}

void PgxEngine::RegistraPapel()
{
    m_arquivo->SetPaper(Pagina, LarguraPapel, AlturaPapel, m_arquivo->MLeft, m_arquivo->MTop, m_arquivo->MRight,
                        m_arquivo->MBottom, PaginaReal, Pagina == pagUsuario, Orientacao);
}

bool PgxEngine::DialogoImpressora(QWidget *dono, std::int32_t &paginaAtual)
{
    m_alterouPapel = false;
    AjustesImpressao a = ajustes();
    bool alterou = false;
    if (!dialogo() || !dialogo()(a, dono, paginaAtual, &alterou))
        return false;
    m_alterouPapel = alterou;
    NomeImpressora = a.NomeImpressora;
    Orientacao = a.Orientacao;
    Cores = a.Cores;
    OrigemPapel = a.OrigemPapel;
    Resolucao = a.Resolucao;
    Pagina = a.Pagina;
    UsarPapelAtual = a.UsarPapelAtual;
    setPaginaDe(a.PaginaDe);
    PaginaAte = a.PaginaAte;
    setCopias(std::int16_t(a.Copias));
    NumeracaoPaginas = a.Paridade;
    return true;
}

bool PgxEngine::andamentoSaida(std::int32_t pagina)
{
    bool cancelar = false, reiniciar = false;
    m_visual->Andamento(cancelar, reiniciar, pagina);
    if (reiniciar)
        m_reiniciar = true;
    if (!cancelar)
        m_visual->AndamentoImpressao(cancelar, 1, 1);
    return cancelar;
}

bool PgxEngine::IniciaImpressao(bool &Cancelar)
{
    m_mensagemImpressao.clear();
    m_saida.reset();
    m_salvando = false;
    if (EventoIniciar == 1) {
        SaidaImpressora = true;
        m_eventos->IniciarRelatorio(true, Cancelar);
    }
    if (Cancelar)
        return false;
    m_visual->IniciarImpressao(LinguaInterface);
    const std::int32_t ultima = PaginaAte > 0 ? PaginaAte : m_arquivo->LastPage();
    m_visual->AndamentoImpressao(Cancelar, 0, std::max(0, ultima - m_paginaDe + 1));
    if (Cancelar)
        return false;
    Printer *p = impressora();
    if (m_preparado) {
        m_arquivo->PrinterDeviceName = p ? p->deviceName() : QString();
        RegistraPapel();
    }
    if (m_arquivo->SaveToFile) {
        // The file is written whole once the run is over (FinalizaImpressao).
        m_salvando = true;
        return true;
    }
    if (!p) {
        m_mensagemImpressao = MensagemSaida(msgSemImpressora, LinguaInterface);
        return false;
    }
    auto saida = std::make_unique<SaidaImpressao>(*m_arquivo, *p);
    saida->PaginaDe = m_paginaDe;
    saida->PaginaAte = PaginaAte;
    saida->Copias = m_copias;
    saida->Paridade = NumeracaoPaginas;
    saida->Titulo = Titulo;
    saida->LinguaInterface = LinguaInterface;
    // The printer draws from the corner of its printable area.
    saida->DeslocamentoEsq = m_arquivo->MLeft - p->borderLeft();
    saida->DeslocamentoSup = m_arquivo->MTop - p->borderTop();
    saida->ExecucaoTerminou = m_terminou;
    saida->UsouFormula = m_usouFormula;
    saida->Andamento = [this](qint32 pagina, int) { return andamentoSaida(pagina); };
    if (!saida->Inicia()) {
        m_mensagemImpressao = saida->Mensagem();
        return false;
    }
    m_saida = std::move(saida);
    return true;
}

bool PgxEngine::ImprimePagina(std::int32_t NumeroPagina, bool &Cancelar)
{
    if (!m_saida)
        return false;
    m_saida->ExecucaoTerminou = m_terminou;
    return m_saida->ImprimePagina(NumeroPagina, Cancelar);
}

void PgxEngine::FinalizaImpressao(std::int32_t NumeroPagina)
{
    // Output asked for once the run is over (no page of the run started a job).
    if (!m_saida && !m_salvando) {
        bool cancelar = false;
        if (!IniciaImpressao(cancelar) || cancelar)
            return;
        NumeroPagina = m_paginaDe;
    }
    if (m_salvando) {
        m_salvando = false;
        QString erro;
        if (!SalvaPaginas(*m_arquivo, m_arquivo->QPGFileName, erro, NumeroPagina, PaginaAte,
                          [this](qint32 pagina) { return andamentoSaida(pagina); }, LinguaInterface))
            m_mensagemImpressao = erro;
        return;
    }
    if (!m_saida)
        return;
    m_saida->ExecucaoTerminou = m_terminou;
    m_saida->Finaliza(NumeroPagina);
    if (!m_saida->Mensagem().isEmpty())
        m_mensagemImpressao = m_saida->Mensagem();
    m_saida.reset();
}

void PgxEngine::CancelaImpressao()
{
    m_salvando = false;
    if (m_saida)
        m_saida->Cancela();
    m_saida.reset();
}

} // namespace pgx
