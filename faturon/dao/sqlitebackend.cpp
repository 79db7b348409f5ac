/*
 * Implements the data-access layer's connection and statement interfaces on SQLite. A connection
 * creates the workspace file's directory, removes orphan super-journals beside the file and opens
 * it. It then registers the TEXTO_PT collation, which ignores case and accents, and the jet_ SQL
 * functions that funcao maps engine names to, and it attaches further files under schema names.
 * Statements wrap prepared sqlite3 statements and report each failing result code through the
 * connection's falha. That path turns SQLite messages, including the 'dao:number:text' marks
 * raised by the layer's functions and triggers, into DaoError numbers. The same class emits the
 * dialect: type mapping, catalog tables, indexes and the trigger DDL that enforces field rules and
 * relations.
 */
#include "faturon/dao/sqlitebackend_p.h"

#include "faturon/dao/dao_p.h"
#include "faturon/dao/jetsql.h"
#include "runtime/conversions.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QtEndian>

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

namespace faturon::dao::detail {

namespace {

// The message a trigger or a function raises so that the layer reports `numero` with `descricao`.
QString mensagemGatilho(int numero, const QString &descricao)
{
    // Example: numero 42 with 'x' gives 'dao:42:x'; erroDe finds the 'dao:' prefix and the colon
    // after the number to recover both parts from SQLite's error message.
    return QStringLiteral("dao:") + QString::number(numero) + u':' + descricao;
}

// Declared ahead because InstrucaoSqlite::verifica and passo call falha on the connection, whose
// class is defined below.
class ConexaoSqlite;

// Owns one prepared statement and finalizes it on destruction, so copying is deleted to keep a
// single owner. It uses m_con only when reporting an error, so the connection must still exist
// whenever a bind or a step fails.
class InstrucaoSqlite final : public Instrucao {
public:
    InstrucaoSqlite(const ConexaoSqlite *con, sqlite3_stmt *s) : m_con(con), m_stmt(s) {}
    ~InstrucaoSqlite() override { sqlite3_finalize(m_stmt); }
    InstrucaoSqlite(const InstrucaoSqlite &) = delete;
    InstrucaoSqlite &operator=(const InstrucaoSqlite &) = delete;

    // Parameter indexes are 1-based as SQLite counts them; any nonzero result code goes through
    // verifica and is thrown as a DaoError.
    void ligaNulo(int i) override { verifica(sqlite3_bind_null(m_stmt, i)); }
    void ligaInteiro(int i, std::int64_t v) override { verifica(sqlite3_bind_int64(m_stmt, i, v)); }
    void ligaReal(int i, double v) override { verifica(sqlite3_bind_double(m_stmt, i, v)); }
    void ligaTexto(int i, std::string_view utf8) override
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's view need not
        // outlive the bind; the explicit size means no terminating NUL is needed.
        verifica(sqlite3_bind_text(m_stmt, i, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT));
    }
    int parametros() const override { return sqlite3_bind_parameter_count(m_stmt); }

    bool passo() override;
    // Returns the statement to its start and drops every bound value, so parameters not bound
    // again read as NULL on the next run.
    void reinicia() override
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    // Unlike reinicia, keeps the bound values, so the same arguments can be stepped again.
    void recomeca() override { sqlite3_reset(m_stmt); }

    int colunas() const override { return sqlite3_column_count(m_stmt); }
    // BLOB cells are reported as text, so texto() hands back their raw bytes; NULL and any other
    // storage class map to Nulo.
    Celula::Tipo tipo(int col) const override
    {
        switch (sqlite3_column_type(m_stmt, col)) {
        case SQLITE_INTEGER: return Celula::Inteiro;
        case SQLITE_FLOAT: return Celula::Real;
        case SQLITE_TEXT: case SQLITE_BLOB: return Celula::Texto;
        default: return Celula::Nulo;
        }
    }
    std::int64_t inteiro(int col) const override { return sqlite3_column_int64(m_stmt, col); }
    double real(int col) const override { return sqlite3_column_double(m_stmt, col); }
    // A NULL cell gives a null pointer, returned as an empty view. The braced list evaluates left
    // to right, so the byte count is taken after the text call and measures the UTF-8 form it
    // produced.
    std::string_view texto(int col) const override
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
        return {p ? p : "", size_t(sqlite3_column_bytes(m_stmt, col))};
    }
    // These metadata calls can return NULL, for instance for an expression column with no origin
    // table; q turns that into a null QString.
    QString nomeColuna(int col) const override { return q(sqlite3_column_name(m_stmt, col)); }
    QString tipoDeclarado(int col) const override { return q(sqlite3_column_decltype(m_stmt, col)); }
    QString tabelaOrigem(int col) const override { return q(sqlite3_column_table_name(m_stmt, col)); }
    QString colunaOrigem(int col) const override { return q(sqlite3_column_origin_name(m_stmt, col)); }
    QString bancoOrigem(int col) const override { return q(sqlite3_column_database_name(m_stmt, col)); }

private:
    static QString q(const char *s) { return s ? QString::fromUtf8(s) : QString(); }
    void verifica(int rc) const;
    const ConexaoSqlite *m_con;
    sqlite3_stmt *m_stmt;
};

// Holds one SQLite handle, opened in the constructor and closed in the destructor; every statement
// the layer runs, on the main file or attached ones, goes through compila or executa on this
// handle.
class ConexaoSqlite final : public Conexao {
public:
    ConexaoSqlite(const QString &arquivoPrincipal, ErrosMotor &erros);
    ~ConexaoSqlite() override;

    void executa(const QString &sql) override;
    // Counts rows changed by the most recent INSERT, UPDATE or DELETE on this handle; rows changed
    // by triggers are not included.
    std::int64_t alteracoes() const override { return sqlite3_changes64(m_db); }
    std::int64_t ultimaIdentidade() const override { return sqlite3_last_insert_rowid(m_db); }
    // SQLite is in autocommit mode outside an explicit BEGIN, so a transaction is open exactly
    // when autocommit is off.
    bool emTransacao() const override { return !sqlite3_get_autocommit(m_db); }
    void anexa(const QString &arquivo, const QString &esquema, bool somenteLeitura, bool criar) override;
    void desanexa(const QString &esquema) override;
    std::int64_t versaoEsquema(const QString &esquema) override;
    bool existeTabela(const QString &esquema, const QString &nomeExato) override;
    QStringList nomesTabelas(const QString &esquema) override;
    std::shared_ptr<InfoTabela> estruturaTabela(const QString &esquema, const QString &nome) override;

