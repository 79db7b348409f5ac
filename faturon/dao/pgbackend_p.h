#pragma once
// The PostgreSQL backend: the only code of the data-access layer that talks to a database
// server. The suite's databases are schemas of one server database, all on the engine's one
// connection, so that one transaction spans them as it does with attached files.

#include "faturon/dao/backend.h"

#include <QString>

#include <memory>

namespace faturon::dao::detail {

// A database on a server, as the settings name it:
// "postgresql://[user@]host[:port]/database?schema=estoque[&other libpq parameters]".
struct EnderecoServidor {
    QString conexao;   // the URI without "schema": what libpq is given
    QString esquema;   // the schema that holds the database's tables
};

// Whether `nome` is a server URI rather than a file path.
bool ehEnderecoServidor(const QString &nome);

// Splits a server URI; 3044 when it names no schema, a schema that is not a plain identifier,
// or a password (passwords come from ~/.pgpass, PGPASSFILE or the service file only).
EnderecoServidor analisaEndereco(const QString &uri, ErrosMotor &erros);

// Connects (3043 when the server cannot be reached, 3051 when it refuses us) and makes sure
// the layer's shared functions, operators and types exist on the server.
std::unique_ptr<Conexao> criaConexaoPg(const QString &conexao, ErrosMotor &erros);

} // namespace faturon::dao::detail
