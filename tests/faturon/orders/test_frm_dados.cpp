// The posting details dialog on the offscreen platform, driven by keys: the condition's
// instalments, the lists with the settings' entries, the checks of "Ok", and what posting reads.
#include "faturon/orders/frm_dados.h"

#include "../../support/suporte_teste.h"
#include "suite_pedidos.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace faturon;

namespace {

void tecla(QWidget *w, int key, const QString &texto = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &press);
    QKeyEvent solta(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &solta);
}

class Dados : public SuitePedidos {
protected:
    void abre(int condicao, const char *total)
    {
        janela = std::make_unique<frm_Dados>();
        DadosLancamentoModelo &m = janela->Modelo();
        ASSERT_TRUE(rt::Currency::parse(QString::fromLatin1(total), QLatin1Char(','), &m.Total));
        m.Emissao = hoje;
        m.DefineCondicao(condicao);
        m.CarregaDados(dbPagRec, dbFinanceiro);
        janela->Mostra();
        janela->show();
    }
    QString celula(int row, int col)
    {
        return janela->dbgItens->model()->index(row, col).data().toString();
    }
    // Types `texto` into a cell as the user does: the cell editor, its keys, Enter.
    void digita(int row, int col, const QString &texto)
    {
        QTableView *v = janela->dbgItens;
        v->setCurrentIndex(v->model()->index(row, col));
        v->edit(v->currentIndex());
        auto *editor = v->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        for (QChar c : texto)
            tecla(editor, c.isDigit() ? Qt::Key_0 + c.digitValue() : c == u'/' ? Qt::Key_Slash : Qt::Key_Comma, QString(c));
        tecla(editor, Qt::Key_Return);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void ok()
    {
        janela->cmd_Gravar->setFocus();
        tecla(janela->cmd_Gravar, Qt::Key_Space, QStringLiteral(" "));
    }

    const QDate hoje = QDate::currentDate();
    std::unique_ptr<frm_Dados> janela;
    MensageiroTeste mensagens;
};

TEST_F(Dados, CondicaoEmTresListasComOsAjustesEOk)
{
    abre(2, "100");
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Dados para o Lançamento"));
    ASSERT_EQ(janela->Modelo().Parcelas.Rows(), 3);
    EXPECT_EQ(celula(0, ParcelaValor), QStringLiteral("33,34"));
    EXPECT_EQ(celula(2, ParcelaValor), QStringLiteral("33,33"));
    EXPECT_EQ(celula(1, ParcelaData), hoje.addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(janela->cmb_CustoPagRec->itemText(0), QStringLiteral("(Nenhum)"));
    EXPECT_EQ(janela->cmb_CustoPagRec->currentText(), QStringLiteral("01.001 - Vendas balcão"));
    EXPECT_EQ(janela->cmb_ContaFinanceiro->currentText(), QStringLiteral("Banco do Brasil - 1234-5 - 12345-6"));
    EXPECT_EQ(janela->cmb_CustoFinanceiro->currentText(), QStringLiteral("01.001 - Vendas balcão"));

    // A value changed freely, the sum no longer the total, is accepted.
    digita(1, ParcelaValor, QStringLiteral("40"));
    janela->cmb_ContaFinanceiro->setCurrentIndex(2);
    janela->cmb_CustoPagRec->setCurrentIndex(0);
    ok();
    EXPECT_EQ(janela->result(), QDialog::Accepted);
    EXPECT_TRUE(mensagens.caixas.empty());
    const DadosLancamento d = janela->Modelo().Resultado();
    ASSERT_EQ(d.Parcelas.size(), 3u);
    EXPECT_EQ(d.Parcelas[1].Valor, rt::Currency(40));
    EXPECT_TRUE(d.CCPagRec.isNull());
    EXPECT_EQ(d.CFinanceiro, 3);
    EXPECT_EQ(d.CCFinanceiro.toString(), QStringLiteral("01001"));
}

TEST_F(Dados, OkRecusaAteAsParcelasValerem)
{
    // A condition without rows: one instalment of 0 dated today, to be filled.
    abre(9, "80");
    ASSERT_EQ(janela->Modelo().Parcelas.Rows(), 1);
    ok();
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(mensagens.caixas[0].texto, QStringLiteral("O valor deve ser informado."));
    EXPECT_TRUE(janela->isVisible());

    digita(0, ParcelaValor, QStringLiteral("80"));
    digita(0, ParcelaData, QStringLiteral("01/01/2000"));
    ok();
    ASSERT_EQ(mensagens.caixas.size(), 2u);
    EXPECT_EQ(mensagens.caixas[1].texto, QStringLiteral("A data de vencimento não pode ser menor que a de emissão do pedido."));

    // A date that is not one becomes the issue date.
    digita(0, ParcelaData, QStringLiteral("99/99"));
    EXPECT_EQ(celula(0, ParcelaData), hoje.toString(QStringLiteral("dd/MM/yyyy")));
    ok();
    EXPECT_EQ(mensagens.caixas.size(), 2u);
    EXPECT_EQ(janela->result(), QDialog::Accepted);
    EXPECT_EQ(janela->Modelo().Resultado().Parcelas, (std::vector<Parcela>{{hoje, rt::Currency(80), {}}}));
}

TEST_F(Dados, CancelarNaoConfirma)
{
    abre(3, "10");
    EXPECT_EQ(janela->Modelo().Parcelas.Rows(), 0);   // items from 2: none
    janela->cmd_Cancelar->setFocus();
    tecla(janela->cmd_Cancelar, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(janela->result(), QDialog::Rejected);
}

} // namespace
