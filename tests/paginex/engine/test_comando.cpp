// The run through the report control and the `paginex run` command.
#include "paginex/engine/comandorun.h"
#include "paginex/platform/printer_test.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString kListagem = QStringLiteral(FATURON_SOURCE_ROOT "/examples/forms/listing.json");

QString criaBanco(const QTemporaryDir &dir)
{
    const QString nome = dir.filePath(QStringLiteral("dados.sqlite"));
    sqlite3 *db = nullptr;
    sqlite3_open(nome.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE p(codigo INT, descricao TEXT, quantidade INT, valor REAL, grupo TEXT);"
                 "INSERT INTO p VALUES (1,'Um',2,1234.5,'A'),(2,'Dois',1,10,'A'),(3,'Tres',5,0.25,'B');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return nome;
}

int roda(const QStringList &args, QString &saida, QString &erros)
{
    QTextStream out(&saida), err(&erros);
    return pgx::ComandoRun(args, out, err);
}

} // namespace

TEST(ComandoRun, QueryAndGeneratedRecordsGiveAPageFileAndErrorsAreClear)
{
    pgx::setPrinters(std::make_unique<pgx::TestPrinters>());
    QTemporaryDir dir;
    const QString banco = criaBanco(dir);
    const QString qpg = dir.filePath(QStringLiteral("saida.qpg"));
    QString out, err;
    EXPECT_EQ(roda({kListagem, "--db", banco, "--sql", "SELECT * FROM p ORDER BY grupo", "--out", qpg}, out, err), 0)
        << err.toStdString();
    EXPECT_GT(QFileInfo(qpg).size(), 104);

    const QString gerado = dir.filePath(QStringLiteral("gerado.qpg"));
    EXPECT_EQ(roda({kListagem, "--records", "500", "--out", gerado}, out, err), 0) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(gerado));

    err.clear();
    EXPECT_EQ(roda({kListagem, "--db", banco, "--sql", "SELECT * FROM nada", "--out", qpg}, out, err), 1);
    EXPECT_TRUE(err.contains(QLatin1String("the query failed: no such table: nada"))) << err.toStdString();
    err.clear();
    EXPECT_EQ(roda({kListagem, "--db", banco, "--sql", "SELECT * FROM p WHERE 0", "--out", qpg}, out, err), 1);
    EXPECT_TRUE(err.contains(QLatin1String("no records"))) << err.toStdString();
    EXPECT_EQ(roda({kListagem, "--out", qpg}, out, err), 2);
}
