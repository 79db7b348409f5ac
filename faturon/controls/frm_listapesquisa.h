#pragma once
// frm_ListaPesquisa: the lookup list that drops down under a code box (customers, sellers,
// products, payment conditions, carriers, CFOP codes, cost centres). It is a popup window, so
// the window system places it where asked and a click elsewhere closes it; the chosen row's
// Codigo comes back in ValorRetorno. Also the small window helpers the lookups use.

#include "faturon/comum/comum.h"
#include "faturon/comum/posicionamento.h"
#include "faturon/controls/lista_qt.h"

#include <QPoint>
#include <QWidget>

class QEventLoop;
class QLineEdit;

namespace faturon {

enum TipoPesquisa : int {
    PesquisaClientes = 0,
    PesquisaVendedores = 1,
    PesquisaProdutos = 2,
    PesquisaCondicoes = 3,
    PesquisaTransportadoras = 4,
    PesquisaCfop = 5,
    PesquisaCentrosCusto = 6,
};

// Where the list goes, in twips: under the box at (esquerda, topo) when there is room, else
// shifted left to end at the work area's right edge, or above the box (ending at its top edge,
// `alturaCaixa` above `topo`); with room it reaches the work area's right and bottom edges.
Retangulo PosicaoListaPesquisa(int esquerda, int topo, int alturaCaixa, Tamanho projeto, int direitaArea, int baseArea);

class FrmListaPesquisa : public QWidget {
public:
    explicit FrmListaPesquisa(QWidget *parent = nullptr);
    ~FrmListaPesquisa() override;

    // The records to list; none: the kind's own query.
    void DefineRecordset(const dao::Recordset &rs);
    // Builds the list of kind `tipo`, places it under the box (screen point in twips) and shows
    // it; returns when it is hidden, with the choice in ValorRetorno.
    void Config(QWidget *janela, int tipo, int alturaCaixa, int esquerda, int topo);

    ListaRegistrosQt &Lista() { return *m_lista; }
    static FrmListaPesquisa &Instancia();   // loaded on first use, then kept hidden

protected:
    void hideEvent(QHideEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void escolhe();
    void abreConsultaPropria();

    ListaRegistrosQt *m_lista;
    int m_tipo = 0;
    dao::Recordset m_dado;
    QEventLoop *m_laco = nullptr;
};

// Opens the lookup under the box; with `seleciona`, a choice becomes the box's text as if typed
// (the box is focused, takes the text, and a Tab moves on).
void AbreLista(QLineEdit *caixa, int tipo, bool seleciona, const dao::Recordset &rs = {});
// Selects the whole text of a text box; other widgets are left alone.
void SelecionaTexto(QWidget *controle);
// A point of the window's client area on the screen.
QPoint ParaTela(const QWidget *janela, QPoint ponto);
// Whether the window is among the program's open top-level windows.
bool FormCarregado(const QWidget *janela);

} // namespace faturon
