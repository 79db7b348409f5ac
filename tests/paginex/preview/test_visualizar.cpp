// The preview window on the offscreen platform: navigation, zoom, keys and languages.
#include "paginex/engine/pgxengine.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/preview/cscrollbars.h"
#include "paginex/preview/frm_visualizar.h"
#include "paginex/preview/odometro.h"
#include "paginex/preview/zoom.h"
#include "paginex/platform/textos.h"
#include "paginex/platform/utilitarios.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

using namespace pgx;

namespace {

// Builds a key press and delivers it synchronously. Key_Plus also carries the text "+", while
// every other key carries empty text.
void tecla(QWidget *w, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, k, m, k == Qt::Key_Plus ? QStringLiteral("+") : QString());
    QApplication::sendEvent(w, &e);
}

// A move event names no triggering button but still reports the held buttons. Press and release
// name the left button. The global position is mapped from the widget point.
void mouse(QWidget *w, QEvent::Type tipo, QPoint pos, Qt::MouseButtons botoes)
{
    QMouseEvent e(tipo, QPointF(pos), w->mapToGlobal(QPointF(pos)), tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  botoes, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Members are built in declaration order, so the engine exists before f binds to its temporary
// file. The window is declared last, so it is destroyed before the engine it points to.
class Visualizar : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        // Preferences written by any window (zoom, size, permissions) go to this test's own
        // directory and are discarded with it.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        QFont fonte(QStringLiteral("Arial"));
        fonte.setPointSize(12);
        for (int p = 1; p <= 3; ++p) {
            if (p > 1)
                f.NewPage(p);
            f.InsertText(0, 0, 4000, 300, fonte, 0, 0, 0, false, false, QStringLiteral("Pagina %1").arg(p), false,
                         0, 0, 0, 0, 0xFFFFFF, 0, true);
        }
        // Page 4 gets no text; the tests expect only three pages to be reachable: the label reads
        // 1/3 and vaiParaPagina(4) fails.
        f.NewPage(4);
        j = std::make_unique<frm_Visualizar>();
        j->setEngine(&e);
        j->resize(800, 600);
        j->setMargens(720, 720, 720, 720);
        j->setPagina(QSizeF(11906, 16838));
        // Called after engine, margins and page size are set, so the layout is computed from them
        // before the first show.
        j->AjustaForm(false);
        j->show();
        QApplication::processEvents();
    }
    void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { ::tecla(j.get(), k, m); }
    QTemporaryDir config;
    PgxEngine e;
    PgxFile &f = *e.ArquivoTmp();
    std::unique_ptr<frm_Visualizar> j;
};

} // namespace

TEST(Zoom, TextoEDisposicao)
{
    // Typed zoom is clamped to 10..800, text that is not a number falls back to 100, and
    // surrounding spaces and the percent sign are ignored.
    EXPECT_EQ(ZoomDoTexto(QStringLiteral("5")), 10);
    EXPECT_EQ(ZoomDoTexto(QStringLiteral("1000")), 800);
    EXPECT_EQ(ZoomDoTexto(QStringLiteral("abc")), 100);
    EXPECT_EQ(ZoomDoTexto(QStringLiteral(" 130% ")), 130);

    const QSize a4(794, 1123), vista(600, 400);
    const LayoutZoom ajuste = CalculaZoom(kZoomAjuste, 0, a4, vista, 16);
    // Fit mode fills the view width less 12 and the 16-pixel scrollbar: 600 - 12 - 16 = 572, so
    // only the vertical bar is needed.
    EXPECT_EQ(ajuste.figura.width(), 600 - 12 - 16);
    EXPECT_FALSE(ajuste.barraH);
    EXPECT_TRUE(ajuste.barraV);
    const LayoutZoom cem = CalculaZoom(2, 0, a4, vista, 16);
    EXPECT_EQ(cem.figura, a4);
    EXPECT_EQ(cem.passoPequeno, 10);
    EXPECT_EQ(cem.passoGrande, 200);
    // At 100% the horizontal range is page plus 12 plus bar minus view: 794 + 12 + 16 - 600 = 222.
    EXPECT_EQ(cem.maxH, 794 + 12 - 600 + 16);
    const LayoutZoom metade = CalculaZoom(0, 0, a4, QSize(1000, 1000), 16);
    EXPECT_FALSE(metade.barraH);
    // At 50% the 397-wide figure fits in 1000, so it is centred: (1000 - 409) / 2 = 295.
    EXPECT_EQ(metade.deslocamentoH, -(397 + 12 - 1000) / 2);
    EXPECT_EQ(metade.passoPequeno, 5);
    const LayoutZoom digitado = CalculaZoom(-1, 130, a4, vista, 16);
    EXPECT_EQ(digitado.figura, QSize(794 * 130 / 100, 1123 * 130 / 100));
    // The steps scale with zoom, small = zoom/10 and large = zoom*2: 100% gives 10/200, 50% gives
    // 5, 130% gives 13/260.
    EXPECT_EQ(digitado.passoPequeno, 13);
    EXPECT_EQ(digitado.passoGrande, 260);
}