    QString funcao(const QString &nomeJet) const override;
    // The parentheses make the collation apply to the whole operand expression, not only to its
    // last term.
    QString semCaixa(const QString &operando) const override { return u'(' + operando + QStringLiteral(" COLLATE TEXTO_PT)"); }
    QString colacaoTexto() const override { return QStringLiteral(" COLLATE TEXTO_PT"); }
    QString identidadeDaLinha() const override { return QStringLiteral("rowid"); }
    void tipoJetDe(const QString &declarado, int *tipoJet, int *tamanho) const override;
    QString ignorandoDuplicatas(const QString &sql) const override;
    QString sqlProximoNumero(const QString &esquema, const InfoTabela &t, const InfoCampo &f) const override;
    QString ddlCatalogo(const QString &esquema) const override;
    QString ddlColuna(const InfoCampo &c, bool chaveDaLinha) const override;
    QString ddlIndice(const QString &esquema, const QString &nome, const QString &tabela, const QStringList &colunas,
                      bool unico) const override;
    QString ddlRemoveIndice(const QString &esquema, const QString &nome) const override;
    QStringList ddlGatilhosValidacao(const QString &esquema, const InfoTabela &t) const override;
    QStringList ddlRemoveGatilhosValidacao(const QString &esquema, const QString &tabela) const override;
    QStringList ddlGatilhosRelacao(const QString &esquema, const InfoRelacao &r) const override;
    QStringList ddlRemoveGatilhosRelacao(const QString &esquema, const QString &relacao) const override;

    [[noreturn]] void falha(int rc) const;            // raises the current error as DaoError

protected:
    std::unique_ptr<Instrucao> compila(const QString &sql, bool cache) override;

private:
    static QString tipoDeclaradoDe(int tipoJet, int tamanho);
    sqlite3 *m_db = nullptr;
};

// ---- statements ---------------------------------------------------------------------------

void InstrucaoSqlite::verifica(int rc) const
{
    // Only SQLITE_OK passes; falha is noreturn and always throws.
    if (rc != SQLITE_OK)
        m_con->falha(rc);
}

bool InstrucaoSqlite::passo()
{
    // A row returns true and completion returns false; every other code is an error.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement is reset before the error propagates so it can be run again or finalized;
    // falha always throws, so the catch always rethrows and the function never falls off its end.
    try {
        m_con->falha(rc);
    } catch (...) {
        sqlite3_reset(m_stmt);
        throw;
    }
}

// ---- the engine's functions inside SQL -------------------------------------------------------

QString argTexto(sqlite3_value *v)
{
    // A NULL value gives an empty string rather than a null QString; the byte count is read after
    // the text call so it measures the UTF-8 form.
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(p ? p : "", sqlite3_value_bytes(v));
}

