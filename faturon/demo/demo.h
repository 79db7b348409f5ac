#pragma once
// The demo suite: the four suite databases in the suite's own schema as it stands before this
// program's upgrade, filled with believable Brazilian rows (companies with CNPJ and IE,
// customers and carriers in several states, products with six price columns, sellers present
// in both stock and receivables, cost centres, histories, accounts), plus a "Faturon.INI"
// configured so that every start-up check passes and the suite's per-user store entries
// pointing at the databases. Tests use it for fixtures (small) and benchmarks (large).

#include <QString>
#include <QStringList>

#include <cstdint>

namespace faturon {

enum class TamanhoDemo {
    Pequeno,   // a handful of rows of each kind: fast fixtures for tests
    Normal,    // what `faturon --demo` and `--make-demo` write (about 200 products)
    Grande,    // benchmarks: tens of thousands of products and customers
};

struct OpcoesDemo {
    int produtos = 200;
    int clientes = 60;
    int transportadoras = 8;
    int vendedores = 6;
    int pedidos = 20;          // past orders with their lines, receivables and ledger entries
    std::uint32_t semente = 20240501;   // the rows are the same for the same seed

    static OpcoesDemo doTamanho(TamanhoDemo tamanho);
};

// The demo suite's settings that make every check pass.
struct ConfiguracaoDemo {
    QString baseClientes, baseEstoque, basePagRec, baseFinanceiro;
    std::int32_t empresa = 1;
    std::int32_t vendedor = 1;
    std::int32_t cliente = 0;              // no default customer
    QString legenda;                       // the first price legend of the company
    std::int16_t legendaUnitario = 1;
    QString centroCustoEstoque;
    QString centroCustoPagRec;
    QString historicoPagRec;
    QString centroCustoFinanceiro;
    std::int32_t contaFinanceiro = 1;
    QString historicoFinanceiro;
    QString tipoFinanceiro;
};

// The database file names of a suite in `pasta`: Clientes, Estoque, PagRec, Financeiro.
QStringList ArquivosSuiteDemo(const QString &pasta);

// Whether `pasta` already holds any of the suite's database files.
bool SuiteDemoExiste(const QString &pasta);

// Writes the four databases into `pasta` (created when missing). Refuses, writing nothing,
// when the folder already holds any of them. Returns false with `erro` set on failure; a
// failure removes the files it started (on a server the schemas, tables and rows are one
// transaction, so a failure leaves none of them).
bool CriaSuiteDemo(const QString &pasta, const OpcoesDemo &opcoes, ConfiguracaoDemo &configuracao,
                   QString &erro);

// The whole demo suite in `pasta`: the four databases and its "Faturon.INI", all or nothing.
// What can be known beforehand (databases already there, a folder that cannot be made or
// written, an INI that cannot hold the folder's path in its encoding) is checked before anything
// is written; a failure later removes what was written, so a second run is not refused.
bool EscreveSuiteDemo(const QString &pasta, const OpcoesDemo &opcoes, ConfiguracaoDemo &configuracao,
                      QString &erro);

// The settings that pass every check on a demo suite written into `pasta`.
ConfiguracaoDemo ConfiguracaoSuiteDemo(const QString &pasta);

// Writes the whole "Faturon.INI" at `arquivoIni` with the demo's settings (printer: none, so
// the system's default printer is used).
bool GravaIniDemo(const ConfiguracaoDemo &configuracao, const QString &arquivoIni);

// Writes the four database paths into the suite's per-user store file ("DBPaths").
bool GravaLojaSuiteDemo(const ConfiguracaoDemo &configuracao, const QString &arquivoSuite);

} // namespace faturon
