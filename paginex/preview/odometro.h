#pragma once
// The progress odometer: a bar filled from the left in the highlight colour with the
// percentage written over it.

#include <QWidget>

namespace pgx {

class Odometro : public QWidget {
public:
    explicit Odometro(QWidget *pai = nullptr);

    double Min() const { return m_min; }
    double Max() const { return m_max; }
    double Value() const { return m_valor; }
    void setMin(double v);
    void setMax(double v);
    void setValue(double v);
    void Increment(double quantidade) { setValue(m_valor + quantidade); }

    // The fraction shown, 0..1.
    double fracao() const { return m_fracao; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void atualiza();

    double m_min = 0;
    double m_max = 100;
    double m_valor = 0;
    double m_fracao = 0;
    int m_larguraPintada = 0;
};

} // namespace pgx
