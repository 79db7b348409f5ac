/*
 * Connects to a PostgreSQL server through libpq and gives the data-access layer its engine there.
 * criaConexaoPg builds a ConexaoPg, whose constructor connects, sets up the session and installs
 * the shared objects in the dao_motor schema when they are missing or older. compila turns a
 * statement's "?n" markers into "$n" and returns an InstrucaoPg. Its passo runs the statement once
 * through ConexaoPg::roda and then walks the rows; roda wraps each statement inside a transaction
 * in a savepoint and maps server errors to layer error numbers through erroDe. The connection also
 * reads the catalogue for table structure and schema versions, and builds the DDL for tables,
 * indexes and the triggers that enforce validation and relations.
 */
#include "faturon/dao/pgbackend_p.h"

#include "faturon/dao/dao_p.h"
#include "faturon/dao/jetsql.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

namespace faturon::dao::detail {

namespace {

// The layer's shared objects on the server (functions, operators, types, the text collation),
// in a schema of their own that every connection puts first in its search path. Bumped when
// the script changes, so that a server set up by an older program is brought up to date.
constexpr int VersaoMotor = 2;
// ehIdentificador refuses this name for user schemas. The setup script and the session settings
// spell the schema name out themselves, so renaming it means changing those texts too.
const char *const EsquemaMotor = "dao_motor";

// The hidden column that identifies a row for as long as it lives (an UPDATE keeps it, unlike
// the store's physical address). Every table the layer creates has it; result columns of that
// name other than the first are left out, so that "SELECT *" shows only the table's fields.
const char *const ColunaIdentidade = "dao_linha";

// Letters with accents and their base letters, for LIKE (which compares without regard to
// case or accents, as the text collation does).
const char *const Acentuadas = "áàâãäåéèêëíìîïóòôõöúùûüçñýÿÁÀÂÃÄÅÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑÝ";
// Paired with Acentuadas by position: translate() maps the nth letter of one to the nth of the
// other, and drops any letter that has no partner. Both strings hold 53 characters, and they must
// stay the same length. Upper-case letters map to lower-case bases; dobra lowercases everything
// afterwards anyway.
const char *const SemAcento = "aaaaaaeeeeiiiiooooouuuucnyyaaaaaaeeeeiiiiooooouuuucny";

// Builds the setup script that garanteMotor runs in one transaction. The date functions count days
// from 1899-12-30 as a double: jet_date() on 1900-01-01 gives 2, and jet_now adds the time of day
// as a fraction of 86400 seconds.
QString scriptMotor()
{
    // Every step can run again on a server that already has an older setup. It uses CREATE ... IF
    // NOT EXISTS, the DO block's catalogue checks, and CREATE OR REPLACE for functions. Operators
    // are dropped and created again because CREATE OPERATOR cannot replace. The domains are
    // guarded as a group by the presence of logico. jet_str puts a space before non-negative
    // numbers (5 gives " 5", -5 gives "-5"). jet_val strips spaces and reads the leading number,
    // so " 12 abc" gives 12 and "abc" gives 0.
    const QString s = QStringLiteral(R"SQL(
CREATE SCHEMA IF NOT EXISTS dao_motor;
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_collation WHERE collname = 'texto_pt' AND collnamespace = 'dao_motor'::regnamespace) THEN
    CREATE COLLATION dao_motor.texto_pt (provider = icu, locale = 'und-u-ks-level1', deterministic = false);
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_type WHERE typname = 'logico' AND typnamespace = 'dao_motor'::regnamespace) THEN
    CREATE DOMAIN dao_motor.logico AS smallint;
    CREATE DOMAIN dao_motor.byte AS smallint;
    CREATE DOMAIN dao_motor.moeda AS numeric(19,4);
    CREATE DOMAIN dao_motor.data_hora AS double precision;
    CREATE DOMAIN dao_motor.hora AS double precision;
  END IF;
END $$;
CREATE OR REPLACE FUNCTION dao_motor.dobra(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT lower(translate(t COLLATE "C", '@ACENTUADAS@', '@SEMACENTO@')) $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_regex(padrao text) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $f$
DECLARE
  p text COLLATE "C" := dao_motor.dobra(padrao);
  r text COLLATE "C" := '^';
  i int := 1;
  c text COLLATE "C";
  f int;
  conj text COLLATE "C";
BEGIN
  WHILE i <= length(p) LOOP
    c := substr(p, i, 1);
    IF c = '*' THEN r := r || '.*';
    ELSIF c = '?' THEN r := r || '.';
    ELSIF c = '#' THEN r := r || '[0-9]';
    ELSIF c = '[' THEN
      f := strpos(substr(p, i + 1), ']');
      IF f = 0 THEN r := r || '\[';
      ELSE
        conj := substr(p, i + 1, f - 1);
        IF length(conj) > 1 AND left(conj, 1) = '!' THEN conj := '^' || substr(conj, 2);
        ELSIF left(conj, 1) = '^' THEN conj := '\^' || substr(conj, 2);
        END IF;
        r := r || '[' || replace(conj, '\', '\\') || ']';
        i := i + f;
      END IF;
    ELSIF c ~ '[\\.^$+(){}|]' THEN r := r || '\' || c;
    ELSE r := r || c;
    END IF;
    i := i + 1;
  END LOOP;
  RETURN r || '$';
END $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_like(t text, padrao text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT (dao_motor.dobra(t) COLLATE "C") ~ (dao_motor.jet_regex(padrao COLLATE "C") COLLATE "C") $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_not_like(t text, padrao text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT NOT dao_motor.jet_like(t, padrao) $f$;
DROP OPERATOR IF EXISTS dao_motor.~~ (text, text);
DROP OPERATOR IF EXISTS dao_motor.!~~ (text, text);
CREATE OPERATOR dao_motor.~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = dao_motor.jet_like);
CREATE OPERATOR dao_motor.!~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = dao_motor.jet_not_like);
CREATE OR REPLACE FUNCTION dao_motor.numero(b boolean) RETURNS integer LANGUAGE sql IMMUTABLE
  AS $f$ SELECT CASE WHEN b THEN -1 WHEN NOT b THEN 0 END $f$;
CREATE OR REPLACE FUNCTION dao_motor.logico_igual(b boolean, n integer) RETURNS boolean LANGUAGE sql IMMUTABLE
  AS $f$ SELECT dao_motor.numero(b) = n $f$;
CREATE OR REPLACE FUNCTION dao_motor.logico_diferente(b boolean, n integer) RETURNS boolean LANGUAGE sql IMMUTABLE
  AS $f$ SELECT dao_motor.numero(b) <> n $f$;
DROP OPERATOR IF EXISTS dao_motor.= (boolean, integer);
DROP OPERATOR IF EXISTS dao_motor.<> (boolean, integer);
CREATE OPERATOR dao_motor.= (LEFTARG = boolean, RIGHTARG = integer, FUNCTION = dao_motor.logico_igual);
CREATE OPERATOR dao_motor.<> (LEFTARG = boolean, RIGHTARG = integer, FUNCTION = dao_motor.logico_diferente);
CREATE OR REPLACE FUNCTION dao_motor.jet_iif(c boolean, a anycompatible, b anycompatible) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE AS $f$ SELECT CASE WHEN c THEN a ELSE b END $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_iif(c double precision, a anycompatible, b anycompatible) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE AS $f$ SELECT CASE WHEN c <> 0 THEN a ELSE b END $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_nz(a anycompatible, b anycompatible) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE AS $f$ SELECT coalesce(a, b) $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_nz(a double precision) RETURNS double precision
  LANGUAGE sql IMMUTABLE AS $f$ SELECT coalesce(a, 0) $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_nz(a text) RETURNS text
  LANGUAGE sql IMMUTABLE AS $f$ SELECT coalesce(a, '') $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_val(t text) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT coalesce(substring(replace(t COLLATE "C", ' ', '') FROM '^[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?')::double precision, 0) $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_val(x double precision) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT x $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_str(x double precision) RETURNS text LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT CASE WHEN x >= 0 THEN ' ' ELSE '' END || x::text $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_clng(x double precision) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT round(x)::bigint $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_clng(t text) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT round(t::double precision)::bigint $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_cdbl(x double precision) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT x $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_cdbl(t text) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT t::double precision $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_ccur(x double precision) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT round(x::numeric, 4)::double precision $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_cstr(x anyelement) RETURNS text LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT x::text $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_isnull(x anyelement) RETURNS boolean LANGUAGE sql IMMUTABLE
  AS $f$ SELECT x IS NULL $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_isnull(x text) RETURNS boolean LANGUAGE sql IMMUTABLE
  AS $f$ SELECT x IS NULL $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_date() RETURNS double precision LANGUAGE sql STABLE
  AS $f$ SELECT (current_date - date '1899-12-30')::double precision $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_now() RETURNS double precision LANGUAGE sql STABLE
  AS $f$ SELECT extract(epoch FROM localtimestamp - timestamp '1899-12-30')::double precision / 86400 $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_parte(parte text, x double precision) RETURNS integer LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT extract(year FROM d)::integer * (parte = 'y')::integer + extract(month FROM d)::integer * (parte = 'm')::integer
            + extract(day FROM d)::integer * (parte = 'd')::integer
       FROM (SELECT timestamp '1899-12-30' + floor(x) * interval '1 day' AS d) s $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_year(x double precision) RETURNS integer LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT dao_motor.jet_parte('y', x) $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_month(x double precision) RETURNS integer LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT dao_motor.jet_parte('m', x) $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_day(x double precision) RETURNS integer LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT dao_motor.jet_parte('d', x) $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_instr(a text, b text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT strpos(dao_motor.dobra(a) COLLATE "C", dao_motor.dobra(b) COLLATE "C") $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_left(t text, n double precision) RETURNS text LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT left(t, greatest(n, 0)::integer) $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_right(t text, n double precision) RETURNS text LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT right(t, greatest(n, 0)::integer) $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_mid(t text, i double precision) RETURNS text LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT substr(t, i::integer) $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_mid(t text, i double precision, n double precision) RETURNS text LANGUAGE sql IMMUTABLE STRICT
  AS $f$ SELECT substr(t, i::integer, greatest(n, 0)::integer) $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_verdade(b boolean) RETURNS boolean LANGUAGE sql IMMUTABLE
  AS $f$ SELECT b $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_verdade(x double precision) RETURNS boolean LANGUAGE sql IMMUTABLE
  AS $f$ SELECT x <> 0 $f$;
CREATE OR REPLACE FUNCTION dao_motor.jet_verdade(t text) RETURNS boolean LANGUAGE sql IMMUTABLE
  AS $f$ SELECT dao_motor.jet_val(t) <> 0 $f$;
CREATE OR REPLACE FUNCTION dao_motor.versao() RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ SELECT @VERSAO@ $f$;
)SQL");
    // jet_regex turns a LIKE pattern into an anchored regular expression after folding it. For
    // example, 'A*[!0-9]#' folds to 'a*[!0-9]#' and becomes '^a.*[^0-9][0-9]$'. A '[' with no
    // closing ']' becomes a literal '\[', a leading '^' inside a set is escaped, and other regex
    // metacharacters get a backslash.
    QString r = s;
    // dobra folds both sides of jet_like and jet_instr, so 'ÁGUA' matches 'agua*'. The regex is
    // applied under COLLATE "C" because the server's regular expressions do not accept the
    // nondeterministic texto_pt collation.
    r.replace(QStringLiteral("@ACENTUADAS@"), QString::fromUtf8(Acentuadas));
    // numero maps true to -1, false to 0 and null to null (a CASE with no ELSE). The boolean =
    // integer operators built on it let "cond = -1" compare a condition with the layer's True.
    // jet_verdade accepts a boolean, a number or a text as a condition, so jet_verdade('0') is
    // false.
    r.replace(QStringLiteral("@SEMACENTO@"), QString::fromUtf8(SemAcento));
    // dao_motor.versao() returns this number; versaoMotorInstalada reads it to decide whether the
    // script must run again.
    r.replace(QStringLiteral("@VERSAO@"), QString::number(VersaoMotor));
    return r;
}

// The message a trigger raises so that the layer reports `numero` with `descricao`.
QString mensagemGatilho(int numero, const QString &descricao)
{
    // Produces "dao:<numero>:<descricao>"; mensagemGatilho(1234, "x") gives "dao:1234:x". erroDe
    // splits it back when a trigger raises it.
    return QStringLiteral("dao:") + QString::number(numero) + u':' + descricao;
}

// libpq's type identifiers of the built-in types the layer reads.
enum : Oid { OidBool = 16, OidInt8 = 20, OidInt2 = 21, OidInt4 = 23, OidTexto = 25, OidFloat4 = 700,
             // Fixed OIDs of PostgreSQL's built-in types, compared with what PQftype reports.
             OidFloat8 = 701, OidNumeric = 1700 };

// Booleans count as integers because inteiro() reads 't' as -1 and 'f' as 0. Any OID not listed,
// including dates and unknown types, is read as text.
Celula::Tipo tipoDoOid(Oid o)
{
    switch (o) {
    case OidBool: case OidInt8: case OidInt2: case OidInt4: return Celula::Inteiro;
    case OidFloat4: case OidFloat8: case OidNumeric: return Celula::Real;
    default: return Celula::Texto;
    }
}

// Engine error from a failed result (or, without one, from the connection's last error).
DaoError erroDe(PGconn *pg, const PGresult *res)
{
    // With no result (a failed connect or reset), both fields stay null and the message comes from
    // the connection.
    const char *estado = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const char *primaria = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString msg = QString::fromUtf8(primaria ? primaria : PQerrorMessage(pg)).trimmed();
    const QString sqlstate = QString::fromLatin1(estado ? estado : "");
    auto com = [](int n, const QString &arg = {}) { return DaoError(n, descricaoErroMotor(n, arg)); };
    // No SQLSTATE, a broken connection, class 08 (connection exceptions) or 57P (server shutdown
    // and similar) all become ErrDiscoOuRede, with the server's message appended.
    if (sqlstate.isEmpty() || PQstatus(pg) == CONNECTION_BAD || sqlstate.startsWith(QLatin1String("08"))
        || sqlstate.startsWith(QLatin1String("57P")))
        return DaoError(ErrDiscoOuRede, descricaoErroMotor(ErrDiscoOuRede) + u' ' + msg);
    // P0001 is what RAISE EXCEPTION gives without a code. For "dao:1234:Campo requerido", fimNum
    // is 8, mid(4, 4) is "1234", and the description is everything after the second colon. If the
    // number does not parse, the message falls through to the general mapping below.
    if (sqlstate == QLatin1String("P0001") && msg.startsWith(QLatin1String("dao:"))) {
        const qsizetype fimNum = msg.indexOf(u':', 4);
        bool ok = false;
        const int numero = msg.mid(4, fimNum - 4).toInt(&ok);
        if (ok)
            return DaoError(numero, msg.mid(fimNum + 1));
    }
    // Quoted names in the server's messages: "relation "estoque.Produtos" does not exist".
    auto citado = [&msg] {
        // For "relation "estoque.Produtos" does not exist", a and b are the two quote positions;
        // the text between them is cut at the last dot, giving "Produtos". Without two quotes the
        // result is an empty name.
        const qsizetype a = msg.indexOf(u'"'), b = msg.indexOf(u'"', a + 1);
        return a >= 0 && b > a ? msg.mid(a + 1, b - a - 1).section(u'.', -1) : QString();
    };
    // Standard SQLSTATEs: unique violation, not-null violation, string too long and serialization
    // failure. Exact codes are tested before class prefixes, so 22001 and 53100 are matched before
    // the broader 22 and 53 branches.
    if (sqlstate == QLatin1String("23505"))
        return com(ErrChaveDuplicada);
    if (sqlstate == QLatin1String("23502"))
        return com(ErrNuloInvalido);
    if (sqlstate == QLatin1String("22001"))
        return com(ErrCampoPequeno);
    if (sqlstate == QLatin1String("40001"))
        return com(ErrConcorrencia);
    // Deadlock, lock not available (lock_timeout is 3s, set in preparaSessao) and statement
    // cancelled all report as a blocked record.
    if (sqlstate == QLatin1String("40P01") || sqlstate == QLatin1String("55P03") || sqlstate == QLatin1String("57014"))
        return com(ErrBloqueado);
    if (sqlstate == QLatin1String("53100"))
        return com(ErrDiscoCheio);
    if (sqlstate.startsWith(QLatin1String("53")))
        return com(ErrSemMemoria);
    if (sqlstate == QLatin1String("25006"))
        return com(ErrSomenteLeitura);
    // Missing privilege or a rejected login (class 28) both report as an open failure, keeping the
    // server's text.
    if (sqlstate == QLatin1String("42501") || sqlstate.startsWith(QLatin1String("28")))
        return DaoError(ErrAbertura, descricaoErroMotor(ErrAbertura, msg));
    if (sqlstate == QLatin1String("42P01"))
        return com(ErrTabelaDesconhecida, citado());
    if (sqlstate == QLatin1String("42703"))
        return com(ErrParametros, QStringLiteral("1"));
    if (sqlstate == QLatin1String("42883"))
        return com(ErrFuncaoIndefinida, msg);
    if (sqlstate == QLatin1String("42601"))
        return com(ErrSintaxeExpressao, msg);
    if (sqlstate == QLatin1String("42P07"))
        return com(ErrTabelaExiste, citado());
    if (sqlstate.startsWith(QLatin1String("22")))
        return DaoError(ErrConversao, descricaoErroMotor(ErrConversao) + u' ' + msg);
    return DaoError(ErrInterno, descricaoErroMotor(ErrInterno, msg));
}

// "?5" and "?" (the next number) become "$5"; texts, quoted names and comments are left alone.
QByteArray comParametrosNumerados(const QString &sql, int *maior, std::vector<bool> *usados = nullptr)
{
    // Example: "SELECT ?, ?3, ? WHERE a = '?'" gives "SELECT $1, $3, $4 WHERE a = '?'", with maior
    // set to 4 and usados set to [true, false, true, true]. A quote with no closing partner copies
    // the rest of the text as it is.
    QString r;
    r.reserve(sql.size() + 8);
    int ultimo = 0;
    *maior = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // A doubled quote inside a text ('it''s') is read as two adjacent quoted pieces, and both
        // are copied unchanged, so the result is the same.
        if (c == u'\'' || c == u'"') {
            const qsizetype fim = sql.indexOf(c, i + 1);
            const qsizetype ate = fim < 0 ? sql.size() : fim + 1;
            r += QStringView(sql).mid(i, ate - i);
            i = ate - 1;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            const qsizetype fim = sql.indexOf(u'\n', i);
            const qsizetype ate = fim < 0 ? sql.size() : fim;
            r += QStringView(sql).mid(i, ate - i);
            i = ate - 1;
        } else if (c == u'?') {
            qsizetype j = i + 1;
            while (j < sql.size() && sql[j].isDigit())
                ++j;
            // An unnumbered "?" takes the highest number seen so far plus one, so "?2, ?" gives
            // "$2, $3".
            const int n = j > i + 1 ? QStringView(sql).mid(i + 1, j - i - 1).toInt() : ultimo + 1;
            ultimo = qMax(ultimo, n);
            *maior = qMax(*maior, n);
            // usados grows to the highest number used; compila resizes it to maior afterwards so
            // it has one entry per parameter.
            if (usados) {
                if (int(usados->size()) < n)
                    usados->resize(size_t(n));
                (*usados)[size_t(n - 1)] = true;
            }
            r += u'$' + QString::number(n);
            i = j - 1;
        } else {
            r += c;
        }
    }
    return r.toUtf8();
}

// Leading whitespace is ignored and the comparison is case-insensitive.
bool comecaCom(const QString &sql, const char *palavra)
{
    return sql.trimmed().startsWith(QLatin1String(palavra), Qt::CaseInsensitive);
}

// Declared early because InstrucaoPg keeps a pointer to its connection and calls roda and descreve
// on it.
class ConexaoPg;

// Where a result column comes from, as the layer names it.
struct ColunaOrigem {
    // tipo is the text SqlTipoColuna produces, such as "varchar(50)" or the domain name "logico".
    QString esquema, tabela, coluna, tipo;
};

// A compiled statement. Bindings are kept as text with a type OID (0 leaves the type to the
// server). The first passo executes and keeps the result, and later calls advance a row index.
// Binding again, reinicia or recomeca drops the result, so the next passo runs again. Column
// metadata comes from the executed result, or from a prepared description before the statement
// runs.
class InstrucaoPg final : public Instrucao {
public:
    // Parameters start as SQL nulls with no type; parametros is the highest "?" number compila
    // found.
    InstrucaoPg(ConexaoPg *con, QByteArray sql, int parametros)
        : m_con(con), m_sql(std::move(sql)), m_valores(size_t(parametros)), m_tipos(size_t(parametros), 0) {}
    ~InstrucaoPg() override { limpa(); }
    InstrucaoPg(const InstrucaoPg &) = delete;
    InstrucaoPg &operator=(const InstrucaoPg &) = delete;

