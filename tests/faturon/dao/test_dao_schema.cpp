// Schema objects: tables, fields and their properties, indexes, relations, and the rules the
// layer enforces on every write.

#include "test_dao_fixture.h"

using namespace faturon::dao;
using faturon::dao::teste::BancoTeste;
using faturon::dao::teste::NasDuasBases;
using faturon::dao::teste::erroDe;

namespace {

class Esquema : public NasDuasBases<BancoTeste> {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        db = novoBanco();
        criaProdutos(db);
    }
    long conta(const QString &sql)
    {
        Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot);
        return rs.Value(0).toLong();
    }
    Database db;
};

TEST_P(Esquema, FieldPropertiesAreStoredAndReadBack)
{
    // Produtos is created by criaProdutos in SetUp with these eight columns, and each test here
    // starts from that table alone.
    TableDef t = db.TableDefs()[QStringLiteral("produtos")];   // names ignore letter case
    EXPECT_EQ(t.Name(), QStringLiteral("Produtos"));
    // These are the expected columns of Produtos in declaration order. The size is the byte width
    // for numeric types, the declared length for text, and 0 for memo.
    const struct { const char *nome; int tipo; int tamanho; } esperado[] = {
        {"Empresa", dbLong, 4}, {"Codigo", dbLong, 4}, {"Descricao", dbText, 40}, {"Preco", dbCurrency, 8},
        {"Ativo", dbBoolean, 1}, {"Cadastro", dbDate, 8}, {"Obs", dbMemo, 0}, {"Quantidade", dbDouble, 8},
    };
    ASSERT_EQ(t.Fields().Count(), 8);
    for (int i = 0; i < 8; ++i) {
        Field f = t.Fields()[i];
        EXPECT_EQ(f.Name(), QString::fromUtf8(esperado[i].nome));
        EXPECT_EQ(f.Type(), esperado[i].tipo) << esperado[i].nome;
        EXPECT_EQ(f.Size(), esperado[i].tamanho) << esperado[i].nome;
        // Ordinal positions count from 0 in declaration order.
        EXPECT_EQ(f.OrdinalPosition(), i);
    }
    // Every type code the suite uses, with the automatic-number attribute and defaults.
    TableDef n = db.CreateTableDef(QStringLiteral("Tipos"));
    Field item = n.CreateField(QStringLiteral("Item"), dbLong);
    item.SetAttributes(dbAutoIncrField);
    n.Fields().Append(item);
    // Only the text column gets an explicit length of 5, and the others pass 0. Each column is
    // named T followed by its type code, so the text one is looked up below as T10.
    for (int tipo : {dbBoolean, dbByte, dbInteger, dbLong, dbCurrency, dbSingle, dbDouble, dbDate, dbText, dbMemo, dbTime})
        n.Fields().Append(n.CreateField(QStringLiteral("T%1").arg(tipo), tipo, tipo == dbText ? 5 : 0));
    Field largura = n.CreateField(QStringLiteral("Largura"), dbDouble);
    largura.SetDefaultValue(QStringLiteral("20"));
    largura.SetValidationRule(QStringLiteral(">=0"));
    largura.SetValidationText(QStringLiteral("A largura não pode ser negativa"));
    n.Fields().Append(largura);
    Field texto = n.CreateField(QStringLiteral("Texto"), dbText, 150);
    texto.SetAllowZeroLength(true);
    n.Fields().Append(texto);
    db.TableDefs().Append(n);

    TableDef lida = db.TableDefs()[QStringLiteral("Tipos")];
    for (int tipo : {dbBoolean, dbByte, dbInteger, dbLong, dbCurrency, dbSingle, dbDouble, dbDate, dbText, dbMemo, dbTime})
        EXPECT_EQ(lida.Fields()[QStringLiteral("T%1").arg(tipo)].Type(), tipo);
    // T10 is the text column, the only one created with length 5.
    EXPECT_EQ(lida.Fields()[QStringLiteral("T10")].Size(), 5);
    EXPECT_TRUE(lida.Fields()[QStringLiteral("Item")].Attributes() & dbAutoIncrField);
    Field l = lida.Fields()[QStringLiteral("Largura")];
    EXPECT_EQ(l.DefaultValue(), QStringLiteral("20"));
    EXPECT_EQ(l.ValidationRule(), QStringLiteral(">=0"));
    EXPECT_EQ(l.ValidationText(), QStringLiteral("A largura não pode ser negativa"));
    EXPECT_TRUE(lida.Fields()[QStringLiteral("Texto")].AllowZeroLength());
    // A text field created without SetAllowZeroLength refuses the empty string, which the Update
    // below relies on.
    EXPECT_FALSE(lida.Fields()[QStringLiteral("T10")].AllowZeroLength());

    // Defaults fill AddNew; rules refuse values, by recordset and by SQL alike.
    Recordset rs = db.OpenRecordset(QStringLiteral("Tipos"));
    rs.AddNew();
    // The default of 20 is already in the buffer right after AddNew, before any Update.
    EXPECT_EQ(rs.Value(QStringLiteral("Largura")).toDouble(), 20.0);
    rs.SetValue(QStringLiteral("Largura"), -1);
    try {
        rs.Update();
        FAIL() << "the rule let -1 through";
    } catch (const DaoError &e) {
        // The refused Update raises DaoError carrying the field's ValidationText as its
        // description.
        EXPECT_EQ(e.number(), ErrRegraValidacao);
        EXPECT_EQ(e.description(), QStringLiteral("A largura não pode ser negativa"));
    }
    rs.SetValue(QStringLiteral("Largura"), 3);
    // T10 is a five-character text that does not allow zero length, so an empty string is refused
    // even though Null passes.
    rs.SetValue(QStringLiteral("T10"), QString());
    EXPECT_EQ(erroDe([&] { rs.Update(); }), ErrTamanhoZero);
    // Null is accepted here because T10 is not required yet. This stored Null is the row counted
    // at the end of the test.
    rs.SetValue(QStringLiteral("T10"), rt::Variant::null());
    rs.SetValue(QStringLiteral("Texto"), QString());
    rs.Update();
    // The table now holds one row. The value -5 breaks the rule, and 'abcdef' is six characters
    // for a five-character field, so each is refused with its own code.
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("UPDATE Tipos SET Largura = -5"), dbFailOnError); }), ErrRegraValidacao);
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("UPDATE Tipos SET T10 = 'abcdef'"), dbFailOnError); }), ErrCampoPequeno);

    // Changing a rule of a stored field takes effect at once.
    lida.Fields()[QStringLiteral("Largura")].SetValidationRule(QStringLiteral("Is Null Or Between 1 And 6"));
    // This call has no dbFailOnError, yet 7 is outside 1..6 and the rule error still raises.
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("UPDATE Tipos SET Largura = 7")); }), ErrRegraValidacao);
    // Null satisfies the new rule through its Is Null branch.
    db.Execute(QStringLiteral("UPDATE Tipos SET Largura = Null"));
    // A stored field's type cannot be changed in place, which is why widening a column goes
    // through a new column instead.
    EXPECT_EQ(erroDe([&] { lida.Fields()[QStringLiteral("Largura")].SetType(dbText); }), ErrOperacaoInvalida);

    // A field made required refuses Null from then on, by recordset and by SQL alike.
    lida.Fields()[QStringLiteral("T10")].SetRequired(true);
    EXPECT_TRUE(db.TableDefs()[QStringLiteral("Tipos")].Fields()[QStringLiteral("T10")].Required());
    rs.AddNew();
    rs.SetValue(QStringLiteral("Largura"), 3);
    // T10 was never set after AddNew, so it is Null and the new Required flag refuses the row.
    EXPECT_EQ(erroDe([&] { rs.Update(); }), ErrCampoRequerido);
    rs.SetValue(QStringLiteral("T10"), QStringLiteral("ok"));
    rs.Update();
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("UPDATE Tipos SET T10 = Null"), dbFailOnError); }), ErrCampoRequerido);
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM Tipos WHERE T10 IS NULL")), 1);   // the row from before the rule
}

