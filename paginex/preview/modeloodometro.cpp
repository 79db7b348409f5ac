/*
 * Stateless helpers for the odometer: a fraction capped at 1, its percent text, and the filled
 * width.
 */
#include "paginex/preview/modeloodometro.h"

#include <algorithm>
#include <cmath>

namespace pgx {

double FracaoOdometro(double min, double max, double valor)
{
    if (max == min)
        return 1;
    const double fracao = (valor - min) / (max - min);
    return fracao > 1 ? 1 : fracao;
}

QString TextoOdometro(double fracao)
{
    if (fracao > 0.99 && fracao < 1)
        fracao = 0.99;
    // Percent formats round halves away from zero.
    return QString::number(std::round(fracao * 100), 'f', 0) + u'%';
}

int LarguraPreenchida(double fracao, int largura)
{
    // The negated test also sends a NaN fraction to 0.
    if (!(fracao > 0))
        return 0;
    return std::min(largura, int(largura * fracao));
}

} // namespace pgx
