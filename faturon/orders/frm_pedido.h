#pragma once
// The order window, the program's main window: the header boxes with their lookups, the kind
// and price table, the product and service grids with the total, saving, and the menus that
// reach every other window. A thin binding of ModeloPedido (the state and its rules) and of the
// suite's recordsets (TabelasPedido); unloading closes every other window and the databases.

#include "faturon/orders/gravacaojanela.h"
#include "faturon/orders/modelopedido.h"
#include "faturon/orders/tabelaspedido.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

namespace faturon {

class GradeTabela;
class frm_Consulta;
class UnBoundGridModel;

class frm_Pedido : public QMainWindow {
    Q_OBJECT
public:
    explicit frm_Pedido(QWidget *parent = nullptr);
    ~frm_Pedido() override;

    // Starts a new order without asking.
    void NovoPedido();
    // Re-open (or close) the lookup recordsets of customers, carriers and cost centres, so that
    // records added elsewhere can be chosen at once.
    void RefreshCliente(bool fechar);
    void RefreshTransportadora(bool fechar);
    void RefreshCentroCusto(bool fechar);
    // The customer or carrier box (CaixaCliente, CaixaTransportadora) is validated again by the
    // code it holds, after that party was edited or deleted elsewhere.
    void RevalidaCaixa(int caixa);
    void CalculaTotais();

    ModeloPedido &Modelo() { return m_modelo; }
    // The print offers after saving; none: no offer is made.
    ImpressaoPosGravacao *impressao = nullptr;
    // Run from the event loop after "Banco de &Dados..." applied new settings (it unloads this
    // window).
    std::function<void()> reinicia;
    // Unloads the window without the close question (restart): the end sequence still runs.
    void descarrega();

    // Box 10 (observations) is multi-line: txt_Observacoes; its slot here is null.
    std::array<QLineEdit *, CaixasPedido> txt_Campos{};
    QPlainTextEdit *txt_Observacoes;
    std::array<QToolButton *, CaixasPedido> cmd_Pesquisa{};   // lookup buttons, null without one
    std::array<QRadioButton *, 3> opt_Tipo;
    QComboBox *cmb_Tipo;
    QTableView *dbgItens, *dbgServicos;
    QLabel *lblTotal, *lblEmissao, *lblNomeCliente, *lblTelefone, *lbl_Vendedor;
    QPushButton *cmd_Novo, *cmd_Gravar;

    QAction *mnu_Novo, *mnu_Gravar, *mnu_Clientes, *mnu_Transportadoras, *mnu_Consulta, *mnu_ImpostosServicos,
        *mnu_Sair;
    QAction *mnu_Condicoes, *mnu_SituacaoTributaria, *mnu_BancoDados, *mnu_NotaFiscal, *mnu_Aliquotas, *mnu_CFOP,
        *mnu_Sobre;

signals:
    // The window unloaded: every other window and the databases are closed.
    void descarregado();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void criaCabecalho(QWidget *area);
    void criaGrades();
    void criaMenus();
    void abreTabelas();
    void mostraCabecalho();
    void ajustaGrades();
    bool teclaNaCaixa(int caixa, QKeyEvent *k);
    void pesquisa(int caixa);
    void pesquisaProduto();
    void novo();
    void grava();
    void bancoDeDados();
    void consulta();
    void encerra();

    ModeloPedido m_modelo;
    TabelasPedido m_tabelas;
    std::unique_ptr<NumeracaoDocumentosDao> m_numeracao;
    GravacaoPedido m_gravacao;
    UnBoundGridModel *m_itens = nullptr, *m_servicos = nullptr;
    GradeTabela *m_gradeItens = nullptr, *m_gradeServicos = nullptr;
    QPointer<frm_Consulta> m_consulta;
    bool m_mostrando = false;   // the boxes are being filled from the model, not typed
    bool m_semPergunta = false;
    bool m_encerrado = false;
};

} // namespace faturon
