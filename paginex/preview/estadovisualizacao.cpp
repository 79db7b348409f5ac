#include "paginex/preview/estadovisualizacao.h"

namespace pgx {

// ---- The run ----

void EstadoVisualizacao::temporizador()
{
    if (m_executando) {
        m_acoes.agendaExecucao();
        return;
    }
    m_terminou = false;
    if (m_repaginar) {
        m_acoes.preparaRepeticao();
        m_repaginar = false;
    }
    m_executando = true;
    m_acoes.executa();
    m_executando = false;
    m_terminou = true;
    if (m_repaginar) {
        // The paper changed while the run went on: the report control runs it again.
        if (m_imprimindo)
            m_acoes.cancelaSaida();
        fimSaida();
        m_terminou = false;
        m_fechar = true;
        m_acoes.agendaExecucao();
        return;
    }
    aposExecucao();
}

void EstadoVisualizacao::esperaExecucao()
{
    m_fechar = false;
    if (m_repaginar)
        m_terminou = false;
    while (!m_terminou && !m_fechar)
        m_acoes.processaMensagens();
}

void EstadoVisualizacao::aposExecucao()
{
    if (m_cancelar) {
        if (m_imprimindo) {
            m_acoes.cancelaSaida();
            m_acoes.avisaFalha();
        }
        fimSaida();
        return;
    }
    if (!m_soImpressora) {
        const SaidasPermitidas p = m_acoes.permitidas();
        m_botoes.salvar = p.salvar && p.paginas > 0;
        m_botoes.configurar = true;
        m_botoes.imprimir = p.imprimir;
        m_acoes.mostraBotoes();
        m_acoes.execucaoPronta(p.usouFormula && p.paginas > 1);
    }
    if (m_imprimindo) {
        m_acoes.finalizaSaida(m_proximaImprimir);
        const bool falhou = m_acoes.avisaFalha();
        fimSaida();
        if (m_soImpressora || (!falhou && m_acoes.fechaAposImprimir()))
            return;
    }
    // A window that is not shown (a silent run) has nobody to close it.
    while (!m_fechar && m_acoes.visivel())
        m_acoes.processaMensagens();
}

// ---- The user ----

void EstadoVisualizacao::fecha()
{
    m_cancelar = true;
    m_fechar = true;
}

void EstadoVisualizacao::caixaDeFechar()
{
    if (!m_modal)
        fecha();
}

void EstadoVisualizacao::cancela() { m_cancelar = true; }

void EstadoVisualizacao::saida(bool salvar)
{
    m_cancelar = false;
    m_imprimindo = m_modal = true;
    m_acoes.mostraPainel(salvar);
    // While the run goes on, the pages are output as it completes them.
    if (!m_terminou)
        return;
    bool cancelar = false;
    m_proximaImprimir = m_acoes.primeiraPagina();
    if (m_acoes.iniciaSaida(cancelar) && !cancelar)
        m_acoes.finalizaSaida(m_proximaImprimir);
    const bool falhou = m_acoes.avisaFalha();
    fimSaida();
    // "autoclose": the window has done its job once the pages went to the printer.
    if (!salvar && !falhou && !m_cancelar && !cancelar && m_acoes.fechaAposImprimir())
        m_fechar = true;
}

void EstadoVisualizacao::papelMudou()
{
    m_repaginar = true;
    if (m_executando) {
        // The run stops at its next check and is then repeated.
        m_cancelar = true;
        return;
    }
    m_terminou = false;
    m_acoes.agendaExecucao();
    m_fechar = true;
}

// Output over: the pointer, and unless the window is the printing panel alone, the panel and the
// controls back to normal.
void EstadoVisualizacao::fimSaida()
{
    m_acoes.restauraCursor();
    if (m_soImpressora)
        return;
    m_imprimindo = m_modal = false;
    m_acoes.escondePainel();
}

// ---- The engine's events ----

void EstadoVisualizacao::configurarPagina()
{
    m_cancelar = m_fechar = m_repaginar = false;
    m_proximaImprimir = m_acoes.primeiraPagina();
    // A report that shows the page count is printed only once the run has counted them.
    const SaidasPermitidas p = m_acoes.permitidas();
    m_botoes = {p.imprimir && !p.usouFormula, false, true};
    m_acoes.mostraBotoes();
}

void EstadoVisualizacao::finalizouPagina(bool &impressora, bool &cancelar)
{
    if (impressora) {
        bool cancelada = false;
        if (m_acoes.imprimePagina(m_proximaImprimir, cancelada))
            ++m_proximaImprimir;
        if (cancelada)
            m_cancelar = true;
    } else {
        m_acoes.paginaPronta();
        if (m_imprimindo)
            impressora = true;
    }
    cancelar = m_cancelar;
}

void EstadoVisualizacao::andamento(bool &cancelar, bool &reiniciar)
{
    if (m_repaginar)
        m_cancelar = true;
    cancelar = m_cancelar;
    reiniciar = m_repaginar;
}

void EstadoVisualizacao::cancelarImpressao(bool reiniciar)
{
    m_fechar = true;
    if (!reiniciar)
        m_terminou = true;
    else if (!m_terminou)
        m_acoes.agendaExecucao();
    m_cancelar = true;
}

} // namespace pgx
