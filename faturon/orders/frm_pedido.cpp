#include "faturon/orders/frm_pedido.h"

#include "faturon/comum/ajuda.h"
#include "faturon/comum/bases.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/comum/posicionamento.h"
#include "faturon/comum/version.h"
#include "faturon/startup/espera.h"
#include "faturon/startup/frm_configuracao.h"
#include "faturon/startup/frm_msg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

namespace faturon {

namespace {

// Windows of the running phase, unloaded in this order when the order window unloads.
constexpr std::array<const char *, 8> janelasDoPrograma = {
    "frm_Clientes", "frm_ListaPesquisa", "frm_Msg", "frm_Dados", "frm_Consulta", "frm_ImprimeNF",
    "frm_Objetos", "rlt_Faturon",
};

void descarregaJanelas(QWidget *exceto)
{
    for (const char *nome : janelasDoPrograma) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != exceto && w->objectName() == QLatin1String(nome)) {
                w->close();
                w->deleteLater();
            }
        }
    }
}

} // namespace

frm_Pedido::frm_Pedido(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frm_Pedido"));
    setWindowTitle(tituloPrograma());
    setAttribute(Qt::WA_DeleteOnClose);

    QMenu *opr = menuBar()->addMenu(QStringLiteral("&Operação"));
    opr->setObjectName(QStringLiteral("mnu_Opr"));
    mnu_Sair = opr->addAction(QStringLiteral("&Sair"));
    connect(mnu_Sair, &QAction::triggered, this, &QWidget::close);

    QMenu *cad = menuBar()->addMenu(QStringLiteral("&Configuração"));
    cad->setObjectName(QStringLiteral("mnu_Cad"));
    mnu_BancoDados = cad->addAction(QStringLiteral("Banco de &Dados..."));
    connect(mnu_BancoDados, &QAction::triggered, this, &frm_Pedido::bancoDeDados);
    cad->addSeparator();
    mnu_Sobre = cad->addAction(QStringLiteral("Sobre o &Sistema..."));
    connect(mnu_Sobre, &QAction::triggered, this, [this] { frm_About(this).exec(); });

    // The main window fills the desktop's work area.
    if (QScreen *tela = QApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
}

void frm_Pedido::bancoDeDados()
{
    if (pedidoEmAndamento()) {
        mensageiro().informacao(QStringLiteral("Há um pedido em andamento. Cancele esse pedido para poder abrir o módulo de configuração!"));
        return;
    }
    frm_Configuracao(this).exec();
    if (!ConfiguracaoAplicada() || !reinicia)
        return;
    // The restart unloads this window, so it must not run while this handler is on the stack:
    // it starts from the event loop, and the window takes no more commands meanwhile.
    setEnabled(false);
    QTimer::singleShot(0, qApp, reinicia);
}

void frm_Pedido::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        AbreAjuda();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frm_Pedido::descarrega()
{
    m_semPergunta = true;
    close();
}

void frm_Pedido::closeEvent(QCloseEvent *event)
{
    if (!m_semPergunta && pedidoEmAndamento()
        && !mensageiro().pergunta(QStringLiteral("Existe um pedido em andamento. Deseja sair do sistema mesmo assim?"))) {
        event->ignore();
        return;
    }
    encerra();
    event->accept();
}

void frm_Pedido::encerra()
{
    if (m_encerrado)
        return;
    m_encerrado = true;
    descarregaJanelas(this);
    FechaBases();
    emit descarregado();
}

} // namespace faturon