// Maps SQLite storage classes to variants; BLOBs fall to the default case and are read as UTF-8
// text.
rt::Variant argVariant(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return rt::Variant(std::int64_t(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return rt::Variant(sqlite3_value_double(v));
    case SQLITE_NULL: return rt::Variant::null();
    default: return rt::Variant(argTexto(v));
    }
}

// SQLITE_TRANSIENT makes SQLite copy the bytes before u is destroyed on return.
void resultaTexto(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// The message carries the 'dao:number:' mark, so erroDe recovers the same error number and
// description from the failing statement's error text.
void resultaErro(sqlite3_context *ctx, const rt::Error &e)
{
    const QByteArray m = mensagemGatilho(e.number(), e.description()).toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

// The null rule shared by most functions below: any NULL argument makes the result NULL.
bool algumNulo(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// Registered under the name 'like', it replaces SQLite's built-in LIKE, both operator and
// function, with comparaLike's pattern rules (*, ?, # and [sets]).
void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (algumNulo(argc, argv)) { sqlite3_result_null(ctx); return; }
    // True is -1, as the engine's comparisons give.
    sqlite3_result_int(ctx, comparaLike(argTexto(argv[0]), argTexto(argv[1])) ? -1 : 0);
}

// rt::Str formats the value; a conversion error becomes an SQL error carrying its number.
void fnStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (algumNulo(argc, argv)) { sqlite3_result_null(ctx); return; }
    try { resultaTexto(ctx, rt::Str(argVariant(argv[0]))); } catch (const rt::Error &e) { resultaErro(ctx, e); }
}

// Text is parsed with rt::Val into a double; integers and reals pass through unchanged with their
// storage class.
void fnVal(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (algumNulo(argc, argv)) { sqlite3_result_null(ctx); return; }
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT)
        sqlite3_result_double(ctx, rt::Val(argTexto(argv[0])));
    else
        sqlite3_result_value(ctx, argv[0]);
}

// Shared by jet_left and jet_right: the user data is 1 for right and a null pointer for left. A
// negative count is clamped to 0, giving an empty string, and a count past the end returns the
// whole string. Example: ('abcde', 2) gives 'ab' for left and 'de' for right.
void fnLeftRight(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (algumNulo(argc, argv)) { sqlite3_result_null(ctx); return; }
    const QString s = argTexto(argv[0]);
    const qsizetype n = qMax<qsizetype>(0, sqlite3_value_int64(argv[1]));
    resultaTexto(ctx, sqlite3_user_data(ctx) ? s.right(n) : s.left(n));
}

// Has no null rule: returns the first argument unless it is NULL, else the second if given, else
// integer 0. Registered twice, with one and with two arguments.
void fnNz(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_int(ctx, 0);
}

// Wraps a conversion of the first argument: NULL in gives NULL out, and an rt::Error becomes an
// SQL error with its number. f must set the result itself.
template <class F>
void numerica(sqlite3_context *ctx, int argc, sqlite3_value **argv, F f)
{
    if (algumNulo(argc, argv)) { sqlite3_result_null(ctx); return; }
    try { f(argVariant(argv[0])); } catch (const rt::Error &e) { resultaErro(ctx, e); }
}

// Int floors and Fix truncates toward zero: -2.5 gives -3 and -2 respectively. Both return
// doubles.
void fnInt(sqlite3_context *c, int n, sqlite3_value **a) { numerica(c, n, a, [c](const rt::Variant &v) { sqlite3_result_double(c, std::floor(v.toDouble())); }); }
void fnFix(sqlite3_context *c, int n, sqlite3_value **a) { numerica(c, n, a, [c](const rt::Variant &v) { sqlite3_result_double(c, std::trunc(v.toDouble())); }); }
void fnCLng(sqlite3_context *c, int n, sqlite3_value **a) { numerica(c, n, a, [c](const rt::Variant &v) { sqlite3_result_int64(c, v.toLong()); }); }
void fnCDbl(sqlite3_context *c, int n, sqlite3_value **a) { numerica(c, n, a, [c](const rt::Variant &v) { sqlite3_result_double(c, v.toDouble()); }); }
// The value goes through the currency type first and only then back to a double.
void fnCCur(sqlite3_context *c, int n, sqlite3_value **a) { numerica(c, n, a, [c](const rt::Variant &v) { sqlite3_result_double(c, v.toCurrency().toDouble()); }); }
void fnCStr(sqlite3_context *c, int n, sqlite3_value **a) { numerica(c, n, a, [c](const rt::Variant &v) { resultaTexto(c, v.toString()); }); }
void fnUCase(sqlite3_context *c, int n, sqlite3_value **a) { numerica(c, n, a, [c](const rt::Variant &v) { resultaTexto(c, v.toString().toUpper()); }); }
void fnLCase(sqlite3_context *c, int n, sqlite3_value **a) { numerica(c, n, a, [c](const rt::Variant &v) { resultaTexto(c, v.toString().toLower()); }); }

// True is -1, false is 0, matching fnLike; no null rule applies here, since NULL is what it tests.
void fnIsNull(sqlite3_context *c, int, sqlite3_value **a) { sqlite3_result_int(c, sqlite3_value_type(a[0]) == SQLITE_NULL ? -1 : 0); }
// Both return date serials as doubles and take no arguments; registraFuncoes leaves them without
// the deterministic flag.
void fnDate(sqlite3_context *c, int, sqlite3_value **) { sqlite3_result_double(c, rt::OleDate::today().serial()); }
void fnNow(sqlite3_context *c, int, sqlite3_value **) { sqlite3_result_double(c, rt::OleDate::now().serial()); }

// The user data picks the part: 0 gives the year, 1 the month and any other value the day, as set
// in registraFuncoes.
void fnParteData(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (algumNulo(argc, argv)) { sqlite3_result_null(ctx); return; }
    try {
        const QDate d = argVariant(argv[0]).toDate().date();
        const auto parte = reinterpret_cast<std::intptr_t>(sqlite3_user_data(ctx));
        sqlite3_result_int(ctx, parte == 0 ? d.year() : parte == 1 ? d.month() : d.day());
    } catch (const rt::Error &e) {
        resultaErro(ctx, e);
    }
}

// Decodes one UTF-8 code point at p (p < f); malformed bytes stand for themselves.
char32_t proximoCodigo(const unsigned char *&p, const unsigned char *f)
{
    // ASCII bytes are returned at once.
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    // The lead byte sets how many continuation bytes follow: 0xf0 and above 3, 0xe0 and above 2,
    // 0xc0 and above 1, bytes 0x80 to 0xbf none. The mask keeps the lead's payload bits, e.g. 0x3f
    // >> 2 = 0x0f for a three-byte sequence.
    const int extras = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
    char32_t r = c & (0x3f >> extras);
    // Stops at the input's end or at a byte that is not a continuation, leaving p on it so the
    // next call starts there; a truncated sequence yields the bits read so far.
    for (int k = 0; k < extras && p < f && (*p & 0xc0) == 0x80; ++k)
        r = (r << 6) | (*p++ & 0x3f);
    return r;
}

// Collation callback for TEXTO_PT: walks both UTF-8 byte runs one code point at a time through
// dobraLetra, which folds case and reduces letters to their base letter, so 'É' compares equal to
// 'e'.
int colacaoTexto(void *, int n1, const void *a1, int n2, const void *a2)
{
    auto *p = static_cast<const unsigned char *>(a1), *const f1 = p + n1;
    auto *q = static_cast<const unsigned char *>(a2), *const f2 = q + n2;
    while (p < f1 && q < f2) {
        char32_t x, y;
        // With two ASCII bytes, folding is just A–Z to a–z, the same result dobraLetra would give.
        if (*p < 0x80 && *q < 0x80) { // the common case, without decoding
            x = *p >= 'A' && *p <= 'Z' ? *p + 32u : *p;
            y = *q >= 'A' && *q <= 'Z' ? *q + 32u : *q;
            ++p;
            ++q;
        } else {
            x = dobraLetra(proximoCodigo(p, f1));
            y = dobraLetra(proximoCodigo(q, f2));
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    // Equal up to where one run ends: the side with bytes left sorts after, and both done gives 0
    // - 0 = 0.
    return (p < f1) - (q < f2);
}

// Must run on each new handle before any statement uses TEXTO_PT or a jet_ function.
void registraFuncoes(sqlite3 *db)
{
    // Only in statements, never in a stored schema, so that the files stay readable by any tool.
    sqlite3_create_collation_v2(db, "TEXTO_PT", SQLITE_UTF8, nullptr, colacaoTexto, nullptr);
    // dado travels as each function's user-data pointer; fnLeftRight and fnParteData read it back
    // to pick the side or the date part.
    struct F { const char *nome; int args; void (*f)(sqlite3_context *, int, sqlite3_value **); std::intptr_t dado; };
    static const F funcoes[] = {
        {"like", 2, fnLike, 0},
        {"jet_str", 1, fnStr, 0},
        {"jet_val", 1, fnVal, 0},
        {"jet_left", 2, fnLeftRight, 0},
        {"jet_right", 2, fnLeftRight, 1},
        {"jet_nz", 1, fnNz, 0},
        {"jet_nz", 2, fnNz, 0},
        {"jet_int", 1, fnInt, 0},
        {"jet_fix", 1, fnFix, 0},
        {"jet_clng", 1, fnCLng, 0},
        {"jet_cdbl", 1, fnCDbl, 0},
        {"jet_ccur", 1, fnCCur, 0},
        {"jet_cstr", 1, fnCStr, 0},
        {"jet_ucase", 1, fnUCase, 0},
        {"jet_lcase", 1, fnLCase, 0},
        {"jet_isnull", 1, fnIsNull, 0},
        {"jet_date", 0, fnDate, 0},
        {"jet_now", 0, fnNow, 0},
        {"jet_year", 1, fnParteData, 0},
        {"jet_month", 1, fnParteData, 1},
        {"jet_day", 1, fnParteData, 2},
    };
    // Every entry except jet_date and jet_now is flagged deterministic, which allows SQLite to
    // treat repeated calls with equal arguments as giving equal results.
    for (const F &f : funcoes) {
        const bool determinista = f.f != fnDate && f.f != fnNow;
        sqlite3_create_function_v2(db, f.nome, f.args,
                                   SQLITE_UTF8 | (determinista ? SQLITE_DETERMINISTIC : 0),
                                   reinterpret_cast<void *>(f.dado), f.f, nullptr, nullptr, nullptr);
    }
}

// Engine error from a SQLite error: messages raised by the layer's triggers carry their number.
DaoError erroDe(sqlite3 *db, int rc)
{
    // rc may be an extended code; base keeps its low byte, the primary code used for the broad
    // classes below.
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    const int base = rc & 0xff;
    // A 'dao:number:text' mark from resultaErro or a trigger's RAISE takes precedence. Example:
    // 'dao:42:Campo requerido' gives number 42 and text 'Campo requerido'. If the number does not
    // parse, the generic mapping below applies.
    const int marca = msg.indexOf(QLatin1String("dao:"));
    if (marca >= 0) {
        const int fimNum = msg.indexOf(u':', marca + 4);
        bool ok = false;
        const int numero = msg.mid(marca + 4, fimNum - marca - 4).toInt(&ok);
        if (ok)
            return DaoError(numero, msg.mid(fimNum + 1));
    }
    // Returns the trimmed text after the first occurrence of a prefix, or an empty string when it
    // is absent: 'no such table: aux.Clientes' gives 'aux.Clientes'.
    auto depois = [&](const char *prefixo) {
        const int p = msg.indexOf(QLatin1String(prefixo));
        return p < 0 ? QString() : msg.mid(p + int(std::strlen(prefixo))).trimmed();
    };
    // Extended constraint codes are matched before the primary classes so that duplicate keys and
    // NOT NULL violations get their own numbers.
    switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return DaoError(ErrChaveDuplicada, descricaoErroMotor(ErrChaveDuplicada));
    case SQLITE_CONSTRAINT_NOTNULL:
        return DaoError(ErrNuloInvalido, descricaoErroMotor(ErrNuloInvalido));
    default:
        break;
    }
    switch (base) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DaoError(ErrBloqueado, descricaoErroMotor(ErrBloqueado));
    case SQLITE_FULL:
        return DaoError(ErrDiscoCheio, descricaoErroMotor(ErrDiscoCheio));
    case SQLITE_READONLY:
        return DaoError(ErrSomenteLeitura, descricaoErroMotor(ErrSomenteLeitura));
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return DaoError(ErrAbertura, descricaoErroMotor(ErrAbertura));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return DaoError(ErrArquivoCorrompido, descricaoErroMotor(ErrArquivoCorrompido));
    case SQLITE_IOERR:
        return DaoError(ErrDiscoOuRede, descricaoErroMotor(ErrDiscoOuRede));
    case SQLITE_NOMEM:
        return DaoError(ErrSemMemoria, descricaoErroMotor(ErrSemMemoria));
    default:
        break;
    }
    // section(-1) keeps the part after the last dot, dropping any schema: 'aux.Clientes' gives
    // 'Clientes'.
    if (const QString t = depois("no such table:"); !t.isEmpty()) {
        QString nome = t.section(u'.', -1);
        return DaoError(ErrTabelaDesconhecida, descricaoErroMotor(ErrTabelaDesconhecida, nome));
    }
    // An unknown column is reported as ErrParametros with the argument '1'.
    if (msg.contains(QLatin1String("no such column")))
        return DaoError(ErrParametros, descricaoErroMotor(ErrParametros, QStringLiteral("1")));
    if (const QString f = depois("no such function:"); !f.isEmpty())
        return DaoError(ErrFuncaoIndefinida, descricaoErroMotor(ErrFuncaoIndefinida, f));
    if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input"))
        || msg.contains(QLatin1String("unrecognized token")))
        return DaoError(ErrSintaxeExpressao, descricaoErroMotor(ErrSintaxeExpressao, msg));
    // The argument is whatever follows the first 'table' in the message, trimmed.
    if (msg.contains(QLatin1String("already exists")))
        return DaoError(ErrTabelaExiste, descricaoErroMotor(ErrTabelaExiste, depois("table")));
    // Any message not recognized above is passed through whole as an internal error.
    return DaoError(ErrInterno, descricaoErroMotor(ErrInterno, msg));
}

