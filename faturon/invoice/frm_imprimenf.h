#pragma once
// "Impressão da Nota Fiscal": the nota fiscal of one posted order before it prints. The
// window binds its controls to the invoice (NotaFiscal, its pages and five field grids) and to
// the suite's reads and writes (dadosnf.h); it calculates nothing itself. Printing goes through
// ImpressaoNF to the invoice printer or the preview; the invoice number and CFOP are written
// back when the invoice prints and again when the window closes.

#include "faturon/controls/unboundgrid.h"
#include "faturon/invoice/gradenf.h"
#include "faturon/invoice/rlt_faturon.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace faturon {

class UnBoundGridModel;
class VisaoGradeQt;

class frm_ImprimeNF : public QWidget {
    Q_OBJECT
public:
    // Builds the grids from the company's layout and reads the saved check-box choices.
    explicit frm_ImprimeNF(QWidget *dono = nullptr);
    ~frm_ImprimeNF() override;

    // Loads order `codigo`: its invoice pages and the first page. An order already shown is
    // closed first (its number and Outros written as on closing). False, after telling the
    // user, when the order cannot be read; the window then keeps what it showed.
    bool Pedido(std::int32_t codigo);
    std::int32_t CodigoPedido() const { return m_codigo; }

    const NotaFiscal &Nota() const { return *m_nota; }

    // "&Imprimir": the selected page, after a check that its numbers are free; then the
    // number is written back. False when nothing printed or the write-back failed (the user
    // was told why).
    bool Imprime();
    // When not empty, "&Imprimir" writes the invoice into this file (.qpg or .pdf) instead of
    // sending it to the invoice printer or the preview; everything else is the same.
    QString ArquivoSaida;

    QLabel *lbl_Documento;
    QComboBox *cmb_Notas;
    QTabWidget *Pastas;
    // Geral, Fatura, Calculos, Transporte, Outros (tabs 1, 2, 4, 5 and 6).
    std::array<VisaoGradeQt *, 5> Grades{};
    QTableView *dbgItens;
    QCheckBox *chk_ISS, *chk_ICMS, *chk_Visualizar, *chk_SalvarOutros;
    QPushButton *cmd_Imprimir, *cmd_Cancelar;

    VisaoGradeQt *Grade(GradeNF g) const { return Grades[std::size_t(g)]; }

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void selecionaPagina(int k);
    void mostraPagina();
    void reexibe();
    void focaPasta();
    void confirmaEdicoes();
    void opcaoClicada(QCheckBox *caixa, const QString &chave);
    void encerraPedido();

    std::unique_ptr<NotaFiscal> m_nota;
    std::vector<std::unique_ptr<GradeNotaFiscal>> m_grades;
    UnBoundGrid m_itens;
    UnBoundGridModel *m_modeloItens = nullptr;
    ImpressaoNF m_impressao;
    std::int32_t m_codigo = 0;
};

// Opens the invoice window of order `codigo`, modeless and owned by `dono`. One window serves
// the whole program run: a later call reloads it with the new order. Nullptr when the order
// cannot be read (the user was told).
frm_ImprimeNF *MostraNotaFiscal(QWidget *dono, std::int32_t codigo);

} // namespace faturon
