// The engine's SQL dialect through Execute and query recordsets, fail-on-error, and the
// updatable two-table join.

#include "test_dao_fixture.h"

#include "faturon/dao/sqlitebackend_p.h"

using namespace faturon::dao;
using faturon::dao::teste::BancoTeste;
using faturon::dao::teste::NasDuasBases;
using faturon::dao::teste::erroDe;

namespace {

// Each SQL test starts from a fresh database with four products. Company 1 has codes 1, 2 and 3
// (Parafuso 2.5, Porca 0.75, Arruela 0.1), and company 2 has code 1 (Martelo 30). The worked
// numbers below use these rows.
class Sql : public NasDuasBases<BancoTeste> {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        db = novoBanco();
        criaProdutos(db);
        Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenTable);
        insereProduto(rs, 1, 1, QStringLiteral("Parafuso"), 2.5);
        insereProduto(rs, 1, 2, QStringLiteral("Porca"), 0.75);
        insereProduto(rs, 1, 3, QStringLiteral("Arruela"), 0.1);
        insereProduto(rs, 2, 1, QStringLiteral("Martelo"), 30);
    }

    rt::Variant consulta(const QString &sql)
    {
        Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot);
        // This returns the first column of the first row, or Null when the query yields no rows.
        return rs.Eof() ? rt::Variant::null() : rs.Value(0);
    }

    // Estoque (orders, automatic Codigo) and ItensEstoque (lines), related with cascades.
    void criaPedidos()
    {
        TableDef e = db.CreateTableDef(QStringLiteral("Estoque"));
        // Codigo is automatic, so the first order inserted gets Codigo 1. The tests rely on this
        // when they insert lines with Estoque 1.
        Field codigo = e.CreateField(QStringLiteral("Codigo"), dbLong);
        codigo.SetAttributes(dbAutoIncrField);
        e.Fields().Append(codigo);
        e.Fields().Append(e.CreateField(QStringLiteral("Empresa"), dbLong));
        e.Fields().Append(e.CreateField(QStringLiteral("Tipo"), dbText, 1));
        e.Fields().Append(e.CreateField(QStringLiteral("Documento"), dbText, 20));
        db.TableDefs().Append(e);
        Index pk = e.CreateIndex(QStringLiteral("PrimaryKey"));
        pk.Fields().Append(pk.CreateField(QStringLiteral("Codigo")));
        pk.SetPrimary(true);
        e.Indexes().Append(pk);

        // ItensEstoque has no index of its own; only the relation below ties its Estoque column to
        // Estoque.Codigo.
        TableDef i = db.CreateTableDef(QStringLiteral("ItensEstoque"));
        for (const char *n : {"Estoque", "Empresa", "Produto"})
            i.Fields().Append(i.CreateField(QString::fromUtf8(n), dbLong));
        i.Fields().Append(i.CreateField(QStringLiteral("Tipo"), dbText, 1));
        i.Fields().Append(i.CreateField(QStringLiteral("Quantidade"), dbDouble));
        i.Fields().Append(i.CreateField(QStringLiteral("UnitServ"), dbCurrency));
        db.TableDefs().Append(i);

        // The cascades make changing or deleting an order change or delete its lines.
        Relation r = db.CreateRelation(QStringLiteral("EstoqueItensEstoque"), QStringLiteral("Estoque"),
                                       QStringLiteral("ItensEstoque"), dbRelationUpdateCascade | dbRelationDeleteCascade);
        Field f = r.CreateField(QStringLiteral("Codigo"));
        f.SetForeignName(QStringLiteral("Estoque"));
        r.Fields().Append(f);
        db.Relations().Append(r);
    }

    Database db;
};

