/*
 * Presents one read-only SQLite statement as a record source that can move in both directions.
 * Abre opens the file read-only and may install a progress handler, then SobreConexao prepares and
 * checks the statement, builds the object and moves to the first record, so any source handed out
 * has already taken its first step. The statement itself only steps forward: Privado tracks
 * whether it stands before the first row, on a row or past the end, together with the row index,
 * and backward moves reset the statement and step again up to the wanted row. The record count is
 * learned when the end is reached or counted on request by a separate statement.
 */
#include "paginex/platform/fonteregistrossqlite.h"

#include <QFile>

#include <sqlite3.h>

#include <limits>

namespace pgx {

namespace {

// Before the first row (after a reset), on a row whose columns can be read, or past the last row.
enum class Estado { Antes, NaLinha, Depois };

QString mensagem(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// Binds the values to parameters 1..n in list order, and returns false for an Object value or any
// bind that SQLite refuses.
bool vincula(sqlite3_stmt *stmt, const QList<rt::Variant> &parametros)
{
    int indice = 0;
    for (const rt::Variant &v : parametros) {
        ++indice;
        int rc = SQLITE_OK;
        switch (v.type()) {
        case rt::Variant::Empty:
        case rt::Variant::Null:
            rc = sqlite3_bind_null(stmt, indice);
            break;
        case rt::Variant::Boolean: // true is -1, as the original stored it
            rc = sqlite3_bind_int64(stmt, indice, v.toBool() ? -1 : 0);
            break;
        case rt::Variant::Byte:
        case rt::Variant::Integer:
        case rt::Variant::Long:
            rc = sqlite3_bind_int64(stmt, indice, v.toLong());
            break;
        case rt::Variant::String: {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because texto is
            // destroyed at the end of this case.
            const QByteArray texto = v.rawString().toUtf8();
            rc = sqlite3_bind_text(stmt, indice, texto.constData(), int(texto.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        case rt::Variant::Object:
            return false;
        default: // Single, Double, Currency, Date
            rc = sqlite3_bind_double(stmt, indice, v.toDouble());
            break;
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

// Prepares exactly one statement that does not write, with its parameters bound.
sqlite3_stmt *prepara(sqlite3 *db, const QString &sql, const QList<rt::Variant> &parametros,
                      QString *erro)
{
    const QByteArray texto = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *resto = nullptr;
    // resto points just past the first statement; when preparing fails, stmt stays null and the
    // connection's message becomes the error.
    if (sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &stmt, &resto) != SQLITE_OK) {
        *erro = mensagem(db);
        return nullptr;
    }
    QString problema;
    // A null stmt after success means the text held only whitespace or comments. Leftover
    // semicolons are allowed, so "SELECT 1;;" passes, but "SELECT 1; SELECT 2" is refused.
    if (!stmt)
        problema = QStringLiteral("no statement to run");
    else if (!QString::fromUtf8(resto).remove(u';').trimmed().isEmpty())
        problema = QStringLiteral("only one statement may be run");
    else if (!sqlite3_stmt_readonly(stmt))
        problema = QStringLiteral("the statement would change the database");
    else if (sqlite3_bind_parameter_count(stmt) != parametros.size())
        problema = QStringLiteral("the statement takes %1 parameters, %2 given")
                       .arg(sqlite3_bind_parameter_count(stmt))
                       .arg(parametros.size());
    else if (!vincula(stmt, parametros))
        problema = QStringLiteral("a parameter cannot be bound");
    // Each refusal finalizes the statement here (finalizing null is harmless), so no prepared
    // statement outlives a failed prepara.
    if (!problema.isEmpty()) {
        sqlite3_finalize(stmt);
        *erro = problema;
        return nullptr;
    }
    return stmt;
}

} // namespace

// The source's private state: it owns the prepared statement, and owns the connection only when
// donoDaConexao is set.
struct FonteRegistrosSQLite::Privado {
    sqlite3 *db = nullptr;
    bool donoDaConexao = false;
    sqlite3_stmt *stmt = nullptr;
    QString sql;
    QList<rt::Variant> parametros;
    Estado estado = Estado::Antes;
    std::int64_t linha = -1;  // index of the current record, or of the last one once past the end
    std::int64_t total = -1;  // known once counted or once the end was reached
    // Set by MoveFirst when the query yields no row at all, which makes Eof and Bof both true.
    bool vazia = false;
    // Held through a pointer so that its address, given to SQLite as the handler's argument, stays
    // fixed while Privado lives.
    std::unique_ptr<std::function<bool()>> interrompe;  // the connection's progress handler calls it

    // The statement is finalized before the connection is closed.
    ~Privado()
    {
        sqlite3_finalize(stmt);
        if (donoDaConexao)
            sqlite3_close_v2(db);
    }
};

std::unique_ptr<FonteRegistrosSQLite> FonteRegistrosSQLite::Abre(const QString &arquivo,
                                                                 const QString &sql,
                                                                 const QList<rt::Variant> &parametros,
                                                                 QString *erro,
                                                                 std::function<bool()> interrompe)
{
    // sqlite3_open_v2 can return a handle even when it fails, so the handle is closed on every
    // failure; a null handle means allocation failed.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        *erro = db ? mensagem(db) : QStringLiteral("out of memory");
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::unique_ptr<std::function<bool()>> interrupcao;
    if (interrompe) {
        interrupcao = std::make_unique<std::function<bool()>>(std::move(interrompe));
        // The handler is called every 1000 virtual-machine instructions. A true answer interrupts
        // the running step, and avanca turns that failure into errFonteDados. This covers the
        // first step taken inside SobreConexao.
        sqlite3_progress_handler(
            db, 1000, [](void *f) { return (*static_cast<std::function<bool()> *>(f))() ? 1 : 0; },
            interrupcao.get());
    }
    // On failure the connection is closed while interrupcao still lives, because the handler
    // points at it.
    auto fonte = SobreConexao(db, sql, parametros, erro);
    if (!fonte) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Ownership passes only after success; from this point the source's destructor closes the
    // connection.
    fonte->d->donoDaConexao = true;
    fonte->d->interrompe = std::move(interrupcao);
    return fonte;
}

// The caller keeps ownership of conexao. If MoveFirst raises an error, its description is returned
// through erro and the half-built source is destroyed.
std::unique_ptr<FonteRegistrosSQLite> FonteRegistrosSQLite::SobreConexao(
    sqlite3 *conexao, const QString &sql, const QList<rt::Variant> &parametros, QString *erro)
{
    sqlite3_stmt *stmt = prepara(conexao, sql, parametros, erro);
    if (!stmt)
        return nullptr;
    auto d = std::make_unique<Privado>();
    d->db = conexao;
    d->stmt = stmt;
    d->sql = sql;
    d->parametros = parametros;
    std::unique_ptr<FonteRegistrosSQLite> fonte(new FonteRegistrosSQLite(std::move(d)));
    try {
        fonte->MoveFirst();
    } catch (const rt::Error &e) {
        *erro = e.description();
        return nullptr;
    }
    return fonte;
}

// Column names are read once, in result order; Valor(int) indexes this list and Valor(QString)
// searches it.
FonteRegistrosSQLite::FonteRegistrosSQLite(std::unique_ptr<Privado> privado) : d(std::move(privado))
{
    const int colunas = sqlite3_column_count(d->stmt);
    for (int i = 0; i < colunas; ++i)
        m_campos.append(QString::fromUtf8(sqlite3_column_name(d->stmt, i)));
}

FonteRegistrosSQLite::~FonteRegistrosSQLite() = default;

// Takes one step. On a row, linha counts up from -1. At the end, total becomes linha + 1 and linha
// stays on the last row, so three rows leave linha 2 and total 3. Any other result, an
// interruption included, throws errFonteDados.
void FonteRegistrosSQLite::avanca()
{
    const int rc = sqlite3_step(d->stmt);
    if (rc == SQLITE_ROW) {
        d->estado = Estado::NaLinha;
        ++d->linha;
    } else if (rc == SQLITE_DONE) {
        d->estado = Estado::Depois;
        d->total = d->linha + 1;
    } else {
        throw rt::Error(errFonteDados, mensagem(d->db));
    }
}

// Reaches row linha by resetting and stepping from the start, which costs linha + 1 steps. If the
// query ends first, the source stands past the end with linha on the last row. Bindings survive
// sqlite3_reset, so the same query runs again.
void FonteRegistrosSQLite::vaiPara(std::int64_t linha)
{
    sqlite3_reset(d->stmt);
    d->estado = Estado::Antes;
    d->linha = -1;
    while (d->linha < linha && d->estado != Estado::Depois)
        avanca();
}

void FonteRegistrosSQLite::MoveFirst()
{
    vaiPara(0);
    // vazia reflects only this call, so a later MoveFirst that finds a row clears it.
    d->vazia = d->estado == Estado::Depois;
}

void FonteRegistrosSQLite::MoveNext()
{
    // Past the end, or on an empty source, there is nothing to advance to.
    if (Eof())
        throw rt::Error(errSemRegistroAtual, QStringLiteral("No current record."));
    avanca();
}

void FonteRegistrosSQLite::MovePrevious()
{
    // Before the first row there is nothing earlier.
    if (Bof())
        throw rt::Error(errSemRegistroAtual, QStringLiteral("No current record."));
    // Past the end, linha still names the last row, so stepping back reaches that row again: with
    // 3 rows, vaiPara(2).
    if (d->estado == Estado::Depois) {
        vaiPara(d->linha);
    } else if (d->linha == 0) {
        sqlite3_reset(d->stmt);
        d->estado = Estado::Antes;
        d->linha = -1;
    } else {
        // For example, from row 5 the query is run again up to row 4.
        vaiPara(d->linha - 1);
    }
}

// On an empty source, Eof and Bof are both true whatever estado says.
bool FonteRegistrosSQLite::Eof() { return d->vazia || d->estado == Estado::Depois; }

bool FonteRegistrosSQLite::Bof() { return d->vazia || d->estado == Estado::Antes; }

std::int32_t FonteRegistrosSQLite::AbsolutePosition()
{
    // Only a current row has a position; before the start or past the end gives -1.
    return d->estado == Estado::NaLinha ? std::int32_t(d->linha) : -1;
}

std::int32_t FonteRegistrosSQLite::RecordCount()
{
    if (d->total < 0) {
        // A separate statement counts, so the current record stays where it is.
        QString sql = d->sql.trimmed();
        // Trailing semicolons are removed so the text can be wrapped as a subquery, e.g. "SELECT a
        // FROM t;" becomes SELECT COUNT(*) FROM (SELECT a FROM t\n).
        while (sql.endsWith(u';'))
            sql = sql.chopped(1).trimmed();
        QString erro;
        // The newline before the closing parenthesis keeps a trailing line comment in the query
        // from hiding it. The count is checked by prepara like the main statement and gets the
        // same parameters.
        sqlite3_stmt *contagem = prepara(
            d->db, QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral("\n)"),
            d->parametros, &erro);
        if (contagem) {
            if (sqlite3_step(contagem) == SQLITE_ROW)
                d->total = sqlite3_column_int64(contagem, 0);
        } else if ((contagem = prepara(d->db, d->sql, d->parametros, &erro))) {
            std::int64_t n = 0;
            while (sqlite3_step(contagem) == SQLITE_ROW)
                ++n;
            d->total = n;
        }
        // When both preparations fail, total stays unknown and -1 is returned, so the next call
        // tries again.
        sqlite3_finalize(contagem);
        if (d->total < 0)
            return -1;
    }
    // Counts beyond the int32 range are clamped to its maximum.
    return std::int32_t(std::min<std::int64_t>(d->total, std::numeric_limits<std::int32_t>::max()));
}

rt::Variant FonteRegistrosSQLite::Valor(const QString &campo)
{
    // Names match regardless of case; when columns share a name, the first one wins.
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].compare(campo, Qt::CaseInsensitive) == 0)
            return Valor(i);
    throw rt::Error(errCampoInexistente, QStringLiteral("Item not found in this collection."));
}

rt::Variant FonteRegistrosSQLite::Valor(int coluna)
{
    if (coluna < 0 || coluna >= m_campos.size())
        throw rt::Error(errCampoInexistente, QStringLiteral("Item not found in this collection."));
    // The column is checked before the row, so an unknown column reports errCampoInexistente even
    // without a current record.
    if (d->estado != Estado::NaLinha)
        throw rt::Error(errSemRegistroAtual, QStringLiteral("No current record."));
    // The type comes from this row's stored value, so one column can give different Variant types
    // on different rows.
    switch (sqlite3_column_type(d->stmt, coluna)) {
    case SQLITE_INTEGER:
        return rt::Variant(std::int64_t(sqlite3_column_int64(d->stmt, coluna)));
    case SQLITE_FLOAT:
        return rt::Variant(sqlite3_column_double(d->stmt, coluna));
    case SQLITE_TEXT: {
        const auto *texto = reinterpret_cast<const char *>(sqlite3_column_text(d->stmt, coluna));
        // The byte count is passed so that text with embedded NUL characters stays whole.
        return rt::Variant(QString::fromUtf8(texto, sqlite3_column_bytes(d->stmt, coluna)));
    }
    default: // NULL, and blobs, which a report field cannot show as a value
        return rt::Variant::null();
    }
}

} // namespace pgx
