#pragma once
// frm_NFConfig, "Configuração da Nota Fiscal": the configured company's invoice layout on the
// catalogue window pattern. The index lists the layout's records; the record tab edits one in
// the field grid, with its alignment and visibility, beside the sheet view of the whole layout
// (the record being edited drawn as it stands, before it is saved): a click on a box moves to
// its record and moving to a record selects its box, so a clerk lining up a new batch of forms
// sees each change where it prints. "Imprimir Teste" prints the saved layout with made-up
// values. The third tab, "Configuração", edits the company's invoice data (item lines per form,
// default rates).
//
// Saving a layout record checks it (configuracaonf.h) and then clears the printing's
// layout-applied flag, so the next invoice prints with it; deleting an additional field does the
// same. Standard fields cannot be deleted; the special records keep their description.

#include "faturon/catalogues/janelacadastro.h"
#include "faturon/invoice/rlt_faturon.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace faturon {

class FolhaLayoutNF;

class frm_NFConfig : public JanelaCadastro {
public:
    explicit frm_NFConfig(QWidget *pai = nullptr);
    ~frm_NFConfig() override;

    // Opens the layout and the company data and configures both tabs; call it once.
    void Abre();
    void ExecutaComando(int Botao) override;

    QGroupBox *fraAlin = nullptr;
    std::array<QRadioButton *, 3> opt_Alin{};   // Esquerda, Direita, Centro
    QCheckBox *chk_Visivel = nullptr;
    QLabel *lblMsg = nullptr;
    FolhaLayoutNF *Folha = nullptr;
    QPushButton *cmd_ImprimeTeste = nullptr;
    VisaoGradeQt *GradeConfig = nullptr;

    ctk_Campos CamposConfig;
    ctk_Registro RegConfig;
    // Where "Imprimir Teste" prints (the preview unless told otherwise).
    SaidaNF SaidaTeste{SaidaNF::Visualizacao, {}};

protected:
    dao::Recordset AbreTabela() override;
    void MontaCampos(cls_Campos &campos) override;
    void MontaGrade(cls_Grades &grades) override;
    void MontaLista(cls_Listas &listas) override;
    void MontaRegistro(QWidget *frame) override;
    int IconesEdicao(int pasta) const override;
    bool SaiDaPasta(int pasta) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    rt::Variant &valor(const char *campo);
    bool registroNovo();
    void mostraRegistro();
    void antesDeGravar(bool &Cancel);
    void layoutGravado();
    void atualizaFolha();
    void vaiParaCodigo(int codigo);
    void imprimeTeste();
    void marcaAlterado();

    std::shared_ptr<ctk_Grade> m_gradeConfig = std::make_shared<ctk_Grade>();
    dao::Recordset m_rsConfig;
    std::vector<RegistroLayoutNF> m_layout;   // the saved layout the sheet draws
};

// Opens the layout window, modeless and owned by `dono`; one at a time (a later call brings it
// to the front).
frm_NFConfig *MostraConfiguracaoNF(QWidget *dono);

} // namespace faturon
