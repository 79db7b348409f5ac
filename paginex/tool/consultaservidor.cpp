/*
 * Opens a PostgreSQL connection from a URI, runs one statement inside a read-only transaction and
 * copies every row into memory as variants; the source then moves over that copy. `Abre` strips
 * the `schema` item, connects, begins the transaction, sets the search path when a schema was
 * given, runs the query through `executa`, converts each cell with `valor`, then rolls back.
 * `Conexao` closes the connection on every return path. `executa` wakes every 100 ms so the
 * `interrompe` callback can cancel a long statement. `MoveNext`, `MovePrevious` and `Valor` throw
 * rt::Error when no row is current.
 */
#include "paginex/tool/consultaservidor.h"

#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

#include <sys/select.h>

#include <cstdlib>
#include <memory>

namespace pgx {

namespace {

// Type numbers of the server's catalogue that read as numbers; every other value is text.
enum : Oid { OidBool = 16, OidInt8 = 20, OidInt2 = 21, OidInt4 = 23, OidFloat4 = 700, OidFloat8 = 701, OidNumeric = 1700 };

// Cells arrive in the server's text form. A boolean is true when its text starts with 't'. The
// three integer types go through strtoll into an int64. The two float types and numeric go through
// strtod into a double. Any other type becomes UTF-8 text of the reported length.
rt::Variant valor(const PGresult *r, int linha, int coluna)
{
    if (PQgetisnull(r, linha, coluna))
        return rt::Variant::null();
    const char *texto = PQgetvalue(r, linha, coluna);
    switch (PQftype(r, coluna)) {
    case OidBool:
        return rt::Variant(texto[0] == 't');
    case OidInt2:
    case OidInt4:
    case OidInt8:
        return rt::Variant(std::int64_t(std::strtoll(texto, nullptr, 10)));
    case OidFloat4:
    case OidFloat8:
    case OidNumeric:
        return rt::Variant(std::strtod(texto, nullptr));
    default:
        return rt::Variant(QString::fromUtf8(texto, PQgetlength(r, linha, coluna)));
    }
}

QString mensagem(PGconn *c)
{
    // Trimmed so that the newline ending the client library's messages does not reach the user's
    // line.
    return QString::fromUtf8(PQerrorMessage(c)).trimmed();
}

// PQfinish in the destructor runs on each early return of `Abre`, including after a PQconnectdb
// whose status is not CONNECTION_OK.
struct Conexao {
    PGconn *c = nullptr;
    ~Conexao() { PQfinish(c); }
};

using Resultado = std::unique_ptr<PGresult, decltype(&PQclear)>;

// The result of one statement sent with its parameters bound; the query is cancelled when
// `interrompe` says so while the server works.
Resultado executa(PGconn *c, const char *sql, const std::vector<QByteArray> &parametros, const std::function<bool()> &interrompe)
{
    std::vector<const char *> valores;
    for (const QByteArray &p : parametros)
        valores.push_back(p.constData());
    // Sending asynchronously lets the loop below check for interrupts. A failed send yields a null
    // result, which `aceito` rejects and `falha` reports with the connection's message.
    if (!PQsendQueryParams(c, sql, int(valores.size()), nullptr, valores.data(), nullptr, nullptr, 0))
        return {nullptr, PQclear};
    // Each round waits at most 100 ms on the socket, then asks `interrompe`. A cancel request
    // makes the server end the statement with an error, and that error arrives as the result. If
    // PQconsumeInput fails, the loop stops and PQgetResult returns what was read.
    while (PQisBusy(c)) {
        fd_set leitura;
        FD_ZERO(&leitura);
        FD_SET(PQsocket(c), &leitura);
        timeval espera{0, 100000};
        select(PQsocket(c) + 1, &leitura, nullptr, nullptr, &espera);
        if (interrompe && interrompe()) {
            if (PGcancel *cancela = PQgetCancel(c)) {
                char erro[256];
                PQcancel(cancela, erro, sizeof erro);
                PQfreeCancel(cancela);
            }
        }
        if (!PQconsumeInput(c))
            break;
    }
    // The first result is kept and the rest are drained: the connection accepts no new command
    // until PQgetResult returns null.
    Resultado r(PQgetResult(c), PQclear);
    while (PGresult *resto = PQgetResult(c))
        PQclear(resto);
    return r;
}

bool aceito(const Resultado &r)
{
    // Statements that return rows and statements that only run both count as accepted; a null
    // result never does.
    return r && (PQresultStatus(r.get()) == PGRES_TUPLES_OK || PQresultStatus(r.get()) == PGRES_COMMAND_OK);
}

} // namespace

bool FonteRegistrosServidor::EhServidor(const QString &banco)
{
    return banco.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || banco.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::unique_ptr<FonteRegistrosServidor> FonteRegistrosServidor::Abre(const QString &uri, const QString &sql, QString *erro,
                                                                      const std::function<bool()> &interrompe)
{
    // `schema` is ours, not the client library's: it is taken out before connecting.
    QUrl url(uri);
    QUrlQuery consulta(url);
    const QString esquema = consulta.queryItemValue(QStringLiteral("schema"), QUrl::FullyDecoded);
    consulta.removeAllQueryItems(QStringLiteral("schema"));
    url.setQuery(consulta);
    if (!url.isValid() || !url.password().isEmpty()) {
        *erro = QStringLiteral("o endereço do servidor não é válido (a senha vem de ~/.pgpass, não do endereço)");
        return nullptr;
    }
    Conexao con;
    con.c = PQconnectdb(url.toEncoded().constData());
    if (PQstatus(con.c) != CONNECTION_OK) {
        *erro = mensagem(con.c);
        return nullptr;
    }
    // UTF-8 from the server matches the fromUtf8 decoding in `valor`, `mensagem` and the column
    // names.
    PQsetClientEncoding(con.c, "UTF8");
    // The result's own error message is preferred. When there is no result, the send failed and
    // the connection's message is used. Returning nullptr lets each caller write `return
    // falha(r)`.
    const auto falha = [&](const Resultado &r) {
        *erro = r ? QString::fromUtf8(PQresultErrorMessage(r.get())).trimmed() : mensagem(con.c);
        return nullptr;
    };
    // Nothing the query does can write: the whole session is read-only.
    if (Resultado r = executa(con.c, "BEGIN TRANSACTION READ ONLY", {}, interrompe); !aceito(r))
        return falha(r);
    if (!esquema.isEmpty()) {
        // The schema is bound as a parameter, never spliced into the SQL. quote_ident makes it a
        // single identifier that keeps its case. The final `true` limits the setting to the
        // transaction, so the ROLLBACK undoes it.
        Resultado r = executa(con.c, "SELECT set_config('search_path', quote_ident($1), true)", {esquema.toUtf8()}, interrompe);
        if (!aceito(r))
            return falha(r);
    }
    // Sent with the extended protocol: one statement, never several.
    Resultado r = executa(con.c, sql.toUtf8().constData(), {}, interrompe);
    if (!aceito(r))
        return falha(r);
    std::unique_ptr<FonteRegistrosServidor> f(new FonteRegistrosServidor);
    // The columns are read into memory and the rows converted here, so the returned source no
    // longer needs the connection.
    for (int c = 0; c < PQnfields(r.get()); ++c)
        f->m_campos << QString::fromUtf8(PQfname(r.get(), c));
    for (int l = 0; l < PQntuples(r.get()); ++l) {
        std::vector<rt::Variant> linha;
        for (int c = 0; c < PQnfields(r.get()); ++c)
            linha.push_back(valor(r.get(), l, c));
        f->m_linhas.push_back(std::move(linha));
    }
    // Its result is dropped, and the empty callback means the rollback cannot be cancelled.
    executa(con.c, "ROLLBACK", {}, {});
    // `m_atual` starts at 0, so with rows the first one is current; with none, both Eof and Bof
    // are true.
    return f;
}

void FonteRegistrosServidor::MoveNext()
{
    // From the last row, the call moves to one past the end, which is Eof; a second call throws.
    if (Eof())
        throw rt::Error(errSemRegistroAtual, QStringLiteral("No current record."));
    ++m_atual;
}

void FonteRegistrosServidor::MovePrevious()
{
    // From row 0, the call moves to -1, which is Bof; a second call throws.
    if (Bof())
        throw rt::Error(errSemRegistroAtual, QStringLiteral("No current record."));
    --m_atual;
}

rt::Variant FonteRegistrosServidor::Valor(const QString &campo)
{
    // Linear, case-insensitive search; with duplicate column names, the first one wins.
    const qsizetype coluna = [&] {
        for (qsizetype i = 0; i < m_campos.size(); ++i)
            if (m_campos[i].compare(campo, Qt::CaseInsensitive) == 0)
                return i;
        return qsizetype(-1);
    }();
    // An unknown column is reported before a missing current row.
    if (coluna < 0)
        throw rt::Error(errCampoInexistente, QStringLiteral("Item not found in this collection."));
    if (Eof() || Bof())
        throw rt::Error(errSemRegistroAtual, QStringLiteral("No current record."));
    return m_linhas[size_t(m_atual)][size_t(coluna)];
}

} // namespace pgx