TEST_F(Visualizar, NavegacaoPorBotoesTeclasERotulo)
{
    EXPECT_EQ(j->lbl_Page->text(), QStringLiteral("1/3"));
    EXPECT_FALSE(j->cmd_Volta->isEnabled());
    EXPECT_TRUE(j->cmd_Continua->isEnabled());
    j->cmd_Ultima->click();
    EXPECT_EQ(j->paginaAtual(), 3);
    EXPECT_FALSE(j->cmd_Continua->isEnabled());
    EXPECT_FALSE(j->vaiParaPagina(4));
    EXPECT_FALSE(j->vaiParaPagina(0));
    // With Shift, Up jumps to the first page, Down to the last, and Left/Right step one page.
    tecla(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(j->paginaAtual(), 1);
    tecla(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(j->paginaAtual(), 2);
    tecla(Qt::Key_Left, Qt::ShiftModifier);
    tecla(Qt::Key_Left, Qt::ShiftModifier);   // already on the first page
    EXPECT_EQ(j->paginaAtual(), 1);
    tecla(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(j->lbl_Page->text(), QStringLiteral("3/3"));
    // P edits the page number; Enter goes there.
    tecla(Qt::Key_P);
    EXPECT_TRUE(j->txt_Page->isVisible());
    j->txt_Page->setText(QStringLiteral("2"));
    ::tecla(j->txt_Page, Qt::Key_Return);
    EXPECT_FALSE(j->txt_Page->isVisible());
    EXPECT_EQ(j->paginaAtual(), 2);
}

TEST_F(Visualizar, ZoomPorListaDigitadoETeclas)
{
    j->setZoomIndice(kZoomAjuste);
    EXPECT_FALSE(j->barras().Visible(barHorizontal));
    EXPECT_EQ(j->folha()->width(), j->layoutZoom().figura.width());
    j->setZoomTexto(QStringLiteral("5"));
    EXPECT_EQ(j->zoomPercentual(), 10);
    EXPECT_EQ(j->cmb_Zoom->currentText(), QStringLiteral("10%"));
    j->setZoomTexto(QStringLiteral("1000"));
    EXPECT_EQ(j->zoomPercentual(), 800);
    // Plus and Minus move the zoom by 10 points and are ignored when the result would leave
    // 10..800.
    tecla(Qt::Key_Plus);   // 810 is out of range: unchanged
    EXPECT_EQ(j->zoomPercentual(), 800);
    tecla(Qt::Key_Minus);
    EXPECT_EQ(j->zoomPercentual(), 790);
    // Typed into the box and confirmed with Enter.
    j->cmb_Zoom->setEditText(QStringLiteral("150"));
    ::tecla(j->cmb_Zoom->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(j->zoomPercentual(), 150);
    // 150% scales the 100% page size by 3/2 in both directions.
    EXPECT_EQ(j->folha()->size(), QSize(j->tamanhoPagina100().width() * 3 / 2, j->tamanhoPagina100().height() * 3 / 2));
}

TEST_F(Visualizar, RolagemPorTeclasERodaELimites)
{
    j->setZoomIndice(2);
    ASSERT_TRUE(j->barras().Visible(barVertical));
    const int y0 = j->folha()->y();
    // At 100% a plain arrow scrolls by the small step (10) and PageDown by the large step (200),
    // giving 10 then 210.
    tecla(Qt::Key_Down);
    EXPECT_EQ(j->barras().Value(barVertical), 10);
    EXPECT_EQ(j->folha()->y(), y0 - 10);
    tecla(Qt::Key_PageDown);
    EXPECT_EQ(j->barras().Value(barVertical), 210);
    for (int i = 0; i < 20; ++i)
        tecla(Qt::Key_PageDown);
    // Repeated PageDown stops at the bar maximum instead of overshooting.
    EXPECT_EQ(j->barras().Value(barVertical), j->barras().Max(barVertical));
    tecla(Qt::Key_Up);
    EXPECT_EQ(j->barras().Value(barVertical), j->barras().Max(barVertical) - 10);
    // Mouse panning: dragging up moves the page down the scroll range.
    j->barras().setValue(barVertical, 0);
    QWidget *folha = j->folha();
    mouse(folha, QEvent::MouseButtonPress, QPoint(100, 300), Qt::LeftButton);
    mouse(folha, QEvent::MouseMove, QPoint(100, 250), Qt::LeftButton);
    mouse(folha, QEvent::MouseButtonRelease, QPoint(100, 250), Qt::NoButton);
    // Dragging 50 pixels upward, from y 300 to 250, adds 50 to the vertical scroll value.
    EXPECT_EQ(j->barras().Value(barVertical), 50);
}

TEST_F(Visualizar, LinguasDaInterface)
{
    struct { int lingua; const char *fechar, *ajuste, *imprimir, *anterior; } casos[] = {
        {0, "Fechar", "Pg.", "Imprimir", "Página anterior"},
        {1, "Close", "Fit", "Print", "Previous Page"},
        {2, "Cerrar", "Pg.", "Imprimir", "Página anterior"},
        {3, "Fermer", "Pg.", "Imprimer", "Página Antérieure"},
    };
    for (const auto &c : casos) {
        // Switching language relabels the controls in place; the zoom tooltip stays "Zoom" in
        // every language.
        j->setLinguaInterface(c.lingua);
        EXPECT_EQ(j->cmd_Cancela->text(), QString::fromUtf8(c.fechar));
        EXPECT_EQ(j->cmb_Zoom->itemText(kZoomAjuste), QString::fromUtf8(c.ajuste));
        EXPECT_EQ(j->cmd_Imprimir->toolTip(), QString::fromUtf8(c.imprimir));
        EXPECT_EQ(j->cmd_Volta->toolTip(), QString::fromUtf8(c.anterior));
        EXPECT_EQ(j->cmb_Zoom->toolTip(), QStringLiteral("Zoom"));
        EXPECT_EQ(j->cmd_CancelaImpressao->text(), Texto(2060, c.lingua));
        EXPECT_EQ(j->lbl_Msg->text(), Texto(2160, c.lingua));
    }
    // E-mail waits for the run; the export options are always at hand.
    EXPECT_FALSE(j->cmd_Email->isEnabled());
    EXPECT_TRUE(j->cmd_Opcoes->isEnabled());
}

TEST_F(Visualizar, OdometroDaExecucaoSegueAsAcoes)
{
    // Inicia sets the maximum to the increment and the value to 0, Avanca adds but clamps at the
    // maximum, Total replaces the maximum, Posicao sets the value directly, and Completa fills to
    // the maximum.
    struct { AcaoOdometro acao; std::int32_t incremento; double valor, maximo; } passos[] = {
        {AcaoOdometro::Inicia, 10, 0, 10},
        {AcaoOdometro::Avanca, 3, 3, 10},
        {AcaoOdometro::Avanca, 20, 10, 10},   // never past the maximum
        {AcaoOdometro::Total, 40, 10, 40},
        {AcaoOdometro::Posicao, 25, 25, 40},
        {AcaoOdometro::Completa, 0, 40, 40},
    };
    for (const auto &p : passos) {
        j->Odometro(p.acao, p.incremento);
        EXPECT_EQ(j->pnl_Odometro->Value(), p.valor) << int(p.acao);
        EXPECT_EQ(j->pnl_Odometro->Max(), p.maximo) << int(p.acao);
    }
    EXPECT_EQ(j->pnl_Odometro->Min(), 0);
}

TEST_F(Visualizar, EscECaixaDeFecharSoPedemOFechamento)
{
    // The report control unloads the window when its loop ends; the window never closes itself.
    tecla(Qt::Key_Escape);
    // Escape only raises the cancel and close flags; the window stays shown.
    EXPECT_TRUE(j->cancelamentoPedido());
    EXPECT_TRUE(j->fechamentoPedido());
    EXPECT_TRUE(j->isVisible());
    frm_Visualizar outra;
    outra.setEngine(&e);
    outra.AjustaForm(false);
    outra.show();
    // The close box is refused, but it still records the close request.
    EXPECT_FALSE(outra.close());
    EXPECT_TRUE(outra.fechamentoPedido());
}

TEST_F(Visualizar, ZoomEPosicaoGuardadosAoFechar)
{
    j->setZoomIndice(4);
    // Descarrega stores the zoom index and window size, and the next window restores both from the
    // shared config directory.
    j->Descarrega();
    frm_Visualizar outra;
    outra.setEngine(&e);
    outra.setPagina(QSizeF(11906, 16838));
    outra.AjustaForm(false);
    EXPECT_EQ(outra.zoomIndice(), 4);
    EXPECT_EQ(outra.size(), j->size());
}

TEST_F(Visualizar, PermissoesDaJanelaNosComandosDoSistema)
{
    const auto grava = [](const char *chave, const char *valor) {
        GravaPreferencia(QStringLiteral("paginex"), QStringLiteral("preview"), QLatin1String(chave), QLatin1String(valor));
    };
    grava("move", "0");
    grava("resize", "0");
    frm_Visualizar k;
    k.setEngine(&e);
    k.AjustaForm(false);
    k.show();
    QApplication::processEvents();
    // With move and resize stored as 0 and minimize at its default, maximize is the only
    // permission left.
    EXPECT_EQ(k.permissoes(), pjMaximizar);
    // Moves and sizes are undone (the platform may have nudged the window once on showing it).
    const QRect antes = k.geometry();
    k.move(antes.topLeft() + QPoint(40, 30));
    k.resize(antes.size() - QSize(50, 50));
    QApplication::processEvents();
    // The geometry is taken after the first show and event pass, so the comparison starts from the
    // window's settled position.
    EXPECT_EQ(k.geometry(), antes);
    k.setWindowState(Qt::WindowMinimized);   // "minimize" is 0 by default
    QApplication::processEvents();
    EXPECT_FALSE(k.isMinimized());
    // Maximizing places the window over the work area itself, not over the whole screen.
    grava("move", "1");
    grava("resize", "1");
    frm_Visualizar m;
    m.setEngine(&e);
    m.AjustaForm(false);
    m.show();
    m.resize(600, 400);
    QApplication::processEvents();
    ASSERT_EQ(m.size(), QSize(600, 400));
    m.setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    // The maximized state itself is not kept; the window is resized to the screen's available area
    // instead.
    EXPECT_FALSE(m.isMaximized());
    EXPECT_EQ(m.size(), m.screen()->availableGeometry().size());
}