    // A null goes untyped; roda gives it text when the statement never names that parameter.
    void ligaNulo(int i) override { liga(i, std::nullopt, 0); }
    void ligaInteiro(int i, std::int64_t v) override { liga(i, QByteArray::number(qlonglong(v)), OidInt8); }
    // 17 significant digits bring a double back exactly; 0.1 is sent as "0.10000000000000001".
    void ligaReal(int i, double v) override { liga(i, QByteArray::number(v, 'g', 17), OidFloat8); }
    // Texts go untyped, so that the server reads them as whatever they are compared with.
    void ligaTexto(int i, std::string_view utf8) override { liga(i, QByteArray(utf8.data(), qsizetype(utf8.size())), 0); }
    int parametros() const override { return int(m_valores.size()); }
    void defineUsados(std::vector<bool> u) { m_usados = std::move(u); }

    bool passo() override;
    // Drops the result and returns every parameter to an untyped null.
    void reinicia() override
    {
        limpa();
        std::fill(m_valores.begin(), m_valores.end(), std::nullopt);
        std::fill(m_tipos.begin(), m_tipos.end(), 0);
    }
    // Keeps the bindings and drops the result, so the next passo runs the statement again with the
    // same values.
    void recomeca() override { limpa(); }

    // Counts visible columns only; before the first passo this asks the server to describe the
    // statement.
    int colunas() const override { descreve(); return int(m_visiveis.size()); }
    // A null cell reports Nulo whatever the column's type.
    Celula::Tipo tipo(int col) const override
    {
        const int c = coluna(col, true);
        return PQgetisnull(m_res, m_linha, c) ? Celula::Nulo : tipoDoOid(PQftype(m_res, c));
    }
    std::int64_t inteiro(int col) const override;
    // Reads the text form; libpq gives an empty string for null, which reads as 0.
    double real(int col) const override { return std::strtod(PQgetvalue(m_res, m_linha, coluna(col, true)), nullptr); }
    // Points into the result's memory. It stays valid only until the result is cleared by a bind,
    // reinicia, recomeca or the destructor.
    std::string_view texto(int col) const override
    {
        const int c = coluna(col, true);
        return {PQgetvalue(m_res, m_linha, c), size_t(PQgetlength(m_res, m_linha, c))};
    }
    // Uses the description, not a row, so it works before passo and after the last row.
    QString nomeColuna(int col) const override { descreve(); return QString::fromUtf8(PQfname(m_descricao, coluna(col, false))); }
    QString tipoDeclarado(int col) const override;
    QString tabelaOrigem(int col) const override;
    QString colunaOrigem(int col) const override;
    QString bancoOrigem(int col) const override;
    // Maps a visible column to its position in the server's result, counting hidden identity
    // columns.
    int colunaReal(int col) const override { descreve(); return m_visiveis.at(size_t(col)); }
    int colunasReais() const override { descreve(); return PQnfields(m_descricao); }

private:
    // Parameters are numbered from 1. An index outside 1..parametros raises ErrItemNaoEncontrado.
    // The result is cleared so a value bound after stepping takes effect at the next passo.
    void liga(int i, std::optional<QByteArray> v, Oid tipo)
    {
        if (i < 1 || i > int(m_valores.size()))
            lancaFaixa();
        limpa();
        m_valores[size_t(i - 1)] = std::move(v);
        m_tipos[size_t(i - 1)] = tipo;
    }
    [[noreturn]] void lancaFaixa() const;
    // m_linha = -1 marks a statement that has not run since it was last bound or reset.
    void limpa()
    {
        if (m_res)
            PQclear(m_res);
        m_res = nullptr;
        m_linha = -1;
    }
    // The result's columns as the layer sees them: the row identity only where asked for first.
    void defineVisiveis(const PGresult *r) const
    {
        m_visiveis.clear();
        for (int c = 0; c < PQnfields(r); ++c)
            if (c == 0 || std::strcmp(PQfname(r, c), ColunaIdentidade) != 0)
                m_visiveis.push_back(c);
    }
    void descreve() const;
    // Row access (deLinha) needs an executed result, or it raises ErrItemNaoEncontrado. A column
    // beyond the visible list makes at() throw std::out_of_range.
    int coluna(int col, bool deLinha) const
    {
        if (deLinha && !m_res)
            lancaFaixa();
        return m_visiveis.at(size_t(col));
    }
    const ColunaOrigem *origem(int col) const;

