/*
 * An animated widget that shows one frame at a time from a horizontal strip of frames. The default
 * strip is drawn in code at the current frame size, while a strip given to `setPicture` is used as
 * it is. A QTimer advances the frame every `intervaloMs`, wrapping after `numQuadros`, and
 * `Quadro` steps by hand while the timer is off. `paintEvent` copies the current frame's slice and
 * can overlay a disk symbol in the bottom-right corner.
 */
#include "paginex/preview/ctk_anmprn.h"

#include <QPainter>

namespace pgx {

namespace {

// The library's strip: a printer whose sheet comes out a little further in each frame.
QPixmap faixaImpressora(int largura, int altura)
{
    // One frame per column: with 32-pixel frames the strip is 288×32.
    QPixmap faixa(largura * ctk_AnmPrn::numQuadros, altura);
    faixa.fill(Qt::transparent);
    QPainter p(&faixa);
    p.setRenderHint(QPainter::Antialiasing);
    for (int n = 0; n < ctk_AnmPrn::numQuadros; ++n) {
        p.save();
        p.translate(largura * n, 0);
        // Each frame is drawn in 32×32 design units and scaled, so a 48×48 frame scales by 1.5.
        p.scale(largura / 32.0, altura / 32.0);
        const int saida = 2 * n; // how far the sheet has come out
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 2, 14, 10));                  // paper waiting at the back
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawRoundedRect(QRectF(3, 11, 26, 11), 2, 2);    // body
        p.setBrush(QColor(0x80, 0x80, 0x80));
        p.drawRect(QRectF(7, 19, 18, 2));                  // output slot
        p.setBrush(Qt::white);
        // The sheet grows with the frame: at frame 8, `saida` is 16 and the sheet is 1 + 9.6 =
        // 10.6 units tall.
        p.drawRect(QRectF(9, 20, 14, 1 + saida * 0.6));    // printed sheet
        p.setPen(QColor(0x30, 0x30, 0x90));
        // Printed lines appear only while they fit the sheet. At frame 8 the bound is 9.6, which
        // gives four lines (2, 4, 6, 8); at frame 1 the bound is 1.2 and no line is drawn.
        for (int linha = 0; linha * 2 + 2 < saida * 0.6; ++linha)
            p.drawLine(QPointF(11, 22.5 + linha * 2), QPointF(21, 22.5 + linha * 2));
        p.setPen(Qt::NoPen);
        p.setBrush(n % 2 ? QColor(0x00, 0xC0, 0x00) : QColor(0x00, 0x60, 0x00));
        p.drawEllipse(QRectF(24, 13, 3, 3));               // busy light
        p.restore();
    }
    return faixa;
}

// A 16 × 16 floppy disk.
QPixmap simboloDisco()
{
    QPixmap disco(16, 16);
    disco.fill(Qt::transparent);
    QPainter p(&disco);
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.setBrush(QColor(0x20, 0x40, 0xA0));
    p.drawRect(0, 0, 15, 15);
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 9, 5);                 // label
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawRect(4, 10, 7, 5);                // shutter
    return disco;
}

} // namespace

ctk_AnmPrn::ctk_AnmPrn(QWidget *pai) : QWidget(pai), m_disco(simboloDisco())
{
    m_tempo.setInterval(intervaloMs);
    connect(&m_tempo, &QTimer::timeout, this, [this] { avanca(); });
    ajustaTamanho();
}

void ctk_AnmPrn::ajustaTamanho()
{
    // The widget is exactly one frame in size. Only the built-in strip is redrawn at the new size;
    // a custom strip is not rescaled, so its frames must already match.
    setFixedSize(m_largura, m_altura);
    if (m_faixaPropria)
        m_faixa = faixaImpressora(m_largura, m_altura);
    update();
}

void ctk_AnmPrn::setLargura(int v)
{
    // Clamped to at least one pixel, so the pixmap and the fixed size never get zero or negative
    // sizes.
    m_largura = std::max(1, v);
    ajustaTamanho();
}

void ctk_AnmPrn::setAltura(int v)
{
    m_altura = std::max(1, v);
    ajustaTamanho();
}

void ctk_AnmPrn::setPicture(const QPixmap &faixa)
{
    m_faixaPropria = faixa.isNull();
    m_faixa = m_faixaPropria ? faixaImpressora(m_largura, m_altura) : faixa;
    update();
}

void ctk_AnmPrn::setAnimar(bool animar)
{
    if (animar)
        m_tempo.start();
    else
        m_tempo.stop();
}

void ctk_AnmPrn::setComDisco(bool comDisco)
{
    m_comDisco = comDisco;
    update();
}

void ctk_AnmPrn::Quadro()
{
    // A manual step is ignored while the timer runs, so the frames never advance twice per tick.
    if (!Animar())
        avanca();
}

void ctk_AnmPrn::avanca()
{
    // Wraps from the last frame, 8, back to 0.
    m_quadro = (m_quadro + 1) % numQuadros;
    update();
}

void ctk_AnmPrn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The source slice starts at `m_largura * m_quadro`: frame 3 at a 32-pixel width starts at x =
    // 96.
    p.drawPixmap(QPoint(0, 0), m_faixa, QRect(m_largura * m_quadro, 0, m_largura, m_altura));
    if (m_comDisco)
        p.drawPixmap(width() - m_disco.width(), height() - m_disco.height(), m_disco);
}

} // namespace pgx