TEST_P(Sql, DialectFunctionsAndLiterals)
{
    // Each expected value is the query's first value rendered as text. Codigo - 1 is non-zero for
    // codes 2 and 3, giving 2. HAVING Count(*) - 1 is 2 for company 1 and 0 for company 2, leaving
    // 1. The price lies between 0 and 1 for Porca (Codigo - 2 = 0, false) and Arruela (1, true),
    // giving 1. Str keeps a leading blank for the sign, and 13.5 renders with a comma.
    const struct { const char *sql; const char *esperado; } casos[] = {
        {"SELECT Count(*) FROM Produtos WHERE Empresa = 1", "3"},
        {"SELECT TOP 1 Descricao FROM Produtos ORDER BY Preco DESC", "Martelo"},
        {"SELECT IIf(Preco > 1, 'caro', 'barato') FROM Produtos WHERE Codigo = 2 AND Empresa = 1", "barato"},
        {"SELECT Len(Descricao) FROM [Produtos] WHERE Descricao = \"Porca\"", "5"},
        {"SELECT Descricao & '-' & Ltrim(Str(Codigo)) FROM Produtos WHERE Descricao LIKE 'arr*'", "Arruela-3"},
        {"SELECT Str(Codigo) FROM Produtos WHERE Descricao = 'Martelo'", " 1"},
        {"SELECT Val('12.5abc') + 1 FROM Produtos WHERE Codigo = 1 AND Empresa = 2", "13,5"},
        {"SELECT P.Descricao FROM Produtos P WHERE P.Codigo = 3", "Arruela"},
        {"SELECT Sum(IIf(Empresa=1,Quantidade,0)) AS Q FROM Produtos", "60"},
        {"SELECT Count(*) FROM Produtos WHERE (Descricao LIKE 'P*')=Yes", "2"},
        {"SELECT Count(*) FROM Produtos WHERE Ativo = False OR Ativo IS NULL", "4"},
        {"SELECT Count(*) FROM Produtos WHERE 7 Mod 4 = 3", "4"},
        {"SELECT UCase(Left(Descricao, 3)) & Right(Descricao, 2) FROM Produtos WHERE Codigo = 2", "PORca"},
        {"SELECT Count(*) FROM Produtos WHERE Cadastro IS NULL OR Cadastro < #12/31/2030#", "4"},
        {"SELECT Nz(Obs, 'sem') FROM Produtos WHERE Codigo = 2", "sem"},
        {"SELECT DISTINCTROW Descricao FROM Produtos WHERE Empresa = 2", "Martelo"},
        {"SELECT IIf(IsNull(Obs), 'vazio', Obs) FROM Produtos WHERE Codigo = 2", "vazio"},
        {"SELECT 5--3 FROM Produtos WHERE Codigo = 2", "8"},   // minus minus, not a comment
        // A number as a condition: non-zero is true, Null is neither.
        {"SELECT Count(*) FROM Produtos WHERE Codigo - 1", "2"},
        {"SELECT Count(*) FROM Produtos WHERE NOT (Codigo - 1) AND Quantidade", "2"},
        {"SELECT Count(*) FROM Produtos WHERE Ativo", "0"},
        {"SELECT Count(*) FROM Produtos WHERE Not Ativo Or Ativo Is Null", "4"},
        {"SELECT Count(*) FROM Produtos WHERE True", "4"},
        {"SELECT IIf(Codigo - 1,'sim','nao') FROM Produtos WHERE Codigo = 2", "sim"},
        {"SELECT Count(*) FROM Produtos WHERE Preco BETWEEN 0 AND 1 AND (Codigo - 2)", "1"},
        {"SELECT Count(*) FROM Produtos P WHERE EXISTS (SELECT * FROM Produtos Q WHERE Q.Codigo - P.Codigo AND Q.Empresa = 2)", "2"},
        {"SELECT Empresa FROM Produtos GROUP BY Empresa HAVING Count(*) - 1", "1"},
        {"SELECT Count(*) FROM Produtos P INNER JOIN Produtos Q ON P.Codigo - Q.Codigo WHERE P.Empresa = 2", "2"},
    };
    // The EXISTS and JOIN cases each count the rows whose Codigo differs from Martelo's 1, namely
    // codes 2 and 3, giving 2. A failing case prints its SQL.
    for (const auto &c : casos)
        EXPECT_EQ(consulta(QString::fromUtf8(c.sql)).toString(), QString::fromUtf8(c.esperado)) << c.sql;
}

