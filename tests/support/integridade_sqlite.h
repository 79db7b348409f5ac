#pragma once
// What SQLite's own check says of a database file: "ok" when it is sound, its first complaint
// otherwise, empty when the file cannot be opened. Read straight through SQLite so the data
// layer under test has no say in it.

#include <QString>

#include <sqlite3.h>

inline QString IntegridadeSqlite(const QString &arquivo)
{
    sqlite3 *db = nullptr;
    QString r;
    if (sqlite3_open_v2(arquivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            r = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return r;
}
