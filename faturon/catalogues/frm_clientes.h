#pragma once
// frm_Clientes: the quick edit of the customers (kind 0) and carriers (kind 2) of the customers
// database's Empresas. A code box with its lookup, a field grid of the party's 26 columns and a
// record toolbar (new, save, delete, cancel, the four moves; also Ctrl+N, G, E, X, P, A, O, U).
// A new party is offered the next free code of its kind; editing the address copies it into
// the billing address; a state must be a state's abbreviation (or empty). A party that stored
// orders, quotations or invoices refer to is never deleted. Names are values, never SQL text:
// apostrophes and "*" are kept as typed.
//
// Closing reports `fechada` with the kind and whether anything was saved or deleted, so that
// the order window re-reads its lookups and the party it holds.

#include "faturon/controls/ctk_grade.h"
#include "faturon/dao/dao_recordset.h"

#include <QWidget>

#include <cstdint>

class QLabel;
class QLineEdit;
class QToolButton;

namespace faturon {

class BarraFerramentasQt;
class VisaoGradeQt;

class frm_Clientes : public QWidget {
    Q_OBJECT
public:
    explicit frm_Clientes(QWidget *parent = nullptr);
    ~frm_Clientes() override;

    // 0 customers, 2 carriers; another kind reopens the record set (an empty one starts a new
    // record), the same kind only sets the caption.
    void DefineTipoCadastro(int tipo);
    int TipoCadastro() const { return m_tipo; }
    // Shows the party of the current kind with that code; nothing when there is none.
    void PosicionaCliente(std::int32_t codigo);
    // 1 new, 2 save, 3 delete, 4 cancel, 6–9 first, previous, next, last.
    void ExecutaComando(int Botao);

    bool Novo() const { return m_novo; }
    ctk_GradeB &Grade() { return m_grade; }

    BarraFerramentasQt *Ferramentas;
    QLineEdit *txt_Codigo;
    QToolButton *cmd_Cliente;
    QLabel *lblNovo;
    VisaoGradeQt *VisaoGrade;

signals:
    // The window closed; `alterou` when a party of that kind was saved or deleted meanwhile.
    void fechada(int tipo, bool alterou);

protected:
    void closeEvent(QCloseEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaGrade();
    void abre();
    void mostra();
    bool acha(std::int32_t codigo);
    void novo(bool propoeCodigo);
    void grava();
    void exclui();
    void move(int Botao);
    void saiDoCodigo();
    void pesquisa();
    void fecha();

    ctk_GradeB m_grade;
    dao::Recordset m_rs;
    int m_tipo = -1;
    bool m_novo = false;
    bool m_alterado = false;     // an edit in the grid since the record was shown
    bool m_gravou = false;       // something saved or deleted since the window opened
    bool m_mostrando = false;    // the grid is being filled, not edited
    bool m_fechada = false;
    QSize m_projeto;
};

} // namespace faturon
