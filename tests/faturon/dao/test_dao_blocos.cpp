// Dynasets larger than the rows they keep at hand: moves, positions, bookmarks, changes and Find
// over a thousand rows, read in blocks as the cursor reaches them.

#include "test_dao_fixture.h"

using namespace faturon::dao;
using faturon::dao::teste::BancoTeste;
using faturon::dao::teste::NasDuasBases;
using faturon::dao::teste::erroDe;

namespace {

// The tests treat positions 63 and 64 as the edge between the first and second blocks.
constexpr int Linhas = 1000;

class Blocos : public NasDuasBases<BancoTeste> {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Produtos comes from criaProdutos. Empresas is added so a join can have two tables with
        // Empresa and Descricao columns in common.
        db = novoBanco();
        criaProdutos(db);
        TableDef t = db.CreateTableDef(QStringLiteral("Empresas"));
        t.Fields().Append(t.CreateField(QStringLiteral("Empresa"), dbLong));
        t.Fields().Append(t.CreateField(QStringLiteral("Descricao"), dbText, 20));
        db.TableDefs().Append(t);
        db.Execute(QStringLiteral("INSERT INTO Empresas (Empresa, Descricao) VALUES (1, 'Alfa')"), dbFailOnError);
        db.Execute(QStringLiteral("INSERT INTO Empresas (Empresa, Descricao) VALUES (2, 'Beta')"), dbFailOnError);
        // All thousand inserts are committed as a single transaction.
        motor->BeginTrans();
        Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenTable);
        for (int i = 1; i <= Linhas; ++i)
            insereProduto(rs, 1 + i % 2, i, QStringLiteral("Item %1").arg(i, 4, 10, QLatin1Char('0')));
        motor->CommitTrans();
    }
    // Newest first, so that the query's order is not the order rows were stored in.
    Recordset abre() { return db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos ORDER BY Codigo DESC"), dbOpenDynaset); }
    // Reads Codigo as an int. Under the DESC order, position p holds code Linhas - p.
    static int codigo(const Recordset &rs) { return int(rs.Value(QStringLiteral("Codigo")).toLong()); }
    Database db;
};

TEST_P(Blocos, MovesCrossEveryBlockBothWays)
{
    Recordset rs = abre();
    EXPECT_EQ(rs.RecordCount(), Linhas);
    int esperado = Linhas;
    for (; !rs.Eof(); rs.MoveNext(), --esperado) {
        ASSERT_EQ(codigo(rs), esperado);
        ASSERT_EQ(rs.AbsolutePosition(), Linhas - esperado);
    }
    EXPECT_EQ(esperado, 0);
    // MovePrevious from Eof lands on the last row, code 1. The walk then climbs back to code 1000
    // before Bof.
    for (rs.MovePrevious(), esperado = 1; !rs.Bof(); rs.MovePrevious(), ++esperado)
        ASSERT_EQ(codigo(rs), esperado);
    EXPECT_EQ(esperado, Linhas + 1);

    rs.MoveLast();
    EXPECT_EQ(codigo(rs), 1);
    EXPECT_EQ(rs.RecordCount(), Linhas);
    // From position 999, Move(-70) goes to position 929, which holds code 1000 - 929 = 71.
    rs.Move(-70);                       // back over a block edge
    EXPECT_EQ(codigo(rs), 71);
    // Position 63 holds code 937. The next row, position 64 with code 936, is read from the second
    // block.
    rs.SetAbsolutePosition(63);         // last row of the first block, then across
    EXPECT_EQ(codigo(rs), Linhas - 63);
    rs.MoveNext();
    EXPECT_EQ(codigo(rs), Linhas - 64);
    // Valid positions run from 0 to Linhas - 1, so Linhas has no current record.
    EXPECT_EQ(erroDe([&] { rs.SetAbsolutePosition(Linhas); }), ErrSemRegistroCorrente);
}

TEST_P(Blocos, BookmarksReachRowsWhoseBlocksWereDropped)
{
    Recordset rs = abre();
    // From the first row, Move(5) goes to position 5, code 995. Position Linhas - 2 holds code 2.
    rs.Move(5);
    const Bookmark perto = rs.GetBookmark();
    rs.SetAbsolutePosition(Linhas - 2);
    const Bookmark longe = rs.GetBookmark();
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        rs.Value(QStringLiteral("Descricao"));  // every block read, the first ones dropped
    rs.SetBookmark(perto);
    EXPECT_EQ(codigo(rs), Linhas - 5);
    EXPECT_EQ(rs.Value(QStringLiteral("Descricao")).toString(), QStringLiteral("Item 0995"));
    rs.SetBookmark(longe);
    EXPECT_EQ(codigo(rs), 2);
    // A bookmark built from Linhas is refused with 3159.
    EXPECT_EQ(erroDe([&] { rs.SetBookmark(Linhas); }), 3159);
}

