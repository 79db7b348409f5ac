#pragma once
// The engine's SQL dialect, translated in this one place into the backend's SQL:
// [bracketed] and bare names (quoted), 'texts' and "texts", #m/d/yyyy# dates, Yes/No/True/False
// (-1/0), "&" concatenation, Mod, TOP n, DISTINCTROW, DELETE * FROM, the engine's functions
// (IIf, Len, Str, Val, Left, Right, Mid, Nz, Int, Fix, CLng, CInt, CDbl, CCur, CStr, UCase,
// LCase, Date, Now, Year, Month, Day, IsNull; no other function, named as the backend's dialect
// names them), UPDATE a INNER JOIN b ON ... SET, and every table name qualified with the
// database's schema. LIKE keeps its text: the backend's LIKE is the engine's (* ? # [ ], letter
// case ignored).

#include "faturon/dao/backend.h"

#include <QString>

#include <vector>

namespace faturon::dao::detail {

struct Token {
    enum Tipo { Nome, NomeCitado, Texto, Numero, Data, Simbolo, Espaco };
    Tipo tipo;
    QString texto;        // names and texts decoded (no brackets or quotes)
};

// Raises 3075 for an unterminated text, name or date.
std::vector<Token> tokenizaJet(const QString &sql);
// A name written for the engine's SQL: [name], a "]" in it doubled.
QString citaNomeJet(const QString &nome);
bool palavraChave(const Token &t, const char *palavra);
// Appends a piece of translated SQL, keeping "-" "-" and "/" "*" apart (no comment can begin).
void anexaSql(QString &sql, const QString &parte);

// A #date# literal's serial number, false when it is not a date.
bool dataJet(const QString &texto, double *serial);

// Where the backend takes only a truth value as a condition: `t` with each condition operand that
// may be a number (WHERE Ativo, NOT (Codigo - 1), IIf's test) wrapped in the dialect's conversion
// (non-zero true, Null stays Null); `t` itself elsewhere. `todaCondicao`: all of `t` is one
// condition (find criteria), rather than a statement.
std::vector<Token> marcaCondicoes(const Dialeto &dialeto, const std::vector<Token> &t, bool todaCondicao);

struct TabelaRef {
    QString nome;
    QString alias;        // empty when none
};

struct SqlTraduzido {
    enum Tipo { Select, Insert, Update, Delete, Outro };
    Tipo tipo = Outro;
    QString sql;
    std::vector<TabelaRef> tabelas;   // the outer SELECT's tables, in FROM order
    bool simples = false;             // outer SELECT without grouping, aggregates, DISTINCT, UNION
    int posColunas = -1;              // where columns may be inserted into the outer select list
};

SqlTraduzido traduzJet(const Dialeto &dialeto, const QString &sql, const QString &esquema);

// A field's validation rule as a condition on `operando` (e.g. NEW."Preco"): parts of the rule
// that begin with an operator (">=0", "Is Null Or Between 1 And 6", "Like 'A*'") apply to it.
QString traduzRegraJet(const Dialeto &dialeto, const QString &regra, const QString &operando);

} // namespace faturon::dao::detail
