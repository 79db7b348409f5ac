// The engine's run shown in the preview window: the window is registered as the engine's way of
// showing a run, receives the run's events and starts the run from its timer.
#include "paginex/engine/motorpadrao.h"
#include "paginex/engine/pgxengine.h"
#include "paginex/pages/pintor.h"
#include "paginex/platform/printer.h"
#include "paginex/platform/utilitarios.h"
#include "paginex/preview/frm_configurar.h"
#include "paginex/preview/frm_visualizar.h"
#include "paginex/preview/saidaimpressao.h"
#include "paginex/preview/salvarpaginas.h"

#include <QApplication>
#include <QMessageBox>

namespace pgx {

namespace {

class EventosJanela : public EventosVisualizacao {
public:
    EventosJanela(frm_Visualizar &janela, PgxEngine &engine) : m_janela(janela), m_engine(engine) {}

    void Odometro(std::int32_t &acao, std::int32_t incremento) override { m_janela.Odometro(acao, incremento); }
    void FinalizouPagina(std::int32_t numero, bool &, bool &cancelar) override { m_janela.FinalizouPagina(numero, cancelar); }
    void Andamento(bool &cancelar, bool &, std::int32_t &) override { cancelar = m_janela.cancelamentoPedido(); }
    void ConfigurarRelatorio(std::int16_t lingua) override
    {
        Printer *p = printers().current();
        m_janela.setTitulo(p ? p->deviceName() : QString(), m_engine.Titulo);
        m_janela.setLinguaInterface(lingua);
    }
    void ConfigurarPagina(double esq, double dir, double sup, double inf) override
    {
        Printer *p = printers().current();
        const QSizeF papel = p ? QSizeF(p->width(), p->height()) : TamanhoDaPagina(*m_engine.ArquivoTmp());
        m_janela.setPagina(papel, esq, dir, sup, inf);
    }
    void AndamentoImpressao(bool &cancelar, std::int32_t, std::int32_t) override
    {
        ProcessaMensagens(false);
        cancelar = m_janela.cancelamentoPedido();
    }

private:
    frm_Visualizar &m_janela;
    PgxEngine &m_engine;
};

AjustesImpressao ajustesDo(const PgxEngine &e)
{
    AjustesImpressao a;
    a.NomeImpressora = e.NomeImpressora;
    a.Orientacao = e.Orientacao;
    a.Cores = e.Cores;
    a.OrigemPapel = e.OrigemPapel;
    a.Resolucao = e.Resolucao;
    a.Duplex = e.Duplex;
    a.Pagina = e.Pagina;
    a.UsarPapelAtual = e.UsarPapelAtual;
    a.PaginaDe = e.PaginaDe();
    a.PaginaAte = e.PaginaAte;
    a.Copias = e.Copias();
    a.LimiteCopias = e.LimiteCopias;
    a.LinguaInterface = e.LinguaInterface;
    return a;
}

void devolve(const AjustesImpressao &a, PgxEngine &e)
{
    e.NomeImpressora = a.NomeImpressora;
    e.Orientacao = a.Orientacao;
    e.Cores = a.Cores;
    e.OrigemPapel = a.OrigemPapel;
    e.Resolucao = a.Resolucao;
    e.Pagina = a.Pagina;
    e.UsarPapelAtual = a.UsarPapelAtual;
    e.setPaginaDe(a.PaginaDe);
    e.PaginaAte = a.PaginaAte;
    e.setCopias(std::int16_t(a.Copias));
}

void exibe(PgxEngine &e, ReportMain &, bool impressora)
{
    PgxFile &arquivo = *e.ArquivoTmp();
    AjustesImpressao ajustes = ajustesDo(e);
    if (impressora) {
        // Straight to the printer: the whole run first, then the pages.
        e.AtivarRelatorio();
        QString mensagem;
        if (e.Terminou() && !ImprimePaginas(arquivo, ajustes, e.Titulo, mensagem) && !mensagem.isEmpty()
            && !e.ModoSilencioso)
            QMessageBox::information(nullptr, e.Titulo, mensagem);
        return;
    }
    frm_Visualizar janela(arquivo);
    EventosJanela eventos(janela, e);
    e.setVisualizacao(&eventos);
    janela.Executar = [&e] { e.AtivarRelatorio(); };
    janela.Salvar = [&arquivo](frm_Visualizar &j) { SalvaComDialogo(arquivo, &j, j.linguaInterface()); };
    janela.ConfigurarImpressao = [&](frm_Visualizar &j) {
        qint32 pagina = j.paginaAtual();
        if (DialogoImpressora(ajustes, &j, pagina))
            devolve(ajustes, e);
    };
    janela.Imprimir = [&](frm_Visualizar &j) {
        QString mensagem;
        if (!ImprimePaginas(arquivo, ajustes, e.Titulo, mensagem) && !mensagem.isEmpty())
            QMessageBox::information(&j, j.windowTitle(), mensagem);
    };
    janela.AjustaForm();
    janela.show();
    while (janela.isVisible())
        ProcessaMensagens(true);
    e.setVisualizacao(nullptr);
}

const bool registrada = [] {
    RegistraVisualizacao(exibe);
    return true;
}();

} // namespace

} // namespace pgx