TEST_P(Blocos, EditAndAddNewInLaterBlocksStay)
{
    Recordset rs = abre();
    // Position 700 holds code 300, which is in a later block.
    rs.SetAbsolutePosition(700);
    const Bookmark marca = rs.GetBookmark();
    rs.Edit();
    rs.SetValue(QStringLiteral("Descricao"), QStringLiteral("Alterado"));
    rs.Update();
    EXPECT_EQ(rs.LastModified(), marca);
    EXPECT_EQ(rs.Value(QStringLiteral("Descricao")).toString(), QStringLiteral("Alterado"));

    // Adding a row does not move the cursor. Code 300 stays current, and the count rises to 1001.
    rs.AddNew();
    rs.SetValue(QStringLiteral("Empresa"), 1);
    rs.SetValue(QStringLiteral("Codigo"), 5000);
    rs.SetValue(QStringLiteral("Descricao"), QStringLiteral("Novo"));
    rs.Update();
    const Bookmark nova = rs.LastModified();
    EXPECT_EQ(codigo(rs), Linhas - 700);      // the current row stays
    EXPECT_EQ(rs.RecordCount(), Linhas + 1);

    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        rs.Value(QStringLiteral("Descricao"));
    rs.SetBookmark(marca);
    EXPECT_EQ(rs.Value(QStringLiteral("Descricao")).toString(), QStringLiteral("Alterado"));
    // Although the order is DESC, the added code 5000 comes after code 1, at the end, rather than
    // at its sorted place.
    rs.MoveLast();                             // the added row joins the end
    EXPECT_EQ(rs.GetBookmark(), nova);
    EXPECT_EQ(codigo(rs), 5000);
    rs.MovePrevious();
    EXPECT_EQ(codigo(rs), 1);
    rs.Edit();
    rs.SetValue(QStringLiteral("Descricao"), QStringLiteral("Último"));
    rs.Update();
    // A fresh snapshot confirms that the edit through the dynaset reached the table.
    Recordset fresco = db.OpenRecordset(QStringLiteral("SELECT Descricao FROM Produtos WHERE Codigo = 1"), dbOpenSnapshot);
    EXPECT_EQ(fresco.Value(0).toString(), QStringLiteral("Último"));
}

TEST_P(Blocos, DeletedRowsAreSkippedAcrossBlocks)
{
    Recordset rs = abre();
    // Position 64 holds code 936. MovePrevious then goes to code 937 at position 63, which is
    // deleted too.
    rs.SetAbsolutePosition(64);                // first row of the second block
    rs.Delete();
    rs.MovePrevious();
    EXPECT_EQ(codigo(rs), Linhas - 63);
    rs.Delete();
    // MoveNext skips both deleted rows and lands on code 935. With two rows gone before it, 935
    // now sits at position 63.
    rs.MoveNext();
    EXPECT_EQ(codigo(rs), Linhas - 65);
    EXPECT_EQ(rs.AbsolutePosition(), 63);
    EXPECT_EQ(rs.RecordCount(), Linhas - 2);
    // Going back from 935 skips 936 and 937 and reaches 938, that is Linhas - 62.
    rs.MovePrevious();
    EXPECT_EQ(codigo(rs), Linhas - 62);
    rs.SetAbsolutePosition(63);
    EXPECT_EQ(codigo(rs), Linhas - 65);
    // 998 rows remain, so the last one is at position 997.
    rs.MoveLast();
    EXPECT_EQ(rs.AbsolutePosition(), Linhas - 3);
    int vistos = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        ++vistos;
    EXPECT_EQ(vistos, Linhas - 2);
    // Code 936 was deleted, so Find does not find it.
    rs.FindFirst(QStringLiteral("Codigo = %1").arg(Linhas - 64));
    EXPECT_TRUE(rs.NoMatch());
}