TEST_P(Esquema, LookupsRaiseNotFound)
{
    // Indexing any of these collections by an unknown name raises instead of returning an empty
    // object. The bare expression is evaluated only for its exception.
    EXPECT_EQ(erroDe([&] { db.TableDefs()[QStringLiteral("Nada")]; }), ErrItemNaoEncontrado);
    EXPECT_EQ(erroDe([&] { db.TableDefs()[QStringLiteral("Produtos")].Fields()[QStringLiteral("Nada")]; }), ErrItemNaoEncontrado);
    EXPECT_EQ(erroDe([&] { db.Relations()[QStringLiteral("Nada")]; }), ErrItemNaoEncontrado);
    EXPECT_EQ(erroDe([&] { db.TableDefs()[QStringLiteral("Produtos")].Indexes()[QStringLiteral("Nada")]; }), ErrItemNaoEncontrado);
    // Opening a missing table raises ErrTabelaDesconhecida, a different code from the collection
    // lookups above.
    EXPECT_EQ(erroDe([&] { db.OpenRecordset(QStringLiteral("Nada"), dbOpenTable); }), ErrTabelaDesconhecida);
    EXPECT_EQ(db.TableDefs().Count(), 1);   // the layer's own catalogue is not listed
    // criaProdutos gives Produtos a two-field primary key whose second field is Codigo.
    Index pk = db.TableDefs()[QStringLiteral("Produtos")].Indexes()[QStringLiteral("PrimaryKey")];
    EXPECT_TRUE(pk.Primary());
    EXPECT_TRUE(pk.Unique());
    ASSERT_EQ(pk.Fields().Count(), 2);
    EXPECT_EQ(pk.Fields()[1].Name(), QStringLiteral("Codigo"));
    // Creating what exists.
    TableDef dup = db.CreateTableDef(QStringLiteral("PRODUTOS"));
    dup.Fields().Append(dup.CreateField(QStringLiteral("X"), dbLong));
    // "PRODUTOS" differs from the existing table only in letter case, so the append is refused as
    // a duplicate.
    EXPECT_EQ(erroDe([&] { db.TableDefs().Append(dup); }), ErrTabelaExiste);
    TableDef t = db.TableDefs()[QStringLiteral("Produtos")];
    // "codigo" clashes with Codigo in the same case-blind way, and this case is checked by its raw
    // error number.
    EXPECT_EQ(erroDe([&] { t.Fields().Append(t.CreateField(QStringLiteral("codigo"), dbLong)); }), 3191);
}

