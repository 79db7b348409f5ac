#pragma once
// frm_Visualizar: the window in which a report is shown while and after the engine runs it. It
// shows one page at a time from the engine's page store: zoom (list entries, fit, typed
// percentages), scroll bars, keys, wheel and panning, page navigation, print, print setup and
// save. Reduced to its printing panel it is also the small window of a report that goes straight
// to the printer. The window drives the run itself from a timer, so that it is painted before the
// report starts, and receives the run's events as the engine's preview; what the run and the
// outputs may do when is `EstadoVisualizacao`'s, which the window shows.

#include "paginex/engine/pgxengine.h"
#include "paginex/platform/traducaoqt.h"
#include "paginex/preview/estadovisualizacao.h"
#include "paginex/preview/folhavisualizar.h"
#include "paginex/preview/zoom.h"

#include <QSize>
#include <QTimer>
#include <QWidget>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace pgx {

class Odometro;
class SubClass;
class cScrollBars;
class ctk_AnmPrn;

// Window permissions, from the "preview" preferences.
enum PermissaoJanela { pjMaximizar = 1, pjMinimizar = 2, pjMover = 4, pjRedimensionar = 8 };

class frm_Visualizar : public QWidget, public EventosVisualizacao, private AcoesVisualizacao {
public:
    explicit frm_Visualizar(QWidget *pai = nullptr);
    ~frm_Visualizar() override;

    // Engine hand-over: the run whose pages are shown and whose events come here.
    void setEngine(PgxEngine *engine);
    PgxEngine *engine() const { return m_engine; }

    // Lays the window out before it is shown: the printing panel alone when `Impressora`, else
    // the preview at its saved placement and zoom.
    void AjustaForm(bool Impressora);
    // Starts the run 100 ms from now (the window is painted first).
    void IniciaTemporizador() { tmr.start(); }
    // Waits, pumping messages, until the run finished or a close was requested.
    void LoopRel();
    // After a run: finishes printing requested during it, then waits until the window is closed.
    void LoopEspera();
    // Set when print setup changed the paper: the report control repeats the run.
    bool Repaginar() const { return m_estado.repaginar(); }
    // Saves the zoom and the placement and lets go of the window's hook (the control unloads it).
    void Descarrega();

    void setMargens(double esquerda, double direita, double superior, double inferior);
    // Caption: the printer's device name, " -> ", the title.
    void setTitulo(const QString &titulo);
    void setLinguaInterface(int lingua);
    int linguaInterface() const { return m_lingua; }
    // The page in twips; the current page returns to 1.
    void setPagina(QSizeF twips);

    // Run events.
    void Odometro(AcaoOdometro Acao, std::int32_t Incremento) override;
    void FinalizouPagina(std::int32_t NumeroPagina, bool &Impressora, bool &Cancelar) override;
    void Andamento(bool &Cancelar, bool &Reiniciar, std::int32_t &NumeroPagina) override;
    void ConfigurarRelatorio(std::int16_t IdiomaInterface) override;
    void ConfigurarPagina(double MargemEsq, double MargemDir, double MargemSup, double MargemInf) override;
    void IniciarImpressao(std::int16_t IdiomaInterface) override;
    void CancelarImpressao(bool Reiniciar) override;
    void AndamentoImpressao(bool &Cancelar, std::int32_t Acao, std::int32_t Incremento) override;

    // State, for the toolbar and for tests.
    qint32 paginaAtual() const { return m_pagina; }
    qint32 ultimaPagina() const;
    bool vaiParaPagina(qint32 n);
    bool execucaoTerminou() const { return m_estado.terminou(); }
    bool fechamentoPedido() const { return m_estado.fechamentoPedido(); }
    bool cancelamentoPedido() const { return m_estado.cancelamentoPedido(); }
    bool imprimindo() const { return m_estado.imprimindo(); }
    bool modal() const { return m_estado.modal(); }
    int permissoes() const { return m_permissoes; }
    // Zoom list entry (0..6), or -1 with a typed percentage.
    void setZoomIndice(int indice);
    void setZoomTexto(const QString &texto);
    int zoomIndice() const { return m_zoomIndice; }
    int zoomPercentual() const { return m_zoomPercentual; }
    const LayoutZoom &layoutZoom() const { return m_layout; }
    QSize tamanhoPagina100() const { return m_paginaPx; }
    QWidget *folha() const;
    cScrollBars &barras() const { return *m_barras; }

