#pragma once
// frm_Condicoes: the payment conditions orders refer to — a code, a description, a percentage
// discount on the order total — and each condition's instalments, due a number of days after
// the order. The record tab holds three bound text boxes and the instalment list with its
// "Adicionar" and "Remover" buttons; instalments are written at once (they are not part of the
// condition's save or cancel), always appended as the next number and removed from the last.

#include "faturon/catalogues/janelacadastro.h"

#include <array>
#include <memory>

class QLineEdit;
class QPushButton;

namespace faturon {

class ctk_Caixa;
class VinculoCaixasQt;

class frm_Condicoes : public JanelaCadastro {
public:
    explicit frm_Condicoes(QWidget *parent = nullptr);
    ~frm_Condicoes() override;

    std::array<QLineEdit *, 3> txt_Campos{};   // code, description, discount
    ListaRegistrosQt *Parcelas = nullptr;
    QPushButton *cmd_Adicionar = nullptr, *cmd_Remover = nullptr;

protected:
    dao::Recordset AbreTabela() override;
    void MontaCampos(cls_Campos &campos) override;
    void MontaLista(cls_Listas &listas) override;
    void MontaRegistro(QWidget *frame) override;
    void RegistraControles(cls_Registro &registro) override;
    void ConfiguraRegistro() override;
    void ErroAcesso(int &codigo) override;

private:
    // The stored code of the condition shown; none for a new one.
    std::optional<int> codigoGravado();
    void atualizaParcelas();
    void adiciona();
    void remove();

    std::shared_ptr<ctk_Caixa> m_caixas;
    VinculoCaixasQt *m_vinculo = nullptr;
    std::shared_ptr<cls_Campos> m_camposParcela;
};

} // namespace faturon
