#pragma once
// The configuration dialog: links the program to the four suite databases and chooses the
// defaults of "Faturon.INI". Modal; on closing ValorRetorno is true when nothing was applied
// and false after Apply or Ok.

#include <QDialog>

#include <array>
#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;

namespace faturon {

class frm_Configuracao : public QDialog {
    Q_OBJECT
public:
    // Chooses a database file for Procurar: (title, suggested file name, current path) → the
    // chosen path, or empty when cancelled. Tests install their own.
    using EscolheArquivo = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

    explicit frm_Configuracao(QWidget *parent = nullptr);
    void defineEscolheArquivo(EscolheArquivo escolhe) { m_escolhe = std::move(escolhe); }

    // Procurar of database d (0 Clientes, 1 Estoque, 2 PagRec, 3 Financeiro).
    void Procurar(int d);
    // Writes the settings from the dialog; false when the file could not be written.
    bool Aplicar();
    // Shows the problem lines of the start-up pass that led here above the tabs, and opens
    // the tab of the first database they name.
    void mostraProblemas(const QStringList &linhas);

    QLabel *lbl_Problemas;
    QScrollArea *m_rolagemProblemas;
    QTabWidget *Pastas;
    std::array<QLineEdit *, 2> txt_Clientes{};
    std::array<QLineEdit *, 1> txt_Estoque{};
    std::array<QLineEdit *, 3> txt_PagRec{};
    std::array<QLineEdit *, 2> txt_Financeiro{};
    std::array<QPushButton *, 4> cmd_Procurar{};
    QComboBox *cmb_EmpresasEstoque, *cmb_LegendasEstoque, *cmb_VendedoresEstoque, *cmb_Condicao,
        *cmb_CentrosCustoEstoque;
    QComboBox *cmb_CentrosCustoPagRec, *cmb_HistoricosPagRec;
    QComboBox *cmb_ContaFinanceiro, *cmb_CentrosCustoFinanceiro, *cmb_HistoricosFinanceiro;
    QComboBox *cmb_Impressoras, *cmb_TipoPadrao;
    std::array<QRadioButton *, 3> opt_TipoImpressao{};
    std::array<QPushButton *, 4> cmd{};

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void preencheEstoque();
    void preencheDependentesEmpresa();
    void preenchePagRec();
    void preencheFinanceiro();
    void preencheImpressoras();
    void habilitaEstoque(bool sim);
    void habilitaPagRec(bool sim);
    void habilitaFinanceiro(bool sim);
    QLineEdit *caixaCaminho(int d) const;

    EscolheArquivo m_escolhe;
    QButtonGroup *m_tipoImpressao;
};

} // namespace faturon
