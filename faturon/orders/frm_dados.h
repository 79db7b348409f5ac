#pragma once
// "Dados para o Lançamento": the posting details of an order or invoice, shown modally before
// it is posted. The logic is DadosLancamentoModelo; this is its window.

#include "faturon/orders/dadoslancamento.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTableView;

namespace faturon {

class UnBoundGridModel;

class frm_Dados : public QDialog {
    Q_OBJECT
public:
    explicit frm_Dados(QWidget *parent = nullptr);

    DadosLancamentoModelo &Modelo() { return m_modelo; }
    // Fills the grid and the lists from the model (after DefineCondicao and CarregaDados).
    void Mostra();

    QTableView *dbgItens;
    QComboBox *cmb_CustoPagRec, *cmb_ContaFinanceiro, *cmb_CustoFinanceiro;
    QPushButton *cmd_Gravar, *cmd_Cancelar;

private:
    void ok();
    DadosLancamentoModelo m_modelo;
    UnBoundGridModel *m_grade;
};

// The step of posting that asks the details: proposes `dados`, shows the dialog over `pai` and
// writes back what the user confirmed. False when the user cancelled.
bool PerguntaDadosLancamento(QWidget *pai, DadosLancamento &dados, int condicao);

} // namespace faturon
