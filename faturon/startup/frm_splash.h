#pragma once
// The splash window: white, borderless, covering the whole screen, with the logo, a red
// separator, the progress caption and ten progress squares centred on it. Problem lines are
// written on its surface from the top-left corner and stay until the next pass clears them.

#include "faturon/startup/superficie.h"

#include <QWidget>

#include <array>

class QFrame;
class QLabel;

namespace faturon {

class frm_Splash : public QWidget, public Superficie {
    Q_OBJECT
public:
    explicit frm_Splash(QWidget *parent = nullptr);

    void linha(const QString &texto) override;
    void limpa() override;
    void defineInfo(const QString &texto) override;
    void pintaQuadro(int indice, bool preenchido) override;

    const QStringList &linhas() const { return m_linhas; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *pic;
    QLabel *lbl_Info;
    std::array<QFrame *, 10> shp{};
    QStringList m_linhas;
};

} // namespace faturon
