// Text as a Brazilian user reads it: searches and orderings ignore letter case and accents
// ("joao", "JOAO" and "João" are one name), and the files stay plain for any SQLite tool.

#include "test_dao_fixture.h"

#include <sqlite3.h>

using namespace faturon::dao;

namespace {

// Builds, for each test, a new database whose Produtos table holds eight descriptions that differ
// only in letter case and accents, and reads them back through the layer. `ordem` runs a query and
// returns the descriptions in the order the layer gives them. `TextoNasBases` runs the same checks
// on every storage kind through `NasDuasBases`. `TextoArquivos` fixes the storage to files, so a
// test can close the layer and open the file with the plain sqlite3 library.
class Texto : public teste::BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        db = novoBanco();
        criaProdutos(db);
        Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenTable);
        int codigo = 0;
        // Codes run 1 to 8 in list order and Empresa is 1 + codigo % 2, so Zebra, Ação, Éter and
        // banana get Empresa 2 and the other four get 1; the ORDER BY Empresa DESC case below
        // relies on that split.
        for (const char *d : {"Zebra", "álcool", "Ação", "abacate", "Éter", "ESCOVA", "banana", "João da Silva"}) {
            ++codigo;
            insereProduto(rs, 1 + codigo % 2, codigo, QString::fromUtf8(d));
        }
    }

    // Reads every row of a snapshot in the order returned and keeps only Descricao; a query with
    // no rows gives an empty list, which joins to "".
    QStringList ordem(const char *sql)
    {
        QStringList r;
        Recordset rs = db.OpenRecordset(QString::fromUtf8(sql), dbOpenSnapshot);
        for (; !rs.Eof(); rs.MoveNext())
            r << rs.Value(QStringLiteral("Descricao")).toString();
        return r;
    }

    // Shared by SetUp, `ordem` and the tests, and opened anew for each test.
    Database db;
};

// The files keep no trace of the layer's collation, so any tool reads them.
class TextoArquivos : public Texto {
    // Fixed to file storage so that estoque.db exists on disk for the plain library to open.
    faturon::teste::Armazem armazem() const override { return faturon::teste::Armazem::Arquivos; }
};

class TextoNasBases : public teste::NasDuasBases<Texto> {};

// Accents and case are ignored in every sort key, so "abacate" comes before "Ação" ('b' < 'c' once
// "Ação" is compared as "acao"). The last case puts "order by" inside a string literal; it must
// stay text in the LIKE and not be read as the ordering clause, so no row matches.
TEST_P(TextoNasBases, OrderByIgnoresCaseAndAccentsInEveryTerm)
{
    const struct { const char *sql; const char *esperado; } casos[] = {
        {"SELECT * FROM Produtos ORDER BY Descricao",
         "abacate|Ação|álcool|banana|ESCOVA|Éter|João da Silva|Zebra"},
        {"SELECT * FROM Produtos ORDER BY [Descricao] DESC",
         "Zebra|João da Silva|Éter|ESCOVA|banana|álcool|Ação|abacate"},
        {"SELECT * FROM Produtos ORDER BY Empresa DESC, Descricao;",
         "Ação|banana|Éter|Zebra|abacate|álcool|ESCOVA|João da Silva"},
        {"SELECT TOP 2 * FROM Produtos WHERE Descricao LIKE '*a*' ORDER BY 3",
         "abacate|Ação"},
        {"SELECT * FROM Produtos WHERE Codigo IN (SELECT TOP 1 Codigo FROM Produtos ORDER BY Descricao DESC)",
         "Zebra"},
        {"SELECT * FROM Produtos WHERE Descricao LIKE 'order by' ORDER BY Codigo", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ordem(c.sql).join(u'|').toStdString(), c.esperado) << c.sql;
}

TEST_P(TextoNasBases, FindEqualsAndLikeIgnoreCaseAndAccents)
{
    const struct { const char *criterio; const char *achado; } casos[] = {
        {"Descricao = 'acao'", "Ação"},
        {"Descricao = 'ACAO'", "Ação"},
        {"Descricao = 'joão da silva'", "João da Silva"},
        {"Descricao LIKE 'JOÃO*'", "João da Silva"},
        {"Descricao LIKE 'joao*'", "João da Silva"},
        {"Descricao LIKE '*ÇÃ*'", "Ação"},
        {"Descricao LIKE '*eter'", "Éter"},
        {"Descricao LIKE '[à-b]lcool'", "álcool"},
        {"Descricao = 'aca'", ""},
        {"Descricao > 'Zeb'", "Zebra"},
    };
    // A dynaset ordered by Codigo; each case starts again from the first row, so where the
    // previous search stopped does not matter.
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos ORDER BY Codigo"), dbOpenDynaset);
    for (const auto &c : casos) {
        rs.MoveFirst();
        rs.FindFirst(QString::fromUtf8(c.criterio));
        // A failed search gives a null QString, which equals the "" expected for the cases that
        // must find nothing, such as 'aca', because = is a whole-value match and not a prefix
        // match.
        EXPECT_EQ(rs.NoMatch() ? QString() : rs.Value(QStringLiteral("Descricao")).toString(), QString::fromUtf8(c.achado))
            << c.criterio;
    }
}

TEST_F(TextoArquivos, FilesStayReadableByThePlainTool)
{
    // The layer and its engine are released first, so the file is no longer held when the plain
    // library opens it read-only.
    db.Close();
    motor.reset();
    sqlite3 *s = nullptr;
    ASSERT_EQ(sqlite3_open_v2(arquivo(QStringLiteral("estoque.db")).toUtf8().constData(), &s, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    // Returns the first column of the first row, or "erro" when the statement cannot be prepared
    // or returns no row; sqlite3_finalize on a null statement does nothing.
    auto um = [&](const char *sql) {
        sqlite3_stmt *st = nullptr;
        QString r = QStringLiteral("erro");
        if (sqlite3_prepare_v2(s, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            r = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return r;
    };
    EXPECT_EQ(um("PRAGMA integrity_check"), QStringLiteral("ok"));
    // Even without the layer, the equality on 'escova' must still find the stored "ESCOVA".
    EXPECT_EQ(um("SELECT Descricao FROM Produtos WHERE Descricao = 'escova' ORDER BY Descricao"), QStringLiteral("ESCOVA"));
    // No stored schema text may name TEXTO_PT, because a table or index declared with a collation
    // cannot be used by a tool that has not registered it.
    EXPECT_EQ(um("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%TEXTO_PT%'"), QStringLiteral("0"));
    sqlite3_close(s);
}

INSTANTIATE_TEST_SUITE_P(Armazens, TextoNasBases, faturon::teste::TodosArmazens, faturon::teste::nomeArmazem);

} // namespace
