// Recordsets against real database files: table cursors with Seek, dynasets with Find,
// changes, bookmarks and the errors callers rely on.

#include "test_dao_fixture.h"

using namespace faturon::dao;
using faturon::dao::teste::BancoTeste;
using faturon::dao::teste::NasDuasBases;
using faturon::dao::teste::erroDe;

namespace {

class Recordsets : public NasDuasBases<BancoTeste> {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        db = novoBanco();
        criaProdutos(db);
        Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenTable);
        // Inserted out of key order on purpose: the index, not the insertion, gives the order.
        insereProduto(rs, 2, 10, QStringLiteral("Parafuso"));
        insereProduto(rs, 1, 30, QStringLiteral("Arruela"));
        insereProduto(rs, 1, 10, QStringLiteral("Porca"));
        insereProduto(rs, 1, 20, QStringLiteral("Prego"));
        insereProduto(rs, 2, 5, QStringLiteral("Martelo"));
    }
    Database db;
};

TEST_P(Recordsets, TableSeekFollowsTheIndex)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenTable, dbReadOnly);
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    EXPECT_EQ(rs.RecordCount(), 5);

    rs.Seek(QStringLiteral("="), 1, 20);
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Value(QStringLiteral("Descricao")).toString(), QStringLiteral("Prego"));

    rs.Seek(QStringLiteral("="), 1, 25);
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(erroDe([&] { rs.Value(QStringLiteral("Codigo")); }), ErrSemRegistroCorrente);

    // ">=" lands on the first key at or after the value; MoveNext walks on in key order.
    rs.Seek(QStringLiteral(">="), 1, 25);
    ASSERT_FALSE(rs.NoMatch());
    QStringList ordem;
    for (; !rs.Eof(); rs.MoveNext())
        ordem << rs.Value(QStringLiteral("Descricao")).toString();
    EXPECT_EQ(ordem, (QStringList{"Arruela", "Martelo", "Parafuso"}));

    // One value of a two-column key: the first row of that company.
    rs.Seek(QStringLiteral("="), 2);
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Value(QStringLiteral("Codigo")).toLong(), 5);
    rs.MovePrevious();
    EXPECT_EQ(rs.Value(QStringLiteral("Codigo")).toLong(), 30);

    EXPECT_EQ(erroDe([&] { rs.FindFirst(QStringLiteral("Codigo=5")); }), ErrNaoSuportada);
    EXPECT_EQ(erroDe([&] { rs.SetIndex(QStringLiteral("NaoExiste")); }), ErrItemNaoEncontrado);
}

TEST_P(Recordsets, NavigationBofEofAndPositions)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos ORDER BY Codigo, Empresa"), dbOpenSnapshot);
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.Value(QStringLiteral("Codigo")).toLong(), 5);
    rs.MoveLast();
    EXPECT_EQ(rs.RecordCount(), 5);
    EXPECT_EQ(rs.AbsolutePosition(), 4);
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(erroDe([&] { rs.MoveNext(); }), ErrSemRegistroCorrente);
    rs.MovePrevious();
    EXPECT_EQ(rs.Value(QStringLiteral("Codigo")).toLong(), 30);
    rs.SetAbsolutePosition(1);
    const Bookmark marca = rs.GetBookmark();
    EXPECT_EQ(rs.Value(QStringLiteral("Descricao")).toString(), QStringLiteral("Porca"));
    rs.MoveFirst();
    rs.SetBookmark(marca);
    EXPECT_EQ(rs.Value(QStringLiteral("Descricao")).toString(), QStringLiteral("Porca"));
    // Fields by position and by Field object; Null for an empty column.
    EXPECT_EQ(rs.Value(2).toString(), rs[QStringLiteral("Descricao")].Value().toString());
    EXPECT_TRUE(rs.Value(QStringLiteral("Obs")).isNull());
    EXPECT_EQ(rs.Fields()[QStringLiteral("Preco")].Type(), dbCurrency);
    EXPECT_EQ(erroDe([&] { rs.Value(QStringLiteral("Inexistente")); }), ErrItemNaoEncontrado);
    EXPECT_EQ(erroDe([&] { rs.Edit(); }), ErrSomenteLeitura);

    Recordset vazio = db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos WHERE Codigo = 999"), dbOpenDynaset);
    EXPECT_TRUE(vazio.Bof());
    EXPECT_TRUE(vazio.Eof());
    EXPECT_EQ(vazio.RecordCount(), 0);
}