TEST_P(Blocos, FindSearchesStoredAddedAndEditedRows)
{
    Recordset rs = abre();
    // In LIKE, * is the wildcard. Code 3 sits at position 997.
    rs.FindFirst(QStringLiteral("Descricao LIKE '*0003*'"));
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(codigo(rs), 3);
    EXPECT_EQ(rs.AbsolutePosition(), Linhas - 3);
    // When a find has no match, NoMatch is set and the current row is left where it was.
    rs.FindNext(QStringLiteral("Descricao LIKE '*0003*'"));
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(codigo(rs), 3);                  // kept
    // Searching backward from position 997 moves toward higher codes. The nearest match is 998.
    rs.FindPrevious(QStringLiteral("Quantidade >= 9980"));
    EXPECT_EQ(codigo(rs), 998);
    // Codes above 995 with Empresa 2 are 997 and 999. Under DESC, 997 lies nearer the end, so
    // FindLast returns it.
    rs.FindLast(QStringLiteral("Codigo > 995 AND Empresa = 2"));
    EXPECT_EQ(codigo(rs), 997);

    rs.AddNew();
    rs.SetValue(QStringLiteral("Empresa"), 2);
    rs.SetValue(QStringLiteral("Codigo"), 5000);
    rs.SetValue(QStringLiteral("Descricao"), QStringLiteral("It'em 5000"));
    rs.Update();
    // The doubled quote stands for the apostrophe, and the pattern matches despite case. FindLast
    // reaches the added row at the end.
    rs.FindLast(QStringLiteral("Descricao LIKE 'IT''EM*'"));
    EXPECT_EQ(codigo(rs), 5000);
    // Searching back from 5000 passes code 1, then 2, and so on. The first code above 998 it meets
    // is 999, before it reaches 1000.
    rs.FindPrevious(QStringLiteral("Codigo > 998"));
    EXPECT_EQ(codigo(rs), 999);
    rs.Edit();
    rs.SetValue(QStringLiteral("Descricao"), QStringLiteral("Agulha"));
    rs.Update();
    rs.MoveLast();
    // The = comparison ignores case: 'agulha' finds "Agulha".
    rs.FindPrevious(QStringLiteral("Descricao = 'agulha'"));
    EXPECT_EQ(codigo(rs), 999);
}

// A join whose two tables share a column name: rows by both identities, the criterion naming
// the columns as the recordset does.
TEST_P(Blocos, JoinOverBlocksFindsByQualifiedNames)
{
    // Both tables have Empresa and Descricao, so those columns are reached by their qualified
    // names.
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos INNER JOIN Empresas ON Produtos.Empresa = Empresas.Empresa "
                                                   "ORDER BY Produtos.Codigo"),
                                    dbOpenDynaset);
    rs.MoveLast();
    EXPECT_EQ(rs.RecordCount(), Linhas);
    // The last row by ascending code is 1000. It is even, so its Empresa is 1, "Alfa".
    EXPECT_EQ(rs.Value(QStringLiteral("Empresas.Descricao")).toString(), QStringLiteral("Alfa"));
    // Beta is Empresa 2, which holds the odd codes, so '*0997' finds code 997.
    rs.FindFirst(QStringLiteral("Empresas.Descricao = 'Beta' AND Produtos.Descricao LIKE '*0997'"));
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(codigo(rs), 997);
    EXPECT_EQ(rs.Value(QStringLiteral("Produtos.Empresa")).toLong(), 2);
    rs.Edit();
    rs.SetValue(QStringLiteral("Produtos.Descricao"), QStringLiteral("Unido"));
    rs.Update();
    rs.MoveFirst();
    rs.FindFirst(QStringLiteral("Produtos.Descricao = 'Unido'"));
    EXPECT_EQ(codigo(rs), 997);
}

// Rows not yet read are read as they are when the cursor reaches them; a row deleted by another
// program is still there to move over, and reading it raises.
TEST_P(Blocos, RowsChangedElsewhereAreReadWhenReached)
{
    Recordset rs = abre();
    {
        // A second engine with its own workspace file changes the database and is closed before
        // the cursor moves.
        Engine outro(arquivo(QStringLiteral("outro-workspace.db")));
        Database alheio = outro.OpenDatabase(banco(QStringLiteral("estoque.db")));
        alheio.Execute(QStringLiteral("UPDATE Produtos SET Descricao = 'Mudou' WHERE Codigo = 10"), dbFailOnError);
        alheio.Execute(QStringLiteral("DELETE FROM Produtos WHERE Codigo = 20"), dbFailOnError);
    }
    // Position 990 holds code 10. It had not been read yet, so the new description is seen.
    rs.SetAbsolutePosition(Linhas - 10);
    EXPECT_EQ(rs.Value(QStringLiteral("Descricao")).toString(), QStringLiteral("Mudou"));
    // Position 980 holds code 20, which the other engine deleted. Reading or editing it raises an
    // error, but MoveNext still passes over it to code 19.
    rs.SetAbsolutePosition(Linhas - 20);
    EXPECT_EQ(erroDe([&] { rs.Value(QStringLiteral("Codigo")); }), ErrRegistroExcluido);
    EXPECT_EQ(erroDe([&] { rs.Edit(); }), ErrRegistroExcluido);
    rs.MoveNext();
    EXPECT_EQ(codigo(rs), 19);
    // Requery reads again, so code 20 is gone and the count drops by one.
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), Linhas - 1);
    rs.FindFirst(QStringLiteral("Codigo = 20"));
    EXPECT_TRUE(rs.NoMatch());
}

INSTANTIATE_TEST_SUITE_P(Armazens, Blocos, faturon::teste::TodosArmazens, faturon::teste::nomeArmazem);

} // namespace
