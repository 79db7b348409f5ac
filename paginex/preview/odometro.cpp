#include "paginex/preview/odometro.h"

#include "paginex/platform/utilitarios.h"
#include "paginex/preview/modeloodometro.h"

#include <QPainter>

namespace pgx {

namespace {
constexpr std::int32_t corFundo = std::int32_t(0x8000000Fu);      // button face
constexpr std::int32_t corDestaque = std::int32_t(0x8000000Du);   // highlight
constexpr std::int32_t corTextoDestaque = std::int32_t(0x8000000Eu); // highlight text
} // namespace

Odometro::Odometro(QWidget *pai) : QWidget(pai)
{
    setMinimumSize(20, 10); // 300 × 150 twips
    m_fracao = FracaoOdometro(m_min, m_max, m_valor);
}

QSize Odometro::sizeHint() const { return {200, 20}; }

void Odometro::setMin(double v)
{
    m_min = v;
    atualiza();
}

void Odometro::setMax(double v)
{
    m_max = v;
    atualiza();
}

void Odometro::setValue(double v)
{
    m_valor = v;
    atualiza();
}

// Repaints only when the end is reached or the filled part grows or shrinks by a pixel: the
// report run moves the odometer once per record.
void Odometro::atualiza()
{
    m_fracao = FracaoOdometro(m_min, m_max, m_valor);
    const int largura = LarguraPreenchida(m_fracao, width());
    if (m_fracao == 1 || largura != m_larguraPintada) {
        m_larguraPintada = largura;
        update();
    }
}

void Odometro::resizeEvent(QResizeEvent *)
{
    m_larguraPintada = LarguraPreenchida(m_fracao, width());
}

void Odometro::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), CorQt(corFundo));
    p.fillRect(0, 0, LarguraPreenchida(m_fracao, width()), height(), CorQt(corDestaque));
    p.setPen(CorQt(corTextoDestaque));
    p.drawText(rect(), Qt::AlignCenter, TextoOdometro(m_fracao));
}

} // namespace pgx