TEST_P(Sql, ExecuteUpdatesDeletesAndCountsRows)
{
    db.Execute(QStringLiteral("UPDATE Produtos SET Ativo = True, Obs = 'x' WHERE Empresa = 1"), dbFailOnError);
    // The WHERE clause matches the three company 1 products.
    EXPECT_EQ(db.RecordsAffected(), 3);
    EXPECT_EQ(consulta(QStringLiteral("SELECT Count(*) FROM Produtos WHERE Ativo = Yes")).toLong(), 3);
    // The "DELETE *" form is accepted and removes Arruela alone.
    db.Execute(QStringLiteral("DELETE * FROM Produtos WHERE Codigo = 3"));
    EXPECT_EQ(db.RecordsAffected(), 1);
    // The doubled quote inside the literal is stored as one apostrophe.
    db.Execute(QStringLiteral("INSERT INTO Produtos (Empresa, Codigo, Descricao) VALUES (3, 1, 'O''Neil')"), dbFailOnError);
    EXPECT_EQ(consulta(QStringLiteral("SELECT Descricao FROM Produtos WHERE Empresa = 3")).toString(), QStringLiteral("O'Neil"));
}

TEST_P(Sql, FailOnErrorLeavesNothingAndRaises)
{
    // Making every Codigo of company 1 equal breaks the primary key on the second row.
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("UPDATE Produtos SET Codigo = 9 WHERE Empresa = 1"), dbFailOnError); }),
              ErrChaveDuplicada);
    // With dbFailOnError the row that already took Codigo 9 is undone too, so none remains.
    EXPECT_EQ(consulta(QStringLiteral("SELECT Count(*) FROM Produtos WHERE Codigo = 9")).toLong(), 0);
    // Inside a transaction the failed statement leaves nothing, the earlier work stays.
    motor->BeginTrans();
    db.Execute(QStringLiteral("UPDATE Produtos SET Obs = 'antes'"), dbFailOnError);
    EXPECT_NE(erroDe([&] { db.Execute(QStringLiteral("UPDATE Produtos SET Codigo = 9 WHERE Empresa = 1"), dbFailOnError); }), 0);
    motor->CommitTrans(dbForceOSFlush);
    EXPECT_EQ(consulta(QStringLiteral("SELECT Count(*) FROM Produtos WHERE Obs = 'antes' AND Codigo <> 9")).toLong(), 4);
    // Without the option the rows that would duplicate a key are left out; a server skips
    // them only when inserting, and refuses such an UPDATE whole.
    if (armazem() == faturon::teste::Armazem::Arquivos) {
        // On the file store one company 1 row takes 9, and the other two, which would repeat (1,
        // 9), are skipped, leaving one row affected.
        db.Execute(QStringLiteral("UPDATE Produtos SET Codigo = 9 WHERE Empresa = 1"));
        EXPECT_EQ(db.RecordsAffected(), 1);
    } else {
        EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("UPDATE Produtos SET Codigo = 9 WHERE Empresa = 1")); }), ErrChaveDuplicada);
        EXPECT_EQ(consulta(QStringLiteral("SELECT Count(*) FROM Produtos WHERE Codigo = 9")).toLong(), 0);
    }

    // An unknown table, a SET with no column and a SELECT from an unknown table each raise before
    // running.
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("UPDATE Inexistente SET X = 1")); }), ErrTabelaDesconhecida);
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("UPDATE Produtos SET = 1")); }), ErrSintaxeExpressao);
    EXPECT_EQ(erroDe([&] { db.OpenRecordset(QStringLiteral("SELECT * FROM Nada"), dbOpenSnapshot); }), ErrTabelaDesconhecida);
}

