// The data combo on screen: the arrow drops the list under the text box, keys typed while it is
// open still reach the combo, Enter picks the row and the bound value follows; a click elsewhere
// closes the list.

#include "faturon/controls/combodados_qt.h"
#include "captura_teste.h"
#include "lista_fixture.h"
#include "../../support/suporte_teste.h"

#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

using namespace faturon;

namespace {

// A key as the window system delivers it: to the open popup, else to the window's focus.
QWidget *janelaDasTeclas = nullptr;
// Routes a synthetic key: to the focus widget of the active popup, else to the popup itself, else
// to the focus widget of janelaDasTeclas. sendEvent delivers it at once, and the ASSERT ends the
// helper early when there is no target.
void tecla(int key, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString &texto = {})
{
    QWidget *alvo = QApplication::activePopupWidget();
    if (alvo && alvo->focusWidget())
        alvo = alvo->focusWidget();
    if (!alvo)
        alvo = janelaDasTeclas->focusWidget();
    ASSERT_NE(alvo, nullptr);
    QKeyEvent e(QEvent::KeyPress, key, mod, texto);
    QApplication::sendEvent(alvo, &e);
}

// Fixture with five products in a shown window. Because the list is ordered by Descricao, rows 0
// to 4 are Arroz, Feijão, Milho, Soja and Trigo with codes 10 to 50. DataValue holds Codigo while
// the text shows Descricao, and the text box starts with focus.
class ComboQt : public ::testing::Test {
protected:
    ComboQt()
    {
        b.insere({"Arroz", "Feijão", "Milho", "Soja", "Trigo"}, {10, 20, 30, 40, 50});
        ComboDados &c = combo->Combo();
        c.Load = [](cls_Listas &listas, std::shared_ptr<cls_Campos> &campos) {
            campos = std::make_shared<cls_Campos>();
            campos->Add(QStringLiteral("Descrição"), QStringLiteral("Descricao"), TipoText, 40);
            campos->Add(QStringLiteral("Código"), QStringLiteral("Codigo"), TipoLong);
            listas.Add(1)->Largura = 20;
            listas.Add(2)->Largura = 6;
        };
        // Refresh belongs to the grid list inside the popup, not to ComboDados.
        combo->Lista().Lista().Refresh = [this] {
            combo->Lista().Lista().DefineRecordset(
                b.db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos ORDER BY Descricao"), dao::dbOpenDynaset));
        };
        c.BoundColumn = QStringLiteral("Descricao");
        c.DataColumn = QStringLiteral("Codigo");
        c.DefineTipoEdicao(ComboDados::EdicaoSelecionada);
        c.Change = [this] { ++mudancas; };
        c.Config();
        // addRow reparents combo and outra to janela, which deletes them when the fixture ends.
        auto *f = new QFormLayout(&janela);
        f->addRow(QStringLiteral("Produto:"), combo);
        f->addRow(QStringLiteral("Quantidade:"), outra);
        janela.setWindowTitle(QStringLiteral("Combo"));
        // Gives tecla its fallback window for keys sent while no popup is open.
        janelaDasTeclas = &janela;
        janela.resize(360, 200);
        janela.move(60, 60);
        janela.show();
        combo->Texto()->setFocus();
        // Lets the show and the focus change settle before the first event is sent.
        QApplication::processEvents();
    }
    // Sends a left press and then a release at p; the release carries no held buttons, as a real
    // click does.
    void clica(QWidget *w, QPoint p)
    {
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
    }

    teste::BancoLista b;
    MensageiroTeste msg;
    QWidget janela;
    ComboDadosQt *combo = new ComboDadosQt;
    QLineEdit *outra = new QLineEdit;
    int mudancas = 0;
};

TEST_F(ComboQt, DropsDownPicksWithKeysAndBindsTheValue)
{
    // Code 30 shows Milho, and EdicaoSelecionada makes the text box read-only.
    combo->Combo().DefineDataValue(rt::Variant(30));
    EXPECT_EQ(combo->Texto()->text(), QStringLiteral("Milho"));
    EXPECT_TRUE(combo->Texto()->isReadOnly()) << "kind 4 is locked";

    clica(combo->Botao(), {5, 5});
    QWidget *lista = combo->Janela();
    ASSERT_TRUE(lista->isVisible());
    // The popup sits one pixel below the text box and is as wide as the whole combo.
    EXPECT_EQ(lista->geometry().topLeft(), combo->Texto()->mapToGlobal(QPoint(0, combo->Texto()->height() + 1)));
    EXPECT_EQ(lista->width(), combo->width());
    QTableView *grade = combo->Lista().Grid();
    // Opening puts the grid on the bound record: Milho is row 2.
    EXPECT_EQ(grade->currentIndex().row(), 2) << "the list stands on the bound record";

    // Two Downs go from row 2 to row 4, with no Change while the list is open.
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Down);
    EXPECT_EQ(grade->currentIndex().row(), 4);
    EXPECT_EQ(mudancas, 0) << "moving in the open list is no choice yet";
    captura(janela, {lista}, "combo_dados.png");
    // Up goes back to row 3, Soja; Return then picks it, so DataValue is 40, one Change is raised
    // and focus returns to the text box.
    tecla(Qt::Key_Up);
    tecla(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(lista->isVisible());
    EXPECT_FALSE(combo->Combo().ListVisible());
    EXPECT_EQ(combo->Combo().DataValue().toLong(), 40);
    EXPECT_EQ(combo->Texto()->text(), QStringLiteral("Soja"));
    EXPECT_EQ(mudancas, 1);
    EXPECT_EQ(janela.focusWidget(), combo->Texto());

    // Alt+Down opens it again; a double-click picks; Esc closes without a choice.
    tecla(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(lista->isVisible());
    // Press, release, double-click and release are sent in the order a real double-click produces;
    // picking row 0 binds code 10, Arroz.
    const QRect primeira = grade->visualRect(grade->model()->index(0, 0));
    QMouseEvent duplo(QEvent::MouseButtonDblClick, QPointF(primeira.center()), QPointF(grade->viewport()->mapToGlobal(primeira.center())),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent solta(QEvent::MouseButtonRelease, QPointF(primeira.center()), QPointF(grade->viewport()->mapToGlobal(primeira.center())),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    clica(grade->viewport(), primeira.center());
    QApplication::sendEvent(grade->viewport(), &duplo);
    QApplication::sendEvent(grade->viewport(), &solta);
    EXPECT_FALSE(lista->isVisible());
    EXPECT_EQ(combo->Combo().DataValue().toLong(), 10);
    EXPECT_EQ(combo->Texto()->text(), QStringLiteral("Arroz"));
    tecla(Qt::Key_Down, Qt::AltModifier);
    // Esc closes the list and leaves DataValue at 10.
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(lista->isVisible());
    EXPECT_EQ(combo->Combo().DataValue().toLong(), 10);
    EXPECT_TRUE(msg.caixas.empty());
}

TEST_F(ComboQt, KindThreeTakesTypedTextAndADisabledComboStaysShut)
{
    ComboDados &c = combo->Combo();
    // Right after Config, the text shows the list's first record.
    EXPECT_EQ(c.Text, QStringLiteral("Arroz")) << "the list's first record is shown";
    c.DefineDataValue(rt::Variant::null());
    c.DefineTipoEdicao(ComboDados::EdicaoDigitada);
    EXPECT_FALSE(combo->Texto()->isReadOnly());
    // The key code stays Key_A while the event text carries each character of "Aveia".
    for (QChar ch : QStringLiteral("Aveia"))
        tecla(Qt::Key_A, Qt::NoModifier, QString(ch));
    EXPECT_EQ(c.Text, QStringLiteral("Aveia"));
    EXPECT_TRUE(c.DataChanged);
    tecla(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // Checked in the table itself, apart from the combo, to show that the insert really happened.
    dao::Recordset rs = b.db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos WHERE Descricao = 'Aveia'"), dao::dbOpenSnapshot);
    EXPECT_FALSE(rs.Eof()) << "Enter added the new name to the table";

    // Once disabled the text box is read-only, and neither the button nor Alt+Down opens the
    // popup; the text stays "Aveia".
    c.DefineEnabled(false);
    EXPECT_TRUE(combo->Texto()->isReadOnly());
    clica(combo->Botao(), {5, 5});
    tecla(Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(combo->Janela()->isVisible());
    EXPECT_EQ(combo->Texto()->text(), QStringLiteral("Aveia"));
}

} // namespace
