#pragma once
// The report control's engine: `ReportMain::Ativar` hands its run to it. It copies the control's
// settings into a `PgxEngine`, prepares the report, raises the start events and then either hands
// the engine to the registered preview or, without one (headless use), lays the report out at
// once and saves the pages when the run goes to a file.

#include "paginex/model/motor.h"

#include <QString>

#include <functional>

namespace pgx {

class PgxEngine;
class ReportMain;

// Shows the run: the preview window starts `AtivarRelatorio` and returns when it is closed.
// `impressora` asks for the small printing window instead of the full preview.
using ExibeVisualizacao = std::function<void(PgxEngine &engine, ReportMain &relatorio, bool impressora)>;
void RegistraVisualizacao(ExibeVisualizacao exibe);

// Hands the control's settings (lengths in twips), records, events and language to the engine.
void ConfiguraEngine(PgxEngine &engine, ReportMain &relatorio);

} // namespace pgx