TEST_P(Sql, UpdateWithInnerJoinSetsTheQualifiedTable)
{
    criaPedidos();
    // The automatic Codigo makes this order 1, the parent that the two lines below need.
    db.Execute(QStringLiteral("INSERT INTO Estoque (Empresa, Tipo, Documento) VALUES (1, 'S', '0001')"));
    db.Execute(QStringLiteral("INSERT INTO ItensEstoque (Estoque, Empresa, Produto, Tipo, Quantidade) VALUES (1, 1, 1, 'F', 2)"));
    db.Execute(QStringLiteral("INSERT INTO ItensEstoque (Estoque, Empresa, Produto, Tipo, Quantidade) VALUES (1, 1, 2, 'S', 3)"));

    // Only ItensEstoque's column is set. Porca's price of 0.75 arrives as raw currency 7500, a
    // scale of ten thousand.
    db.Execute(QStringLiteral("UPDATE Produtos INNER JOIN ItensEstoque ON (Produtos.Codigo = ItensEstoque.Produto) "
                              "AND (Produtos.Empresa = ItensEstoque.Empresa) SET ItensEstoque.UnitServ = Produtos.Preco;"));
    EXPECT_EQ(consulta(QStringLiteral("SELECT UnitServ FROM ItensEstoque WHERE Produto = 2")).toCurrency(), rt::Currency::fromRaw(7500));

    Recordset r = db.OpenRecordset(QStringLiteral("SELECT TOP 1 * FROM Estoque E INNER JOIN ItensEstoque I ON E.Codigo = I.Estoque "
                                                  "WHERE I.Tipo <> E.Tipo"), dbOpenSnapshot);
    // The snapshot confirms that, before the update, some line's Tipo differs from its order's.
    EXPECT_FALSE(r.Eof());
    // Product 1's line has Tipo 'F' against the order's 'S'. So one row changes, and both lines
    // end with 'S'.
    db.Execute(QStringLiteral("UPDATE Estoque E INNER JOIN ItensEstoque I ON E.Codigo = I.Estoque SET I.Tipo = E.Tipo WHERE I.Tipo <> E.Tipo"),
               dbFailOnError);
    EXPECT_EQ(db.RecordsAffected(), 1);
    EXPECT_EQ(consulta(QStringLiteral("SELECT Count(*) FROM ItensEstoque WHERE Tipo = 'S'")).toLong(), 2);

    // The aliases here come with AS, and the target table is on the left of the join. Both lines
    // get 1 * 10, summing to 20.
    db.Execute(QStringLiteral("UPDATE ItensEstoque AS I INNER JOIN Estoque AS E ON E.Codigo = I.Estoque SET I.Quantidade=E.Empresa * 10"));
    EXPECT_EQ(consulta(QStringLiteral("SELECT Sum(Quantidade) FROM ItensEstoque")).toDouble(), 20.0);

    // The relation cascades the delete to the lines.
    db.Execute(QStringLiteral("DELETE FROM Estoque WHERE Tipo='S' AND Documento='0001'"), dbFailOnError);
    EXPECT_EQ(consulta(QStringLiteral("SELECT Count(*) FROM ItensEstoque")).toLong(), 0);
}

