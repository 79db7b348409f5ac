/*
 * Qt display of the record controller. The widget puts an icon label and a message label side by
 * side and hands itself to its own ctk_Registro as the status display. Each status call becomes a
 * 16×16 style icon plus text, painted at once when the widget is visible. The hourglass calls push
 * and pop the application's override cursor, and a counter lets the destructor pop any pushes
 * still left.
 */
#include "faturon/controls/registro_qt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QThread>

namespace faturon {

namespace {

// The status image list: the style's standard pictures for each key.
QIcon IconeStatus(const QStyle *estilo, const QString &chave)
{
    static const struct { const char *chave; QStyle::StandardPixmap figura; } figuras[] = {
        {"Anterior", QStyle::SP_ArrowLeft},       {"Cancela", QStyle::SP_DialogCancelButton},
        {"Edicao", QStyle::SP_FileDialogDetailedView}, {"Elimina", QStyle::SP_TrashIcon},
        {"Grava", QStyle::SP_DialogSaveButton},   {"Novo", QStyle::SP_FileIcon},
        {"Primeiro", QStyle::SP_MediaSkipBackward}, {"Proximo", QStyle::SP_ArrowRight},
        {"Ultimo", QStyle::SP_MediaSkipForward},
    };
    for (const auto &f : figuras) {
        if (chave == QLatin1String(f.chave))
            return estilo->standardIcon(f.figura);
    }
    // A key missing from the table gives a null icon, which MostraStatus shows as no picture and
    // reports as an empty key.
    return {};
}

} // namespace

ctk_RegistroQt::ctk_RegistroQt(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Registro"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    img_Status = new QLabel(this);
    img_Status->setObjectName(QStringLiteral("img_Status"));
    img_Status->setFixedSize(16, 16);
    lbl_Msg = new QLabel(this);
    lbl_Msg->setObjectName(QStringLiteral("lbl_Msg"));
    // The message label never shrinks below the width of "Posicionando..." in the current font.
    lbl_Msg->setMinimumWidth(lbl_Msg->fontMetrics().horizontalAdvance(QStringLiteral("Posicionando...")));
    l->addWidget(img_Status);
    l->addWidget(lbl_Msg);
    // From here on the controller's status and hourglass calls land on this widget.
    m_registro.DefineExibicao(this);
}

ctk_RegistroQt::~ctk_RegistroQt()
{
    // Each Ampulheta(true) pushed one override cursor. Popping every push still left keeps the
    // application from staying on the hourglass after the widget is gone.
    while (m_ampulhetas > 0)
        Ampulheta(false);
}

void ctk_RegistroQt::MostraStatus(const QString &mensagem, const QString &icone)
{
    lbl_Msg->setText(mensagem);
    const QIcon figura = IconeStatus(style(), icone);
    m_icone = figura.isNull() ? QString() : icone;
    img_Status->setPixmap(figura.isNull() ? QPixmap() : figura.pixmap(16, 16));
    // A hidden widget only stores the text and icon, with no forced paint or pause.
    if (!isVisible())
        return;
    // Painted now and seen for a moment before a long command goes on.
    img_Status->repaint();
    lbl_Msg->repaint();
    // repaint paints at once, and the 10 ms sleep blocks the calling thread so the status is seen
    // before the command goes on.
    QThread::msleep(10);
}

void ctk_RegistroQt::Ampulheta(bool ligada)
{
    if (ligada) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_ampulhetas;
    } else if (m_ampulhetas > 0) {
        QApplication::restoreOverrideCursor();
        --m_ampulhetas;
    }
}

} // namespace faturon
