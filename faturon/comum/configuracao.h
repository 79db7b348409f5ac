#pragma once
// The program's settings: the record `Ajustes`, read once at start-up from "Faturon.INI" with
// the suite's per-user store supplying the database paths the INI file does not name.

#include <QString>

#include <cstdint>

namespace faturon {

class ArquivoIni;

struct TAjustes {
    // Clientes
    QString BaseClientes;
    std::int32_t ClientePadrao = 0;
    // Estoque
    QString BaseEstoque;
    std::int32_t Empresa = 0;
    std::int32_t VendedorPadrao = 0;
    std::int16_t CondicaoPadrao = 0;
    QString LegendaPadrao;
    std::int16_t LegendaUnitario = 0;
    QString CentroCustoEstoque;
    // PagRec
    QString BasePagRec;
    std::int32_t VendedorPagRec = 0;
    QString CentroCustoPagRec;
    QString HistoricoPagRec;
    QString SituacaoPagRec;
    // Financeiro
    QString BaseFinanceiro;
    std::int32_t ContaFinanceiro = 0;
    QString CentroCustoFinanceiro;
    QString HistoricoFinanceiro;
    QString TipoFinanceiro;
    // Faturon
    QString ImpressoraNF;
    std::int16_t TipoImpressao = 0;
    std::int16_t DocumentoPadrao = 0;

    bool operator==(const TAjustes &) const = default;
};

// The program-wide settings.
extern TAjustes Ajustes;

// Database paths may be longer than the 127 characters other settings are cut to.
constexpr int LimiteCaminhoIni = 4096;

// The suite's per-user store: $XDG_CONFIG_HOME/Talvane/Talvane.ini, section "DBPaths", keys
// "Clientes", "Estoque", "PagRec", "Financeiro" (the database paths; only read here).
QString ArquivoLojaSuite();

// Reads every setting from the two files. A numeric setting whose text is not a number within
// its type's range reads as its default.
TAjustes LeConfiguracao(const QString &arquivoIni, const QString &arquivoSuite);
// Fills `Ajustes` from "Faturon.INI" in the program folder and the suite's store.
void LeConfiguracao();

// Writes the whole configuration in its key order, numbers in plain decimal, empty texts as
// "Key=". All or nothing: false (the file unchanged) when a value cannot be stored or the file
// cannot be written.
bool GravaConfiguracao(const TAjustes &ajustes, const QString &arquivoIni);
// The same in memory only: false when a value cannot be stored in the file (its encoding cannot
// hold a character); `ini` is then partly changed and must not be saved.
bool DefineConfiguracao(const TAjustes &ajustes, ArquivoIni &ini);

} // namespace faturon
