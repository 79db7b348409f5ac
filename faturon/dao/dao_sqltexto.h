#pragma once
// Pieces of the engine's SQL for code that builds its own orderings and criteria: names and
// texts are quoted here, never pasted as typed, and a statement's ordering is found by its
// tokens (a text literal that reads "order by" is not an ORDER BY).

#include <QString>
#include <QStringList>

namespace faturon::dao {

// A name for the engine's SQL: [name], a "]" in it doubled.
QString NomeSql(const QString &nome);
// A text literal for the engine's SQL: 'text', a quote in it doubled.
QString TextoSql(const QString &texto);
// A LIKE pattern that matches the text itself: * ? # and [ are taken literally.
QString PadraoLiteral(const QString &texto);

struct OrdemSql {
    QString semOrdem;       // the SELECT without its outer ORDER BY
    QStringList termos;     // that clause's terms, as written (with ASC/DESC)
    QStringList nomes;      // the names the terms use
};
// A record source split at its outer ORDER BY; a table name becomes "SELECT * FROM [name]".
// Raises the engine's syntax error for an unterminated text or name.
OrdemSql SeparaOrdem(const QString &fonte);

} // namespace faturon::dao
