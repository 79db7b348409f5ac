#pragma once
// Waiting while window events keep being processed, and the slot through which modal dialogs
// hand back their result.

#include "faturon/comum/comum.h"

#include <functional>

namespace faturon {

// Returns after `segundos`, processing window events meanwhile (when an application exists).
void Espera(double segundos);
// Replaces the wait (tests install one that does not sleep); an empty function restores it.
void DefineEspera(std::function<void(double)> espera);

// Whether the configuration dialog that closed last applied new settings (ValorRetorno false).
bool ConfiguracaoAplicada();

} // namespace faturon
