#pragma once
// frm_Produtos: the fiscal data of the current company's products — tax situation, fiscal
// class, the ICMS, ISS and IPI rates, the ICMS base reduction, the service value — which the
// order lines take and the invoice prints. Products are neither created nor deleted here (the
// stock program owns them): only save, cancel, refresh and the moves act, an empty index does
// not open the tab "Produto", and after a save the index stands on the product saved.

#include "faturon/catalogues/janelacadastro.h"

namespace faturon {

class frm_Produtos : public JanelaCadastro {
public:
    explicit frm_Produtos(QWidget *parent = nullptr);
    void ExecutaComando(int Botao) override;

protected:
    dao::Recordset AbreTabela() override;
    void MontaCampos(cls_Campos &campos) override;
    void MontaGrade(cls_Grades &grades) override;
    void MontaLista(cls_Listas &listas) override;
    bool NovoComIndiceVazio() const override { return false; }
    int IconesEdicao(int pasta) const override;
    void ListaReconstruida() override;

private:
    QString m_unitario;         // the price column of the settings' legend
    QString m_codigoGravado;    // the product last saved
};

} // namespace faturon
