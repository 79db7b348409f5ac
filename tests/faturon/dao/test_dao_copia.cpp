// Copying a database onto either store: schema, rows with their automatic numbers, relations;
// and rows written with their numbers given.

#include "tests/faturon/dao/test_dao_fixture.h"

namespace faturon::dao::teste {
namespace {

// criaOrigem builds the source database in a separate engine. linhas turns query results into
// strings so the source and target can be compared.
class Copia : public NasDuasBases<BancoTeste> {
protected:
    // A source of files: Pedidos (automatic Codigo, a rule on Valor), Itens related to it with
    // cascades; Pedidos numbered 1, 3, 4 after deletes, so the numbers have a gap.
    Database criaOrigem(Engine &e)
    {
        Database db = e.CreateDatabase(arquivo(QStringLiteral("origem.db")));
        TableDef p = db.CreateTableDef(QStringLiteral("Pedidos"));
        Field codigo = p.CreateField(QStringLiteral("Codigo"), dbLong);
        // Codigo is an automatic number. Later checks confirm the copy keeps this attribute.
        codigo.SetAttributes(dbAutoIncrField);
        p.Fields().Append(codigo);
        p.Fields().Append(p.CreateField(QStringLiteral("Nome"), dbText, 30));
        Field valor = p.CreateField(QStringLiteral("Valor"), dbCurrency);
        // This rule and its text must survive the copy: Valor = -1 is refused there with
        // ErrRegraValidacao.
        valor.SetValidationRule(QStringLiteral(">=0"));
        valor.SetValidationText(QStringLiteral("Valor negativo"));
        valor.SetDefaultValue(QStringLiteral("0"));
        p.Fields().Append(valor);
        p.Fields().Append(p.CreateField(QStringLiteral("Ativo"), dbBoolean));
        p.Fields().Append(p.CreateField(QStringLiteral("Data"), dbDate));
        db.TableDefs().Append(p);
        Index pk = p.CreateIndex(QStringLiteral("PrimaryKey"));
        pk.Fields().Append(pk.CreateField(QStringLiteral("Codigo")));
        pk.SetPrimary(true);
        p.Indexes().Append(pk);
        Index nome = p.CreateIndex(QStringLiteral("Nome"));
        nome.Fields().Append(nome.CreateField(QStringLiteral("Nome")));
        // A unique index on Nome. In the target, inserting a duplicate name raises 3022.
        nome.SetUnique(true);
        p.Indexes().Append(nome);

        TableDef i = db.CreateTableDef(QStringLiteral("Itens"));
        i.Fields().Append(i.CreateField(QStringLiteral("Pedido"), dbLong));
        i.Fields().Append(i.CreateField(QStringLiteral("Linha"), dbInteger));
        db.TableDefs().Append(i);
        // Itens.Pedido refers to Pedidos.Codigo, with update and delete cascades.
        Relation r = db.CreateRelation(QStringLiteral("PedidosItens"), QStringLiteral("Pedidos"), QStringLiteral("Itens"),
                                       dbRelationUpdateCascade | dbRelationDeleteCascade);
        Field rf = r.CreateField(QStringLiteral("Codigo"));
        rf.SetForeignName(QStringLiteral("Pedido"));
        r.Fields().Append(rf);
        db.Relations().Append(r);

        Recordset rs = db.OpenRecordset(QStringLiteral("Pedidos"), dbOpenDynaset);
        // Codes 1 to 5 are numbered automatically. The accented names check that text survives the
        // copy, and Ativo is true for even k.
        for (int k = 1; k <= 5; ++k) {
            rs.AddNew();
            rs.SetValue(QStringLiteral("Nome"), QStringLiteral("Pedido ação %1").arg(k));
            rs.SetValue(QStringLiteral("Valor"), rt::Currency::fromDouble(k * 1.25));
            rs.SetValue(QStringLiteral("Ativo"), k % 2 == 0);
            rs.SetValue(QStringLiteral("Data"), rt::OleDate(45000.5 + k));
            rs.Update();
        }
        // Codes 1, 3 and 4 remain, so 4 is the highest copied number and 2 is a gap.
        db.Execute(QStringLiteral("DELETE FROM Pedidos WHERE Codigo IN (2, 5)"));
        db.Execute(QStringLiteral("INSERT INTO Itens (Pedido, Linha) VALUES (3, 1)"));
        db.Execute(QStringLiteral("INSERT INTO Itens (Pedido, Linha) VALUES (4, 2)"));
        return db;
    }

