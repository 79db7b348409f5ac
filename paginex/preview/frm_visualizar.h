#pragma once
// frm_Visualizar: the preview window. It shows one page at a time from a page store, while the
// pages are being produced and afterwards: zoom (list entries, fit, typed percentages), scroll
// bars, keys, wheel and panning with the mouse, page navigation, print and save. The run that
// fills the store is a hook (`Executar`) started by a timer once the window is painted; a saved
// page file needs none. The run reports through the event methods below.

#include "paginex/preview/zoom.h"

#include <QPoint>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace pgx {

class PgxFile;
class Odometro;
class cScrollBars;
class ctk_AnmPrn;
class FolhaVisualizar;

class frm_Visualizar : public QWidget {
public:
    explicit frm_Visualizar(PgxFile &arquivo, QWidget *pai = nullptr);
    ~frm_Visualizar() override;

    // The run that produces the pages; empty when the store is already complete.
    std::function<void()> Executar;
    // Print and save; the window's defaults print to the current printer and save by extension.
    std::function<void(frm_Visualizar &)> Imprimir;
    std::function<void(frm_Visualizar &)> Salvar;
    std::function<void(frm_Visualizar &)> ConfigurarImpressao;

    void setLinguaInterface(int lingua);
    int linguaInterface() const { return m_lingua; }
    // Caption: printer name, " -> ", title.
    void setTitulo(const QString &impressora, const QString &titulo);
    // The page in twips and the margins drawn as guides (twips).
    void setPagina(QSizeF twips, double esq, double dir, double sup, double inf);
    // Lays the window out before it is shown (saved placement and zoom from the "preview"
    // preferences) and starts the run timer when there is a run.
    void AjustaForm();

    // Run events.
    void FinalizouPagina(qint32 numeroPagina, bool &cancelar);
    void Odometro(qint32 acao, qint32 incremento);
    void TerminouExecucao();
    bool cancelamentoPedido() const { return m_cancelar; }

    // State, for the toolbar and for tests.
    qint32 paginaAtual() const { return m_pagina; }
    qint32 ultimaPagina() const;
    bool vaiParaPagina(qint32 n);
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

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    friend class FolhaVisualizar;
    void aplicaZoom();
    void posicionaFolha();
    void atualizaNavegacao();
    void rola(int barra, int delta);
    void editaPagina();
    void fimEdicaoPagina();
    void zoomPasso(int delta);
    void aoTemporizador();

    PgxFile &m_arquivo;
    int m_lingua = -1;
    qint32 m_pagina = 1;
    QSize m_paginaPx{794, 1123};
    QSizeF m_paginaTwips{11906, 16838};
    double m_margens[4] = {0, 0, 0, 0};
    int m_zoomIndice = 2;
    int m_zoomSalvo = 2;   // the "zoom" preference read at layout
    int m_zoomPercentual = 100;
    LayoutZoom m_layout;
    bool m_disposta = false;
    bool m_terminou = false;
    bool m_cancelar = false;
    QPoint m_arrasto;
    int m_valorArrastoH = 0, m_valorArrastoV = 0;
    QWidget *pnl_Barra = nullptr;
    QWidget *pic_Fundo = nullptr;
    FolhaVisualizar *pic_Visualizar = nullptr;
    cScrollBars *m_barras = nullptr;
    QTimer tmr;
};

} // namespace pgx
