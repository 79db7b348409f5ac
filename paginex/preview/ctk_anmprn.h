#pragma once
// The printing animation: frames of a picture strip shown in turn every 200 ms while `Animar`
// is on, with an optional disk symbol over them while saving or mailing.

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace pgx {

class ctk_AnmPrn : public QWidget {
public:
    static constexpr int numQuadros = 9;
    static constexpr int intervaloMs = 200;

    explicit ctk_AnmPrn(QWidget *pai = nullptr);

    // Frame size in pixels (default 32 × 32); the control takes that size.
    int Largura() const { return m_largura; }
    int Altura() const { return m_altura; }
    void setLargura(int v);
    void setAltura(int v);
    // The strip: frames side by side, each Largura × Altura. A null picture restores the
    // library's own printer strip.
    const QPixmap &Picture() const { return m_faixa; }
    void setPicture(const QPixmap &faixa);
    bool Animar() const { return m_tempo.isActive(); }
    void setAnimar(bool animar);
    void setComDisco(bool comDisco);
    // Shows the next frame; does nothing while the timer animates.
    void Quadro();
    // The frame being shown, 0..8.
    int quadroAtual() const { return m_quadro; }

    QSize sizeHint() const override { return {m_largura, m_altura}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void avanca();
    void ajustaTamanho();

    int m_largura = 32;
    int m_altura = 32;
    int m_quadro = 0;
    bool m_faixaPropria = true;
    bool m_comDisco = false;
    QPixmap m_faixa;
    QPixmap m_disco;
    QTimer m_tempo;
};

} // namespace pgx
