/*
 * Holds the stored state of a ReportField behind its d pointer. Each property has one plain
 * member, and its initializer is that property's default. The field's getters and setters read and
 * write these members. Only the two pointers refer to other objects.
 */
#pragma once
// Not part of the API: the state behind `ReportField`.

#include "paginex/model/controle.h"
#include "paginex/model/enums.h"
#include "paginex/model/eventos.h"

#include "runtime/variant.h"

#include <QFont>
#include <QString>

#include <cstdint>

namespace pgx {

struct ReportFieldPrivate {
    EventosCampo *eventos = nullptr;   // not owned
    Fonte *fonte = nullptr;   // owned by the field as its Qt child
    bool mostrar = true;
    rt::Variant ultimoValor = rt::Variant::null();
    bool mostrarSeRepetir = true;
    bool formula = false;
    bool wordWrap = false;
    std::int32_t alignment = 0;
    TTipoCampo tipoCampo = tipoTexto;
    QString formato;
    QString campo;
    // Starts at one line, so the fitted height of a new field is a single line of its font plus
    // its edges.
    std::uint8_t linhas = 1;
    QFont font;
    Cor foreColor = 0;
    QString caption;
    Cor backColor = 0x00FFFFFF;
    Cor bordaCor = 0;
    bool tamanhoAuto = false;
    QString textoRepetir;
    bool imprimir = true;
    std::int16_t rotacao = 0;
    double valorAcumulado = 0;
    TAlinhamentoVertical alinhamentoVertical = alvTopo;
    bool alturaLivre = false;
    std::int16_t bordaLargura = 1;
    TEstiloBorda bordaEstilo = esbSolido;
    bool justificar = false;
    TTipoBorda borda = brdNenhuma;
    TTipoAcumulador acumulador = tacDesligado;
};

} // namespace pgx
