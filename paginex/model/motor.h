#pragma once
// The seam between the report control and the report engine. `ReportMain::Ativar` performs its
// own checks (design time, a run in progress, no printer installed), switches its lengths to
// twips and then hands the run to an engine made by the registered factory. The engine runs
// the rest synchronously (recordset checks, preparation, start events, preview or direct
// output, reading back the settings the print dialogs changed) and reports its errors by
// throwing rt::Error or raising `Erro` itself; `Ativar` turns a thrown error into one `Erro`.

#include <cstdint>
#include <functional>
#include <memory>

namespace pgx {

class ReportMain;

class MotorRelatorio {
public:
    virtual ~MotorRelatorio() = default;
    // Runs the report of `relatorio`, whose lengths are in twips for the duration.
    virtual void executa(ReportMain &relatorio) = 0;
    // The page being produced.
    virtual std::int32_t paginaAtual() const = 0;
    // A record count handed over by the host during the run.
    virtual void setNumeroRegistros(std::int32_t numero) = 0;
};

using FabricaMotor = std::function<std::unique_ptr<MotorRelatorio>()>;

// Registers the engine factory (the engine library does this once); an empty factory removes it.
void RegistraMotor(FabricaMotor fabrica);
const FabricaMotor &MotorRegistrado();

} // namespace pgx