// A rollback journal's closing record names the super-journal of the commit it belongs to:
// the name, its length (4 bytes, big-endian), a checksum (4) and a magic number (8). Empty when
// the journal names none.
QString superJournalNomeado(const QString &journal)
{
    // The trailer is the last 16 bytes: the name's length at offset 0, a checksum at 4 and this
    // fixed value at 8; any mismatch means no name.
    static const unsigned char magica[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16 || !f.seek(f.size() - 16))
        return {};
    const QByteArray fim = f.read(16);
    if (fim.size() != 16 || std::memcmp(fim.constData() + 8, magica, 8) != 0)
        return {};
    // The name sits just before the trailer. A length of 0, one reaching past the file's start, or
    // one over 64 KiB is treated as no name.
    const qint64 tamanho = qFromBigEndian<quint32>(fim.constData());
    if (tamanho == 0 || tamanho > f.size() - 16 || tamanho > 65536 || !f.seek(f.size() - 16 - tamanho))
        return {};
    return QFile::decodeName(f.read(tamanho));
}

// A commit over several files first writes a super-journal beside the main file, listing the
// files' journals, and then names it in each of them. A program killed before the naming leaves
// the super-journal behind for good: nothing will ever read or remove it. Removes those, keeping
// any that a journal still names (its commit is rolled back when that file is next opened) and
// any written in the last minute (another program of the user may be committing right now).
void removeSuperJournaisOrfaos(const QString &arquivoPrincipal)
{
    // Candidates are files named after the main file plus '-mj' and a suffix matching the pattern;
    // any modified within the last 60 seconds is skipped.
    const QFileInfo principal(arquivoPrincipal);
    const QString prefixo = principal.fileName() + QStringLiteral("-mj");
    static const QRegularExpression sufixo(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-F]{6}9[0-9A-F]{2}")));
    const QDateTime limite = QDateTime::currentDateTime().addSecs(-60);
    const QFileInfoList arquivos = principal.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &sj : arquivos) {
        if (!sj.fileName().startsWith(prefixo) || !sufixo.match(QStringView(sj.fileName()).mid(prefixo.size())).hasMatch()
            || sj.lastModified() > limite)
            continue;
        QFile f(sj.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        bool nomeado = false;
        // A super-journal lists journal paths separated by NUL bytes, and only its first MiB is
        // read. It is kept if any listed journal names this same file, compared by canonical path
        // so relative or linked names still match.
        for (const QByteArray &journal : f.read(1 << 20).split('\0'))
            if (!journal.isEmpty()) {
                const QString nome = superJournalNomeado(QFile::decodeName(journal));
                nomeado = nomeado || (!nome.isEmpty() && QFileInfo(nome).canonicalFilePath() == sj.canonicalFilePath());
            }
        f.close();
        if (!nomeado)
            QFile::remove(sj.filePath()); // on failure it stays for a later start: only a few bytes
    }
}


// ---- connection -----------------------------------------------------------------------------

