// The order query on the offscreen platform over a demo suite, opened from the order window's
// menu and driven by keys: the list of this month newest first with each order's total, the
// invoice button disabled on a quotation, printing the chosen order or quotation, the period
// box, a search for a name with an apostrophe and a "*", Escape. With FATURON_CAPTURAS set to a
// folder, the window is also saved there (scripts/screenshots).
#include "faturon/comum/configuracao.h"
#include "faturon/controls/campos.h"
#include "faturon/orders/consulta.h"
#include "faturon/orders/frm_consulta.h"
#include "faturon/orders/frm_pedido.h"
#include "faturon/startup/espera.h"
#include "runtime/format.h"

#include "../../support/suporte_teste.h"
#include "suite_pedidos.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

using namespace faturon;

namespace {

// What the window asked to print.
struct ImpressaoTeste : ImpressaoPosGravacao {
    std::vector<std::int32_t> notas;
    struct Pedido { std::int32_t codigo; bool orcamento, impostos; };
    std::vector<Pedido> pedidos;
    void NotaFiscal(std::int32_t codigo) override { notas.push_back(codigo); }
    void Pedido(std::int32_t codigo, bool orcamento, bool impostos) override { pedidos.push_back({codigo, orcamento, impostos}); }
};

class JanelaConsulta : public SuitePedidos {
protected:
    void SetUp() override
    {
        SuitePedidos::SetUp();
        DefineEspera([](double) {});
        const QDate hoje = QDate::currentDate();
        pedido = postaPedido(TipoPedido::Pedido, "0000000300", hoje, {{"001001", "2"}, {"001002", "3"}},
                             {{"1", "10"}, {"2", "7,5"}, {"3", "1,25"}}, "10");
        orcamento = postaPedido(TipoPedido::Orcamento, "0000000301", hoje, {{"001003", "1"}});
        dbEstoque.Execute(QStringLiteral("UPDATE Estoque SET NomeCliFor='D''Ávila * Cia' WHERE Codigo=%1").arg(pedido.Codigo));
        janelaPedido = new frm_Pedido;
        janelaPedido->impressao = &impressao;
        janelaPedido->show();
    }
    void TearDown() override
    {
        if (janelaPedido)
            janelaPedido->descarrega();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DefineEspera({});
        SuitePedidos::TearDown();
    }
    static std::vector<frm_Consulta *> consultas()
    {
        std::vector<frm_Consulta *> r;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *c = dynamic_cast<frm_Consulta *>(w); c && c->isVisible())
                r.push_back(c);
        return r;
    }
    void tecla(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(w, k, m);
        QApplication::processEvents();
    }
    // A button's Alt+letter presses it down and clicks it when the press animation ends.
    void alt(QWidget *w, Qt::Key k)
    {
        tecla(w, k, Qt::AltModifier);
        const auto botoes = w->window()->findChildren<QPushButton *>();
        for (int i = 0; i < 500 && std::any_of(botoes.begin(), botoes.end(), [](QPushButton *b) { return b->isDown(); }); ++i)
            QTest::qWait(10);
    }
    static QString celula(frm_Consulta &c, int linha, int coluna)
    {
        return c.Lista->Grid()->model()->index(linha, coluna).data().toString();
    }

    ResultadoGravacao pedido, orcamento;
    ImpressaoTeste impressao;
    QPointer<frm_Pedido> janelaPedido;
    MensageiroTeste mensagens;
};

