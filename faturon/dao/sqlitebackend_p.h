#pragma once
// The SQLite backend: the only code of the data-access layer that talks to SQLite. Each open
// database is a file attached to the connection of the engine's workspace file.

#include "faturon/dao/backend.h"

#include <QString>

#include <memory>

namespace faturon::dao::detail {

// Opens (creating it when missing) the workspace file; its errors go into `erros`. A commit over
// several attached files is atomic only with a rollback journal whose super-journal sits beside
// a real main file: this workspace file.
std::unique_ptr<Conexao> criaConexaoSqlite(const QString &arquivoPrincipal, ErrosMotor &erros);

// A character as text comparisons see it: letter case and accents ignored, so that "joao",
// "JOAO" and "João" compare equal ("ç" as "c", "ã" as "a").
char32_t dobraLetra(char32_t c);

// The engine's LIKE: * any run, ? one character, # one digit, [abc] [a-z] [!abc] a set; letter
// case and accents ignored (dobraLetra).
bool comparaLike(const QString &padrao, const QString &texto);

} // namespace faturon::dao::detail
