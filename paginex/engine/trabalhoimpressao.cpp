/*
 * Connects a PgxEngine run to the output of its page store. inicia opens either a file save or a
 * SaidaImpressao print job from the engine's settings. imprimePagina feeds pages while the run
 * goes on, and finaliza completes the job once the run ends, opening it then if no page did. At
 * most one of m_saida and m_salvando is active, and m_mensagem keeps why the last job did nothing.
 */
#include "paginex/engine/trabalhoimpressao_p.h"

#include "paginex/engine/pgxengine.h"

#include "paginex/platform/printer.h"

#include <algorithm>

namespace pgx {

bool TrabalhoImpressao::inicia(bool &Cancelar)
{
    m_mensagem.clear();
    m_saida.reset();
    m_salvando = false;
    PgxEngine &e = m_motor;
    PgxFile &arquivo = *e.ArquivoTmp();
    // With EventoIniciar 1 the host is told that a print output starts and may cancel it.
    if (e.EventoIniciar == 1) {
        e.SaidaImpressora = true;
        e.eventos().IniciarRelatorio(true, Cancelar);
    }
    if (Cancelar)
        return false;
    e.visual().IniciarImpressao(e.LinguaInterface);
    const std::int32_t ultima = e.Ajustes.PaginaFinal > 0 ? e.Ajustes.PaginaFinal : arquivo.LastPage();
    // This is the total shown in the progress. With PaginaFinal 0, 10 stored pages and PaginaDe 3,
    // it is 8, and it is never negative.
    e.visual().AndamentoImpressao(Cancelar, 0, std::max(0, ultima - e.PaginaDe() + 1));
    if (Cancelar)
        return false;
    Printer *p = e.impressora();
    if (e.Preparado()) {
        arquivo.PrinterDeviceName = p ? p->deviceName() : QString();
        e.RegistraPapel();
    }
    // A save needs no printer, so it is decided before the printer check.
    if (arquivo.SaveToFile) {
        // The file is written whole once the run is over (finaliza).
        m_salvando = true;
        return true;
    }
    if (!p) {
        m_mensagem = MensagemSaida(msgSemImpressora, e.LinguaInterface);
        return false;
    }
    auto saida = std::make_unique<SaidaImpressao>(arquivo, *p);
    saida->PaginaDe = e.PaginaDe();
    saida->PaginaAte = e.Ajustes.PaginaFinal;
    saida->Copias = e.Copias();
    saida->Paridade = e.NumeracaoPaginas;
    saida->Titulo = e.Ajustes.Titulo;
    saida->LinguaInterface = e.LinguaInterface;
    // The printer draws from the corner of its printable area.
    saida->DeslocamentoEsq = arquivo.MLeft - p->borderLeft();
    saida->DeslocamentoSup = arquivo.MTop - p->borderTop();
    saida->ExecucaoTerminou = e.Terminou();
    saida->UsouFormula = e.UsouFormula();
    // The copy number is dropped, and the engine's progress decides on a cancel for every page of
    // every pass.
    saida->Andamento = [&e](qint32 pagina, int) { return e.andamentoSaida(pagina); };
    if (!saida->Inicia()) {
        m_mensagem = saida->Mensagem();
        return false;
    }
    m_saida = std::move(saida);
    return true;
}

bool TrabalhoImpressao::imprimePagina(std::int32_t NumeroPagina, bool &Cancelar)
{
    if (!m_saida)
        return false;
    // Refreshed on each call, so pages held back while the run went on are accepted once it has
    // ended.
    m_saida->ExecucaoTerminou = m_motor.Terminou();
    return m_saida->ImprimePagina(NumeroPagina, Cancelar);
}

void TrabalhoImpressao::finaliza(std::int32_t NumeroPagina)
{
    // Output asked for once the run is over (no page of the run started a job).
    if (!m_saida && !m_salvando) {
        bool cancelar = false;
        if (!inicia(cancelar) || cancelar)
            return;
        // A job opened this late starts at the first page of the range, not at the page passed in.
        NumeroPagina = m_motor.PaginaDe();
    }
    if (m_salvando) {
        m_salvando = false;
        PgxEngine &e = m_motor;
        PgxFile &arquivo = *e.ArquivoTmp();
        QString erro;
        if (!SalvaPaginas(arquivo, arquivo.QPGFileName, erro, NumeroPagina, e.Ajustes.PaginaFinal,
                          [&e](qint32 pagina) { return e.andamentoSaida(pagina); }, e.LinguaInterface))
            m_mensagem = erro;
        return;
    }
    if (!m_saida)
        return;
    m_saida->ExecucaoTerminou = m_motor.Terminou();
    m_saida->Finaliza(NumeroPagina);
    // An earlier message is kept when the print job itself reports none.
    if (!m_saida->Mensagem().isEmpty())
        m_mensagem = m_saida->Mensagem();
    m_saida.reset();
}

void TrabalhoImpressao::cancela()
{
    m_salvando = false;
    if (m_saida)
        m_saida->Cancela();
    m_saida.reset();
}

} // namespace pgx