TEST_F(JanelaConsulta, ListaImprimeEMudaDePeriodoPeloTeclado)
{
    // The menu opens one query window; a second choice brings the same one forward.
    janelaPedido->mnu_Consulta->trigger();
    janelaPedido->mnu_Consulta->trigger();
    ASSERT_EQ(consultas().size(), 1u);
    frm_Consulta &c = *consultas().front();
    EXPECT_EQ(c.parentWidget(), janelaPedido.data());
    EXPECT_EQ(c.windowTitle(), QStringLiteral("Consulta de Pedidos"));
    QApplication::setActiveWindow(&c);
    QTableView *grade = c.Lista->Grid();
    grade->setFocus();

    // This month: the two orders, newest first, each with the total posting stored.
    EXPECT_EQ(c.cmb_Periodo->currentIndex(), PeriodoInicial);
    ASSERT_EQ(grade->model()->rowCount(), 2);
    EXPECT_EQ(celula(c, 0, 0), QString::number(orcamento.Codigo));
    EXPECT_EQ(celula(c, 0, 6), QStringLiteral("Orçamento"));
    EXPECT_EQ(celula(c, 1, 1), QStringLiteral("0000000300"));
    EXPECT_EQ(celula(c, 1, 3), QStringLiteral("D'Ávila * Cia"));
    EXPECT_EQ(celula(c, 1, 4), rt::Format(rt::Variant(pedido.Total), QStringLiteral("Standard")));
    EXPECT_EQ(celula(c, 0, 4), rt::Format(rt::Variant(orcamento.Total), QStringLiteral("Standard")));
    EXPECT_FALSE(celula(c, 1, 5).isEmpty());

    // On the quotation the invoice is refused; it prints as a quotation (Alt+P is the print
    // button's, not the search panel's "&Próximo").
    EXPECT_EQ(c.CodigoAtual(), orcamento.Codigo);
    EXPECT_FALSE(c.cmd_Nota->isEnabled());
    alt(grade, Qt::Key_N);
    EXPECT_TRUE(impressao.notas.empty());
    alt(grade, Qt::Key_P);
    ASSERT_EQ(impressao.pedidos.size(), 1u);
    EXPECT_EQ(impressao.pedidos[0].codigo, orcamento.Codigo);
    EXPECT_TRUE(impressao.pedidos[0].orcamento);
    EXPECT_EQ(impressao.pedidos[0].impostos, janelaPedido->mnu_ImpostosServicos->isChecked());

    // Down to the order: the invoice of that order; its document printed as an order, with the
    // menu's switch as it is now.
    grade->setFocus();
    tecla(grade, Qt::Key_Down);
    EXPECT_EQ(c.CodigoAtual(), pedido.Codigo);
    EXPECT_TRUE(c.cmd_Nota->isEnabled());
    alt(grade, Qt::Key_N);
    ASSERT_EQ(impressao.notas.size(), 1u);
    EXPECT_EQ(impressao.notas[0], pedido.Codigo);
    janelaPedido->mnu_ImpostosServicos->trigger();
    alt(grade, Qt::Key_P);
    ASSERT_EQ(impressao.pedidos.size(), 2u);
    EXPECT_EQ(impressao.pedidos[1].codigo, pedido.Codigo);
    EXPECT_FALSE(impressao.pedidos[1].orcamento);
    EXPECT_EQ(impressao.pedidos[1].impostos, janelaPedido->mnu_ImpostosServicos->isChecked());
    janelaPedido->mnu_ImpostosServicos->trigger();

    // Six months ahead: nothing, and no invoice to print.
    c.cmb_Periodo->setFocus();
    tecla(c.cmb_Periodo, Qt::Key_End);
    EXPECT_EQ(grade->model()->rowCount(), 0);
    EXPECT_FALSE(c.cmd_Nota->isEnabled());
    EXPECT_FALSE(c.CodigoAtual());

    // "Todos": every order of the company, the demo's own too, newest first.
    tecla(c.cmb_Periodo, Qt::Key_Home);
    EXPECT_EQ(c.cmb_Periodo->currentText(), QStringLiteral("Todos"));
    const long todos = ConsultaValor(dbEstoque, QStringLiteral("SELECT Count(*) FROM Estoque WHERE Empresa=%1").arg(Ajustes.Empresa)).toLong();
    ASSERT_EQ(grade->model()->rowCount(), int(todos));
    EXPECT_GT(todos, 2);
    EXPECT_EQ(celula(c, 0, 0), QString::number(orcamento.Codigo));

    // The search finds the name with its apostrophe and "*" as typed.
    QLineEdit *busca = c.Lista->TextoLocalizar();
    busca->setFocus();
    auto *campos = c.findChild<QComboBox *>(QStringLiteral("cmb_Campos"));
    ASSERT_NE(campos, nullptr);
    campos->setCurrentIndex(3);
    QTest::keyClicks(busca, QStringLiteral("D'Ávila *"));
    tecla(busca, Qt::Key_Return);
    EXPECT_TRUE(mensagens.caixas.empty()) << mensagens.caixas.front().texto.toStdString();
    EXPECT_EQ(c.CodigoAtual(), pedido.Codigo);
    EXPECT_EQ(grade->currentIndex().row(), 1);

    const QString pasta = qEnvironmentVariable("FATURON_CAPTURAS");
    if (!pasta.isEmpty()) {
        c.resize(1000, 560);
        QApplication::processEvents();
        c.grab().save(QDir(pasta).filePath(QStringLiteral("consulta.png")));
    }

    // Escape closes the window.
    QPointer<frm_Consulta> fechada = &c;
    grade->setFocus();
    tecla(grade, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fechada.isNull());
}

} // namespace
