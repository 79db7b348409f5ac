#pragma once
// The arithmetic of the progress odometer.

#include <QString>

namespace pgx {

// (valor − min) ÷ (max − min); 1 when max equals min or the fraction exceeds 1.
double FracaoOdometro(double min, double max, double valor);
// The percentage shown: "#0%", except that a fraction above 0.99 and below 1 reads "99%", so
// that 100 % appears only at the end.
QString TextoOdometro(double fracao);
// Filled width in pixels: largura × fracao, truncated, within 0..largura.
int LarguraPreenchida(double fracao, int largura);

} // namespace pgx
