// The toolbar and a picture button under the mouse: pressed looks, clicks on release (wherever
// the pointer went), no clicks from unavailable icons, tooltips, pictures drawn in colour or
// grey, and the keyboard focus left where it was.

#include "faturon/controls/botoes_qt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace faturon;

namespace {

// Sends a synthetic left-button event straight to the widget. The held-button state is left on
// press and none on release, as a real release reports.
void mouse(QWidget *w, QEvent::Type tipo, QPoint p)
{
    QMouseEvent e(tipo, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton,
                  tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The fixture holds the toolbar, a 17-pixel picture button and a focused line edit, so tests can
// check that clicks never take the focus. Edit mask 1|4 makes icons 1 and 3 available, and
// positioning -1 makes 6 to 9 available. Each click hook appends its index, with -1 for the
// picture button.
struct Janela : ::testing::Test {
    Janela()
    {
        auto *l = new QHBoxLayout(&janela);
        l->addWidget(barra);
        l->addWidget(botao);
        l->addWidget(caixa);
        botao->setFixedSize(17, 17);
        barra->Barra().TipoBarra = 1;
        barra->Barra().IndiceIcones = 1;
        barra->Barra().DefineIconesEdicao(1 | 4);
        barra->Barra().DefineIconesPosicionamento(-1);
        barra->Reset();
        barra->Click = [this](int i) { cliques.push_back(i); };
        botao->Click = [this] { cliques.push_back(-1); };
        janela.show();
        caixa->setFocus();
        QApplication::processEvents();
    }
    // Reads a pixel from a fresh grab, scaling the logical point by the device pixel ratio so the
    // same point works on high-density screens.
    QColor cor(QWidget *w, QPoint p) { return w->grab().toImage().pixelColor(p * w->devicePixelRatio()); }
    static QRgb rgb(const QPalette &p, QPalette::ColorRole papel) { return p.color(papel).rgb(); }

    QWidget janela;
    BarraFerramentasQt *barra = new BarraFerramentasQt;
    BotaoFigura *botao = new BotaoFigura(Figura::Lupa);
    QLineEdit *caixa = new QLineEdit;
    std::vector<int> cliques;
};

TEST_F(Janela, ToolbarIconsClickOnReleaseOnlyWhenAvailable)
{
    const QPoint novo = BarraFerramentas::AreaIcone(CmdNovo).center();
    const QPoint canto = BarraFerramentas::AreaIcone(CmdNovo).topLeft();
    const QColor antes = cor(barra, canto);
    // The press alone changes the look; a click must wait for the release.
    mouse(barra, QEvent::MouseButtonPress, novo);
    EXPECT_EQ(barra->Barra().AparenciaDe(CmdNovo), Aparencia::Pressionada);
    EXPECT_NE(cor(barra, canto), antes) << "the pressed cell is sunk";
    EXPECT_TRUE(cliques.empty()) << "no click before the release";
    mouse(barra, QEvent::MouseButtonRelease, novo);
    EXPECT_EQ(barra->Barra().AparenciaDe(CmdNovo), Aparencia::Normal);

    for (int icone : {int(CmdGravar), int(CmdCancelar)}) {   // unavailable
        const QPoint p = BarraFerramentas::AreaIcone(icone).center();
        mouse(barra, QEvent::MouseButtonPress, p);
        mouse(barra, QEvent::MouseButtonRelease, p);
    }
    mouse(barra, QEvent::MouseButtonPress, {62, 9});   // between the groups
    mouse(barra, QEvent::MouseButtonRelease, {62, 9});
    mouse(barra, QEvent::MouseButtonPress, BarraFerramentas::AreaIcone(CmdUltimo).center());
    mouse(barra, QEvent::MouseButtonRelease, BarraFerramentas::AreaIcone(CmdUltimo).center());
    // Only the two available icons fired, in order; the refused presses and the gap added nothing.
    EXPECT_EQ(cliques, (std::vector<int>{CmdNovo, CmdUltimo}));
    // Clicking the bar must leave the keyboard focus in the line edit.
    EXPECT_EQ(janela.focusWidget(), caixa);
    EXPECT_EQ(barra->height(), 18);
}

TEST_F(Janela, ToolbarPicturesAreColouredOrGreyAndCarryTooltips)
{
    // A colour counts as grey when red is within 24 of green and green within 24 of blue.
    const auto cinza = [](const QColor &c) { return qAbs(c.red() - c.green()) < 24 && qAbs(c.green() - c.blue()) < 24; };
    // The "delete" cross is red while available and grey while not.
    const QPoint cruz = BarraFerramentas::AreaIcone(CmdExcluir).center();
    QColor c = cor(barra, cruz);
    EXPECT_GT(c.red(), c.green() + 60) << c.name().toStdString();
    barra->Barra().DefineIconesEdicao(0);
    c = cor(barra, cruz);
    EXPECT_TRUE(cinza(c)) << c.name().toStdString();
    // Differing from the button colour shows the cross is drawn dimmed rather than left out.
    EXPECT_NE(c, barra->palette().color(QPalette::Button)) << "still drawn";

    const QPoint anterior = BarraFerramentas::AreaIcone(CmdAnterior).center();
    // A tooltip event at an icon's centre shows that icon's hint with its shortcut.
    QHelpEvent dica(QEvent::ToolTip, anterior, barra->mapToGlobal(anterior));
    QApplication::sendEvent(barra, &dica);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Registro anterior - Ctrl+A"));
    QToolTip::hideText();
}

// Raised, the outer right edge is Shadow and the inner one Dark. Pressed, the outer edge turns
// Light, the inner shadow goes and the left edge turns Shadow. A release 40 pixels off the button
// still clicks, and the frame springs back.
TEST_F(Janela, PictureButtonSinksWhilePressedAndClicksOnReleaseAnywhere)
{
    const QPalette &p = botao->palette();
    const QPoint bordaDireita(16, 8), sombraDireita(15, 8);
    EXPECT_EQ(cor(botao, bordaDireita).rgb(), rgb(p, QPalette::Shadow));
    EXPECT_EQ(cor(botao, sombraDireita).rgb(), rgb(p, QPalette::Dark));
    mouse(botao, QEvent::MouseButtonPress, {8, 8});
    EXPECT_EQ(cor(botao, bordaDireita).rgb(), rgb(p, QPalette::Light));
    EXPECT_NE(cor(botao, sombraDireita).rgb(), rgb(p, QPalette::Dark));
    EXPECT_EQ(cor(botao, {0, 8}).rgb(), rgb(p, QPalette::Shadow));
    mouse(botao, QEvent::MouseButtonRelease, {-40, 60});   // the pointer left the button
    EXPECT_EQ(cliques, (std::vector<int>{-1}));
    EXPECT_EQ(cor(botao, bordaDireita).rgb(), rgb(p, QPalette::Shadow));
    EXPECT_EQ(janela.focusWidget(), caixa);

    // The same button with a pause before it springs back (the combo's arrow).
    botao->DefineEspera(true);
    mouse(botao, QEvent::MouseButtonPress, {8, 8});
    mouse(botao, QEvent::MouseButtonRelease, {8, 8});
    // With the pause on, the release still adds one click and the button is no longer pressed by
    // the time sendEvent returns.
    EXPECT_EQ(cliques.size(), 2u);
    EXPECT_FALSE(botao->Pressionado());
}

} // namespace