    // Each row becomes its field values as strings joined with '|'.
    static QStringList linhas(Database &db, const QString &sql)
    {
        QStringList r;
        Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot);
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList l;
            for (const Field &f : rs.Fields())
                l << f.Value().toString();
            r << l.join(u'|');
        }
        return r;
    }
};

TEST_P(Copia, KeepsRowsNumbersRulesAndRelationsAndNumbersOnAfterTheHighest)
{
    Engine arquivos(arquivo(QStringLiteral("origem-ws.db")));
    Database origem = criaOrigem(arquivos);
    Database destino = novoBanco(QStringLiteral("destino"));
    std::vector<std::pair<QString, long>> avisos;
    motor->BeginTrans();
    // Only the final call for each table is recorded. The return value of 5 is 3 Pedidos rows plus
    // 2 Itens rows.
    EXPECT_EQ(CopyTables(origem, destino, [&](const QString &t, long n, bool fim) {
                  if (fim)
                      avisos.emplace_back(t, n);
              }),
              5);
    motor->CommitTrans();
    EXPECT_EQ(avisos, (std::vector<std::pair<QString, long>>{{QStringLiteral("Itens"), 2}, {QStringLiteral("Pedidos"), 3}}));

    const QString pedidos = QStringLiteral("SELECT * FROM Pedidos ORDER BY Codigo");
    EXPECT_EQ(linhas(destino, pedidos), linhas(origem, pedidos));
    // The first row keeps number 1 and its accented name.
    EXPECT_EQ(linhas(destino, pedidos).value(0).section(u'|', 0, 1), QStringLiteral("1|Pedido ação 1"));
    EXPECT_EQ(linhas(destino, QStringLiteral("SELECT Pedido, Linha FROM Itens ORDER BY Linha")),
              (QStringList{QStringLiteral("3|1"), QStringLiteral("4|2")}));

    // The schema came along: field properties, indexes, the relation and its cascades.
    TableDef t = destino.TableDefs()[QStringLiteral("Pedidos")];
    EXPECT_EQ(t.Fields()[QStringLiteral("Codigo")].Attributes() & dbAutoIncrField, dbAutoIncrField);
    EXPECT_EQ(t.Fields()[QStringLiteral("Valor")].ValidationText(), QStringLiteral("Valor negativo"));
    EXPECT_EQ(t.Fields()[QStringLiteral("Nome")].Size(), 30);
    EXPECT_TRUE(t.Indexes()[QStringLiteral("PrimaryKey")].Primary());
    EXPECT_TRUE(t.Indexes()[QStringLiteral("Nome")].Unique());
    EXPECT_EQ(destino.Relations()[QStringLiteral("PedidosItens")].Attributes(), dbRelationUpdateCascade | dbRelationDeleteCascade);
    EXPECT_EQ(erroDe([&] { destino.Execute(QStringLiteral("UPDATE Pedidos SET Valor = -1"), dbFailOnError); }), ErrRegraValidacao);
    // The relation refuses an item for Pedido 9, which does not exist, with 3201.
    EXPECT_EQ(erroDe([&] { destino.Execute(QStringLiteral("INSERT INTO Itens (Pedido, Linha) VALUES (9, 3)"), dbFailOnError); }), 3201);
    // The delete cascade removes the item of Pedido 3, leaving only the one for 4.
    destino.Execute(QStringLiteral("DELETE FROM Pedidos WHERE Codigo = 3"), dbFailOnError);
    EXPECT_EQ(linhas(destino, QStringLiteral("SELECT Pedido FROM Itens")), QStringList{QStringLiteral("4")});

    // A new row continues after the highest copied number, by recordset and by SQL.
    Recordset rs = destino.OpenRecordset(QStringLiteral("Pedidos"), dbOpenTable);
    rs.AddNew();
    // The new number is visible right after AddNew: the highest copied number, 4, plus 1.
    EXPECT_EQ(rs.Value(QStringLiteral("Codigo")).toLong(), 5);
    rs.SetValue(QStringLiteral("Nome"), QStringLiteral("novo"));
    rs.Update();
    // The SQL insert continues the same numbering and gets 6.
    destino.Execute(QStringLiteral("INSERT INTO Pedidos (Nome) VALUES ('outro')"), dbFailOnError);
    // After these checks, a repeated Nome is refused by the copied unique index with 3022.
    EXPECT_EQ(linhas(destino, QStringLiteral("SELECT Codigo FROM Pedidos WHERE Codigo > 4 ORDER BY Codigo")),
              (QStringList{QStringLiteral("5"), QStringLiteral("6")}));    EXPECT_EQ(erroDe([&] { destino.Execute(QStringLiteral("INSERT INTO Pedidos (Nome) VALUES ('Pedido ação 1')"), dbFailOnError); }), 3022);
}

