// The engine (one connection, one transaction over every open database) and the Database handle.

#include "faturon/dao/dao_p.h"
#include "faturon/dao/dao_recordset_p.h"
#include "faturon/dao/jetsql.h"
#include "faturon/dao/pgbackend_p.h"
#include "faturon/dao/sqlitebackend_p.h"

#include <QDir>
#include <QFileInfo>

namespace faturon::dao {

using namespace detail;

namespace {

// FATURON_WORKSPACE wins when set and non-empty. Otherwise the file is XDG_STATE_HOME, or the home
// folder's .local/state when that is unset, followed by /faturon/workspace.db.
QString workspacePadrao()
{
    const QString env = qEnvironmentVariable("FATURON_WORKSPACE");
    if (!env.isEmpty())
        return env;
    QString estado = qEnvironmentVariable("XDG_STATE_HOME");
    if (estado.isEmpty())
        estado = QDir::homePath() + QStringLiteral("/.local/state");
    return estado + QStringLiteral("/faturon/workspace.db");
}

} // namespace

// ---- DatabaseImpl: life and checks --------------------------------------------------------------

namespace detail {

void DatabaseImpl::verificaAberto() const
{
    if (!aberto)
        lanca(ErrObjetoInvalido);
}

// Checks open first, so a closed database raises ErrObjetoInvalido rather than ErrSomenteLeitura.
void DatabaseImpl::verificaEscrita() const
{
    verificaAberto();
    if (somenteLeitura)
        lanca(ErrSomenteLeitura);
}

// Recordsets are held weakly, so the database never keeps one alive; fecha closes only those still
// alive.
void DatabaseImpl::registra(const std::shared_ptr<RecordsetImpl> &rs)
{
    // Drop entries of recordsets already gone, so the list does not grow with every open.
    std::erase_if(recordsets, [](const std::weak_ptr<RecordsetImpl> &w) { return w.expired(); });
    recordsets.push_back(rs);
}

// Does nothing the second time. The transaction is rolled back at whatever level and `nivel` reset
// to 0. Because every database shares the connection, closing one database ends the transaction
// for all of them. The schema is then detached and this database, along with expired entries, is
// dropped from the engine's list.
void DatabaseImpl::fecha()
{
    if (!aberto)
        return;
    for (auto &w : recordsets)
        if (auto rs = w.lock())
            rs->fecha();
    recordsets.clear();
    aberto = false;
    // A database cannot leave the connection inside a transaction: closing one ends it.
    if (motor->nivel > 0) {
        // The store may already have given the transaction up, so ROLLBACK is sent only when one
        // is still in progress.
        if (con().emTransacao())
            con().executa(QStringLiteral("ROLLBACK"));
        motor->nivel = 0;
    }
    con().desanexa(esquema);
    std::erase_if(motor->bases, [this](const std::weak_ptr<DatabaseImpl> &w) {
        auto d = w.lock();
        return !d || d.get() == this;
    });
}

// An empty `destino` means the local workspace connection, and `servidor` is empty for it from the
// constructor onward. Switching to another store requires that no database is open and no
// transaction is running; otherwise it raises ErrOperacaoInvalida.
Conexao &EstadoMotor::conexaoPara(const QString &destino)
{
    if (con && destino == servidor)
        return *con;
    std::erase_if(bases, [](const std::weak_ptr<DatabaseImpl> &w) { return w.expired(); });
    if (!bases.empty() || nivel > 0)
        erros.lanca(ErrOperacaoInvalida);
    // The old connection goes before the new one opens: a file's workspace stays single-user.
    con.reset();
    servidor.clear();
    con = destino.isEmpty() ? criaConexaoSqlite(workspace, erros) : criaConexaoPg(destino, erros);
    servidor = destino;
    return *con;
}

} // namespace detail

// ---- Engine -------------------------------------------------------------------------------------

Engine::Engine(const QString &arquivoWorkspace) : d(std::make_unique<EngineImpl>())
{
    d->estado = std::make_shared<EstadoMotor>();
    d->estado->workspace = arquivoWorkspace.isEmpty() ? workspacePadrao() : arquivoWorkspace;
    d->estado->con = criaConexaoSqlite(d->estado->workspace, d->estado->erros);
}

// Errors from Close are swallowed, since a destructor cannot let them escape.
Engine::~Engine()
{
    try {
        Close();
    } catch (const rt::Error &) {
        // Closing at exit: nothing left to report to.
    }
}

// A function-local static, so it is built on the first call and destroyed at program exit.
Engine &Engine::padrao()
{
    static Engine motor;
    return motor;
}

// A server URI goes to abreNoServidor. Otherwise the engine first returns to the workspace
// connection, which raises if server databases are open, and then checks in order: blank path,
// missing file (not found when its folder exists, a bad path otherwise), a folder, then an
// unreadable file.
Database Engine::OpenDatabase(const QString &caminho, bool exclusivo, bool somenteLeitura)
{
    Q_UNUSED(exclusivo); // other programs of the suite share the files; locking is per write
    EstadoMotor &e = *d->estado;
    if (ehEnderecoServidor(caminho))
        return abreNoServidor(caminho, somenteLeitura, false);
    e.conexaoPara({});
    const QFileInfo fi(caminho);
    if (caminho.trimmed().isEmpty())
        e.erros.lanca(ErrCaminhoInvalido, caminho);
    if (!fi.exists())
        e.erros.lanca(fi.absoluteDir().exists() ? ErrArquivoNaoEncontrado : ErrCaminhoInvalido, caminho);
    if (fi.isDir())
        e.erros.lanca(ErrCaminhoInvalido, caminho);
    if (!fi.isReadable())
        e.erros.lanca(ErrAbertura, caminho);
    const QString canonico = fi.canonicalFilePath();
    // Iterates over a copy because fecha erases entries from `e.bases`. Comparing canonical paths
    // catches the same file reached by two different spellings.
    for (const auto &w : std::vector<std::weak_ptr<DatabaseImpl>>(e.bases))
        if (auto db = w.lock(); db && db->caminho == canonico)
            db->fecha();
    // Without write permission on the file or its folder (for the journal) it opens read-only.
    const bool leitura = somenteLeitura || !fi.isWritable() || !QFileInfo(fi.absolutePath()).isWritable();
    auto db = std::make_shared<DatabaseImpl>();
    db->motor = d->estado;
    db->caminho = canonico;
    // Schema names run db0, db1 and so on and are never reused, so a reopened file gets a fresh
    // name.
    db->esquema = QStringLiteral("db%1").arg(e.proximoEsquema++);
    db->somenteLeitura = leitura;
    e.con->anexa(canonico, db->esquema, leitura, false);
    e.bases.push_back(db);
    return Database(db);
}

// The folder must exist and the file must not. The path is absolute when attached, and made
// canonical only after creation, because QFileInfo gives an empty canonical path for a file that
// does not exist.
Database Engine::CreateDatabase(const QString &caminho)
{
    EstadoMotor &e = *d->estado;
    if (ehEnderecoServidor(caminho))
        return abreNoServidor(caminho, false, true);
    e.conexaoPara({});
    const QFileInfo fi(caminho);
    if (caminho.trimmed().isEmpty() || !fi.absoluteDir().exists())
        e.erros.lanca(ErrCaminhoInvalido, caminho);
    if (fi.exists())
        e.erros.lanca(ErrBancoExiste, caminho);
    auto db = std::make_shared<DatabaseImpl>();
    db->motor = d->estado;
    db->caminho = fi.absoluteFilePath();
    db->esquema = QStringLiteral("db%1").arg(e.proximoEsquema++);
    e.con->anexa(db->caminho, db->esquema, false, true);
    e.bases.push_back(db);
    db->garanteCatalogo();
    db->caminho = QFileInfo(db->caminho).canonicalFilePath();
    return Database(db);
}

bool Engine::IsServer(const QString &nome) { return ehEnderecoServidor(nome); }

// Switches stores without opening anything; a name that is not a server URI selects the workspace
// connection.
void Engine::Connect(const QString &nome)
{
    EstadoMotor &e = *d->estado;
    e.conexaoPara(ehEnderecoServidor(nome) ? analisaEndereco(nome, e.erros).conexao : QString());
}

Database Engine::abreNoServidor(const QString &uri, bool somenteLeitura, bool criar)
{
    EstadoMotor &e = *d->estado;
    const EnderecoServidor end = analisaEndereco(uri, e.erros);
    Conexao &con = e.conexaoPara(end.conexao);
    const QString nome = end.conexao + (end.conexao.contains(u'?') ? u'&' : u'?') + QStringLiteral("schema=") + end.esquema;
    for (const auto &w : std::vector<std::weak_ptr<DatabaseImpl>>(e.bases))
        if (auto db = w.lock(); db && db->esquema == end.esquema)
            db->fecha();
    auto db = std::make_shared<DatabaseImpl>();
    db->motor = d->estado;
    db->caminho = nome;
    db->esquema = end.esquema;
    db->somenteLeitura = somenteLeitura;
    con.anexa(nome, end.esquema, somenteLeitura, criar);
    e.bases.push_back(db);
    if (criar)
        db->garanteCatalogo();
    return Database(db);
}

std::vector<Database> Engine::Databases() const
{
    std::vector<Database> r;
    for (const auto &w : d->estado->bases)
        if (auto db = w.lock(); db && db->aberto)
            r.push_back(Database(db));
    return r;
}

// Level 0 issues BEGIN, and deeper levels add a savepoint named after the level before the
// increment. A second BeginTrans therefore creates dao_t1 and sets the level to 2.
void Engine::BeginTrans()
{
    EstadoMotor &e = *d->estado;
    e.con->executa(e.nivel == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT dao_t%1").arg(e.nivel));
    ++e.nivel;
}

// Releases the savepoint BeginTrans made for this level: at level 2 it releases dao_t1, and only
// level 1 issues COMMIT.
void Engine::CommitTrans(int opcoes)
{
    Q_UNUSED(opcoes); // every commit is flushed to the disk (synchronous=FULL)
    EstadoMotor &e = *d->estado;
    if (e.nivel == 0)
        e.erros.lanca(ErrCommitSemBegin);
    if (!e.con->emTransacao()) {
        // The store gave the transaction up after an I/O failure: nothing was written.
        e.nivel = 0;
        e.erros.lanca(ErrCommitSemBegin);
    }
    e.con->executa(e.nivel == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE dao_t%1").arg(e.nivel - 1));
    --e.nivel;
}

// When the store has already abandoned the transaction, the level is forced to 1 so that the
// decrement reaches 0 without sending anything. Every database's schema cache is then invalidated,
// because rolled-back statements may have changed tables.
void Engine::Rollback()
{
    EstadoMotor &e = *d->estado;
    if (e.nivel == 0)
        e.erros.lanca(ErrCommitSemBegin);
    if (!e.con->emTransacao())
        e.nivel = 1;
    else if (e.nivel == 1)
        e.con->executa(QStringLiteral("ROLLBACK"));
    else
        e.con->executa(QStringLiteral("ROLLBACK TO dao_t%1; RELEASE dao_t%1").arg(e.nivel - 1));
    --e.nivel;
    for (const auto &w : e.bases)
        if (auto db = w.lock())
            db->invalidaEsquema();
}

int Engine::TransactionLevel() const { return d->estado->nivel; }

const std::vector<ErroRegistrado> &Engine::Errors() const { return d->estado->erros.lista(); }

QStringList Engine::ErrorDescriptions() const
{
    QStringList l;
    for (const ErroRegistrado &e : Errors())
        l << e.descricao;
    return l;
}

void Engine::ClearErrors() { d->estado->erros.limpa(); }

void Engine::Close()
{
    for (const auto &w : std::vector<std::weak_ptr<DatabaseImpl>>(d->estado->bases))
        if (auto db = w.lock())
            db->fecha();
}

// ---- Database -----------------------------------------------------------------------------------

Database::Database() = default;
Database::Database(std::shared_ptr<DatabaseImpl> dados) : d(std::move(dados)) {}

// Same rule as aberta in the copy code: a null handle or a closed database raises
// ErrObjetoInvalido.
static DatabaseImpl &db(const std::shared_ptr<DatabaseImpl> &d)
{
    if (!d)
        lanca(ErrObjetoInvalido);
    d->verificaAberto();
    return *d;
}

// Unlike the other accessors, this never raises on a closed or empty handle.
bool Database::IsValid() const { return d && d->aberto; }
QString Database::Name() const { return db(d).caminho; }
bool Database::Updatable() const { return !db(d).somenteLeitura; }

Recordset Database::OpenRecordset(const QString &origem, int tipo, int opcoes)
{
    db(d);
    return Recordset(RecordsetImpl::abre(d, origem, tipo, opcoes));
}

// The statement is translated before the write check, so translation errors raise even on a
// read-only database, and a SELECT raises 3065. Only an Insert or Update without dbFailOnError
// skips duplicate rows. Statements of the Outro kind invalidate the schema cache, since they may
// alter tables.
void Database::Execute(const QString &sql, int opcoes)
{
    DatabaseImpl &b = db(d);
    const SqlTraduzido t = b.registrando([&] { return traduzJet(b.con(), sql, b.esquema); });
    if (t.tipo == SqlTraduzido::Select)
        b.lanca(3065);
    b.verificaEscrita();
    // Without fail-on-error a row that would break a unique index is left out, the rest goes in.
    const bool ignora = !(opcoes & dbFailOnError) && (t.tipo == SqlTraduzido::Insert || t.tipo == SqlTraduzido::Update);
    Comando c = b.con().preparaAvulso(ignora ? b.con().ignorandoDuplicatas(t.sql) : t.sql);
    c.executa();
    b.afetados = long(b.con().alteracoes());
    if (t.tipo == SqlTraduzido::Outro)
        b.invalidaEsquema();
}

void Database::LockTable(const QString &tabela)
{
    DatabaseImpl &b = db(d);
    // An unknown table raises through tabelaOuErro. An empty statement means the store needs no
    // table lock.
    const QString sql = b.con().bloqueioDaTabela(b.qualifica(b.tabelaOuErro(tabela)->nome));
    if (!sql.isEmpty()) {
        Comando c = b.con().preparaAvulso(sql);
        c.executa();
    }
}

long Database::RecordsAffected() const { return db(d).afetados; }

// The lambdas hold `base` by shared_ptr, so the collection keeps the database alive. Items are
// built from the current table names and marked as appended. Append creates the table and Delete
// drops it; `b` exists only to raise when the database is closed.
Collection<TableDef> Database::TableDefs() const
{
    DatabaseImpl &b = db(d);
    auto base = d;
    (void)b;
    return Collection<TableDef>(std::make_shared<FonteCalculada<TableDef>>(
        &base->erros(),
        [base] {
            std::vector<TableDef> r;
            for (const QString &nome : base->nomesTabelas()) {
                auto t = std::make_shared<TableDefData>();
                t->db = base;
                t->nome = nome;
                t->anexada = true;
                r.push_back(TableDef(t));
            }
            return r;
        },
        [base](const TableDef &t) { base->criaTabela(*t.data()); },
        [base](const QString &nome) { base->excluiTabela(nome); }));
}

// Built the same way as TableDefs, from the stored relations, with each field paired to its
// foreign name by position.
Collection<Relation> Database::Relations() const
{
    db(d);
    auto base = d;
    return Collection<Relation>(std::make_shared<FonteCalculada<Relation>>(
        &base->erros(),
        [base] {
            std::vector<Relation> r;
            for (const InfoRelacao &i : base->relacoes()) {
                auto x = std::make_shared<RelationData>();
                x->db = base;
                x->nome = i.nome;
                x->tabela = i.tabela;
                x->estrangeira = i.estrangeira;
                x->atributos = i.atributos;
                x->anexada = true;
                for (int k = 0; k < i.campos.size(); ++k) {
                    auto f = std::make_shared<FieldData>();
                    f->nome = i.campos[k];
                    f->nomeEstrangeiro = i.estrangeiros.value(k);
                    x->campos.push_back(Field(f));
                }
                r.push_back(Relation(x));
            }
            return r;
        },
        [base](const Relation &r) { base->criaRelacao(*r.data()); },
        [base](const QString &nome) { base->excluiRelacao(nome); }));
}

// Gives a definition not yet appended; nothing is written until it goes through
// TableDefs().Append. A closed database still raises.
TableDef Database::CreateTableDef(const QString &nome) const
{
    auto t = std::make_shared<TableDefData>();
    t->db = d;
    db(d);
    t->nome = nome;
    return TableDef(t);
}

Relation Database::CreateRelation(const QString &nome, const QString &tabela, const QString &tabelaEstrangeira,
                                  int atributos) const
{
    db(d);
    auto r = std::make_shared<RelationData>();
    r->db = d;
    r->nome = nome;
    r->tabela = tabela;
    r->estrangeira = tabelaEstrangeira;
    r->atributos = atributos;
    return Relation(r);
}

// An empty handle does nothing, and fecha ignores a database already closed.
void Database::Close()
{
    if (d)
        d->fecha();
}

} // namespace faturon::dao
