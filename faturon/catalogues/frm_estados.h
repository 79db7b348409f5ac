#pragma once
// frm_Estados: the ICMS rates per state (the rate for customers without a state registration
// and the one for customers with it), which the order window picks for each customer.
// frm_CFOP: the fiscal operation codes with their description and nature of operation.
// Both are catalogue windows over a table of the stock database. A state is never deleted;
// its abbreviation and name are typed only when it is new, and no second state takes an
// abbreviation already there.

#include "faturon/catalogues/janelacadastro.h"

namespace faturon {

class frm_Estados : public JanelaCadastro {
public:
    explicit frm_Estados(QWidget *parent = nullptr);
    void ExecutaComando(int Botao) override;

protected:
    dao::Recordset AbreTabela() override;
    void MontaCampos(cls_Campos &campos) override;
    void MontaGrade(cls_Grades &grades) override;
    void MontaLista(cls_Listas &listas) override;
    int IconesEdicao(int pasta) const override;
};

class frm_CFOP : public JanelaCadastro {
public:
    explicit frm_CFOP(QWidget *parent = nullptr);

protected:
    dao::Recordset AbreTabela() override;
    void MontaCampos(cls_Campos &campos) override;
    void MontaGrade(cls_Grades &grades) override;
    void MontaLista(cls_Listas &listas) override;
};

} // namespace faturon
