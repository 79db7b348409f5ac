#pragma once
// Events of the report controls, raised synchronously to the host through these interfaces.
// Arguments the host may change are references (`Cancelar`, `Valor`, `Invalido`). Every
// handler does nothing by default, so a host overrides only what it handles.

#include "paginex/model/enums.h"
#include "paginex/paginex_global.h"
#include "runtime/variant.h"

#include <QString>

#include <cstdint>

class QObject;

namespace pgx {

// Events of `ReportMain` (identifiers 1 to 10), the engine's events passed straight through.
class PAGINEX_EXPORT EventosReportMain {
public:
    virtual ~EventosReportMain() = default;
    virtual void IniciarRelatorio(bool /*Impressora*/, bool & /*Cancelar*/) {}
    virtual void Continua(bool & /*Cancelar*/) {}
    virtual void ImprimiuRegistro(bool & /*Cancelar*/) {}
    virtual void FormulaGrupo(std::uint8_t /*Ordem*/, rt::Variant & /*Valor*/) {}
    virtual void FormulaCampo(const QString & /*Campo*/, rt::Variant & /*Valor*/) {}
    virtual void IniciarGrupo(std::uint8_t /*Ordem*/) {}
    virtual void ValidarRegistro(bool & /*Invalido*/, bool & /*Cancelar*/) {}
    virtual void Erro(std::int32_t /*Numero*/) {}
    virtual void FormatarControle(QObject *& /*Controle*/, const QString & /*Valor*/) {}
    virtual void IniciarSecao(TSecao /*Secao*/, std::uint8_t /*Ordem*/) {}
};

// Mouse events of sections and fields, with the standard arguments (button, shift state and
// position in twips).
class PAGINEX_EXPORT EventosMouse {
public:
    virtual ~EventosMouse() = default;
    virtual void Click(QObject * /*origem*/) {}
    virtual void DblClick(QObject * /*origem*/) {}
    virtual void MouseDown(QObject * /*origem*/, std::int16_t /*Button*/, std::int16_t /*Shift*/, float /*X*/, float /*Y*/) {}
    virtual void MouseMove(QObject * /*origem*/, std::int16_t /*Button*/, std::int16_t /*Shift*/, float /*X*/, float /*Y*/) {}
    virtual void MouseUp(QObject * /*origem*/, std::int16_t /*Button*/, std::int16_t /*Shift*/, float /*X*/, float /*Y*/) {}
};

using EventosSecao = EventosMouse;

// Events of `ReportField`: `Change` (identifier 1) and the mouse events.
class PAGINEX_EXPORT EventosCampo : public EventosMouse {
public:
    virtual void Change(QObject * /*origem*/) {}
};

} // namespace pgx