TEST_P(Recordsets, ChangesEditModeAndTypedValues)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenTable);
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    rs.Seek(QStringLiteral("="), 1, 10);
    EXPECT_EQ(rs.EditMode(), dbEditNone);
    EXPECT_EQ(erroDe([&] { rs.SetValue(QStringLiteral("Preco"), 3); }), ErrUpdateSemEdit);
    rs.Edit();
    EXPECT_EQ(rs.EditMode(), dbEditInProgress);
    rs.SetValue(QStringLiteral("Preco"), QStringLiteral("12,34"));   // regional text converts
    rs.SetValue(QStringLiteral("Ativo"), true);
    rs.SetValue(QStringLiteral("Cadastro"), rt::OleDate::fromParts(2024, 2, 29));
    EXPECT_EQ(erroDe([&] { rs.SetValue(QStringLiteral("Quantidade"), QStringLiteral("abc")); }), ErrConversao);
    EXPECT_EQ(erroDe([&] { rs.SetValue(QStringLiteral("Descricao"), QString(41, u'x')); }), ErrCampoPequeno);
    rs.Update();
    EXPECT_EQ(rs.EditMode(), dbEditNone);

    Recordset outro = db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos WHERE Empresa = 1 AND Codigo = 10"));
    EXPECT_EQ(outro.Value(QStringLiteral("Preco")).type(), rt::Variant::Currency);
    EXPECT_EQ(outro.Value(QStringLiteral("Preco")).toCurrency(), rt::Currency::fromRaw(123400));
    EXPECT_EQ(outro.Value(QStringLiteral("Ativo")).type(), rt::Variant::Boolean);
    EXPECT_TRUE(outro.Value(QStringLiteral("Ativo")).toBool());
    EXPECT_EQ(outro.Value(QStringLiteral("Cadastro")).toDate().date(), QDate(2024, 2, 29));
    EXPECT_EQ(outro.Value(QStringLiteral("Codigo")).type(), rt::Variant::Long);

    // CancelUpdate drops the changes; Delete leaves no current row, MoveNext goes on.
    rs.Edit();
    rs.SetValue(QStringLiteral("Descricao"), QStringLiteral("Outra"));
    rs.CancelUpdate();
    EXPECT_EQ(rs.Value(QStringLiteral("Descricao")).toString(), QStringLiteral("Porca"));
    rs.Delete();
    EXPECT_EQ(erroDe([&] { rs.Value(QStringLiteral("Codigo")); }), ErrSemRegistroCorrente);
    rs.MoveNext();
    EXPECT_EQ(rs.Value(QStringLiteral("Codigo")).toLong(), 20);
    EXPECT_EQ(rs.RecordCount(), 4);

    // Duplicate and Null keys.
    EXPECT_EQ(erroDe([&] { insereProduto(rs, 1, 20, QStringLiteral("Dup")); }), ErrChaveDuplicada);
    rs.CancelUpdate();
    rs.AddNew();
    rs.SetValue(QStringLiteral("Codigo"), 99);
    EXPECT_EQ(erroDe([&] { rs.Update(); }), ErrNuloNaChave);
    rs.CancelUpdate();
}

TEST_P(Recordsets, AutomaticNumberReadableBeforeUpdateAndLastModified)
{
    TableDef t = db.CreateTableDef(QStringLiteral("Pedidos"));
    Field codigo = t.CreateField(QStringLiteral("Codigo"), dbLong);
    codigo.SetAttributes(dbAutoIncrField);
    t.Fields().Append(codigo);
    t.Fields().Append(t.CreateField(QStringLiteral("Cliente"), dbText, 30));
    db.TableDefs().Append(t);

    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Pedidos"), dbOpenDynaset);
    std::vector<long> numeros;
    for (int i = 0; i < 3; ++i) {
        rs.AddNew();
        numeros.push_back(rs.Value(QStringLiteral("Codigo")).toLong());
        rs.SetValue(QStringLiteral("Cliente"), QStringLiteral("C%1").arg(i));
        rs.Update();
    }
    EXPECT_EQ(numeros, (std::vector<long>{1, 2, 3}));
    rs.SetBookmark(rs.LastModified());
    EXPECT_EQ(rs.Value(QStringLiteral("Cliente")).toString(), QStringLiteral("C2"));
    EXPECT_EQ(rs.Fields()[QStringLiteral("Codigo")].Attributes() & dbAutoIncrField, dbAutoIncrField);
    EXPECT_EQ(erroDe([&] { rs.Edit(); rs.SetValue(QStringLiteral("Codigo"), 7); }), 3164);
    rs.CancelUpdate();

    // A number, once used, is not given again even after its row is deleted.
    rs.Delete();
    rs.AddNew();
    EXPECT_EQ(rs.Value(QStringLiteral("Codigo")).toLong(), 4);
    rs.CancelUpdate();
}