TEST_P(Sql, AddNewOnATwoTableJoinInsertsIntoEachTableSet)
{
    criaPedidos();
    // Codigo = 0 matches nothing, so the dynaset starts empty and serves only for adding.
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Estoque INNER JOIN ItensEstoque ON Estoque.Codigo = ItensEstoque.Estoque "
                                                   "WHERE Estoque.Codigo = 0"), dbOpenDynaset);
    ASSERT_TRUE(rs.Updatable());
    // The header: only Estoque's columns, qualified where both tables have them.
    rs.AddNew();
    // The automatic number can be read right after AddNew, before Update, and in the empty table
    // it is 1.
    const rt::Variant codigo = rs.Value(QStringLiteral("Estoque.Codigo"));
    EXPECT_EQ(codigo.toLong(), 1);
    rs.SetValue(QStringLiteral("Estoque.Empresa"), 1);
    rs.SetValue(QStringLiteral("Estoque.Tipo"), QStringLiteral("S"));
    // Documento exists only in Estoque, so it needs no table qualifier.
    rs.SetValue(QStringLiteral("Documento"), QStringLiteral("0000000012"));
    rs.Update();
    // Two lines: only ItensEstoque's columns.
    for (int produto : {1, 2}) {
        // Setting only ItensEstoque columns makes each add insert a line alone. The quantities 1.5
        // and 3.0 sum to the 4.5 checked below.
        rs.AddNew();
        rs.SetValue(QStringLiteral("Estoque"), codigo);
        rs.SetValue(QStringLiteral("ItensEstoque.Empresa"), 1);
        rs.SetValue(QStringLiteral("Produto"), produto);
        rs.SetValue(QStringLiteral("ItensEstoque.Tipo"), QStringLiteral("S"));
        rs.SetValue(QStringLiteral("Quantidade"), produto * 1.5);
        rs.Update();
    }
    EXPECT_EQ(consulta(QStringLiteral("SELECT Count(*) FROM Estoque")).toLong(), 1);
    EXPECT_EQ(consulta(QStringLiteral("SELECT Count(*) FROM ItensEstoque WHERE Estoque = 1")).toLong(), 2);
    EXPECT_EQ(consulta(QStringLiteral("SELECT Sum(Quantidade) FROM ItensEstoque")).toDouble(), 4.5);

    // A row into both tables at once; a line whose order does not exist is refused whole.
    rs.AddNew();
    // This row sets columns of both tables. Order 999 does not exist, so the line breaks the
    // relation and the Estoque part is not kept either.
    rs.SetValue(QStringLiteral("Estoque.Tipo"), QStringLiteral("F"));
    rs.SetValue(QStringLiteral("Estoque"), 999);
    rs.SetValue(QStringLiteral("Produto"), 3);
    EXPECT_EQ(erroDe([&] { rs.Update(); }), ErrRelacionadoNecessario);
    rs.CancelUpdate();
    EXPECT_EQ(consulta(QStringLiteral("SELECT Count(*) FROM Estoque")).toLong(), 1);

    // The joined rows read back through a new dynaset, and edit back into their own tables.
    Recordset j = db.OpenRecordset(QStringLiteral("SELECT * FROM Estoque INNER JOIN ItensEstoque ON Estoque.Codigo = ItensEstoque.Estoque "
                                                  "ORDER BY Produto"), dbOpenDynaset);
    // The two joined rows are ordered by Produto, so the recordset stands on product 1's line.
    EXPECT_EQ(j.RecordCount(), 2);
    EXPECT_EQ(j.Value(QStringLiteral("Documento")).toString(), QStringLiteral("0000000012"));
    // One edit changes a column of each table, and each change is written back to its own table.
    j.Edit();
    j.SetValue(QStringLiteral("Quantidade"), 7);
    j.SetValue(QStringLiteral("Documento"), QStringLiteral("X"));
    j.Update();
    EXPECT_EQ(consulta(QStringLiteral("SELECT Quantidade FROM ItensEstoque WHERE Produto = 1")).toDouble(), 7.0);
    EXPECT_EQ(consulta(QStringLiteral("SELECT Documento FROM Estoque")).toString(), QStringLiteral("X"));

    Recordset grupo = db.OpenRecordset(QStringLiteral("SELECT ItensEstoque.Empresa, ItensEstoque.Produto, Sum(IIf(Tipo='S',Quantidade,0)) AS QtdSaida "
                                                      "FROM ItensEstoque WHERE ItensEstoque.Estoque=1 GROUP BY ItensEstoque.Empresa, ItensEstoque.Produto;"),
                                       dbOpenDynaset);
    // A grouped query yields a dynaset that cannot be updated.
    EXPECT_FALSE(grupo.Updatable());
    // The first group's QtdSaida is 7, matching product 1's line, whose Quantidade is now 7 with
    // Tipo 'S'.
    EXPECT_EQ(grupo.Value(QStringLiteral("QtdSaida")).toDouble(), 7.0);
}

