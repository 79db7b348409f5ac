/*
 * Tests the SQLite record source. The fixture writes a temporary database with one three-row
 * table, and each test opens a query through FonteRegistrosSQLite::Abre and walks it. Navigation
 * keeps Bof/Eof rules, with AbsolutePosition at -1 off the records. Misuse raises rt::Error, whose
 * number numeroDoErro extracts. Abre refuses anything but one read-only query with matching
 * parameters and reports why in erro. clsRecordset wraps a source and answers as an empty result
 * when it has none.
 */
#include "paginex/platform/fonteregistrossqlite.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

using namespace pgx;

// A database with three items, codes 1..3, one of them without a value.
class FonteSQLite : public ::testing::Test {
protected:
    // Rows go in out of code order, so only ORDER BY yields 1, 2, 3. The doubled quote stores
    // O'Brien for the binding test, and code 1 gets a NULL valor.
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        arquivo = pasta.filePath(QStringLiteral("itens.sqlite"));
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(arquivo.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE itens(codigo INTEGER, descricao TEXT, valor REAL);"
                               "INSERT INTO itens VALUES(2,'Caneta',1.5),(1,'Lápis',NULL),"
                               "(3,'O''Brien',10);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    std::unique_ptr<FonteRegistrosSQLite> abre(const QString &sql,
                                               const QList<rt::Variant> &parametros = {})
    {
        // Cleared first, so a message left by an earlier call cannot satisfy the refusal checks.
        erro.clear();
        return FonteRegistrosSQLite::Abre(arquivo, sql, parametros, &erro);
    }
    static int numeroDoErro(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const rt::Error &e) {
            return e.number();
        }
        // 0 means nothing was thrown, so a missing error fails the comparison against any error
        // number.
        return 0;
    }
    QTemporaryDir pasta;
    QString arquivo;
    QString erro;
};

TEST_F(FonteSQLite, WalksForwardAndStepsBackFromTheEnd)
{
    auto f = abre(QStringLiteral("SELECT codigo, descricao, valor FROM itens ORDER BY codigo"));
    ASSERT_TRUE(f) << erro.toStdString();
    EXPECT_EQ(f->Campos(), (QStringList{"codigo", "descricao", "valor"}));
    EXPECT_EQ(f->RecordCount(), 3);
    EXPECT_FALSE(f->Bof());
    EXPECT_FALSE(f->Eof());
    EXPECT_EQ(f->AbsolutePosition(), 0);
    // Field names match regardless of case, and an INTEGER column reads as Long.
    EXPECT_EQ(f->Valor(QStringLiteral("CODIGO")).type(), rt::Variant::Long);
    EXPECT_EQ(f->Valor(QStringLiteral("codigo")).toLong(), 1); // counting did not move it
    EXPECT_EQ(f->Valor(QStringLiteral("descricao")).toString(), QString::fromUtf8("Lápis"));
    EXPECT_TRUE(f->Valor(QStringLiteral("valor")).isNull());

    f->MoveNext();
    EXPECT_EQ(f->Valor(QStringLiteral("valor")).toDouble(), 1.5);
    f->MoveNext();
    f->MoveNext();
    EXPECT_TRUE(f->Eof());
    // Past the last record the source is at Eof with position -1, and neither moving on nor
    // reading a field is allowed.
    EXPECT_EQ(f->AbsolutePosition(), -1);
    EXPECT_EQ(numeroDoErro([&] { f->MoveNext(); }), errSemRegistroAtual);
    EXPECT_EQ(numeroDoErro([&] { f->Valor(QStringLiteral("codigo")); }), errSemRegistroAtual);

    f->MovePrevious(); // back on the last record, for footers and totals
    EXPECT_FALSE(f->Eof());
    EXPECT_EQ(f->Valor(QStringLiteral("codigo")).toLong(), 3);
    EXPECT_EQ(f->AbsolutePosition(), 2);
    f->MovePrevious();
    f->MovePrevious();
    EXPECT_EQ(f->Valor(QStringLiteral("codigo")).toLong(), 1);
    f->MovePrevious();
    // Stepping before the first record sets Bof but not Eof, and one more step back is an error.
    EXPECT_TRUE(f->Bof());
    EXPECT_FALSE(f->Eof());
    EXPECT_EQ(numeroDoErro([&] { f->MovePrevious(); }), errSemRegistroAtual);
    f->MoveNext();
    // From Bof, MoveNext lands on the first record again.
    EXPECT_EQ(f->Valor(QStringLiteral("codigo")).toLong(), 1);
    f->MoveNext();
    f->MoveFirst();
    EXPECT_EQ(f->AbsolutePosition(), 0);
    // An unknown field name raises a different error from having no current record.
    EXPECT_EQ(numeroDoErro([&] { f->Valor(QStringLiteral("preco")); }), errCampoInexistente);
}

