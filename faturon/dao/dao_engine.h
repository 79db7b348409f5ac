#pragma once
// Engine: the database engine with its default workspace. All databases opened on one engine
// share one connection, so BeginTrans/CommitTrans/Rollback span every open database: a commit
// writes all of them or none, even across a crash (rollback journal, full sync).
//
// The engine needs a small workspace file of its own (never holding suite data): the commit
// record of a transaction over several databases lives beside it. By default it is
// "$XDG_STATE_HOME/faturon/workspace.db" (or FATURON_WORKSPACE when set).

#include "faturon/dao/dao_database.h"
#include "faturon/dao/dao_error.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace faturon::dao {

namespace detail { class EngineImpl; }

struct ErroRegistrado {
    int numero = 0;
    QString descricao;
    QString origem;
};

class Engine {
public:
    explicit Engine(const QString &arquivoWorkspace = {});
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // The program's engine (created on first use).
    static Engine &padrao();

    // Opens a database file (shared, read-write unless somenteLeitura). Opening a file that is
    // already open closes the earlier handle first. Errors: 3024 missing file, 3044 a folder or
    // bad path, 3049 not a database, 3051 no permission, 3260 locked.
    // A database on a server is named "postgresql://host/database?schema=name" (its password,
    // when it needs one, in ~/.pgpass or the service file): the schema is the database, and
    // every database of one engine lives on the same server database. 3024 when the schema
    // does not exist, 3043 when the server cannot be reached, 3219 when the engine has
    // databases open on another store.
    Database OpenDatabase(const QString &caminho, bool exclusivo = false, bool somenteLeitura = false);
    // Whether a database name is a server URI rather than a file path.
    static bool IsServer(const QString &nome);
    // Creates a new, empty database file or server schema (3204 when it exists) and opens it.
    // A schema is created inside the engine's transaction, if one is open (begun even before the
    // first database): Rollback, or losing the server, removes it again.
    Database CreateDatabase(const QString &caminho);
    std::vector<Database> Databases() const;

    // A transaction begun before any database is open goes on on the store of the first one
    // opened: on a server, creating its schemas is then part of it.
    void BeginTrans();
    void CommitTrans(int opcoes = 0);      // dbForceOSFlush accepted; every commit is flushed
    void Rollback();
    int TransactionLevel() const;

    // The last errors raised by this engine, oldest first.
    const std::vector<ErroRegistrado> &Errors() const;
    QStringList ErrorDescriptions() const;
    void ClearErrors();

    // Closes every database.
    void Close();

    detail::EngineImpl &impl() const { return *d; }

private:
    Database abreNoServidor(const QString &uri, bool somenteLeitura, bool criar);
    std::unique_ptr<detail::EngineImpl> d;
};

} // namespace faturon::dao