    // Not owned: the connection must outlive every statement it compiled.
    ConexaoPg *m_con;
    // Already rewritten to "$n" markers and UTF-8 by compila.
    QByteArray m_sql;
    std::vector<std::optional<QByteArray>> m_valores;
    std::vector<Oid> m_tipos;
    // One entry per parameter, true where the statement names it; roda uses it to type unnamed
    // nulls.
    std::vector<bool> m_usados;
    PGresult *m_res = nullptr;
    // Current row of m_res; -1 before the first passo.
    int m_linha = -1;
    // The columns' description: the executed result's, or one asked of the server before it runs.
    mutable const PGresult *m_descricao = nullptr;
    // Owned only while the statement has not run; passo frees it once a real result exists.
    mutable PGresult *m_descricaoPropria = nullptr;
    mutable std::vector<int> m_visiveis;

    friend class ConexaoPg;
public:
    void soltaDescricao()
    {
        if (m_descricaoPropria)
            PQclear(m_descricaoPropria);
        m_descricaoPropria = nullptr;
    }
};

// A session on the server. It tracks the engine's transaction (m_transacao, m_savepointInicial),
// the per-statement savepoint left open after success (m_protecaoPendente), which attached schemas
// are writable, and caches of schema versions and column origins. Those caches are cleared when
// schema statements run.
class ConexaoPg final : public Conexao {
public:
    ConexaoPg(const QString &conexao, ErrosMotor &erros);
    ~ConexaoPg() override;

    void executa(const QString &sql) override;
    std::int64_t alteracoes() const override { return m_alteracoes; }
    std::int64_t ultimaIdentidade() const override;
    bool emTransacao() const override;
    void anexa(const QString &arquivo, const QString &esquema, bool somenteLeitura, bool criar) override;
    void desanexa(const QString &esquema) override;
    std::int64_t versaoEsquema(const QString &esquema) override;
    bool existeTabela(const QString &esquema, const QString &nomeExato) override;
    QStringList nomesTabelas(const QString &esquema) override;
    std::shared_ptr<InfoTabela> estruturaTabela(const QString &esquema, const QString &nome) override;

    QString funcao(const QString &nomeJet) const override;
    // Text columns carry the case- and accent-insensitive collation; a field's value bound as a
    // parameter takes it explicitly.
    QString semCaixa(const QString &operando) const override
    {
        // Example: "?1" becomes "(?1::text COLLATE dao_motor.texto_pt)", so a bound value compares
        // with a column's collation ignoring case and accents.
        return u'(' + operando + QStringLiteral("::text COLLATE dao_motor.texto_pt)");
    }
    // Names the overloaded dao_motor.jet_verdade, which takes a boolean, a number or a text.
    QString condicaoDeNumero() const override { return QStringLiteral("jet_verdade"); }
    // Empty because text columns already declare dao_motor.texto_pt in their DDL.
    QString colacaoTexto() const override { return {}; }
    QString identidadeDaLinha() const override { return QLatin1String(ColunaIdentidade); }
    void tipoJetDe(const QString &declarado, int *tipoJet, int *tamanho) const override;
    QString ignorandoDuplicatas(const QString &sql) const override;
    QString sqlProximoNumero(const QString &esquema, const InfoTabela &t, const InfoCampo &f) const override;
    QString sqlAjustaNumeracao(const QString &esquema, const InfoTabela &t, const InfoCampo &f) const override;
    QString ddlCatalogo(const QString &esquema) const override;
    QString ddlTabela(const QString &tabelaQualificada, const QStringList &colunas) const override;
    QString ddlColuna(const InfoCampo &c, bool chaveDaLinha) const override;
    QString ddlIndice(const QString &esquema, const QString &nome, const QString &tabela, const QStringList &colunas,
                      bool unico) const override;
    QString ddlRemoveIndice(const QString &esquema, const QString &nome) const override;
    QStringList ddlGatilhosValidacao(const QString &esquema, const InfoTabela &t) const override;
    QStringList ddlRemoveGatilhosValidacao(const QString &esquema, const QString &tabela) const override;
    QStringList ddlGatilhosRelacao(const QString &esquema, const InfoRelacao &r) const override;
    QStringList ddlRemoveGatilhosRelacao(const QString &esquema, const QString &relacao) const override;
    QString bloqueioParaGravar() const override { return QStringLiteral(" FOR UPDATE"); }
    // Conflicts with every write to the table and with itself, not with reads.
    QString bloqueioDaTabela(const QString &tabelaQualificada) const override
    {
        return QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(tabelaQualificada);
    }

    // Runs a statement of the layer's with its parameters; raises on failure. Inside a
    // transaction a failing statement leaves the transaction as it was before it, as every
    // statement of the engine does.
    // `usados`: which parameters the statement names (all when not given).
    PGresult *roda(const QByteArray &sql, const std::vector<std::optional<QByteArray>> &valores, const std::vector<Oid> &tipos,
                   const std::vector<bool> *usados = nullptr);
    // Prepares the unnamed statement with every parameter type left to the server and returns its
    // description; the caller must PQclear it.
    PGresult *descreve(const QByteArray &sql, int parametros);
    // Builds the error from res before clearing it, then throws.
    [[noreturn]] void falha(PGresult *res) const;
    [[noreturn]] void lancaErro(int numero) const { lanca(numero); }