// Names are the user's: "%1" and "]" in them are plain characters to the layer's own SQL.
TEST_P(Sql, NamesWithPercentSignsAndBracketsKeepTheirRules)
{
    // A "]" inside a name is written "]]" when the name is bracketed, as the direct SQL below
    // does.
    const QString tabela = QStringLiteral("Cotas]%1");
    TableDef t = db.CreateTableDef(tabela);
    Field nome = t.CreateField(QStringLiteral("Nome%1"), dbText, 5);
    nome.SetRequired(true);
    t.Fields().Append(nome);
    Field valor = t.CreateField(QStringLiteral("Valor%2"), dbDouble);
    valor.SetValidationRule(QStringLiteral(">=0"));
    t.Fields().Append(valor);
    db.TableDefs().Append(t);

    Recordset rs = db.OpenRecordset(tabela, dbOpenDynaset);
    ASSERT_TRUE(rs.Updatable());
    // This returns the error code of one add attempt, or 0 when it succeeds.
    auto grava = [&](const rt::Variant &n, double v) {
        return erroDe([&] {
            rs.AddNew();
            rs.SetValue(QStringLiteral("Nome%1"), n);
            rs.SetValue(QStringLiteral("Valor%2"), v);
            rs.Update();
        });
    };
    EXPECT_EQ(grava(QStringLiteral("abcde"), 1), 0);
    // Nome%1 holds five characters, so six are refused.
    EXPECT_EQ(grava(QStringLiteral("abcdef"), 1), ErrCampoPequeno);
    // Each refused attempt leaves its new row pending, and CancelUpdate discards it before the
    // next attempt.
    rs.CancelUpdate();
    EXPECT_EQ(grava(rt::Variant::null(), 1), ErrCampoRequerido);
    rs.CancelUpdate();
    EXPECT_EQ(grava(QStringLiteral("x"), -1), ErrRegraValidacao);
    rs.CancelUpdate();

    // The only stored row is "abcde". Editing it must pass through the same name quoting as
    // adding.
    rs.MoveFirst();
    rs.Edit();
    rs.SetValue(QStringLiteral("Valor%2"), 7);
    rs.Update();
    EXPECT_EQ(consulta(QStringLiteral("SELECT [Valor%2] FROM [Cotas]]%1] WHERE [Nome%1] = 'abcde'")).toDouble(), 7.0);
    // The size limit also holds through the bracketed names in direct SQL.
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("UPDATE [Cotas]]%1] SET [Nome%1] = 'longo demais'"), dbFailOnError); }),
              ErrCampoPequeno);
}

TEST_P(Sql, TextAfterTheStatementIsRefusedAndNothingRuns)
{
    // No DELETE runs: the whole text is refused before anything executes, as the count of 4 below
    // shows.
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("DELETE FROM Produtos; DROP TABLE Produtos")); }), ErrTextoAposInstrucao);
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("DELETE FROM Produtos;DELETE FROM Produtos;")); }), ErrTextoAposInstrucao);
    EXPECT_EQ(erroDe([&] { db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos; DELETE FROM Produtos"), dbOpenSnapshot); }),
              ErrTextoAposInstrucao);
    EXPECT_EQ(consulta(QStringLiteral("SELECT Count(*) FROM Produtos")).toLong(), 4);
    // A closing ";" and blanks are part of the statement, and a ";" inside a text is only text.
    db.Execute(QStringLiteral("UPDATE Produtos SET Obs = 'a; b' WHERE Codigo = 2 ;  \n"), dbFailOnError);
    EXPECT_EQ(db.RecordsAffected(), 1);
    EXPECT_EQ(consulta(QStringLiteral("SELECT Obs FROM Produtos WHERE Codigo = 2;")).toString(), QStringLiteral("a; b"));
    // A criteria cannot close its expression and start another statement either.
    Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenDynaset);
    EXPECT_EQ(erroDe([&] { rs.FindFirst(QStringLiteral("Codigo = 1);(1")); }), ErrTextoAposInstrucao);
}

// Any other name before "(" would reach the store as a function of its own (randomblob(2e9)
// allocates two gigabytes): queries, changes and criteria refuse it before it runs.
TEST_P(Sql, OnlyTheEngineFunctionsAreAccepted)
{
    EXPECT_EQ(erroDe([&] { db.OpenRecordset(QStringLiteral("SELECT randomblob(2e9) FROM Produtos"), dbOpenSnapshot); }),
              ErrFuncaoIndefinida);
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("UPDATE Produtos SET Obs = hex(Descricao)")); }), ErrFuncaoIndefinida);
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos"), dbOpenDynaset);
    try {
        rs.FindFirst(QStringLiteral("length(randomblob(2e9)) > 0"));
        FAIL() << "an unknown function reached the store";
    } catch (const DaoError &e) {
        EXPECT_EQ(e.number(), ErrFuncaoIndefinida);
        // The message names 'length', the outer of the two unknown functions.
        EXPECT_EQ(e.description(), QString::fromUtf8("Função 'length' não definida na expressão."));
    }
    // All four Obs values are still Null, so the refused hex UPDATE changed nothing.
    EXPECT_EQ(consulta(QStringLiteral("SELECT Count(*) FROM Produtos WHERE Obs IS NULL")).toLong(), 4);
    // Engine functions pass in criteria. Porca is the product with a five-letter description
    // starting with P.
    rs.FindFirst(QStringLiteral("Len(Descricao) = 5 AND UCase(Left(Descricao, 1)) = 'P'"));
    EXPECT_EQ(rs.Value(QStringLiteral("Descricao")).toString(), QStringLiteral("Porca"));
}

