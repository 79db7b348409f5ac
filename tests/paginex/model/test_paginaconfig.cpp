// The report control's property page (printer list, "Organizar Seções") and the restacking of
// section bands in report order.
#include "ambiente.h"

#include "paginex/model/paginaconfig.h"

#include <QComboBox>
#include <QPushButton>

using namespace pgx;

// "[Default]" then the installed printers; the control's printer selected (not installed ->
// "[Default]", applying without a change writes ""); a user's choice marks the page changed.
TEST_F(ModeloTeste, PaginaConfigListaImpressoras)
{
    TestPrinterSpec a, b;
    a.name = QStringLiteral("Fila A");
    b.name = QStringLiteral("Fila B");
    setPrinters(std::make_unique<TestPrinters>(QList<TestPrinterSpec>{a, b}));
    ReportMain *r = relatorio();
    PaginaConfig pagina;
    ASSERT_EQ(pagina.cmbImpressoras->count(), 3);
    EXPECT_EQ(pagina.cmbImpressoras->itemText(0), QStringLiteral("[Default]"));
    EXPECT_EQ(pagina.cmbImpressoras->itemData(0).toInt(), -1);
    EXPECT_EQ(pagina.cmbImpressoras->itemText(2), QStringLiteral("Fila B"));

    r->setNomeImpressora(QStringLiteral("Fila B"));
    pagina.seleciona(r);
    EXPECT_EQ(pagina.cmbImpressoras->currentText(), QStringLiteral("Fila B"));
    EXPECT_FALSE(pagina.alterada());
    pagina.cmbImpressoras->setCurrentIndex(1);
    EXPECT_TRUE(pagina.alterada());
    pagina.aplica();
    EXPECT_EQ(r->NomeImpressora(), QStringLiteral("Fila A"));

    r->setNomeImpressora(QStringLiteral("Removida"));
    pagina.seleciona(r);
    EXPECT_EQ(pagina.cmbImpressoras->currentIndex(), 0);
    EXPECT_FALSE(pagina.alterada());
    pagina.aplica();
    EXPECT_EQ(r->NomeImpressora(), QString());
}

// The button restacks the bands: detail, page header, title from the top become title, page
// header, detail; bands already in order stay where they are.
TEST_F(ModeloTeste, PaginaConfigOrganizaSecoes)
{
    ReportMain *r = relatorio();
    ReportSection *detalhe = secao("Detalhe", secDetalhe);
    ReportSection *cabecalho = secao("Cabecalho", secCabecalho);
    ReportSection *titulo = secao("Titulo", secTitulo);
    ASSERT_LT(detalhe->Top(), titulo->Top());
    PaginaConfig pagina;
    pagina.seleciona(r);
    pagina.cmdConfig->click();
    EXPECT_LT(titulo->Top(), cabecalho->Top());
    EXPECT_LT(cabecalho->Top(), detalhe->Top());
    const double antes[] = {titulo->Top(), cabecalho->Top(), detalhe->Top()};
    pagina.cmdConfig->click();
    EXPECT_DOUBLE_EQ(titulo->Top(), antes[0]);
    EXPECT_DOUBLE_EQ(cabecalho->Top(), antes[1]);
    EXPECT_DOUBLE_EQ(detalhe->Top(), antes[2]);
}
