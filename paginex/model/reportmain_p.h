#pragma once
// Not part of the API: the state behind `ReportMain`. It may change between versions of the
// library without breaking hosts.

#include "paginex/model/ajustesrelatorio.h"
#include "paginex/model/eventos.h"
#include "paginex/model/motor.h"
#include "paginex/platform/fonteregistros.h"

#include <QString>

#include <memory>

namespace pgx {

struct ReportMainPrivate {
    bool rodando = false;
    std::unique_ptr<MotorRelatorio> motor;
    clsRecordset recordset;
    EventosReportMain *eventos = nullptr;   // not owned

    // The settings as set (lengths in twips): the margins and the paper the printer may raise or
    // replace are applied when they are read.
    AjustesRelatorio ajustes;
    TScala escala = scmMilimetros;
    bool regua = false;
    Twips divisao = 20 * 1440.0 / 25.4;
    bool selecionarImpressora = false;
    QString mensagemSaida;
};

} // namespace pgx
