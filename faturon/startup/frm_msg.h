#pragma once
// The message window: a small borderless notice ("Gravando Pedido. Aguarde...") shown over its
// owner while a long operation runs, and the about box.

#include <QDialog>

class QLabel;
class QPushButton;

namespace faturon {

class frm_Msg : public QDialog {
    Q_OBJECT
public:
    explicit frm_Msg(QWidget *parent = nullptr);
    QLabel *lblMsg;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// Shows `texto` in the message window, centred over `dono` when given, then waits one second
// (Espera). An empty text hides the window. Returns the window (created on first use).
frm_Msg *Mensagem(const QString &texto, QWidget *dono = nullptr);

class frm_About : public QDialog {
    Q_OBJECT
public:
    explicit frm_About(QWidget *parent = nullptr);
    QLabel *lbl_Versao;
    QPushButton *cmd_Ok;
};

} // namespace faturon
