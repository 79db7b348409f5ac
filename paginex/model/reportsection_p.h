#pragma once
// Not part of the API: the state behind `ReportSection`.

#include "paginex/model/enums.h"
#include "paginex/model/eventos.h"
#include "paginex/model/reportmain.h"

#include <QPointer>

#include <cstdint>

namespace pgx {

struct ReportSectionPrivate {
    QPointer<ReportMain> relMain;
    EventosSecao *eventos = nullptr;   // not owned
    std::uint8_t ordem = 0;
    bool quebraDepois = false;
    bool quebraAntes = false;
    bool mostrar = true;
    TSecao tipo = secNone;
    bool autoExpandir = false;
    bool autoEncolher = false;
    bool repetirSecao = false;
    Cor backColor = 0x00FFFFFF;
};

} // namespace pgx
