#pragma once
// What a progress event asks of the preview's odometers: the engine's `Odometro` event counts the
// records of a run, the printing progress counts the pages of a job. The printing progress still
// passes them as plain numbers, hence the fixed values.

#include <cstdint>

namespace pgx {

enum class AcaoOdometro : std::int32_t {
    Inicia = 0,     // minimum 0, maximum Incremento (the records expected), value 0
    Avanca = 1,     // Incremento more, up to the maximum (the printing progress: one step)
    Completa = 2,   // value at the maximum
    Total = 3,      // maximum Incremento (the record count became known)
    Posicao = 4,    // value Incremento (the current record's position)
};

} // namespace pgx
