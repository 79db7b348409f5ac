#pragma once
// Qt side of the record controller: its status display (an icon and a message) on the form,
// sized by the message, and the form's hourglass while a command works.

#include "faturon/controls/registro.h"

#include <QWidget>

class QLabel;

namespace faturon {

class ctk_RegistroQt : public QWidget, public ExibicaoRegistro {
public:
    explicit ctk_RegistroQt(QWidget *parent = nullptr);
    ~ctk_RegistroQt() override;

    ctk_Registro &Registro() { return m_registro; }

    void MostraStatus(const QString &mensagem, const QString &icone) override;
    void Ampulheta(bool ligada) override;

    // The icon shown, by its key in the image list ("" when none).
    const QString &IconeAtual() const { return m_icone; }

    QLabel *img_Status;
    QLabel *lbl_Msg;

private:
    ctk_Registro m_registro;
    QString m_icone;
    int m_ampulhetas = 0;
};

} // namespace faturon