ConexaoSqlite::ConexaoSqlite(const QString &arquivoPrincipal, ErrosMotor &erros) : Conexao(erros)
{
    // The parent directory is created first so SQLITE_OPEN_CREATE can make a new workspace file in
    // a fresh location; orphan super-journals are swept before the open.
    QDir().mkpath(QFileInfo(arquivoPrincipal).absolutePath());
    removeSuperJournaisOrfaos(arquivoPrincipal);
    const QByteArray f = QFileInfo(arquivoPrincipal).absoluteFilePath().toUtf8();
    const int rc = sqlite3_open_v2(f.constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    // sqlite3_open_v2 can return a handle even on failure, and that handle holds the error
    // message, so the error is built from it before the handle is closed.
    if (rc != SQLITE_OK) {
        const DaoError e = erroDe(m_db, rc);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        lanca(e);
    }
    // Extended codes let erroDe tell UNIQUE from NOT NULL violations; the 3000 ms busy timeout
    // retries on locks before SQLITE_BUSY reaches callers as ErrBloqueado.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 3000);
    // A misspelt name in double quotes is an error, never quietly a text constant.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    registraFuncoes(m_db);
    // A commit over several attached files is atomic only with a rollback journal whose
    // super-journal sits beside a real main file: this workspace file.
    executa(QStringLiteral("PRAGMA main.journal_mode=DELETE; PRAGMA main.synchronous=FULL; "
                           "PRAGMA foreign_keys=ON; PRAGMA recursive_triggers=OFF;"));
}

// The statement cache is emptied before closing; sqlite3_close_v2 defers the actual close while
// any prepared statement remains unfinalized.
ConexaoSqlite::~ConexaoSqlite()
{
    esvaziaCache();
    sqlite3_close_v2(m_db);
}

void ConexaoSqlite::falha(int rc) const { lanca(erroDe(m_db, rc)); }

// Compiles exactly one statement; anything after it other than blanks and semicolons throws
// ErrTextoAposInstrucao.
std::unique_ptr<Instrucao> ConexaoSqlite::compila(const QString &sql, bool cache)
{
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt *s = nullptr;
    const char *resto = nullptr;
    // cache asks for SQLITE_PREPARE_PERSISTENT, a hint for statements kept and reused; resto
    // points just past the first statement in u.
    const int rc = sqlite3_prepare_v3(m_db, u.constData(), int(u.size()), cache ? SQLITE_PREPARE_PERSISTENT : 0, &s, &resto);
    if (rc != SQLITE_OK)
        falha(rc);
    // SQLite returns OK with no statement for text holding only blanks or comments; that is
    // reported as a syntax error naming the text.
    if (!s) // only blanks or comments
        lanca(ErrSintaxeExpressao, sql);
    // The statement is wrapped before the trailing-text check so it is finalized if that check
    // throws.
    auto instrucao = std::make_unique<InstrucaoSqlite>(this, s);
    // One statement per command: a second one would be silently left out.
    for (const char *p = resto; p && p < u.constData() + u.size(); ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';')
            lanca(ErrTextoAposInstrucao);
    return instrucao;
}

void ConexaoSqlite::executa(const QString &sql)
{
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_exec(m_db, u.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        falha(rc);
}

// The file is passed as a URI (the handle was opened with SQLITE_OPEN_URI) so the mode applies: ro
// for read-only, rwc to create, rw otherwise, where a missing file fails. Percent-encoding
// everything but '/' keeps spaces, '?' or '#' in paths from breaking it: '/dados/a b.db' read-only
// becomes 'file:/dados/a%20b.db?mode=ro'.
void ConexaoSqlite::anexa(const QString &arquivo, const QString &esquema, bool somenteLeitura, bool criar)
{
    const QString uri = QStringLiteral("file:")
        + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(arquivo).absoluteFilePath(), "/"))
        + (somenteLeitura ? QStringLiteral("?mode=ro") : criar ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw"));
    {
        Comando c = prepara(QStringLiteral("ATTACH DATABASE ? AS ") + citaNome(esquema));
        c.ligaTexto(1, uri);
        c.executa();
    }
    // Any failure from here on detaches the schema again before rethrowing, so a bad file does not
    // stay attached.
    try {
        // Reading the journal mode reads the file's header: a file that is not a database
        // fails here rather than at the first query.
        const QString e = citaNome(esquema);
        // A page cache and memory-mapped reads sized for the suite's tables keep seeks in memory.
        executa(QStringLiteral("PRAGMA %1.journal_mode=DELETE; PRAGMA %1.synchronous=FULL; "
                               "PRAGMA %1.cache_size=-32768; PRAGMA %1.mmap_size=268435456;").arg(e));
        // Stepping a count over sqlite_master makes SQLite read the attached file's schema now.
        Comando c = prepara(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(e));
        c.passo();
    } catch (...) {
        desanexa(esquema);
        throw;
    }
}

// The statement cache is emptied before DETACH so that no cached statement still refers to the
// schema.
void ConexaoSqlite::desanexa(const QString &esquema)
{
    esvaziaCache();
    Comando c = prepara(QStringLiteral("DETACH DATABASE ") + citaNome(esquema));
    c.executa();
}

// ---- what the store knows of the tables ------------------------------------------------------

std::int64_t ConexaoSqlite::versaoEsquema(const QString &esquema)
{
    // SQLite changes this value whenever that file's schema changes, so comparing two readings
    // shows whether DDL ran in between.
    Comando c = prepara(QStringLiteral("PRAGMA %1.schema_version").arg(citaNome(esquema)));
    c.passo();
    return c.inteiro(0);
}

bool ConexaoSqlite::existeTabela(const QString &esquema, const QString &nomeExato)
{
    // Exact, case-sensitive name match, unlike the NOCASE lookup in estruturaTabela.
    Comando c = prepara(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ?1").arg(citaNome(esquema)));
    c.ligaTexto(1, nomeExato);
    c.passo();
    return c.inteiro(0) > 0;
}

QStringList ConexaoSqlite::nomesTabelas(const QString &esquema)
{
    // SQLite's internal sqlite_ tables are left out; names come sorted.
    Comando c = prepara(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' "
                                       "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name")
                            .arg(citaNome(esquema)));
    QStringList r;
    while (c.passo())
        r << c.valor(0).toString();
    return r;
}

// Returns nullptr when no table matches the name in any letter case. It reads four sources in
// order: sqlite_master for the stored name and AUTOINCREMENT, table_info for columns, index_list
// for index names, and index_info for each index's columns. The later queries use the stored name
// found in the first.
std::shared_ptr<InfoTabela> ConexaoSqlite::estruturaTabela(const QString &esquema, const QString &nome)
{
    auto info = std::make_shared<InfoTabela>();
    {
        Comando c = prepara(QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE")
                                .arg(citaNome(esquema)));
        c.ligaTexto(1, nome);
        if (!c.passo())
            return nullptr;
        info->nome = c.valor(0).toString();
        // AUTOINCREMENT is detected by a case-insensitive text search of the stored CREATE
        // statement.
        info->autoIncremento = c.valor(1).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    }
    {
        Comando c = prepara(QStringLiteral("SELECT cid, name, type, dflt_value, pk FROM pragma_table_info(?1, ?2) ORDER BY cid"));
        c.ligaTexto(1, info->nome);
        c.ligaTexto(2, esquema);
        int chaves = 0;
        while (c.passo()) {
            InfoCampo f;
            f.posicao = int(c.inteiro(0));
            f.nome = c.valor(1).toString();
            const QString tipo = c.valor(2).toString();
            tipoJetDe(tipo, &f.tipo, &f.tamanho);
            if (c.tipo(3) != Celula::Nulo)
                f.padrao = c.valor(3).toString();
            if (c.inteiro(4) > 0) {
                ++chaves;
                // Marks an INTEGER key column as the rowid itself for now; the check after the
                // loop clears it for composite keys.
                f.chaveDaLinha = tipo.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            }
            info->campos.push_back(f);
        }
        // Only a primary key of one INTEGER column is the row identity itself.
        if (chaves > 1)
            for (InfoCampo &f : info->campos)
                f.chaveDaLinha = false;
    }
    {
        // Only index names are read here; each index's columns are read in a second pass, after
        // this statement is done.
        Comando c = prepara(QStringLiteral("SELECT name FROM pragma_index_list(?1, ?2)"));
        c.ligaTexto(1, info->nome);
        c.ligaTexto(2, esquema);
        while (c.passo()) {
            InfoIndice ix;
            ix.nomeInterno = c.valor(0).toString();
            info->indices.push_back(ix);
        }
    }
    for (InfoIndice &ix : info->indices) {
        Comando c = prepara(QStringLiteral("SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno"));
        c.ligaTexto(1, ix.nomeInterno);
        c.ligaTexto(2, esquema);
        while (c.passo())
            ix.campos << c.valor(0).toString();
    }
    return info;
}

// ---- dialect ----------------------------------------------------------------------------------

QString ConexaoSqlite::funcao(const QString &nomeJet) const
{
    // Case-insensitive lookup of an engine function name; an empty result means there is no SQL
    // equivalent. Some names share a target: CInt with CLng, CSng with CDbl.
    struct F { const char *jet; const char *sql; };
    static const F mapa[] = {
        {"IIf", "iif"}, {"Len", "length"}, {"Str", "jet_str"}, {"Val", "jet_val"},
        {"Left", "jet_left"}, {"Right", "jet_right"}, {"Mid", "substr"}, {"Nz", "jet_nz"},
        {"Int", "jet_int"}, {"Fix", "jet_fix"}, {"CLng", "jet_clng"}, {"CInt", "jet_clng"},
        {"CDbl", "jet_cdbl"}, {"CSng", "jet_cdbl"}, {"CCur", "jet_ccur"}, {"CStr", "jet_cstr"},
        {"UCase", "jet_ucase"}, {"LCase", "jet_lcase"}, {"Date", "jet_date"}, {"Now", "jet_now"},
        {"Year", "jet_year"}, {"Month", "jet_month"}, {"Day", "jet_day"}, {"IsNull", "jet_isnull"}, {"LTrim", "ltrim"},
        {"RTrim", "rtrim"}, {"Trim", "trim"}, {"InStr", "instr"}, {"Abs", "abs"}, {"Sgn", "sign"},
        {"Count", "count"}, {"Sum", "sum"}, {"Avg", "avg"}, {"Min", "min"}, {"Max", "max"},
    };
    for (const F &f : mapa)
        if (nomeJet.compare(QLatin1String(f.jet), Qt::CaseInsensitive) == 0)
            return QLatin1String(f.sql);
    return {};
}

// Both verbs are six letters long, so the clause is inserted at index 6: 'INSERT INTO t ...'
// becomes 'INSERT OR IGNORE INTO t ...'.
QString ConexaoSqlite::ignorandoDuplicatas(const QString &sql) const
{
    // "INSERT ..." or "UPDATE ...": the conflict clause follows the verb.
    return sql.left(6) + QStringLiteral(" OR IGNORE") + sql.mid(6);
}

// Three cases: an ordinary column gives max + 1; a rowid key gives max(rowid) + 1; with
// AUTOINCREMENT, the larger of that and sqlite_sequence's seq, plus 1. Example: rows deleted down
// to rowid 5 while seq is 9 gives 10. An empty table gives 1, and ?1 is left for the caller to
// bind to the table name.
QString ConexaoSqlite::sqlProximoNumero(const QString &esquema, const InfoTabela &t, const InfoCampo &f) const
{
    const QString tabela = nomeQualificado(esquema, t.nome);
    if (!f.chaveDaLinha)
        return QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(citaNome(f.nome), tabela);
    // A table that never reuses numbers remembers its highest one even after that row is gone.
    if (t.autoIncremento)
        return QStringLiteral("SELECT max(coalesce((SELECT seq FROM %1.sqlite_sequence WHERE name = ?1), 0), "
                              "coalesce((SELECT max(rowid) FROM %2), 0)) + 1").arg(citaNome(esquema), tabela);
    return QStringLiteral("SELECT coalesce(max(rowid), 0) + 1 FROM %1").arg(tabela);
}

// The index name carries the schema but the table does not: SQLite builds the index on the table
// in the schema named on the index.
QString ConexaoSqlite::ddlIndice(const QString &esquema, const QString &nome, const QString &tabela,
                                 const QStringList &colunas, bool unico) const
{
    QStringList cols;
    for (const QString &c : colunas)
        cols << citaNome(c);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(unico ? QStringLiteral("UNIQUE ") : QString(), nomeQualificado(esquema, nome), citaNome(tabela), cols.join(u','));
}

QString ConexaoSqlite::ddlRemoveIndice(const QString &esquema, const QString &nome) const
{
    return QStringLiteral("DROP INDEX ") + nomeQualificado(esquema, nome);
}

// Inverse of tipoJetDe's exact names; an unknown code gives an empty declared type. VARCHAR takes
// 50 when the size is not positive.
QString ConexaoSqlite::tipoDeclaradoDe(int tipoJet, int tamanho)
{
    switch (tipoJet) {
    case 1: return QStringLiteral("BIT");
    case 2: return QStringLiteral("TINYINT");
    case 3: return QStringLiteral("SMALLINT");
    case 4: return QStringLiteral("INTEGER");
    case 5: return QStringLiteral("CURRENCY");
    case 6: return QStringLiteral("FLOAT");
    case 7: return QStringLiteral("DOUBLE");
    case 8: return QStringLiteral("DATETIME");
    case 10: return QStringLiteral("VARCHAR(%1)").arg(tamanho > 0 ? tamanho : 50);
    case 12: return QStringLiteral("LONGTEXT");
    case 22: return QStringLiteral("TIME");
    default: return {};
    }
}

// Tries, in order, VARCHAR with its size in parentheses (255 when none is given), then exact
// names, then substrings: INT gives 4, CHAR or CLOB gives 12, other nonempty text 7, empty 0.
// Examples: 'varchar(30)' gives 10 and 30, 'BIGINT' gives 4, 'NVARCHAR(20)' gives 12.
void ConexaoSqlite::tipoJetDe(const QString &declarado, int *tipoJet, int *tamanho) const
{
    const QString d = declarado.trimmed().toUpper();
    struct M { const char *nome; int tipo; };
    static const M mapa[] = {
        {"BIT", 1}, {"BOOLEAN", 1}, {"TINYINT", 2}, {"SMALLINT", 3}, {"INTEGER", 4}, {"INT", 4},
        {"CURRENCY", 5}, {"FLOAT", 6}, {"DOUBLE", 7}, {"REAL", 7}, {"DATETIME", 8}, {"DATE", 8},
        {"LONGTEXT", 12}, {"TEXT", 12}, {"TIME", 22},
    };
    *tamanho = 0;
    if (d.startsWith(QLatin1String("VARCHAR"))) {
        *tipoJet = 10;
        const int a = d.indexOf(u'('), b = d.indexOf(u')');
        *tamanho = a > 0 && b > a ? d.mid(a + 1, b - a - 1).toInt() : 255;
        return;
    }
    for (const M &m : mapa)
        if (d == QLatin1String(m.nome)) {
            *tipoJet = m.tipo;
            *tamanho = tamanhoPadrao(m.tipo);
            return;
        }
    *tipoJet = d.isEmpty() ? 0 : d.contains(QLatin1String("INT")) ? 4
             : d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")) ? 12 : 7;
    *tamanho = tamanhoPadrao(*tipoJet);
}
// ---- schema statements -----------------------------------------------------------------------

QString ConexaoSqlite::ddlCatalogo(const QString &esquema) const
{
    // Creates two catalog tables in the given schema, one per field and one per relation, holding
    // rules, attributes and key lists; IF NOT EXISTS makes running it again on a file that has
    // them a no-op.
    const QString e = citaNome(esquema);
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1.dao_campos(tabela TEXT COLLATE NOCASE NOT NULL, "
               "campo TEXT COLLATE NOCASE NOT NULL, atributos INTEGER, regra TEXT, texto_regra TEXT, "
               "permite_vazio INTEGER, requerido INTEGER, padrao TEXT, posicao INTEGER, PRIMARY KEY(tabela, campo)); "
               "CREATE TABLE IF NOT EXISTS %1.dao_relacoes(nome TEXT COLLATE NOCASE PRIMARY KEY, "
               "tabela TEXT COLLATE NOCASE, estrangeira TEXT COLLATE NOCASE, atributos INTEGER, campos TEXT, estrangeiros TEXT);")
        .arg(e);
}

// A rowid key is declared INTEGER PRIMARY KEY AUTOINCREMENT, so its numbers are never reused, and
// text types compare with NOCASE.
QString ConexaoSqlite::ddlColuna(const InfoCampo &c, bool chaveDaLinha) const
{
    QString d = citaNome(c.nome) + u' '
        + (chaveDaLinha ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : tipoDeclaradoDe(c.tipo, c.tamanho));
    if (tipoTexto(c.tipo))
        d += QStringLiteral(" COLLATE NOCASE");
    // Constant defaults only; Date() and Now() are filled in by AddNew.
    const rt::Variant &v = c.valorPadrao;
    // Empty or null defaults, and any default text holding '(', give no DEFAULT clause.
    if (v.isEmpty() || v.isNull() || c.padrao.contains(u'('))
        return d;
    switch (v.type()) {
    case rt::Variant::Boolean: d += v.toBool() ? QStringLiteral(" DEFAULT -1") : QStringLiteral(" DEFAULT 0"); break;
    case rt::Variant::String: d += QStringLiteral(" DEFAULT ") + citaTexto(v.toString()); break;
    // Booleans are stored as -1 and 0; dates and numbers use 17 significant digits so the double
    // reads back exactly.
    case rt::Variant::Date: d += QStringLiteral(" DEFAULT ") + QString::number(v.toDate().serial(), 'g', 17); break;
    default: d += QStringLiteral(" DEFAULT ") + QString::number(v.toDouble(), 'g', 17); break;
    }
    return d;
}

// Inside a trigger, RAISE(ABORT) aborts the statement with this message, which erroDe decodes back
// into the number.
QString levanta(int numero, const QString &descricao)
{
    return QStringLiteral("SELECT RAISE(ABORT, %1)").arg(citaTexto(mensagemGatilho(numero, descricao)));
}

// Trigger names contain '|', so both parts are always quoted.
QString nomeGatilho(const QString &esquema, const QString &nome)
{
    return citaNome(esquema) + u'.' + citaNome(nome);
}

QStringList ConexaoSqlite::ddlRemoveGatilhosValidacao(const QString &esquema, const QString &tabela) const
{
    return {QStringLiteral("DROP TRIGGER IF EXISTS ") + nomeGatilho(esquema, QStringLiteral("V|%1|i").arg(tabela)),
            QStringLiteral("DROP TRIGGER IF EXISTS ") + nomeGatilho(esquema, QStringLiteral("V|%1|u").arg(tabela))};
}

// Each check is 'SELECT RAISE(...) WHERE condition', which raises only when the condition holds
// for NEW. The same body goes into a BEFORE INSERT and a BEFORE UPDATE trigger.
QStringList ConexaoSqlite::ddlGatilhosValidacao(const QString &esquema, const InfoTabela &t) const
{
    QStringList verificacoes;
    QStringList chavePrimaria;
    for (const InfoIndice &ix : t.indices)
        if (ix.primario)
            chavePrimaria << ix.campos;
    for (const InfoCampo &c : t.campos) {
        // Names are spliced by concatenation only: a name may hold "%1" itself.
        const QString col = QStringLiteral("NEW.") + citaNome(c.nome);
        const QString ref = t.nome + u'.' + c.nome;
        // Example: tipo 10 with tamanho 30 adds a check that raises ErrCampoPequeno when length of
        // NEW's value exceeds 30.
        if (c.tipo == 10 && c.tamanho > 0)
            verificacoes << levanta(ErrCampoPequeno, descricaoErroMotor(ErrCampoPequeno))
                                + QStringLiteral(" WHERE length(") + col + QStringLiteral(") > ") + QString::number(c.tamanho);
        if (tipoTexto(c.tipo) && !c.permiteVazio)
            verificacoes << levanta(ErrTamanhoZero, descricaoErroMotor(ErrTamanhoZero, ref)) + QStringLiteral(" WHERE ") + col + QStringLiteral(" = ''");
        if (c.requerido)
            verificacoes << levanta(ErrCampoRequerido, descricaoErroMotor(ErrCampoRequerido, ref)) + QStringLiteral(" WHERE ") + col + QStringLiteral(" IS NULL");
        // Primary-key columns other than the rowid must be checked here, since SQLite accepts NULL
        // in them.
        if (chavePrimaria.contains(c.nome, Qt::CaseInsensitive) && !c.chaveDaLinha)
            verificacoes << levanta(ErrNuloNaChave, descricaoErroMotor(ErrNuloNaChave)) + QStringLiteral(" WHERE ") + col + QStringLiteral(" IS NULL");
        if (!c.regra.trimmed().isEmpty()) {
            const QString texto = !c.textoRegra.isEmpty() ? c.textoRegra : descricaoErroMotor(ErrRegraValidacao, c.regra, ref);
            // The rule is translated with NEW's column in place of the field, and a result of 0
            // raises; a NULL result does not match '= 0' and passes.
            verificacoes << levanta(ErrRegraValidacao, texto) + QStringLiteral(" WHERE (") + traduzRegraJet(*this, c.regra, col) + QStringLiteral(") = 0");
        }
    }
    // The list always begins with the DROPs, so running it replaces earlier triggers; with no
    // checks, only the DROPs are returned.
    QStringList r = ddlRemoveGatilhosValidacao(esquema, t.nome);
    if (verificacoes.isEmpty())
        return r;
    const QString corpo = QStringLiteral(" BEGIN ") + verificacoes.join(QStringLiteral("; ")) + QStringLiteral("; END");
    r << QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2").arg(nomeGatilho(esquema, QStringLiteral("V|%1|i").arg(t.nome)), citaNome(t.nome)) + corpo
      << QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2").arg(nomeGatilho(esquema, QStringLiteral("V|%1|u").arg(t.nome)), citaNome(t.nome)) + corpo;
    return r;
}

QStringList ConexaoSqlite::ddlRemoveGatilhosRelacao(const QString &esquema, const QString &relacao) const
{
    QStringList r;
    for (const char *sufixo : {"fi", "fu", "pd", "pu"})
        r << QStringLiteral("DROP TRIGGER IF EXISTS ") + nomeGatilho(esquema, QStringLiteral("R|%1|%2").arg(relacao, QLatin1String(sufixo)));
    return r;
}

// Bit 2 leaves only the DROPs. Otherwise fi and fu reject a child whose non-NULL key has no parent
// row. pd deletes the children after a parent delete when bit 4096 is set, and rejects the delete
// while children exist otherwise. pu rewrites the children's keys when bit 256 is set, and rejects
// a key change while children exist otherwise.
QStringList ConexaoSqlite::ddlGatilhosRelacao(const QString &esquema, const InfoRelacao &rel) const
{
    QStringList r = ddlRemoveGatilhosRelacao(esquema, rel.nome);
    if (rel.atributos & 2) // not enforced
        return r;
    const QString p = citaNome(rel.tabela), f = citaNome(rel.estrangeira);
    QStringList naoNulos, pai, filhos, cascata, mudou, colsP, colsF;
    // Parent column k pairs with foreign column k.
    for (int k = 0; k < rel.campos.size(); ++k) {
        const QString pk = citaNome(rel.campos[k]), fk = citaNome(rel.estrangeiros.value(k));
        // Each key part must be non-NULL for the parent check to run, so a child with any NULL
        // part passes.
        naoNulos << QStringLiteral("NEW.%1 IS NOT NULL").arg(fk);
        pai << QStringLiteral("%1.%2 = NEW.%3").arg(p, pk, fk);
        // Matches child rows against the OLD parent key, as needed when a parent is deleted or its
        // key changes.
        filhos << QStringLiteral("%1.%2 = OLD.%3").arg(f, fk, pk);
        cascata << QStringLiteral("%1 = NEW.%2").arg(fk, pk);
        // IS NOT treats NULLs as values, so a change to or from NULL counts as a change.
        mudou << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(pk);
        colsP << pk;
        colsF << fk;
    }
    const QString nome = rel.nome;
    auto gatilho = [&](const char *sufixo) { return nomeGatilho(esquema, QStringLiteral("R|%1|%2").arg(nome, QLatin1String(sufixo))); };
    const QString semPai = QStringLiteral("%1 AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3)")
                               .arg(naoNulos.join(QStringLiteral(" AND ")), p, pai.join(QStringLiteral(" AND ")));
    const QString erroPai = levanta(ErrRelacionadoNecessario, descricaoErroMotor(ErrRelacionadoNecessario, rel.tabela));
    const QString temFilhos = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(f, filhos.join(QStringLiteral(" AND ")));
    const QString erroFilhos = levanta(ErrRelacionadosExistem, descricaoErroMotor(ErrRelacionadosExistem, rel.estrangeira));
    const QString chaveMudou = u'(' + mudou.join(QStringLiteral(" OR ")) + u')';
    // Drops the child-table prefix so the condition fits a DELETE or UPDATE of that table: 'f.fk =
    // OLD.pk' becomes 'fk = OLD.pk'.
    const QString ondeFilhos = filhos.join(QStringLiteral(" AND ")).replace(f + u'.', QString());

    // fu fires only when a foreign-key column is in the UPDATE's column list.
    r << QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN %3 BEGIN %4; END").arg(gatilho("fi"), f, semPai, erroPai)
      << QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 WHEN %4 BEGIN %5; END")
             .arg(gatilho("fu"), colsF.join(u','), f, semPai, erroPai);
    if (rel.atributos & 4096)
        r << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN DELETE FROM %3 WHERE %4; END").arg(gatilho("pd"), p, f, ondeFilhos);
    else
        r << QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 WHEN %3 BEGIN %4; END").arg(gatilho("pd"), p, temFilhos, erroFilhos);
    // The cascading update runs AFTER the parent's row changes, and only when some key column
    // actually changed value.
    if (rel.atributos & 256)
        r << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN UPDATE %5 SET %6 WHERE %7; END")
                 .arg(gatilho("pu"), colsP.join(u','), p, chaveMudou, f, cascata.join(u','), ondeFilhos);
    else
        r << QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 WHEN %4 AND %5 BEGIN %6; END")
                 .arg(gatilho("pu"), colsP.join(u','), p, chaveMudou, temFilhos, erroFilhos);
    return r;
}

} // namespace