TEST_P(Copia, RowWriterKeepsGivenNumbersAndFinishMovesTheNumberingPastThem)
{
    Engine arquivos(arquivo(QStringLiteral("origem-ws.db")));
    Database origem = criaOrigem(arquivos);
    Database destino = novoBanco(QStringLiteral("destino"));
    motor->BeginTrans();
    CopyTables(origem, destino);
    // Writes rows into Pedidos giving values for Codigo and Nome only.
    RowWriter w(destino, QStringLiteral("Pedidos"), {QStringLiteral("Codigo"), QStringLiteral("Nome")});
    // Given numbers are kept even when out of order, as with 100 followed by 40.
    w.Write({rt::Variant(100), rt::Variant(QStringLiteral("cem"))});
    w.Write({rt::Variant(40), rt::Variant(QStringLiteral("quarenta"))});
    // Number 100 already exists, so the write is refused with 3022.
    EXPECT_EQ(erroDe([&] { w.Write({rt::Variant(100), rt::Variant(QStringLiteral("repetido"))}); }), 3022);
    // One value for two columns is refused with ErrOperacaoInvalida.
    EXPECT_EQ(erroDe([&] { w.Write({rt::Variant(101)}); }), ErrOperacaoInvalida);
    // After Finish, the next automatic number follows the highest one written: 100 + 1 = 101.
    w.Finish();
    motor->CommitTrans();
    Recordset rs = destino.OpenRecordset(QStringLiteral("Pedidos"), dbOpenDynaset);
    rs.AddNew();
    EXPECT_EQ(rs.Value(QStringLiteral("Codigo")).toLong(), 101);

    // An unknown column raises ErrItemNaoEncontrado, and an unknown table raises 3078.
    EXPECT_EQ(erroDe([&] { RowWriter(destino, QStringLiteral("Pedidos"), {QStringLiteral("Nada")}); }), ErrItemNaoEncontrado);
    EXPECT_EQ(erroDe([&] { RowWriter(destino, QStringLiteral("Nada"), {QStringLiteral("Nome")}); }), 3078);
}

TEST_P(Copia, RefusesATargetHoldingOneOfTheTablesAndWritesNothing)
{
    Engine arquivos(arquivo(QStringLiteral("origem-ws.db")));
    Database origem = criaOrigem(arquivos);
    Database destino = novoBanco(QStringLiteral("destino"));
    // "ITENS" differs from the source's "Itens" only in case, yet it still counts as the same
    // table.
    TableDef t = destino.CreateTableDef(QStringLiteral("ITENS"));
    t.Fields().Append(t.CreateField(QStringLiteral("X"), dbLong));
    destino.TableDefs().Append(t);
    try {
        CopyTables(origem, destino);
        ADD_FAILURE() << "copied over an existing table";
    } catch (const DaoError &e) {
        EXPECT_EQ(e.number(), ErrTabelaExiste);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Itens"))) << e.description().toStdString();
    }
    // After Refresh the target holds one table, so Pedidos was not created either.
    destino.TableDefs().Refresh();
    EXPECT_EQ(destino.TableDefs().Count(), 1);
}

// Runs the copy tests for each store.
INSTANTIATE_TEST_SUITE_P(Armazens, Copia, faturon::teste::TodosArmazens, faturon::teste::nomeArmazem);

} // namespace
} // namespace faturon::dao::teste
