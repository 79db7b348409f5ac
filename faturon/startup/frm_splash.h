#pragma once
// The splash window: white, borderless, covering the whole screen, with the logo, a red
// separator, the progress caption and ten progress squares centred on it. Problem lines are
// written right under that block and stay until the next pass clears them.

#include "faturon/startup/superficie.h"

#include <QWidget>

#include <array>
#include <functional>

class QFrame;
class QLabel;

namespace faturon {

// Where the splash puts its contents, in the window's coordinates.
struct DisposicaoSplash {
    QPoint pic;       // top-left corner of the logo block
    QRect linhas;     // the problem lines; empty without lines
};

// The logo block (`pic`) is centred on the window; the problem lines go right under it. Lines
// and block stay inside the work area `areaUtil` (the screen without the desktop's panels, in
// window coordinates): when the lines do not fit under the block, the block moves up, and what
// still does not fit is cut at the work area's bottom. `alturaLinhas` gives the height the
// lines need at a given width.
DisposicaoSplash DispoeSplash(const QRect &janela, const QRect &areaUtil, const QSize &pic,
                              const std::function<int(int largura)> &alturaLinhas);

class frm_Splash : public QWidget, public Superficie {
    Q_OBJECT
public:
    explicit frm_Splash(QWidget *parent = nullptr);

    void linha(const QString &texto) override;
    void limpa() override;
    void defineInfo(const QString &texto) override;
    void pintaQuadro(int indice, bool preenchido) override;

    const QStringList &linhas() const { return m_linhas; }
    // Where the problem lines are drawn (window coordinates); empty without lines.
    QRect areaLinhas() const { return m_areaLinhas; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void dispoe();
    int alturaLinhas(int largura) const;
    QRect m_areaLinhas;
    QWidget *pic;
    QLabel *lbl_Info;
    std::array<QFrame *, 10> shp{};
    QStringList m_linhas;
};

} // namespace faturon
