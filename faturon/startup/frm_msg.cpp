/*
 * Builds the small borderless notice window and the about box. Mensagem keeps one notice window in
 * a static QPointer, creates it on first use and reuses it afterwards. If Qt deletes the window,
 * for instance together with its parent, the pointer becomes null and the next call makes a new
 * window. An empty text hides the window. Any other text is re-centred vertically in the label,
 * and the window is placed over its owner and waited on only when it was not already visible.
 */
#include "faturon/startup/frm_msg.h"

#include "faturon/startup/espera.h"
#include "faturon/comum/version.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace faturon {

frm_Msg::frm_Msg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frm_Msg"));
    setStyleSheet(QStringLiteral("#frm_Msg { border: 2px solid #808080; background: palette(window); }"));
    // The icon sits at x 16 and y (96 − 32) / 2 = 32. The label starts at x 64, is 360 − 76 = 284
    // wide and 96 − 16 = 80 high.
    setFixedSize(360, 96);
    auto *icone = new QLabel(this);
    icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icone->setGeometry(16, (height() - 32) / 2, 32, 32);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setFont(QFont(QStringLiteral("Liberation Sans"), 12));
    lblMsg->setWordWrap(true);
    lblMsg->setGeometry(64, 8, width() - 76, height() - 16);
}

void frm_Msg::resizeEvent(QResizeEvent *)
{
    // Keeps the label's current x and height and only re-centres it vertically.
    lblMsg->move(lblMsg->x(), (height() - lblMsg->height()) / 2);
}

frm_Msg *Mensagem(const QString &texto, QWidget *dono)
{
    static QPointer<frm_Msg> janela;
    if (!janela)
        janela = new frm_Msg(dono);
    if (texto.isEmpty()) {
        janela->hide();
        // Processes events so the hide reaches the screen before the caller carries on.
        QApplication::processEvents();
        return janela;
    }
    janela->lblMsg->setText(texto);
    // Centre the label vertically for one or two lines of text.
    const int altura = janela->lblMsg->heightForWidth(janela->lblMsg->width());
    // The label's height follows its wrapped text. A 40-pixel label goes to y (96 − 40) / 2 = 28.
    janela->lblMsg->setGeometry(janela->lblMsg->x(), (janela->height() - altura) / 2, janela->lblMsg->width(), altura);
    if (janela->isVisible()) {
        // repaint draws at once instead of waiting for the event loop, which a busy caller may not
        // run.
        janela->lblMsg->repaint();
        return janela;
    }
    if (dono) {
        // Passing the current flags keeps the window frameless and a tool window after
        // reparenting; setParent without flags would reset them.
        if (janela->parentWidget() != dono)
            janela->setParent(dono, janela->windowFlags());
        const QRect r = dono->frameGeometry();
        // Centres the window on the owner's frame, title bar included.
        janela->move(r.left() + (r.width() - janela->width()) / 2, r.top() + (r.height() - janela->height()) / 2);
        janela->show();
    }
    // Reached only when the window was not visible before this call. Without an owner the window
    // is not shown, but the wait still happens.
    Espera(1);
    return janela;
}

frm_About::frm_About(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_About"));
    setWindowTitle(QStringLiteral("Sobre o Sistema"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(360, 180);
    QFont fonte(QStringLiteral("Liberation Serif"), 28, QFont::Bold);
    // The title over its shadow.
    auto *sombra = new QLabel(tituloPrograma(), this);
    sombra->setFont(fonte);
    sombra->setStyleSheet(QStringLiteral("color: #a0a0a0;"));
    sombra->setGeometry(27, 23, 300, 50);
    auto *titulo = new QLabel(tituloPrograma(), this);
    titulo->setObjectName(QStringLiteral("lbl_Titulo"));
    titulo->setFont(fonte);
    titulo->setStyleSheet(QStringLiteral("color: #c01010;"));
    titulo->setGeometry(24, 20, 300, 50);
    lbl_Versao = new QLabel(QStringLiteral("Versão ") + versaoPrograma(), this);
    lbl_Versao->setObjectName(QStringLiteral("lbl_Versao"));
    lbl_Versao->setGeometry(24, 84, 300, 24);
    cmd_Ok = new QPushButton(QStringLiteral("&Ok"), this);
    cmd_Ok->setObjectName(QStringLiteral("cmd_Ok"));
    cmd_Ok->setDefault(true);
    cmd_Ok->setGeometry(width() - 104, height() - 44, 88, 30);
    connect(cmd_Ok, &QPushButton::clicked, this, &QDialog::accept);
    // The about box is centred on the primary screen, not on its parent.
    if (QScreen *tela = QApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());
}

} // namespace faturon