TEST_F(FonteSQLite, ParametersAreBoundNotSpliced)
{
    auto f = abre(QStringLiteral("SELECT codigo FROM itens WHERE descricao = ? OR codigo > ?;"),
                  {rt::Variant(QStringLiteral("O'Brien")), rt::Variant(2)});
    ASSERT_TRUE(f) << erro.toStdString();
    // The bound string matches row 3, and codigo > 2 also matches only row 3, so there is one row.
    EXPECT_EQ(f->RecordCount(), 1);
    EXPECT_EQ(f->Valor(0).toLong(), 3);
}

TEST_F(FonteSQLite, EmptyResult)
{
    auto f = abre(QStringLiteral("SELECT * FROM itens WHERE codigo > 9"));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Eof());
    // An empty result is at Bof and Eof at the same time.
    EXPECT_TRUE(f->Bof());
    EXPECT_EQ(f->RecordCount(), 0);
    EXPECT_EQ(f->AbsolutePosition(), -1);
}

TEST_F(FonteSQLite, RefusesWhatIsNotOneReadOnlyQuery)
{
    const struct {
        const char *sql;
        // Number of values passed with the query; the last two cases pass one too few and one too
        // many.
        int parametros;
    } casos[] = {
        {"DELETE FROM itens", 0},
        {"SELECT 1; DROP TABLE itens", 0},
        {"SELECT * FROM nada", 0},
        {"", 0},
        {"SELECT * FROM itens WHERE codigo = ?", 0},
        {"SELECT * FROM itens", 1},
    };
    for (const auto &c : casos) {
        QList<rt::Variant> parametros(c.parametros, rt::Variant(1));
        EXPECT_FALSE(abre(QString::fromLatin1(c.sql), parametros)) << c.sql;
        EXPECT_FALSE(erro.isEmpty()) << c.sql;
    }
    // A database file that does not exist is refused too.
    EXPECT_FALSE(FonteRegistrosSQLite::Abre(pasta.filePath(QStringLiteral("falta.sqlite")),
                                            QStringLiteral("SELECT 1"), {}, &erro));
    // The table is still there.
    EXPECT_TRUE(abre(QStringLiteral("SELECT * FROM itens")));
}

TEST_F(FonteSQLite, HolderWorksWithAndWithoutASource)
{
    clsRecordset vazio;
    EXPECT_TRUE(vazio.Eof());
    EXPECT_TRUE(vazio.Bof());
    EXPECT_EQ(vazio.RecordCount(), 0);
    EXPECT_EQ(vazio.AbsolutePosition(), -1);
    EXPECT_TRUE(vazio.Valor(QStringLiteral("codigo")).isNull());
    // Moving with no source raises nothing.
    vazio.MoveNext();

    clsRecordset r;
    // The holder takes the unique_ptr returned by abre.
    r.setIObject(abre(QStringLiteral("SELECT codigo FROM itens ORDER BY codigo DESC")));
    ASSERT_TRUE(r.IObject());
    EXPECT_EQ(r.RecordCount(), 3);
    EXPECT_EQ(r.Valor(QStringLiteral("codigo")).toLong(), 3);
    EXPECT_FALSE(r.ForwardOnly());
}

} // namespace