namespace {

// Whether the pattern element at p (one character, ?, # or a [set]) takes the character c;
// `fim` gets the element's end.
bool elementoAceita(const QChar *p, const QChar *pf, QChar c, const QChar **fim)
{
    *fim = p + 1;
    // Example: for the element '[a-c]' and c 'B', folding gives 'b', which lies in 'a'..'c', so
    // the result is true and fim moves past ']'.
    if (*p == u'?')
        return true;
    if (*p == u'#')
        return c.isDigit();
    const char32_t cc = dobraLetra(c.unicode());
    if (*p != u'[')
        return dobraLetra(p->unicode()) == cc;
    const QChar *fecha = p + 1;
    while (fecha < pf && *fecha != u']')
        ++fecha;
    if (fecha == pf) // an unclosed bracket is the character itself
        return cc == u'[';
    *fim = fecha + 1;
    // '!' negates only when something follows it, so '[!]' is a set holding '!'.
    const QChar *k = p + 1;
    bool nega = false;
    if (k < fecha && *k == u'!' && k + 1 < fecha) {
        nega = true;
        ++k;
    }
    bool achou = false;
    for (; k < fecha; ++k) {
        // A range needs a character after '-': in '[a-]' the '-' is a plain member.
        if (k + 2 < fecha && k[1] == u'-') {
            achou = achou || (cc >= dobraLetra(k->unicode()) && cc <= dobraLetra(k[2].unicode()));
            k += 2;
        } else {
            achou = achou || dobraLetra(k->unicode()) == cc;
        }
    }
    // A negated set flips the result.
    return achou != nega;
}

} // namespace