TEST_P(Recordsets, OptimisticLockingDetectsAChangeSinceEdit)
{
    Recordset a = db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos WHERE Codigo = 30"), dbOpenDynaset);
    Recordset b = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenTable);
    b.SetIndex(QStringLiteral("PrimaryKey"));
    b.Seek(QStringLiteral("="), 1, 30);
    a.Edit();
    b.Edit();
    b.SetValue(QStringLiteral("Descricao"), QStringLiteral("Alterada"));
    b.Update();
    a.SetValue(QStringLiteral("Descricao"), QStringLiteral("Perdida"));
    EXPECT_EQ(erroDe([&] { a.Update(); }), ErrConcorrencia);
    a.CancelUpdate();
}

// The suite's files are shared: another program may delete the row between Edit and Update.
TEST_P(Recordsets, ARowDeletedByAnotherProgramSinceEditIsNotWritten)
{
    Recordset a = db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos WHERE Codigo = 30"), dbOpenDynaset);
    a.Edit();
    {
        Engine outro(arquivo(QStringLiteral("outro-workspace.db")));
        Database alheio = outro.OpenDatabase(banco(QStringLiteral("estoque.db")));
        alheio.Execute(QStringLiteral("DELETE FROM Produtos WHERE Codigo = 30"), dbFailOnError);
        ASSERT_EQ(alheio.RecordsAffected(), 1);
    }
    a.SetValue(QStringLiteral("Descricao"), QStringLiteral("Perdida"));
    EXPECT_EQ(erroDe([&] { a.Update(); }), ErrRegistroExcluido);
    a.CancelUpdate();
    Recordset todos = db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Produtos WHERE Codigo = 30 OR Descricao = 'Perdida'"),
                                       dbOpenSnapshot);
    EXPECT_EQ(todos.Value(0).toLong(), 0);
    EXPECT_EQ(db.TableDefs()[QStringLiteral("Produtos")].RecordCount(), 4);
}

struct CasoCriterio {
    const char *criterio;
    QStringList esperado;   // FindFirst then FindNext until no match
};

TEST_P(Recordsets, FindCriteriaForms)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos ORDER BY Empresa, Codigo"), dbOpenDynaset);
    const CasoCriterio casos[] = {
        {"Codigo=10", {"Porca", "Parafuso"}},
        {"Codigo = 20", {"Prego"}},
        {"Descricao = 'prego'", {"Prego"}},                 // letter case ignored
        {"[Descricao] = \"Porca\"", {"Porca"}},
        {"Descricao LIKE 'P*'", {"Porca", "Prego", "Parafuso"}},
        {"Descricao LIKE '*a*'", {"Porca", "Arruela", "Martelo", "Parafuso"}},
        {"Descricao LIKE '?r*'", {"Prego", "Arruela"}},
        {"Descricao LIKE '[a-m]*'", {"Arruela", "Martelo"}},
        {"Descricao LIKE '[!a-m]*'", {"Porca", "Prego", "Parafuso"}},
        {"Ltrim(Str(Codigo)) LIKE '1*'", {"Porca", "Parafuso"}},
        {"Ltrim(Str(Quantidade)) LIKE '*00'", {"Porca", "Prego", "Arruela", "Parafuso"}},
        {"Empresa = 1 AND (Codigo > 15 OR Descricao = 'Porca')", {"Porca", "Prego", "Arruela"}},
        {"NOT Empresa = 1", {"Martelo", "Parafuso"}},
        {"Codigo = '5'", {"Martelo"}},                       // a quoted number against a number field
        {"Obs IS NULL AND Codigo < 10", {"Martelo"}},
        {"Produtos.Codigo = 30", {"Arruela"}},
        {"Codigo - 10", {"Prego", "Arruela", "Martelo"}},  // a number as a condition: non-zero is true
        {"NOT (Codigo - 10) AND Empresa - 1", {"Parafuso"}},
        {"Ativo OR Codigo = 5", {"Martelo"}},                // Null is neither
    };
    for (const CasoCriterio &c : casos) {
        const QString criterio = QString::fromUtf8(c.criterio);
        QStringList achados;
        rs.FindFirst(criterio);
        while (!rs.NoMatch()) {
            achados << rs.Value(QStringLiteral("Descricao")).toString();
            rs.FindNext(criterio);
        }
        EXPECT_EQ(achados, c.esperado) << c.criterio;
    }
    rs.FindLast(QStringLiteral("Empresa = 1"));
    EXPECT_EQ(rs.Value(QStringLiteral("Descricao")).toString(), QStringLiteral("Arruela"));
    rs.FindPrevious(QStringLiteral("Empresa = 1"));
    EXPECT_EQ(rs.Value(QStringLiteral("Descricao")).toString(), QStringLiteral("Prego"));

    // No match keeps the current row.
    rs.FindFirst(QStringLiteral("Codigo = 12345"));
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs.Value(QStringLiteral("Descricao")).toString(), QStringLiteral("Prego"));

    EXPECT_EQ(erroDe([&] { rs.FindFirst(QStringLiteral("Inexistente = 1")); }), 3070);
    EXPECT_EQ(erroDe([&] { rs.FindFirst(QStringLiteral("Codigo = 'x")); }), ErrSintaxeExpressao);
}