TEST(Like, TheEngineWildcards)
{
    using faturon::dao::detail::comparaLike;
    // Each case gives a pattern, a text and whether they match. Matching ignores case, including ç
    // against Ç. ? takes one character, # one digit, * any run including none, [..] a set or
    // range, and [!..] its complement. An unclosed "[" and the characters % and _ are literal.
    const struct { const char *padrao, *texto; bool confere; } casos[] = {
        {"", "", true}, {"", "a", false}, {"*", "", true}, {"*", "qualquer", true},
        {"abc", "ABC", true}, {"ab", "abc", false}, {"abc", "ab", false},
        {"a?c", "abc", true}, {"a?c", "ac", false}, {"#", "7", true}, {"#", "x", false}, {"##", "7", false},
        {"*b", "aab", true}, {"*b", "aba", false}, {"a*b*c", "axxbyyc", true}, {"a*b*c", "axxcyyb", false},
        {"*a*a*b", "aaab", true}, {"*ab*ab", "abxab", true}, {"*ab*ab", "abab", true}, {"*ab*ab", "aba", false},
        {"[a-m]*", "Limão", true}, {"[!a-m]*", "Limão", false}, {"[!a-m]*", "Pera", true},
        {"[abc]x", "bx", true}, {"[abc]x", "dx", false}, {"[*]", "*", true}, {"[#]#", "#5", true},
        {"[[]*", "[x", true}, {"[x", "[x", true}, {"[x", "x", false}, {"50%", "50%", true}, {"a_b", "axb", false},
        {"ç*", "Çedilha", true}, {"**?", "a", true}, {"?*?", "a", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(comparaLike(QString::fromUtf8(c.padrao), QString::fromUtf8(c.texto)), c.confere) << c.padrao << " ~ " << c.texto;
}

TEST_P(Sql, LikeWithManyStarsFinishesOnLongTexts)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenTable);
    // This adds company 5, product 1, with a description of forty 'a' characters.
    insereProduto(rs, 5, 1, QString(40, u'a'));
    // The pattern is ten "*a" pairs. Followed by "*b" it cannot match the forty a's, and followed
    // by "*" it matches, and the test expects both answers to come back.
    const QString estrelas = QStringLiteral("*a").repeated(10);
    EXPECT_EQ(consulta(QStringLiteral("SELECT Count(*) FROM Produtos WHERE Descricao LIKE '") + estrelas + QStringLiteral("*b'")).toLong(), 0);
    EXPECT_EQ(consulta(QStringLiteral("SELECT Count(*) FROM Produtos WHERE Descricao LIKE '") + estrelas + QStringLiteral("*'")).toLong(), 1);
}

INSTANTIATE_TEST_SUITE_P(Armazens, Sql, faturon::teste::TodosArmazens, faturon::teste::nomeArmazem);

} // namespace

TEST_P(Sql, InsertWithSpacesAroundItsCommas)
{
    // Condicoes here is a fresh table of this test, with no relation to other tables.
    TableDef c = db.CreateTableDef(QStringLiteral("Condicoes"));
    c.Fields().Append(c.CreateField(QStringLiteral("Codigo"), dbLong));
    for (const char *n : {"Descricao", "TextoCupom", "Tipo", "TipoValor"})
        c.Fields().Append(c.CreateField(QString::fromUtf8(n), dbText, 30));
    c.Fields().Append(c.CreateField(QStringLiteral("Valor"), dbCurrency));
    db.TableDefs().Append(c);
    // Both lists have blanks on either side of every comma, and each value must still land in its
    // column.
    db.Execute(QStringLiteral("INSERT INTO Condicoes ( Codigo, Descricao, TextoCupom, Tipo, Valor, TipoValor ) "
                              "VALUES ( 1 , 'A Vista' , 'Dinheiro' , 'D' , 0 , 'P' )"));
    EXPECT_EQ(consulta(QStringLiteral("SELECT Descricao FROM Condicoes WHERE Codigo = 1")).toString(), QStringLiteral("A Vista"));
}