    // Controls by their names, for tests and bindings.
    QToolButton *cmd_Primeira, *cmd_Volta, *cmd_Continua, *cmd_Ultima, *cmd_PropImp, *cmd_Imprimir,
        *cmd_Salvar, *cmd_Email, *cmd_Opcoes;
    QPushButton *cmd_Cancela;
    QLabel *lbl_Page;
    QLineEdit *txt_Page;
    QComboBox *cmb_Zoom;
    pgx::Odometro *pnl_Odometro;
    QFrame *pic_Impressao;
    ctk_AnmPrn *Anm_Impressora;
    pgx::Odometro *odm_Arquivo;
    QLabel *lbl_Msg;
    QPushButton *cmd_CancelaImpressao;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    PgxFile *arquivo() const;
    FolhaVisualizar::Conteudo conteudoFolha() const;
    void aplicaZoom();
    void posicionaFolha();
    void atualizaNavegacao();
    void rola(int barra, int delta);
    void editaPagina();
    void fimEdicaoPagina();
    void zoomPasso(int delta);
    void aoTemporizador();
    void estica();
    void centraPainel();
    void habilitaControles(bool sim);
    void imprimir();
    void salvar();
    // Saves the pages to `nome` as the save button does; true when the file was written.
    bool salvaComo(const QString &nome);
    void email();
    void opcoes();
    void configurarImpressao();

    // What the run and output state asks of the window.
    void agendaExecucao() override;
    void preparaRepeticao() override;
    void executa() override;
    void processaMensagens() override;
    bool visivel() const override;
    SaidasPermitidas permitidas() const override;
    qint32 primeiraPagina() const override;
    bool iniciaSaida(bool &cancelar) override;
    void finalizaSaida(qint32 desde) override;
    bool imprimePagina(qint32 pagina, bool &cancelar) override;
    void cancelaSaida() override;
    bool avisaFalha() override;
    bool fechaAposImprimir() const override;
    void mostraPainel(bool disco) override;
    void escondePainel() override;
    void restauraCursor() override;
    void mostraBotoes() override;
    void paginaPronta() override;
    void execucaoPronta(bool repintar) override;

    void comandoSistema(QEvent *e, bool &cancelar);
    void geometriaPropria(const QRect &g);

    PgxEngine *m_engine = nullptr;
    int m_lingua = -1;
    std::unique_ptr<TraducaoQt> m_traducaoQt;   // Qt's texts in m_lingua while the window lives
    qint32 m_pagina = 1;
    QSize m_paginaPx{794, 1123};
    QSizeF m_paginaTwips{11906, 16838};
    double m_margens[4] = {0, 0, 0, 0};
    int m_zoomIndice = 2;
    int m_zoomSalvo = 2;   // the "zoom" preference read at layout
    int m_zoomPercentual = 100;
    int m_permissoes = pjMaximizar | pjMover | pjRedimensionar;
    LayoutZoom m_layout;
    bool m_disposta = false;
    bool m_cursorEspera = false;   // the wait pointer is ours to restore
    QRect m_geometriaPermitida;    // where the window may be: refused moves and sizes go back
    QRect m_recusada;              // the last refused geometry
    QWidget *pnl_Barra = nullptr;
    QFrame *lne_Barra[2] = {nullptr, nullptr};
    QWidget *pic_Fundo = nullptr;
    FolhaVisualizar *pic_Visualizar = nullptr;
    cScrollBars *m_barras = nullptr;
    SubClass *m_gancho = nullptr;
    QTimer tmr;
    EstadoVisualizacao m_estado{*this};
};

// Shows `engine`'s pages in a preview window, or in its printing panel alone when `impressora`,
// and returns once the window is closed. A prepared engine runs the report from the window's
// timer, again in the same window after a paper change; an engine holding a loaded page file
// only shows it. A silent engine gets no visible window.
void VisualizaExecucao(PgxEngine &engine, bool impressora);

} // namespace pgx
