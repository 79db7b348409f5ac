#pragma once
// FolhaVisualizar: the page picture inside the preview's viewport. It draws one stored page over
// its background and margin guides, scaled from the page's size at 100 % to its own size, and
// pans the viewport's scroll bars while it is dragged with the left button. What it shows is
// asked for at each paint, so the window keeps one copy of the page, the margins and its state.

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <functional>

namespace pgx {

class PgxFile;
class cScrollBars;

class FolhaVisualizar : public QWidget {
public:
    struct Conteudo {
        PgxFile *arquivo = nullptr;   // nothing is drawn without one (not owned)
        qint32 pagina = 1;
        QSize base;                   // the page in screen pixels at 100 %
        // Margin guides in twips: left, right, top, bottom.
        double esquerda = 0, direita = 0, superior = 0, inferior = 0;
    };

    // `barras` (not owned) are the viewport's scroll bars; `aoArrastar` places the picture
    // after a drag moved them.
    FolhaVisualizar(std::function<Conteudo()> conteudo, cScrollBars &barras, std::function<void()> aoArrastar,
                    QWidget *pai);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    std::function<Conteudo()> m_conteudo;
    cScrollBars &m_barras;
    std::function<void()> m_aoArrastar;
    QPoint m_arrasto;                      // where the drag began, in global pixels
    int m_valorH = 0, m_valorV = 0;        // the scroll values then
};

} // namespace pgx