// Texts with the characters that quoting, LIKE and SQL treat specially are stored and found as
// themselves: never spliced into SQL, never read as wildcards where the engine would not.
TEST_P(Recordsets, SpecialCharactersStoredAndFoundAsThemselves)
{
    const QStringList textos = {
        QStringLiteral("D'Ávila & Filhos"), QStringLiteral("50% OFF"), QStringLiteral("Peça *A*"),
        QStringLiteral("[colchete]"), QStringLiteral("#1 nº"), QStringLiteral("x'); DROP TABLE Produtos; --"),
        QStringLiteral("aspas \"duplas\""), QStringLiteral("sub_linha"),
    };
    Recordset t = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenTable);
    for (int i = 0; i < textos.size(); ++i)
        insereProduto(t, 9, 100 + i, textos[i]);

    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos WHERE Empresa = 9 ORDER BY Codigo"), dbOpenDynaset);
    for (int i = 0; i < textos.size(); ++i) {
        QString literal = textos[i];
        literal.replace(u'\'', QStringLiteral("''"));
        rs.FindFirst(QStringLiteral("Descricao = '") + literal + u'\'');
        ASSERT_FALSE(rs.NoMatch()) << qPrintable(textos[i]);
        EXPECT_EQ(rs.Value(QStringLiteral("Descricao")).toString(), textos[i]);
        EXPECT_EQ(rs.Value(QStringLiteral("Codigo")).toLong(), 100 + i);
    }
    // In LIKE, % and _ are plain characters; [*], [#], [[] match the character itself.
    const struct { const char *criterio; int codigo; } like[] = {
        {"Descricao LIKE '50%*'", 101},
        {"Descricao LIKE '*[*]A[*]'", 102},
        {"Descricao LIKE '[[]*'", 103},
        {"Descricao LIKE '[#]# *'", 104},
        {"Descricao LIKE 'sub_linha'", 107},
        {"Descricao LIKE 'D''*'", 100},
    };
    for (const auto &c : like) {
        rs.FindFirst(QString::fromUtf8(c.criterio));
        ASSERT_FALSE(rs.NoMatch()) << c.criterio;
        EXPECT_EQ(rs.Value(QStringLiteral("Codigo")).toLong(), c.codigo) << c.criterio;
        rs.FindNext(QString::fromUtf8(c.criterio));
        EXPECT_TRUE(rs.NoMatch()) << c.criterio;
    }
    rs.FindFirst(QStringLiteral("Descricao LIKE '50_*'"));
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(db.TableDefs()[QStringLiteral("Produtos")].RecordCount(), 5 + textos.size());
}

TEST_P(Recordsets, ClosedObjectsRaise)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"));
    EXPECT_EQ(rs.Type(), dbOpenTable);
    Field f = rs[QStringLiteral("Codigo")];
    rs.Close();
    EXPECT_FALSE(rs.IsValid());
    EXPECT_EQ(erroDe([&] { rs.MoveNext(); }), ErrObjetoInvalido);
    EXPECT_EQ(erroDe([&] { f.Value(); }), ErrObjetoInvalido);
    Recordset outro = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenDynaset);
    db.Close();
    EXPECT_FALSE(outro.IsValid());
    EXPECT_EQ(erroDe([&] { outro.Value(0); }), ErrObjetoInvalido);
}

INSTANTIATE_TEST_SUITE_P(Armazens, Recordsets, faturon::teste::TodosArmazens, faturon::teste::nomeArmazem);

} // namespace
