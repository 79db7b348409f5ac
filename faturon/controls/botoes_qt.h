#pragma once
// Qt side of the toolbar and picture buttons: widgets that draw their pictures with QPainter
// (sharp at any screen scale), feed the mouse to the logic of botoes.h, show the icons'
// tooltips, and never take the keyboard focus.

#include "faturon/controls/botoes.h"

#include <QColor>
#include <QIcon>
#include <QWidget>

#include <functional>

namespace faturon {

// The record command of a Ctrl+letter key press reaching `janela` or one of its children
// (through an event filter), or 0 for any other event.
int ComandoDoAtalhoNaJanela(const QWidget *janela, QObject *objeto, QEvent *evento);

// Processes window events for `ms` milliseconds (the short pause that lets a pressed look be seen).
void EsperaProcessando(int ms);

// ctk_Ferramentas_C: the record toolbar, 18 pixels high.
class BarraFerramentasQt : public QWidget {
public:
    explicit BarraFerramentasQt(QWidget *parent = nullptr);
    BarraFerramentas &Barra() { return m_barra; }
    void Reset();

    std::function<void(int indice)> Click;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;

private:
    BarraFerramentas m_barra;
};

// The pictures the buttons draw themselves.
enum class Figura { Nenhuma, Seta, Lupa, Reticencias };

// ctk_ButtonB: a small flat button with a centred picture that looks pressed while the mouse
// button is down; its Click comes on release wherever the pointer is. With `espera` it pauses
// before springing back (ctk_Button, the data combo's arrow).
class BotaoFigura : public QWidget {
public:
    explicit BotaoFigura(Figura figura = Figura::Nenhuma, QWidget *parent = nullptr);

    void DefineFigura(Figura f);
    // A picture of the host's; an icon with a scalable source stays sharp.
    void DefinePicture(const QIcon &icone);
    // Default: the background of the container.
    void DefineBackColor(const QColor &cor);
    void DefineEspera(bool espera) { m_espera = espera; }
    bool Pressionado() const { return m_pressionado; }

    std::function<void()> Click;

    QSize sizeHint() const override { return {17, 17}; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    Figura m_figura;
    QIcon m_icone;
    QColor m_fundo;
    bool m_pressionado = false;
    bool m_espera = false;
};

} // namespace faturon