// The widening of a text column by copy, as the schema upgrade does it: a "_tmp" column with
// the old one's properties, an UPDATE, delete, rename.
TEST_P(Esquema, AddDeleteAndRenameFieldsKeepData)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"));
    insereProduto(rs, 1, 1, QStringLiteral("Parafuso sextavado"));
    rs.Close();
    TableDef t = db.TableDefs()[QStringLiteral("Produtos")];
    Field velho = t.Fields()[QStringLiteral("Descricao")];
    // The new column is 80 characters wide against Descricao's 40. It takes the old column's
    // position and properties before any data moves.
    Field tmp = t.CreateField(QStringLiteral("Descricao_tmp"), dbText, 80);
    tmp.SetOrdinalPosition(velho.OrdinalPosition());
    tmp.SetValidationRule(velho.ValidationRule());
    tmp.SetValidationText(velho.ValidationText());
    tmp.SetAllowZeroLength(velho.AllowZeroLength());
    tmp.SetDefaultValue(velho.DefaultValue());
    t.Fields().Append(tmp);
    // The data is copied before the old column is deleted. Reversing these two steps would lose
    // the descriptions.
    db.Execute(QStringLiteral("UPDATE Produtos SET Descricao_tmp=Descricao"), dbFailOnError);
    t.Fields().Delete(QStringLiteral("Descricao"));
    // Renaming gives the wider column the old name, so queries naming Descricao see the copied
    // text.
    t.Fields()[QStringLiteral("Descricao_tmp")].SetName(QStringLiteral("Descricao"));

    TableDef depois = db.TableDefs()[QStringLiteral("Produtos")];
    EXPECT_EQ(depois.Fields()[QStringLiteral("Descricao")].Size(), 80);
    // AllowZeroLength arrives on the new column through the properties copied from the old one.
    EXPECT_TRUE(depois.Fields()[QStringLiteral("Descricao")].AllowZeroLength());
    EXPECT_FALSE(depois.Fields().Contains(QStringLiteral("Descricao_tmp")));
    Recordset lido = db.OpenRecordset(QStringLiteral("SELECT Descricao FROM Produtos"), dbOpenSnapshot);
    EXPECT_EQ(lido.Value(0).toString(), QStringLiteral("Parafuso sextavado"));
    // A key column cannot go; a table can be renamed and deleted.
    EXPECT_EQ(erroDe([&] { depois.Fields().Delete(QStringLiteral("Codigo")); }), ErrCampoParteDeIndice);
    // Renaming the table keeps its data and its PrimaryKey index, as the Seek on (1, 1) below
    // shows.
    depois.SetName(QStringLiteral("Itens"));
    EXPECT_TRUE(db.TableDefs().Contains(QStringLiteral("Itens")));
    Recordset itens = db.OpenRecordset(QStringLiteral("Itens"));
    itens.SetIndex(QStringLiteral("PrimaryKey"));
    itens.Seek(QStringLiteral("="), 1, 1);
    EXPECT_FALSE(itens.NoMatch());
    itens.Close();
    db.TableDefs().Delete(QStringLiteral("Itens"));
    // Produtos was the only user table, so after dropping the renamed table the collection is
    // empty.
    EXPECT_EQ(db.TableDefs().Count(), 0);
}

