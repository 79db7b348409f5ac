#pragma once
// Schema building blocks of the upgrade, over the data-access layer: probes by name, tables,
// columns and relations described as data, and the widening of a text column.

#include "faturon/dao/dao.h"

#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

namespace faturon::upgrade {

struct DefCampo {
    const char *nome;
    int tipo;
    int tamanho = 0;                // text columns only
    const char *padrao = nullptr;   // default value expression
    int atributos = 0;              // dao::dbAutoIncrField
    bool permiteVazio = false;      // text columns: allow zero length
};

struct DefTabela {
    const char *nome;
    std::vector<DefCampo> campos;   // in creation order
    std::vector<const char *> chave;// "PrimaryKey", in key order
};

struct DefRelacao {
    const char *nome;
    const char *tabela;             // primary table
    const char *estrangeira;        // foreign table
    std::vector<std::pair<const char *, const char *>> campos;   // primary column, foreign column
    int atributos = dao::dbRelationUpdateCascade | dao::dbRelationDeleteCascade;
};

bool ExisteTabela(const dao::Database &db, const QString &tabela);
// 3265 when the table itself is missing.
bool ExisteCampo(const dao::Database &db, const QString &tabela, const QString &campo);
bool ExisteRelacao(const dao::Database &db, const QString &nome);

// Creates the table the engine's way: table, columns, append, then its primary key.
void CriaTabela(dao::Database &db, const DefTabela &def);
// Appends those of `campos` that the table lacks, in order; returns how many it added.
int AdicionaCampos(dao::Database &db, const QString &tabela, std::initializer_list<DefCampo> campos);
void CriaRelacao(dao::Database &db, const DefRelacao &def);

// Widens text column `campo` of `tabela` to `tamanho` characters through a copy named
// campo + "_tmp": the copy is made and filled first, and the original is deleted only after the
// copy succeeded; then the copy takes the original's name. It also finishes a widening that an
// earlier run left half done: a "_tmp" column beside a missing original takes its name, and a
// "_tmp" column beside an original that still holds the data is discarded and made again.
// Callers run it inside a transaction so that a failure leaves the table as it was.
void AumentaCampoTexto(dao::Database &db, const QString &tabela, const QString &campo, int tamanho);

} // namespace faturon::upgrade