    // The pointer it returns lives in m_colunas and stays valid until that cache is cleared.
    const ColunaOrigem *colunaDe(Oid tabela, int numero);

protected:
    std::unique_ptr<Instrucao> compila(const QString &sql, bool cache) override;

private:
    void preparaSessao();
    void garanteMotor();
    int versaoMotorInstalada();
    void garanteConexao();
    PGresult *simples(const QString &sql);
    void abreProtecao();
    void desfazProtecao();
    std::vector<QVariantList> consulta(const QString &sql, const QStringList &valores);
    static QString tipoDeclaradoDe(int tipoJet, int tamanho);

    // Owned; finished in the destructor.
    PGconn *m_pg = nullptr;
    // Row count of the last command that reported one, taken from PQcmdTuples.
    std::int64_t m_alteracoes = 0;
    // A savepoint that began a transaction of its own (the store takes none outside one).
    QString m_savepointInicial;
    // Schemas attached read-write: with none the session refuses to write.
    std::unordered_map<QString, bool> m_esquemas;
    // Mutable because emTransacao, a const method, clears it when the server has no open
    // transaction.
    mutable bool m_transacao = false;
    // The savepoint of the last statement that succeeded inside the transaction, not released
    // yet: releasing it goes with the next statement's savepoint in one round trip.
    bool m_protecaoPendente = false;
    // Each schema's version as read in the current transaction.
    std::unordered_map<QString, std::int64_t> m_versoes;
    // Column origins per table OID, indexed by attribute number minus 1.
    std::unordered_map<Oid, std::vector<ColunaOrigem>> m_colunas;
};

// ---- statements ---------------------------------------------------------------------------

void InstrucaoPg::lancaFaixa() const { m_con->lancaErro(ErrItemNaoEncontrado); }

// For a result of 2 rows: the first call runs the statement with row 0 (true), the second moves to
// row 1 (true), and the third reaches 2 (false).
bool InstrucaoPg::passo()
{
    if (!m_res) {
        m_res = m_con->roda(m_sql, m_valores, m_tipos, &m_usados);
        m_linha = 0;
        // A description prepared before the run is replaced by the executed result's own.
        soltaDescricao();
        m_descricao = m_res;
        defineVisiveis(m_res);
    } else {
        ++m_linha;
    }
    return m_linha < PQntuples(m_res);
}

// Prefers the executed result. Otherwise it prepares the statement once and keeps that description
// until the statement runs.
void InstrucaoPg::descreve() const
{
    if (m_res) {
        if (m_descricao != m_res) {
            m_descricao = m_res;
            defineVisiveis(m_res);
        }
        return;
    }
    if (!m_descricaoPropria) {
        m_descricaoPropria = m_con->descreve(m_sql, int(m_valores.size()));
        m_descricao = m_descricaoPropria;
        defineVisiveis(m_descricaoPropria);
    }
}

// Booleans become -1 or 0. Real types are truncated toward zero by the cast: "2.7" gives 2 and
// "-2.7" gives -2. Anything else is read as a decimal integer.
std::int64_t InstrucaoPg::inteiro(int col) const
{
    const int c = coluna(col, true);
    const char *v = PQgetvalue(m_res, m_linha, c);
    switch (PQftype(m_res, c)) {
    case OidBool: return *v == 't' ? -1 : 0;
    case OidFloat4: case OidFloat8: case OidNumeric: return std::int64_t(std::strtod(v, nullptr));
    default: return std::strtoll(v, nullptr, 10);
    }
}

// PQftable gives InvalidOid for computed columns, so they have no origin. PQftablecol is the
// attribute number colunaDe looks up.
const ColunaOrigem *InstrucaoPg::origem(int col) const
{
    descreve();
    const int c = coluna(col, false);
    const Oid tabela = PQftable(m_descricao, c);
    return tabela == InvalidOid ? nullptr : m_con->colunaDe(tabela, PQftablecol(m_descricao, c));
}

// Each returns an empty text when the column is computed rather than taken from a table.
QString InstrucaoPg::tipoDeclarado(int col) const { const ColunaOrigem *o = origem(col); return o ? o->tipo : QString(); }
QString InstrucaoPg::tabelaOrigem(int col) const { const ColunaOrigem *o = origem(col); return o ? o->tabela : QString(); }
QString InstrucaoPg::colunaOrigem(int col) const { const ColunaOrigem *o = origem(col); return o ? o->coluna : QString(); }
QString InstrucaoPg::bancoOrigem(int col) const { const ColunaOrigem *o = origem(col); return o ? o->esquema : QString(); }

// ---- connection -----------------------------------------------------------------------------

ConexaoPg::ConexaoPg(const QString &conexao, ErrosMotor &erros) : Conexao(erros)
{
    // The text goes to libpq as it is, either as a URI from analisaEndereco or as key=value pairs.
    // libpq allocates the connection object even when connecting fails, so it is finished before
    // the error is thrown.
    const QByteArray c = conexao.toUtf8();
    m_pg = PQconnectdb(c.constData());
    if (PQstatus(m_pg) != CONNECTION_OK) {
        const QString msg = QString::fromUtf8(PQerrorMessage(m_pg)).trimmed();
        PQfinish(m_pg);
        m_pg = nullptr;
        // Login refusals are told apart by words in the server's or libpq's message; anything else
        // counts as a network or disk failure.
        const bool recusado = msg.contains(QLatin1String("authentication")) || msg.contains(QLatin1String("password"))
                              || msg.contains(QLatin1String("permission denied"));
        lanca(DaoError(recusado ? ErrAbertura : ErrDiscoOuRede,
                       (recusado ? descricaoErroMotor(ErrAbertura, QString()) : descricaoErroMotor(ErrDiscoOuRede)) + u' ' + msg));
    }
    // The session settings come first so that the setup check and every later statement run in
    // UTF-8 with dao_motor on the search path.
    preparaSessao();
    garanteMotor();
}

ConexaoPg::~ConexaoPg()
{
    // The cache is emptied while the connection is still open.
    esvaziaCache();
    if (m_pg)
        PQfinish(m_pg);
}

// dao_motor comes before pg_catalog so its ~~ and boolean = integer operators win over the
// built-in ones. extra_float_digits = 3 makes floats come back with every digit, and lock_timeout
// turns a long wait into ErrBloqueado.
void ConexaoPg::preparaSessao()
{
    PQsetClientEncoding(m_pg, "UTF8");
    // The layer's operators (LIKE, comparing a condition with True) come before the store's own.
    PQclear(simples(QStringLiteral("SET search_path = dao_motor, pg_catalog; SET standard_conforming_strings = on; "
                                   "SET lock_timeout = '3s'; SET client_min_messages = warning; SET DateStyle = 'ISO'; SET extra_float_digits = 3")));
}

int ConexaoPg::versaoMotorInstalada()
{
    // Checks the catalogue first, because calling a missing function would raise an error; a fresh
    // server reports 0.
    if (consulta(QStringLiteral("SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                "WHERE n.nspname = 'dao_motor' AND p.proname = 'versao'"), {}).empty())
        return 0;
    return consulta(QStringLiteral("SELECT dao_motor.versao()"), {})[0][0].toInt();
}

void ConexaoPg::garanteMotor()
{
    // Fast path without a lock. The version is read again after the advisory lock, since another
    // program may have finished the setup while this one waited. The lock is tied to the
    // transaction and ends at COMMIT or ROLLBACK.
    if (versaoMotorInstalada() >= VersaoMotor)
        return;
    // Several programs may start at once on a new server: one sets it up, the others wait.
    PQclear(simples(QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(4242, 1);")));
    try {
        // The script runs inside the transaction, so a failure leaves no half-installed objects
        // behind.
        if (versaoMotorInstalada() < VersaoMotor)
            PQclear(simples(scriptMotor()));
        PQclear(simples(QStringLiteral("COMMIT")));
    } catch (...) {
        // Raw PQexec so that the ROLLBACK cannot throw and hide the original error.
        PQclear(PQexec(m_pg, "ROLLBACK"));
        throw;
    }
}

void ConexaoPg::falha(PGresult *res) const
{
    const DaoError e = erroDe(m_pg, res);
    if (res)
        PQclear(res);
    lanca(e);
}

// A connection lost outside a transaction is opened again; inside one, the transaction is gone
// and the engine must learn it (emTransacao) before anything else runs.
void ConexaoPg::garanteConexao()
{
    if (PQstatus(m_pg) == CONNECTION_OK)
        return;
    // Inside a transaction the loss is reported, not repaired. emTransacao then sees the bad
    // status and clears m_transacao, so the next call here resets the connection.
    if (m_transacao)
        lanca(ErrDiscoOuRede);
    PQreset(m_pg);
    if (PQstatus(m_pg) != CONNECTION_OK)
        falha(nullptr);
    // Savepoints, the transaction's initial savepoint and versions read belonged to the lost
    // session.
    m_savepointInicial.clear();
    m_protecaoPendente = false;
    m_versoes.clear();
    preparaSessao();
    // preparaSessao does not restore read-only mode, so it is set again when schemas are attached
    // and none is writable.
    bool algumGravavel = false;
    for (const auto &[nome, gravavel] : m_esquemas)
        algumGravavel = algumGravavel || gravavel;
    if (!m_esquemas.empty() && !algumGravavel)
        PQclear(simples(QStringLiteral("SET default_transaction_read_only = on")));
}

// PQexec runs several ";"-separated commands and returns the last result. It takes no parameters
// and opens no savepoint. On failure the result is cleared and the error is thrown.
PGresult *ConexaoPg::simples(const QString &sql)
{
    const QByteArray u = sql.toUtf8();
    PGresult *res = PQexec(m_pg, u.constData());
    const ExecStatusType st = PQresultStatus(res);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY)
        falha(res);
    return res;
}

// Inside a transaction every statement runs under a savepoint, so that a failing one leaves the
// transaction as it was before it, as every statement of the engine does.
void ConexaoPg::abreProtecao()
{
    // The flag is cleared before the call, so if the combined command fails, no savepoint is
    // counted that may no longer exist.
    const bool soltaAnterior = m_protecaoPendente;
    m_protecaoPendente = false;
    // Releasing the previous statement's savepoint and opening the new one travel together in one
    // round trip.
    PQclear(simples(soltaAnterior ? QStringLiteral("RELEASE SAVEPOINT dao_instrucao; SAVEPOINT dao_instrucao")
                                  : QStringLiteral("SAVEPOINT dao_instrucao")));
    // After success, the savepoint stays open until the next statement or executa releases it.
    m_protecaoPendente = true;
}

// Rolls back to the statement's savepoint so the transaction stays usable. The result is ignored
// so that falha reports the statement's own error. Nothing is sent over a lost connection.
void ConexaoPg::desfazProtecao()
{
    m_protecaoPendente = false;
    if (PQstatus(m_pg) == CONNECTION_OK)
        PQclear(PQexec(m_pg, "ROLLBACK TO SAVEPOINT dao_instrucao; RELEASE SAVEPOINT dao_instrucao"));
}

// Every value is sent as text (OID 25) and every cell comes back as a QString, or as an invalid
// QVariant for null. Like any statement through roda, it runs under a savepoint inside a
// transaction and sets the count alteracoes() reports.
std::vector<QVariantList> ConexaoPg::consulta(const QString &sql, const QStringList &valores)
{
    std::vector<std::optional<QByteArray>> v;
    std::vector<Oid> tipos;
    for (const QString &s : valores) {
        v.emplace_back(s.toUtf8());
        tipos.push_back(OidTexto);
    }
    int maior = 0;
    PGresult *res = roda(comParametrosNumerados(sql, &maior), v, tipos);
    std::vector<QVariantList> r;
    for (int l = 0; l < PQntuples(res); ++l) {
        QVariantList linha;
        for (int c = 0; c < PQnfields(res); ++c)
            linha << (PQgetisnull(res, l, c) ? QVariant() : QVariant(QString::fromUtf8(PQgetvalue(res, l, c))));
        r.push_back(linha);
    }
    PQclear(res);
    return r;
}

PGresult *ConexaoPg::roda(const QByteArray &sql, const std::vector<std::optional<QByteArray>> &valores, const std::vector<Oid> &tipos,
                          const std::vector<bool> *usados)
{
    garanteConexao();
    std::vector<const char *> ptrs(valores.size());
    std::vector<Oid> oids(tipos);
    for (size_t i = 0; i < valores.size(); ++i) {
        // A null pointer is how libpq sends SQL NULL.
        ptrs[i] = valores[i] ? valores[i]->constData() : nullptr;
        // A parameter the statement never names must still have a type.
        if (!valores[i] && oids[i] == 0 && (!usados || !(*usados)[i]))
            oids[i] = OidTexto;
    }
    // Savepoints only in an open, healthy transaction. In autocommit there is nothing to protect,
    // and in a failed transaction the statement would fail anyway.
    const bool protegida = PQtransactionStatus(m_pg) == PQTRANS_INTRANS;
    if (protegida)
        abreProtecao();
    // Parameters and results are text, so lengths and formats are not needed: each value is
    // null-terminated.
    PGresult *res = PQexecParams(m_pg, sql.constData(), int(valores.size()), oids.data(), ptrs.data(), nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(res);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        if (protegida)
            desfazProtecao();
        falha(res);
    }
    // In autocommit the session holds no savepoint of the layer's, so none is pending.
    if (!protegida)
        m_protecaoPendente = false;
    // A schema statement run as one of the layer's (Execute) changes what the versions stand for.
    if (const char *verbo = PQcmdStatus(res);
        !std::strncmp(verbo, "CREATE", 6) || !std::strncmp(verbo, "ALTER", 5) || !std::strncmp(verbo, "DROP", 4))
        m_versoes.clear();
    // "INSERT 0 3" gives "3". Commands without a count give an empty text, and the previous count
    // is kept.
    const char *n = PQcmdTuples(res);
    if (n && *n)
        m_alteracoes = std::strtoll(n, nullptr, 10);
    return res;
}

// Mirrors roda's savepoint handling, but prepares and describes the unnamed statement instead of
// running it. The next prepare replaces that statement.
PGresult *ConexaoPg::descreve(const QByteArray &sql, int parametros)
{
    garanteConexao();
    const bool protegida = PQtransactionStatus(m_pg) == PQTRANS_INTRANS;
    if (protegida)
        abreProtecao();
    else
        m_protecaoPendente = false;
    std::vector<Oid> oids(size_t(parametros), 0);
    PGresult *prep = PQprepare(m_pg, "", sql.constData(), parametros, oids.data());
    PGresult *res = PQresultStatus(prep) == PGRES_COMMAND_OK ? PQdescribePrepared(m_pg, "") : nullptr;
    // A failed describe is reported from its own result. A missing one (connection lost) reports
    // prep, whose lack of an SQLSTATE makes it ErrDiscoOuRede. A failed prepare reports prep.
    if (!res || PQresultStatus(res) != PGRES_COMMAND_OK) {
        if (protegida)
            desfazProtecao();
        if (res) {
            PQclear(prep);
            falha(res);
        }
        falha(prep);
    }
    PQclear(prep);
    return res;
}

std::unique_ptr<Instrucao> ConexaoPg::compila(const QString &sql, bool cache)
{
    // The statement text is kept rather than prepared on the server, so every passo plans it anew.
    Q_UNUSED(cache); // the server plans each run: parameters may take other types the next time
    // One statement per command: text after a ";" would run unseen.
    QString s = sql.trimmed();
    // "SELECT 1;;" becomes "SELECT 1"; text left with nothing but semicolons is a syntax error.
    while (s.endsWith(u';'))
        s.chop(1);
    if (s.trimmed().isEmpty())
        lanca(ErrSintaxeExpressao, sql);
    {
        // Semicolons inside a quoted text or a quoted name are allowed. A doubled quote toggles
        // twice and leaves the state as it was. "SELECT 1; DELETE FROM t" raises
        // ErrTextoAposInstrucao.
        bool texto = false, nome = false;
        for (QChar c : s) {
            if (c == u'\'' && !nome)
                texto = !texto;
            else if (c == u'"' && !texto)
                nome = !nome;
            else if (c == u';' && !texto && !nome)
                lanca(ErrTextoAposInstrucao);
        }
    }
    int maior = 0;
    std::vector<bool> usados;
    QByteArray u = comParametrosNumerados(s, &maior, &usados);
    auto i = std::make_unique<InstrucaoPg>(this, std::move(u), maior);
    // Makes usados exactly as long as the parameter list, which roda indexes up to parametros.
    usados.resize(size_t(maior));
    i->defineUsados(std::move(usados));
    return i;
}

// Runs the engine's transaction commands and schema statements, keeping m_transacao,
// m_savepointInicial and the pending savepoint in step with the server.
void ConexaoPg::executa(const QString &sql)
{
    garanteConexao();
    // The engine's transaction commands. A savepoint outside a transaction begins one (as the
    // layer expects), and releasing or rolling back to it ends it.
    static const QRegularExpression savepoint(QStringLiteral("^\\s*SAVEPOINT\\s+(\\w+)\\s*;?\\s*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression release(QStringLiteral("^\\s*RELEASE\\s+(\\w+)\\s*;?\\s*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression desfaz(QStringLiteral("^\\s*ROLLBACK TO\\s+(\\w+)\\s*;\\s*RELEASE\\s+(\\w+)\\s*;?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Read before anything is sent: whether the session was in autocommit decides how SAVEPOINT is
    // treated.
    const bool ocioso = PQtransactionStatus(m_pg) == PQTRANS_IDLE;
    // First word in upper case without ";": "commit;" gives "COMMIT".
    const QString verbo = sql.trimmed().section(u' ', 0, 0).toUpper().remove(u';');
    m_versoes.clear();
    // The last statement's savepoint is the newest: ending the transaction, releasing or rolling
    // back to an older savepoint takes it along; anything else must not run inside it.
    if (std::exchange(m_protecaoPendente, false) && !ocioso && verbo != QLatin1String("COMMIT")
        && verbo != QLatin1String("ROLLBACK") && verbo != QLatin1String("RELEASE"))
        PQclear(simples(QStringLiteral("RELEASE SAVEPOINT dao_instrucao")));
    // In autocommit, "SAVEPOINT t1" runs as "BEGIN; SAVEPOINT t1" and remembers t1. Later,
    // "RELEASE t1" commits and "ROLLBACK TO t1; RELEASE t1" rolls back. Only those short spellings
    // end the transaction; other forms go to the server unchanged.
    if (const auto m = savepoint.match(sql); m.hasMatch() && ocioso) {
        PQclear(simples(QStringLiteral("BEGIN; ") + sql));
        m_savepointInicial = m.captured(1);
        m_transacao = true;
        return;
    }
    if (const auto m = release.match(sql); m.hasMatch() && m.captured(1) == m_savepointInicial) {
        m_savepointInicial.clear();
        m_transacao = false;
        PQclear(simples(QStringLiteral("COMMIT")));
        return;
    }
    if (const auto m = desfaz.match(sql); m.hasMatch() && m.captured(1) == m_savepointInicial) {
        m_savepointInicial.clear();
        m_transacao = false;
        PQclear(simples(QStringLiteral("ROLLBACK")));
        return;
    }
    if (verbo == QLatin1String("BEGIN")) {
        PQclear(simples(sql));
        m_transacao = true;
        return;
    }
    // "ROLLBACK" or "ROLLBACK WORK" ends the transaction. "ROLLBACK TO ..." is left to the branch
    // below as a partial undo.
    if (verbo == QLatin1String("COMMIT") || (verbo == QLatin1String("ROLLBACK") && !comecaCom(sql.trimmed().mid(8), "TO"))) {
        m_transacao = false;
        m_savepointInicial.clear();
        PQclear(simples(sql));
        return;
    }
    if (verbo == QLatin1String("ROLLBACK") || verbo == QLatin1String("RELEASE") || verbo == QLatin1String("SAVEPOINT")) {
        PQclear(simples(sql));
        return;
    }
    // Schema statements: all of them or none.
    const bool protegida = PQtransactionStatus(m_pg) == PQTRANS_INTRANS;
    if (protegida)
        abreProtecao();
    try {
        PQclear(simples(sql));
    } catch (...) {
        if (protegida)
            desfazProtecao();
        throw;
    }
    m_colunas.clear();
}

std::int64_t ConexaoPg::ultimaIdentidade() const
{
    // The row identity is the only number the store draws while a row is inserted.
    PGresult *res = const_cast<ConexaoPg *>(this)->roda("SELECT lastval()", {}, {});
    const std::int64_t v = std::strtoll(PQgetvalue(res, 0, 0), nullptr, 10);
    PQclear(res);
    return v;
}

bool ConexaoPg::emTransacao() const
{
    const PGTransactionStatusType st = PQtransactionStatus(m_pg);
    // A failed transaction (PQTRANS_INERROR) still counts, because it needs a ROLLBACK. Reporting
    // none also clears m_transacao, which lets garanteConexao reset a lost connection.
    const bool em = PQstatus(m_pg) == CONNECTION_OK && (st == PQTRANS_INTRANS || st == PQTRANS_INERROR);
    if (!em)
        m_transacao = false;
    return em;
}

// 1 to 63 letters, digits or underscores, not starting with a digit, within PostgreSQL's default
// name length. Names starting with pg_, the layer's own schema and information_schema are refused,
// so "Vendas2024" passes and "2vendas" or "meu-banco" do not.
bool ehIdentificador(const QString &nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(nome).hasMatch() && !nome.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive)
           && nome.compare(QLatin1String(EsquemaMotor), Qt::CaseInsensitive) != 0
           && nome.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) != 0;
}

// A schema stands for an attached database; arquivo is not used. With criar the schema must not
// exist yet, and without it the schema must already exist.
void ConexaoPg::anexa(const QString &arquivo, const QString &esquema, bool somenteLeitura, bool criar)
{
    Q_UNUSED(arquivo);
    const bool existe = !consulta(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?1"), {esquema}).empty();
    if (criar) {
        if (existe)
            lanca(ErrBancoExiste, esquema);
        executa(QStringLiteral("CREATE SCHEMA ") + citaNome(esquema));
    } else if (!existe) {
        lanca(ErrArquivoNaoEncontrado, esquema);
    }
    // Attaching a read-only schema, then a writable one, switches the session default from
    // read-only on to off. It is not changed while a transaction is open.
    m_esquemas[esquema] = !somenteLeitura;
    bool algumGravavel = false;
    for (const auto &[nome, gravavel] : m_esquemas)
        algumGravavel = algumGravavel || gravavel;
    if (!m_transacao)
        PQclear(simples(algumGravavel ? QStringLiteral("SET default_transaction_read_only = off")
                                      : QStringLiteral("SET default_transaction_read_only = on")));
}

void ConexaoPg::desanexa(const QString &esquema)
{
    // Cached statements are dropped along with the schema's column origins.
    esvaziaCache();
    m_esquemas.erase(esquema);
    m_colunas.clear();
}

// ---- what the store knows of the tables ------------------------------------------------------

std::int64_t ConexaoPg::versaoEsquema(const QString &esquema)
{
    // The store keeps no version number: the newest catalogue rows of the schema's tables, their
    // columns, indexes and triggers stand for one (a change writes new rows). Reading them costs
    // more than most statements, so inside a transaction they are read once: a table the
    // transaction has used cannot change under it (another session's schema change waits for
    // its lock), and this connection's own schema statements clear what was read.
    const bool emTransacaoAberta = PQtransactionStatus(m_pg) == PQTRANS_INTRANS;
    if (emTransacaoAberta)
        if (const auto it = m_versoes.find(esquema); it != m_versoes.end())
            return it->second;
    // The version is the highest catalogue xmin times 100000 plus the row count: max 750 over 12
    // rows gives 75000012. The count changes when rows go away without a newer xmin. xmin goes
    // through text because xid has no direct cast to bigint.
    const auto r = consulta(QStringLiteral(
        "SELECT coalesce(max(x), 0) * 100000 + count(*) FROM ("
        " SELECT c.xmin::text::bigint AS x FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = ?1"
        " UNION ALL SELECT a.xmin::text::bigint FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
        " JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = ?1 AND c.relkind = 'r'"
        " UNION ALL SELECT t.xmin::text::bigint FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid"
        " JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = ?1) v"),
        {esquema});
    const std::int64_t v = r.empty() ? 0 : r[0][0].toLongLong();
    if (emTransacaoAberta)
        m_versoes[esquema] = v;
    return v;
}

bool ConexaoPg::existeTabela(const QString &esquema, const QString &nomeExato)
{
    // Matches the name exactly, case included, among ordinary and partitioned tables.
    return !consulta(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                    "WHERE n.nspname = ?1 AND c.relname = ?2 AND c.relkind IN ('r', 'p')"),
                     {esquema, nomeExato})
                .empty();
}

QStringList ConexaoPg::nomesTabelas(const QString &esquema)
{
    QStringList r;
    // Sorted by bytes (COLLATE "C") so the order does not depend on the server's locale.
    for (const QVariantList &l : consulta(QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                         "WHERE n.nspname = ?1 AND c.relkind IN ('r', 'p') ORDER BY c.relname COLLATE \"C\""),
                                          {esquema}))
        r << l[0].toString();
    return r;
}

// A column's declared type as tipoJetDe reads it: the layer's domain, or the base type with its size.
const char *const SqlTipoColuna =
    "CASE WHEN t.typname = 'varchar' THEN 'varchar(' || (a.atttypmod - 4) || ')' ELSE t.typname::text END";

std::shared_ptr<InfoTabela> ConexaoPg::estruturaTabela(const QString &esquema, const QString &nome)
{
    // The name is matched ignoring case, preferring an exact match. With "produtos" and "Produtos"
    // both present, asking for "Produtos" returns that one, because true sorts first under DESC.
    const auto tabela = consulta(QStringLiteral("SELECT c.oid, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                "WHERE n.nspname = ?1 AND lower(c.relname) = lower(?2) AND c.relkind IN ('r', 'p') "
                                                "ORDER BY c.relname = ?2 DESC LIMIT 1"),
                                 {esquema, nome});
    if (tabela.empty())
        return nullptr;
    auto info = std::make_shared<InfoTabela>();
    const QString oid = tabela[0][0].toString();
    info->nome = tabela[0][1].toString();
    // The layer's row identity never reuses a number, so every table reports automatic numbering.
    info->autoIncremento = true; // identities never give a number twice
    // Strips a trailing cast from a default, such as "::character varying" or "::numeric(19,4)":
    // "'x'::text" becomes "'x'". Outer parentheses are removed next, so "(-1)" becomes "-1".
    static const QRegularExpression conversao(QStringLiteral("::[\\w .\"]+(\\(\\d+(,\\d+)?\\))?$"));
    for (const QVariantList &l : consulta(QStringLiteral("SELECT a.attname, %1, pg_get_expr(d.adbin, d.adrelid), a.attidentity "
                                                         "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
                                                         "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                                                         "WHERE a.attrelid = ?1::oid AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> ?2 "
                                                         "ORDER BY a.attnum").arg(QLatin1String(SqlTipoColuna)),
                                          {oid, QLatin1String(ColunaIdentidade)})) {
        InfoCampo f;
        f.posicao = int(info->campos.size());
        f.nome = l[0].toString();
        // SqlTipoColuna gives the domain's own name (such as "logico") or "varchar(n)". The stored
        // varchar typmod includes 4 bytes of header, so 54 yields "varchar(50)".
        tipoJetDe(l[1].toString(), &f.tipo, &f.tamanho);
        if (!l[2].isNull()) {
            QString padrao = l[2].toString();
            padrao.remove(conversao);
            if (padrao.startsWith(u'(') && padrao.endsWith(u')'))
                padrao = padrao.mid(1, padrao.size() - 2);
            f.padrao = padrao;
        }
        // attidentity is empty for ordinary columns and a letter for identity columns.
        f.chaveDaLinha = !l[3].toString().isEmpty();
        info->campos.push_back(f);
    }
    // Each row is one key column of one index, ordered by index name and key position, and rows
    // are grouped by name. Expression columns have attnum 0, match no attribute and drop out. The
    // identity's primary-key index is included.
    QHash<QString, int> posicao;
    for (const QVariantList &l : consulta(QStringLiteral("SELECT i.relname, a.attname FROM pg_index x "
                                                         "JOIN pg_class i ON i.oid = x.indexrelid "
                                                         "CROSS JOIN LATERAL unnest(x.indkey::int2[]) WITH ORDINALITY AS k(attnum, n) "
                                                         "JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = k.attnum "
                                                         "WHERE x.indrelid = ?1::oid ORDER BY i.relname, k.n"),
                                          {oid})) {
        const QString ix = l[0].toString();
        if (!posicao.contains(ix)) {
            posicao.insert(ix, int(info->indices.size()));
            InfoIndice novo;
            novo.nomeInterno = ix;
            info->indices.push_back(novo);
        }
        info->indices[size_t(posicao.value(ix))].campos << l[1].toString();
    }
    return info;
}

// Loads every column of the table once and caches it by table OID. Slots are indexed by attribute
// number minus 1, so PQftablecol maps straight to one. A number outside the loaded range yields
// null.
const ColunaOrigem *ConexaoPg::colunaDe(Oid tabela, int numero)
{
    auto it = m_colunas.find(tabela);
    if (it == m_colunas.end()) {
        std::vector<ColunaOrigem> cols;
        for (const QVariantList &l : consulta(QStringLiteral("SELECT a.attnum, n.nspname, c.relname, a.attname, %1 "
                                                             "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                                             "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_type t ON t.oid = a.atttypid "
                                                             "WHERE a.attrelid = ?1::oid AND a.attnum > 0 ORDER BY a.attnum")
                                                  .arg(QLatin1String(SqlTipoColuna)),
                                              {QString::number(tabela)})) {
            const int n = l[0].toInt();
            if (int(cols.size()) < n)
                cols.resize(size_t(n));
            cols[size_t(n - 1)] = {l[1].toString(), l[2].toString(), l[3].toString(), l[4].toString()};
        }
        it = m_colunas.emplace(tabela, std::move(cols)).first;
    }
    if (numero < 1 || numero > int(it->second.size()))
        return nullptr;
    return &it->second[size_t(numero - 1)];
}

// ---- dialect ----------------------------------------------------------------------------------

QString ConexaoPg::funcao(const QString &nomeJet) const
{
    // Matched without regard to case; an unknown name gives an empty text. Some names map to
    // built-ins ("Len" to length), and the rest to the dao_motor functions.
    struct F { const char *jet; const char *sql; };
    static const F mapa[] = {
        {"IIf", "jet_iif"}, {"Len", "length"}, {"Str", "jet_str"}, {"Val", "jet_val"},
        {"Left", "jet_left"}, {"Right", "jet_right"}, {"Mid", "jet_mid"}, {"Nz", "jet_nz"},
        {"Int", "floor"}, {"Fix", "trunc"}, {"CLng", "jet_clng"}, {"CInt", "jet_clng"},
        {"CDbl", "jet_cdbl"}, {"CSng", "jet_cdbl"}, {"CCur", "jet_ccur"}, {"CStr", "jet_cstr"},
        {"UCase", "upper"}, {"LCase", "lower"}, {"Date", "jet_date"}, {"Now", "jet_now"},
        {"Year", "jet_year"}, {"Month", "jet_month"}, {"Day", "jet_day"}, {"IsNull", "jet_isnull"}, {"LTrim", "ltrim"},
        {"RTrim", "rtrim"}, {"Trim", "btrim"}, {"InStr", "jet_instr"}, {"Abs", "abs"}, {"Sgn", "sign"},
        {"Count", "count"}, {"Sum", "sum"}, {"Avg", "avg"}, {"Min", "min"}, {"Max", "max"},
    };
    for (const F &f : mapa)
        if (nomeJet.compare(QLatin1String(f.jet), Qt::CaseInsensitive) == 0)
            return QLatin1String(f.sql);
    return {};
}

QString ConexaoPg::ignorandoDuplicatas(const QString &sql) const
{
    // The store skips conflicting rows only on INSERT; an UPDATE that would break a unique
    // index fails as a whole.
    return comecaCom(sql, "INSERT") ? sql + QStringLiteral(" ON CONFLICT DO NOTHING") : sql;
}

// For an ordinary field, stored values 3 and 7 give 8, and an empty table gives 1. For the row
// key, nextval consumes a number even if the row is never written.
QString ConexaoPg::sqlProximoNumero(const QString &esquema, const InfoTabela &t, const InfoCampo &f) const
{
    const QString tabela = nomeQualificado(esquema, t.nome);
    if (!f.chaveDaLinha)
        return QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(citaNome(f.nome), tabela);
    // Drawn from the identity's sequence: two users adding rows at once never get the same number.
    return QStringLiteral("SELECT nextval(pg_get_serial_sequence(%1, %2))").arg(citaTexto(tabela), citaTexto(f.nome));
}

QString ConexaoPg::sqlAjustaNumeracao(const QString &esquema, const InfoTabela &t, const InfoCampo &f) const
{
    if (!f.chaveDaLinha)
        return {};
    // Rows written with their numbers leave the identity's sequence behind: it moves past the
    // highest number stored, never back.
    const QString tabela = nomeQualificado(esquema, t.nome);
    // setval(s, v, false) makes the next nextval return v. With a stored max of 120 and a last
    // drawn value of 100, the next number is 121. A sequence never used counts as 0.
    return QStringLiteral("SELECT setval(q.s, greatest(coalesce((SELECT max(%1) FROM %2), 0), coalesce(pg_sequence_last_value(q.s), 0)) + 1, false) "
                          "FROM (SELECT pg_get_serial_sequence(%3, %4)::regclass AS s) q")
        .arg(citaNome(f.nome), tabela, citaTexto(tabela), citaTexto(f.nome));
}

// The reverse of tipoJetDe's table. Type 10 with no positive size becomes varchar(50), and text
// types carry the collation that ignores case and accents. Any other number gives an empty type.
QString ConexaoPg::tipoDeclaradoDe(int tipoJet, int tamanho)
{
    switch (tipoJet) {
    case 1: return QStringLiteral("dao_motor.logico");
    case 2: return QStringLiteral("dao_motor.byte");
    case 3: return QStringLiteral("smallint");
    case 4: return QStringLiteral("integer");
    case 5: return QStringLiteral("dao_motor.moeda");
    case 6: return QStringLiteral("real");
    case 7: return QStringLiteral("double precision");
    case 8: return QStringLiteral("dao_motor.data_hora");
    case 10: return QStringLiteral("varchar(%1) COLLATE dao_motor.texto_pt").arg(tamanho > 0 ? tamanho : 50);
    case 12: return QStringLiteral("text COLLATE dao_motor.texto_pt");
    case 22: return QStringLiteral("dao_motor.hora");
    default: return {};
    }
}

// "varchar(30)" gives 10 and 30, and "varchar" alone gives 10 and 255. int4 and int8 both give 4.
// Names are the catalogue's type names (as SqlTipoColuna yields them), and anything else gives 0
// with size 0.
void ConexaoPg::tipoJetDe(const QString &declarado, int *tipoJet, int *tamanho) const
{
    const QString d = declarado.trimmed().toLower();
    struct M { const char *nome; int tipo; };
    static const M mapa[] = {
        {"logico", 1}, {"bool", 1}, {"byte", 2}, {"int2", 3}, {"int4", 4}, {"int8", 4}, {"moeda", 5},
        {"float4", 6}, {"float8", 7}, {"numeric", 7}, {"data_hora", 8}, {"text", 12}, {"hora", 22},
    };
    *tamanho = 0;
    if (d.startsWith(QLatin1String("varchar"))) {
        *tipoJet = 10;
        const qsizetype a = d.indexOf(u'('), b = d.indexOf(u')');
        *tamanho = a > 0 && b > a ? d.mid(a + 1, b - a - 1).toInt() : 255;
        if (*tamanho <= 0)
            *tamanho = 255;
        return;
    }
    for (const M &m : mapa)
        if (d == QLatin1String(m.nome)) {
            *tipoJet = m.tipo;
            *tamanho = tamanhoPadrao(m.tipo);
            return;
        }
    *tipoJet = 0;
}

// ---- schema statements -----------------------------------------------------------------------

QString ConexaoPg::ddlCatalogo(const QString &esquema) const
{
    // Two bookkeeping tables per schema, for field attributes and for relations. IF NOT EXISTS
    // makes running it again harmless.
    const QString e = citaNome(esquema);
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1.dao_campos(tabela text COLLATE dao_motor.texto_pt NOT NULL, "
               "campo text COLLATE dao_motor.texto_pt NOT NULL, atributos integer, regra text, texto_regra text, "
               "permite_vazio integer, requerido integer, padrao text, posicao integer, PRIMARY KEY(tabela, campo)); "
               "CREATE TABLE IF NOT EXISTS %1.dao_relacoes(nome text COLLATE dao_motor.texto_pt PRIMARY KEY, "
               "tabela text COLLATE dao_motor.texto_pt, estrangeira text COLLATE dao_motor.texto_pt, atributos integer, "
               "campos text, estrangeiros text);")
        .arg(e);
}

QString ConexaoPg::ddlTabela(const QString &tabelaQualificada, const QStringList &colunas) const
{
    // Last, so that "SELECT *" numbers the table's own fields from 1 as on files.
    return QStringLiteral("CREATE TABLE %1 (%2, %3 bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY)")
        .arg(tabelaQualificada, colunas.join(QStringLiteral(", ")), QLatin1String(ColunaIdentidade));
}

// The row-key field takes BY DEFAULT identity, so rows may still be written with explicit numbers,
// which sqlAjustaNumeracao then catches up with. An expression default (one containing "(") is
// left out. Booleans become -1 or 0 to match dao_motor.numero, and dates their serial number: true
// gives " DEFAULT -1".
QString ConexaoPg::ddlColuna(const InfoCampo &c, bool chaveDaLinha) const
{
    QString d = citaNome(c.nome) + u' ' + tipoDeclaradoDe(c.tipo, c.tamanho);
    if (chaveDaLinha)
        return d + QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
    const rt::Variant &v = c.valorPadrao;
    if (v.isEmpty() || v.isNull() || c.padrao.contains(u'('))
        return d;
    switch (v.type()) {
    case rt::Variant::Boolean: d += v.toBool() ? QStringLiteral(" DEFAULT -1") : QStringLiteral(" DEFAULT 0"); break;
    case rt::Variant::String: d += QStringLiteral(" DEFAULT ") + citaTexto(v.toString()); break;
    case rt::Variant::Date: d += QStringLiteral(" DEFAULT ") + QString::number(v.toDate().serial(), 'g', 17); break;
    default: d += QStringLiteral(" DEFAULT ") + QString::number(v.toDouble(), 'g', 17); break;
    }
    return d;
}

QString ConexaoPg::ddlIndice(const QString &esquema, const QString &nome, const QString &tabela,
                             const QStringList &colunas, bool unico) const
{
    QStringList cols;
    for (const QString &c : colunas)
        cols << citaNome(c);
    // The index name stays unqualified because PostgreSQL always creates an index in its table's
    // schema.
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(unico ? QStringLiteral("UNIQUE ") : QString(), citaNome(nome), nomeQualificado(esquema, tabela), cols.join(u','));
}

QString ConexaoPg::ddlRemoveIndice(const QString &esquema, const QString &nome) const
{
    // Qualified because table schemas are not on the session's search path.
    return QStringLiteral("DROP INDEX ") + nomeQualificado(esquema, nome);
}

QString levanta(int numero, const QString &descricao)
{
    // RAISE EXCEPTION with no code gives SQLSTATE P0001, which erroDe turns back into numero and
    // descricao.
    return QStringLiteral("RAISE EXCEPTION USING MESSAGE = ") + citaTexto(mensagemGatilho(numero, descricao));
}

// A trigger function: its body runs with the layer's operators whoever writes the row.
QString funcaoGatilho(const QString &nome, const QString &corpo)
{
    // SET search_path pins dao_motor's operators for the trigger body whatever session writes the
    // row. The body becomes a quoted text literal.
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SET search_path = dao_motor, pg_catalog AS %2")
        .arg(nome, citaTexto(QStringLiteral("BEGIN ") + corpo + QStringLiteral(" END")));
}

QString seEntao(const QString &condicao, const QString &acao)
{
    return QStringLiteral("IF ") + condicao + QStringLiteral(" THEN ") + acao + QStringLiteral("; END IF; ");
}

QStringList ConexaoPg::ddlRemoveGatilhosValidacao(const QString &esquema, const QString &tabela) const
{
    // CASCADE also drops the trigger that calls the function, so one statement removes both.
    return {QStringLiteral("DROP FUNCTION IF EXISTS %1() CASCADE").arg(nomeQualificado(esquema, QStringLiteral("V|") + tabela))};
}

QStringList ConexaoPg::ddlGatilhosValidacao(const QString &esquema, const InfoTabela &t) const
{
    // Checks are added field by field in table order, and the first one that fails raises. A field
    // can add checks for length over its varchar size, an empty text when that is not allowed,
    // null when required, null in a primary-key field, and its validation rule.
    QString corpo;
    QStringList chavePrimaria;
    for (const InfoIndice &ix : t.indices)
        if (ix.primario)
            chavePrimaria << ix.campos;
    for (const InfoCampo &c : t.campos) {
        const QString col = QStringLiteral("NEW.") + citaNome(c.nome);
        const QString ref = t.nome + u'.' + c.nome;
        if (c.tipo == 10 && c.tamanho > 0)
            corpo += seEntao(QStringLiteral("length(") + col + QStringLiteral(") > ") + QString::number(c.tamanho),
                             levanta(ErrCampoPequeno, descricaoErroMotor(ErrCampoPequeno)));
        if (tipoTexto(c.tipo) && !c.permiteVazio)
            corpo += seEntao(col + QStringLiteral(" = ''"), levanta(ErrTamanhoZero, descricaoErroMotor(ErrTamanhoZero, ref)));
        if (c.requerido)
            corpo += seEntao(col + QStringLiteral(" IS NULL"), levanta(ErrCampoRequerido, descricaoErroMotor(ErrCampoRequerido, ref)));
        // The row key is skipped because its identity fills it when no value is given.
        if (chavePrimaria.contains(c.nome, Qt::CaseInsensitive) && !c.chaveDaLinha)
            corpo += seEntao(col + QStringLiteral(" IS NULL"), levanta(ErrNuloNaChave, descricaoErroMotor(ErrNuloNaChave)));
        if (!c.regra.trimmed().isEmpty()) {
            const QString texto = !c.textoRegra.isEmpty() ? c.textoRegra : descricaoErroMotor(ErrRegraValidacao, c.regra, ref);
            // IS FALSE lets a rule that yields null pass; traduzRegraJet writes the rule against
            // NEW's field.
            corpo += seEntao(u'(' + traduzRegraJet(*this, c.regra, col) + QStringLiteral(") IS FALSE"), levanta(ErrRegraValidacao, texto));
        }
    }
    // The list always begins by dropping the old function, so running it again replaces the
    // trigger. A table with no checks ends up with none.
    QStringList r = ddlRemoveGatilhosValidacao(esquema, t.nome);
    if (corpo.isEmpty())
        return r;
    const QString funcao = nomeQualificado(esquema, QStringLiteral("V|") + t.nome);
    r << funcaoGatilho(funcao, corpo + QStringLiteral("RETURN NEW;"))
      << QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT OR UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION %3()")
             .arg(citaNome(QStringLiteral("V|") + t.nome), nomeQualificado(esquema, t.nome), funcao);
    return r;
}

QStringList ConexaoPg::ddlRemoveGatilhosRelacao(const QString &esquema, const QString &relacao) const
{
    QStringList r;
    // One function per trigger: insert and update on the child, and delete and update on the
    // parent.
    for (const char *sufixo : {"fi", "fu", "pd", "pu"})
        r << QStringLiteral("DROP FUNCTION IF EXISTS %1() CASCADE")
                 .arg(nomeQualificado(esquema, QStringLiteral("R|%1|%2").arg(relacao, QLatin1String(sufixo))));
    return r;
}

// rel.tabela is the parent and rel.estrangeira the child. With campos {id} and estrangeiros
// {idProd}, the insert check is: NEW."idProd" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM parent
// WHERE "Prod"."id" = NEW."idProd"). A child with any null foreign field therefore needs no
// parent.
QStringList ConexaoPg::ddlGatilhosRelacao(const QString &esquema, const InfoRelacao &rel) const
{
    QStringList r = ddlRemoveGatilhosRelacao(esquema, rel.nome);
    if (rel.atributos & 2) // not enforced
        return r;
    const QString p = nomeQualificado(esquema, rel.tabela), f = nomeQualificado(esquema, rel.estrangeira);
    const QString pRef = citaNome(rel.tabela), fRef = citaNome(rel.estrangeira);
    QStringList naoNulos, pai, filhos, cascata, mudou, colsP, colsF;
    for (int k = 0; k < rel.campos.size(); ++k) {
        const QString pk = citaNome(rel.campos[k]), fk = citaNome(rel.estrangeiros.value(k));
        naoNulos << QStringLiteral("NEW.%1 IS NOT NULL").arg(fk);
        pai << QStringLiteral("%1.%2 = NEW.%3").arg(pRef, pk, fk);
        filhos << QStringLiteral("%1.%2 = OLD.%3").arg(fRef, fk, pk);
        cascata << QStringLiteral("%1 = NEW.%2").arg(fk, pk);
        mudou << QStringLiteral("OLD.%1 IS DISTINCT FROM NEW.%1").arg(pk);
        colsP << pk;
        colsF << fk;
    }
    auto funcao = [&](const char *sufixo) { return nomeQualificado(esquema, QStringLiteral("R|%1|%2").arg(rel.nome, QLatin1String(sufixo))); };
    auto gatilho = [&](const char *sufixo) { return citaNome(QStringLiteral("R|%1|%2").arg(rel.nome, QLatin1String(sufixo))); };
    const QString semPai = QStringLiteral("%1 AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3)")
                               .arg(naoNulos.join(QStringLiteral(" AND ")), p, pai.join(QStringLiteral(" AND ")));
    const QString erroPai = levanta(ErrRelacionadoNecessario, descricaoErroMotor(ErrRelacionadoNecessario, rel.tabela));
    const QString temFilhos = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(f, filhos.join(QStringLiteral(" AND ")));
    const QString erroFilhos = levanta(ErrRelacionadosExistem, descricaoErroMotor(ErrRelacionadosExistem, rel.estrangeira));
    const QString chaveMudou = u'(' + mudou.join(QStringLiteral(" OR ")) + u')';
    // "Itens"."idProd" = OLD."id" becomes "idProd" = OLD."id", for DELETE and UPDATE statements
    // that name the child table once.
    const QString ondeFilhos = filhos.join(QStringLiteral(" AND ")).replace(fRef + u'.', QString());
    auto cria = [&](const char *sufixo, const QString &corpo, const QString &quando, const QString &condicao = {}) {
        r << funcaoGatilho(funcao(sufixo), corpo)
          << QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW %3EXECUTE FUNCTION %4()")
                 .arg(gatilho(sufixo), quando, condicao.isEmpty() ? QString() : QStringLiteral("WHEN ") + condicao + u' ', funcao(sufixo));
    };
    cria("fi", seEntao(semPai, erroPai) + QStringLiteral("RETURN NEW;"), QStringLiteral("BEFORE INSERT ON ") + f);
    // Fires only on updates that set one of the foreign fields.
    cria("fu", seEntao(semPai, erroPai) + QStringLiteral("RETURN NEW;"),
         QStringLiteral("BEFORE UPDATE OF %1 ON %2").arg(colsF.join(u','), f));
    // With bit 4096, deleting a parent deletes its children after the row goes. Without it, the
    // delete is refused before it happens when children exist.
    if (rel.atributos & 4096)
        cria("pd", QStringLiteral("DELETE FROM %1 WHERE %2; RETURN OLD;").arg(f, ondeFilhos), QStringLiteral("AFTER DELETE ON ") + p);
    else
        cria("pd", seEntao(temFilhos, erroFilhos) + QStringLiteral("RETURN OLD;"), QStringLiteral("BEFORE DELETE ON ") + p);
    // With bit 256, a changed parent key is copied into its children. Without it, the change is
    // refused when children exist. WHEN chaveMudou skips updates that leave the key as it was.
    if (rel.atributos & 256)
        cria("pu", QStringLiteral("UPDATE %1 SET %2 WHERE %3; RETURN NEW;").arg(f, cascata.join(u','), ondeFilhos),
             QStringLiteral("AFTER UPDATE OF %1 ON %2").arg(colsP.join(u','), p), chaveMudou);
    else
        cria("pu", seEntao(temFilhos, erroFilhos) + QStringLiteral("RETURN NEW;"),
             QStringLiteral("BEFORE UPDATE OF %1 ON %2").arg(colsP.join(u','), p), chaveMudou);
    return r;
}

} // namespace

bool ehEnderecoServidor(const QString &nome)
{
    const QString n = nome.trimmed();
    // A name is a server address only when it starts with one of the two PostgreSQL URI schemes,
    // ignoring case and surrounding spaces.
    return n.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) || n.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

EnderecoServidor analisaEndereco(const QString &uri, ErrosMotor &erros)
{
    // Returns the address with the schema query item removed and re-encoded, together with the
    // schema name. An invalid address, a password in the user part or query, or a schema that
    // fails ehIdentificador is reported as ErrCaminhoInvalido through erros.lanca.
    const QUrl url(uri.trimmed(), QUrl::StrictMode);
    // The settings never hold a password: the server's own password file gives it.
    QUrlQuery consulta(url.query());
    const QString esquema = consulta.queryItemValue(QStringLiteral("schema"), QUrl::FullyDecoded);
    if (!url.isValid() || !url.password().isEmpty() || consulta.hasQueryItem(QStringLiteral("password"))
        || !ehIdentificador(esquema))
        // Shown without user, password or parameters: any of them may hold a secret.
        erros.lanca(ErrCaminhoInvalido, url.isValid() ? url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)
                                                      : QStringLiteral("postgresql://"));
    consulta.removeAllQueryItems(QStringLiteral("schema"));
    QUrl semEsquema(url);
    semEsquema.setQuery(consulta);
    return {semEsquema.toString(QUrl::FullyEncoded), esquema};
}

std::unique_ptr<Conexao> criaConexaoPg(const QString &conexao, ErrosMotor &erros)
{
    // The constructor connects and sets up the server, and throws on failure, so no half-open
    // connection is returned.
    return std::make_unique<ConexaoPg>(conexao, erros);
}

} // namespace faturon::dao::detail