// Characters above the basic plane are returned unchanged.
char32_t dobraLetra(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c > 0xffff)
        return c;
    // One table for the whole basic plane, built once: a letter's base letter (its canonical
    // decomposition's first character, repeated), case-folded.
    static const std::vector<char16_t> tabela = [] {
        // A 64 Ki-entry table filled on first call; C++ guarantees the static's initialization
        // runs once even with concurrent callers.
        std::vector<char16_t> t(0x10000);
        for (char32_t k = 0; k < 0x10000; ++k) {
            QChar ch{char16_t(k)};
            // Follows the first character of canonical decompositions until none remains: 'ǖ' goes
            // to 'ü' and then to 'u'. The self-check stops a character that decomposes to itself.
            while (ch.decompositionTag() == QChar::Canonical) {
                const QString d = ch.decomposition();
                if (d.isEmpty() || d.at(0) == ch)
                    break;
                ch = d.at(0);
            }
            // Case folding comes after the base letter, so 'Ä' ends as 'a'.
            t[k] = ch.toCaseFolded().unicode();
        }
        return t;
    }();
    return tabela[c];
}

// Example: 'a*c' against 'abbc': after 'a', the * stores estrela after itself and retoma at the
// first 'b'. 'c' fails on 'b', so s moves to retoma + 1 and retries until 'c' meets the last 'c'
// and both ends are reached.
bool comparaLike(const QString &padrao, const QString &texto)
{
    // Two pointers: every element but * takes exactly one character, so on a mismatch only the
    // last * needs to take one character more. Time is bounded by pattern × text, never
    // exponential however many * the pattern holds.
    const QChar *p = padrao.constData(), *const pf = p + padrao.size();
    const QChar *s = texto.constData(), *const sf = s + texto.size();
    const QChar *estrela = nullptr, *retoma = nullptr;
    while (s < sf) {
        const QChar *fim = nullptr;
        // A run of * counts as one; the pattern position after it and the current text position
        // are saved for backtracking.
        if (p < pf && *p == u'*') {
            while (p < pf && *p == u'*')
                ++p;
            estrela = p;
            retoma = s;
        } else if (p < pf && elementoAceita(p, pf, *s, &fim)) {
            p = fim;
            ++s;
        } else if (estrela) {
            p = estrela;
            s = ++retoma;
        } else {
            return false;
        }
    }
    // With the text used up, only trailing * may remain for a match, so 'ab*' matches 'ab'.
    while (p < pf && *p == u'*')
        ++p;
    return p == pf;
}
// The only way to get a ConexaoSqlite from outside this file: the class lives in an unnamed
// namespace.
std::unique_ptr<Conexao> criaConexaoSqlite(const QString &arquivoPrincipal, ErrosMotor &erros)
{
    return std::make_unique<ConexaoSqlite>(arquivoPrincipal, erros);
}

} // namespace faturon::dao::detail
