/*
 * Shows the posting dialog over a DadosLancamentoModelo. The instalments grid edits the model's
 * Parcelas through an UnBoundGridModel whose cell hook is the model's RegraCelula, and three
 * combos show the model's lists. PerguntaDadosLancamento sets the model up in order: Total and
 * Emissao, then the condition's instalments, then the lists. Mostra copies the model into the
 * widgets, and ok writes the combo choices back before the result is read.
 */
#include "faturon/orders/frm_dados.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/controls/unboundgrid_qt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace faturon {

frm_Dados::frm_Dados(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_Dados"));
    setWindowTitle(QStringLiteral("Dados para o Lançamento"));
    auto *layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(QStringLiteral("Forma de Pagamento"), this));
    dbgItens = new QTableView(this);
    dbgItens->setObjectName(QStringLiteral("dbgItens"));
    // The column titles and formats follow ColunaParcela's order: date, value, history.
    m_grade = new UnBoundGridModel(m_modelo.Parcelas,
                                   {{QStringLiteral("Data"), QStringLiteral("Short Date")},
                                    {QStringLiteral("Valor"), QStringLiteral("Standard")},
                                    {QStringLiteral("Histórico Adicional"), {}}},
                                   dbgItens);
    // Every edit goes through the model's rule, which may rewrite the cell or refuse the edit.
    m_grade->AntesDeAtualizar = [this](LinhaGrid &l, int col, const rt::Variant &v) { return m_modelo.RegraCelula(l, col, v); };
    new GradeTabela(dbgItens, m_grade);
    dbgItens->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(dbgItens);

    const auto combo = [&](const char *nome, const QString &rotulo) {
        auto *l = new QLabel(rotulo, this);
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        l->setBuddy(c);
        layout->addWidget(l);
        layout->addWidget(c);
        return c;
    };
    cmb_CustoPagRec = combo("cmb_CustoPagRec", QStringLiteral("Centro de Custo no &Pagar e Receber"));
    cmb_ContaFinanceiro = combo("cmb_ContaFinanceiro", QStringLiteral("Conta e Centro de Custo no &Financeiro"));
    // The budget cost centre combo has no label of its own and sits under the account combo's
    // label.
    cmb_CustoFinanceiro = new QComboBox(this);
    cmb_CustoFinanceiro->setObjectName(QStringLiteral("cmb_CustoFinanceiro"));
    layout->addWidget(cmb_CustoFinanceiro);

    auto *botoes = new QDialogButtonBox(this);
    cmd_Gravar = botoes->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    cmd_Gravar->setObjectName(QStringLiteral("cmd_Gravar"));
    cmd_Cancelar = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cmd_Cancelar->setObjectName(QStringLiteral("cmd_Cancelar"));
    layout->addWidget(botoes);
    connect(cmd_Gravar, &QPushButton::clicked, this, &frm_Dados::ok);
    connect(cmd_Cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void frm_Dados::Mostra()
{
    // Reloads the grid from the model's rows, so instalments built after construction appear.
    m_grade->Recarrega();
    const auto enche = [](QComboBox *c, const std::vector<DadosLancamentoModelo::Entrada> &e, int atual) {
        c->clear();
        for (const auto &x : e)
            c->addItem(x.Texto);
        // An index of -1, as for an empty account list, leaves the combo without a selection.
        c->setCurrentIndex(atual);
    };
    enche(cmb_CustoPagRec, m_modelo.CustosPagRec, m_modelo.CustoPagRec);
    enche(cmb_ContaFinanceiro, m_modelo.Contas, m_modelo.Conta);
    enche(cmb_CustoFinanceiro, m_modelo.CustosFinanceiro, m_modelo.CustoFinanceiro);
}

void frm_Dados::ok()
{
    // The first problem found is shown, and the dialog stays open.
    if (const auto problema = m_modelo.Verifica()) {
        mensageiro().informacao(*problema);
        return;
    }
    // The indexes line up with the model's lists because Mostra filled each combo from them in
    // order.
    m_modelo.CustoPagRec = cmb_CustoPagRec->currentIndex();
    m_modelo.Conta = cmb_ContaFinanceiro->currentIndex();
    m_modelo.CustoFinanceiro = cmb_CustoFinanceiro->currentIndex();
    accept();
}

bool PerguntaDadosLancamento(QWidget *pai, DadosLancamento &dados, int condicao)
{
    // A modal dialog on the stack; the result is read from its model after exec returns.
    frm_Dados janela(pai);
    DadosLancamentoModelo &m = janela.Modelo();
    m.Total = dados.Total;
    m.Emissao = dados.Emissao;
    m.DefineCondicao(condicao);
    m.CarregaDados(dbPagRec, dbFinanceiro);
    janela.Mostra();
    if (janela.exec() != QDialog::Accepted)
        return false;
    // dados is replaced only on Ok; Cancel leaves it as it was.
    dados = m.Resultado();
    return true;
}

} // namespace faturon
