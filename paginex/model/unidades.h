#pragma once
// Units of the report interface (`TScala`) and their conversion to twips. Twips are the master
// copy of every length; a unit exists only at the interface, so changing units never drifts.

#include "paginex/model/enums.h"

namespace pgx {

// Twips in one screen pixel: fixed (96 dpi) so that output is the same on every machine.
constexpr double kTwipsPorPixel = 15.0;

// Whether `escala` is one of the seven units.
constexpr bool EscalaValida(int escala) { return escala >= scmTwips && escala <= scmCentimetros; }

// Twips per unit, horizontally or vertically; 0 for an invalid unit.
constexpr double TwipsPorUnidade(int escala, bool horizontal)
{
    switch (escala) {
    case scmTwips: return 1.0;
    case scmPontos: return 20.0;
    case scmPixels: return kTwipsPorPixel;
    case scmCaracteres: return horizontal ? 120.0 : 240.0;
    case scmPolegadas: return 1440.0;
    case scmMilimetros: return 1440.0 / 25.4;
    case scmCentimetros: return 14400.0 / 25.4;
    default: return 0.0;
    }
}

// A length in twips expressed in `escala`, through single precision as the interface gives it.
inline float DeTwips(double twips, int escala, bool horizontal)
{
    const double fator = TwipsPorUnidade(escala, horizontal);
    return fator > 0 ? float(twips / fator) : float(twips);
}

// A length given in `escala`, in twips.
inline double ParaTwips(double valor, int escala, bool horizontal)
{
    const double fator = TwipsPorUnidade(escala, horizontal);
    return fator > 0 ? valor * fator : valor;
}

} // namespace pgx
