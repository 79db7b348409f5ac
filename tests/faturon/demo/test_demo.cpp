// The demo suite written onto the test server: all of it or nothing, so that a run that failed
// half-way does not refuse the next one.
#include "faturon/demo/demo.h"
#include "tests/support/armazem_teste.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

namespace {

// Makes the fourth schema beforehand so the demo run fails part-way, and expects that run to leave
// only that schema behind. Once it is dropped, a second run must create all four schemas and fill
// Produtos.
TEST(DemoNoServidor, AFailureHalfWayLeavesTheServerAsItWasAndASecondRunSucceeds)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const faturon::teste::NomesDeBancos nomes(faturon::teste::Armazem::Servidor, pasta.path());
    ASSERT_TRUE(nomes.valido());
    const QString uri = nomes(QStringLiteral("demo"));
    // The schema name is the text after "schema=" in the URI, plus an underscore; for "schema=t1"
    // the prefix is "t1_".
    const QString prefixo = uri.section(QStringLiteral("schema="), 1) + u'_';

    // PQfinish closes the connection on every way out of the test, including a failed ASSERT.
    std::unique_ptr<PGconn, decltype(&PQfinish)> con(PQconnectdb(qEnvironmentVariable("FATURON_TEST_PG").toUtf8().constData()),
                                                     PQfinish);
    ASSERT_EQ(PQstatus(con.get()), CONNECTION_OK) << PQerrorMessage(con.get());
    // Accepts empty-query, command-ok and tuples-ok results, which libpq numbers 0 to 2. Returns
    // the first cell, or an empty string when there is no row.
    const auto sql = [&](const QString &texto) {
        PGresult *r = PQexec(con.get(), texto.toUtf8().constData());
        EXPECT_LE(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
        const QString valor = PQntuples(r) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        return valor;
    };
    const auto esquemas = [&] {
        // Schema names that contain the prefix, sorted and joined by spaces; when none match,
        // string_agg yields NULL and the text comes back empty.
        return sql(QStringLiteral("SELECT string_agg(nspname, ' ' ORDER BY nspname) FROM pg_namespace WHERE nspname LIKE '%1%'")
                       .arg(prefixo)).toStdString();
    };

    // The last of the four databases is already there: the first three are made before that shows.
    sql(QStringLiteral("CREATE SCHEMA %1financeiro").arg(prefixo));
    faturon::ConfiguracaoDemo configuracao;
    QString erro;
    const auto opcoes = faturon::OpcoesDemo::doTamanho(faturon::TamanhoDemo::Pequeno);
    EXPECT_FALSE(faturon::CriaSuiteDemo(uri, opcoes, configuracao, erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(esquemas(), (prefixo + QStringLiteral("financeiro")).toStdString());

    sql(QStringLiteral("DROP SCHEMA %1financeiro").arg(prefixo));
    EXPECT_TRUE(faturon::CriaSuiteDemo(uri, opcoes, configuracao, erro)) << erro.toStdString();
    EXPECT_EQ(esquemas(), QStringLiteral("%1clientes %1estoque %1financeiro %1pagrec").arg(prefixo).toStdString());
    EXPECT_NE(sql(QStringLiteral("SELECT count(*) FROM %1estoque.\"Produtos\"").arg(prefixo)), QStringLiteral("0"));

    // Cleans up every schema, including any that a failed step left behind; the warning level
    // hides the notices that DROP ... IF EXISTS and CASCADE produce.
    for (const char *n : {"clientes", "estoque", "pagrec", "financeiro"})
        sql(QStringLiteral("SET client_min_messages = warning; DROP SCHEMA IF EXISTS %1%2 CASCADE").arg(prefixo, QLatin1String(n)));
}

} // namespace