TEST_P(Esquema, RelationsAreEnforcedAndCascade)
{
    // Condicoes(Codigo) 1 - n ItensCondicao(Condicao), cascading; Vendas refer to Condicoes
    // without cascades.
    auto tabela = [&](const char *nome, std::initializer_list<const char *> campos, std::initializer_list<const char *> chave) {
        // Every column is dbInteger. The table is appended first, and only then is its primary
        // index built and appended to it.
        TableDef t = db.CreateTableDef(QString::fromUtf8(nome));
        for (const char *c : campos)
            t.Fields().Append(t.CreateField(QString::fromUtf8(c), dbInteger));
        db.TableDefs().Append(t);
        Index pk = t.CreateIndex(QStringLiteral("PrimaryKey"));
        for (const char *c : chave)
            pk.Fields().Append(pk.CreateField(QString::fromUtf8(c)));
        pk.SetPrimary(true);
        pk.SetUnique(true);
        t.Indexes().Append(pk);
    };
    tabela("Condicoes", {"Codigo"}, {"Codigo"});
    tabela("ItensCondicao", {"Condicao", "Item", "Dias"}, {"Condicao", "Item"});
    tabela("Vendas", {"Numero", "Condicao"}, {"Numero"});
    auto relaciona = [&](const char *nome, const char *estrangeira, const char *campo, int atributos) {
        // The relation maps Condicoes.Codigo to the given field of the foreign table. Attributes
        // of 0 means no cascades.
        Relation r = db.CreateRelation(QString::fromUtf8(nome), QStringLiteral("Condicoes"), QString::fromUtf8(estrangeira), atributos);
        Field f = r.CreateField(QStringLiteral("Codigo"));
        f.SetForeignName(QString::fromUtf8(campo));
        r.Fields().Append(f);
        db.Relations().Append(r);
    };
    relaciona("CondicoesItensCondicao", "ItensCondicao", "Condicao", dbRelationUpdateCascade | dbRelationDeleteCascade);
    relaciona("CondicoesVendas", "Vendas", "Condicao", 0);
    Relation lida = db.Relations()[QStringLiteral("CondicoesItensCondicao")];
    EXPECT_EQ(lida.Attributes(), 4352);
    EXPECT_EQ(lida.Table(), QStringLiteral("Condicoes"));
    EXPECT_EQ(lida.Fields()[0].ForeignName(), QStringLiteral("Condicao"));

    db.Execute(QStringLiteral("INSERT INTO Condicoes (Codigo) VALUES (1)"));
    db.Execute(QStringLiteral("INSERT INTO Condicoes (Codigo) VALUES (2)"));
    db.Execute(QStringLiteral("INSERT INTO ItensCondicao (Condicao, Item, Dias) VALUES (1, 1, 30)"));
    db.Execute(QStringLiteral("INSERT INTO ItensCondicao (Condicao, Item, Dias) VALUES (1, 2, 60)"));
    db.Execute(QStringLiteral("INSERT INTO Vendas (Numero, Condicao) VALUES (10, 2)"));
    db.Execute(QStringLiteral("INSERT INTO Vendas (Numero, Condicao) VALUES (11, Null)"));   // Null is not checked

    // No Condicoes row has Codigo 7, so the line has no parent and is refused.
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("INSERT INTO ItensCondicao (Condicao, Item) VALUES (7, 1)"), dbFailOnError); }),
              ErrRelacionadoNecessario);
    Recordset rs = db.OpenRecordset(QStringLiteral("Vendas"));
    // The recordset stands on a Vendas row, and 99 has no parent in Condicoes.
    rs.Edit();
    rs.SetValue(QStringLiteral("Condicao"), 99);
    EXPECT_EQ(erroDe([&] { rs.Update(); }), ErrRelacionadoNecessario);
    // CancelUpdate drops the refused edit so the recordset leaves edit mode.
    rs.CancelUpdate();
    // Condicoes 2 is referenced by Vendas 10 through a relation without cascades, so both its
    // deletion and its key change are refused.
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("DELETE FROM Condicoes WHERE Codigo = 2"), dbFailOnError); }), ErrRelacionadosExistem);
    EXPECT_EQ(erroDe([&] { db.Execute(QStringLiteral("UPDATE Condicoes SET Codigo = 5 WHERE Codigo = 2"), dbFailOnError); }), ErrRelacionadosExistem);

    // Condicoes 1 owns the two cascading lines, so the new key 3 is carried to both. The later
    // delete of 3 then removes them.
    db.Execute(QStringLiteral("UPDATE Condicoes SET Codigo = 3 WHERE Codigo = 1"), dbFailOnError);
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM ItensCondicao WHERE Condicao = 3")), 2);
    db.Execute(QStringLiteral("DELETE FROM Condicoes WHERE Codigo = 3"), dbFailOnError);
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM ItensCondicao")), 0);

    // A field used by a relation cannot be deleted while the relation exists, and this is checked
    // by its raw error number.
    EXPECT_EQ(erroDe([&] { db.TableDefs()[QStringLiteral("Vendas")].Fields().Delete(QStringLiteral("Condicao")); }), 3303);
    db.Relations().Delete(QStringLiteral("CondicoesVendas"));
    // With the relation gone, 42 needs no parent and is accepted even under dbFailOnError.
    db.Execute(QStringLiteral("INSERT INTO Vendas (Numero, Condicao) VALUES (12, 42)"), dbFailOnError);
    EXPECT_EQ(db.Relations().Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Armazens, Esquema, faturon::teste::TodosArmazens, faturon::teste::nomeArmazem);

} // namespace
