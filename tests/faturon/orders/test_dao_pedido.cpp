// The order document's catalogue, numbering and report chain over real database files.
#include "faturon/controls/campos_dao.h"
#include "faturon/controls/urecordset_dao.h"
#include "faturon/orders/catalogo_dao.h"
#include "faturon/dao/dao.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace faturon;
using namespace faturon::dao;

namespace {

// Builds fresh database files in a temporary folder for each test, with a products table and a
// stock table holding known rows.
class BaseEstoque : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        motor = std::make_unique<Engine>(pasta.filePath("workspace.db"));
        db = motor->CreateDatabase(pasta.filePath("estoque.db"));
        criaProdutos();
        criaEstoque();
    }

    // Creates a table with the given fields and a primary key over `chave`. The table is appended
    // to the database before its index is created and appended.
    void tabela(const QString &nome, std::initializer_list<std::tuple<const char *, int, int>> campos,
                std::initializer_list<const char *> chave)
    {
        TableDef t = db.CreateTableDef(nome);
        for (const auto &[n, tipo, tam] : campos) {
            Field f = t.CreateField(QString::fromUtf8(n), tipo, tam);
            // A negative size marks a counter, as with Estoque's Codigo (-1).
            if (tam < 0)
                f.SetAttributes(dbAutoIncrField);
            // Text fields accept empty strings.
            if (tipo == dbText)
                f.SetAllowZeroLength(true);
            t.Fields().Append(f);
        }
        db.TableDefs().Append(t);
        Index pk = t.CreateIndex(QStringLiteral("PrimaryKey"));
        for (const char *c : chave)
            pk.Fields().Append(pk.CreateField(QString::fromUtf8(c)));
        pk.SetPrimary(true);
        pk.SetUnique(true);
        t.Indexes().Append(pk);
    }

    void criaProdutos()
    {
        // Keyed on company and code, so the same code can exist once per company.
        tabela("Produtos",
               {{"Empresa", dbLong, 0}, {"Codigo", dbText, 20}, {"Descricao", dbText, 50},
                {"Unitario1", dbCurrency, 0}, {"Unitario2", dbCurrency, 0}, {"Unitario3", dbCurrency, 0},
                {"Unitario4", dbCurrency, 0}, {"Unitario5", dbCurrency, 0}, {"Unitario6", dbCurrency, 0},
                {"ValorServico", dbCurrency, 0}, {"QtdFisica", dbDouble, 0}, {"AliquotaICMS", dbDouble, 0},
                {"AliquotaIPI", dbDouble, 0}, {"AliquotaISS", dbDouble, 0}},
               {"Empresa", "Codigo"});
        Recordset rs = db.OpenRecordset("Produtos");
        // Only the third price table is filled; the other prices stay null.
        const auto insere = [&](int empresa, const char *codigo, const char *unitario3) {
            rs.AddNew();
            rs.SetValue("Empresa", empresa);
            rs.SetValue("Codigo", codigo);
            rs.SetValue("Descricao", "Cabo flexível 2,5mm");
            rs.SetValue("Unitario3", rt::Variant(unitario3));
            rs.SetValue("QtdFisica", 120.0);
            rs.SetValue("AliquotaIPI", 4.0);
            rs.Update();
        };
        // "3,455" is read with a comma decimal: 3.455, which is raw 34550 in the check below.
        // Company 2's 9,99 must not be seen by company 1's catalogue.
        insere(1, "CB-25", "3,455");
        insere(2, "CB-25", "9,99");
        rs.Close();
    }

    // Codigo is a counter. The stock rows mix numeric documents, one text document, a null and
    // another company's row.
    void criaEstoque()
    {
        tabela("Estoque",
               {{"Codigo", dbLong, -1}, {"Empresa", dbLong, 0}, {"Tipo", dbText, 1}, {"Documento", dbText, 10}},
               {"Codigo"});
        Recordset rs = db.OpenRecordset("Estoque");
        const auto insere = [&](int empresa, const char *tipo, const rt::Variant &doc) {
            rs.AddNew();
            rs.SetValue("Empresa", empresa);
            rs.SetValue("Tipo", tipo);
            rs.SetValue("Documento", doc);
            rs.Update();
        };
        insere(1, "S", rt::Variant("0000000015"));
        insere(2, "S", rt::Variant("0000000021"));   // another company counts too
        insere(1, "S", rt::Variant("NF-3"));
        insere(1, "S", rt::Variant::null());
        insere(1, "F", rt::Variant("0000000007"));
        rs.Close();
    }

    QTemporaryDir pasta;
    std::unique_ptr<Engine> motor;
    Database db;
};

TEST_F(BaseEstoque, CatalogoDaEmpresa)
{
    CatalogoProdutosDao catalogo(db.OpenRecordset("Produtos", dbOpenTable), rt::Variant(1));
    // The lookup ignores case ("cb-25" finds "CB-25") and stays within company 1. Unknown and
    // empty codes give nothing.
    const auto p = catalogo.Procura("cb-25");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->Codigo, QStringLiteral("CB-25"));
    // Unitario is zero-based, so [2] is price table 3.
    EXPECT_EQ(p->Unitario[2].toCurrency(), rt::Currency::fromRaw(34550));
    EXPECT_TRUE(p->Unitario[0].isNull());
    EXPECT_FALSE(catalogo.Procura("XX").has_value());
    EXPECT_FALSE(catalogo.Procura("").has_value());

    // Through the line rules: the third price table, rounded to cents.
    DocumentoPedido pedido;
    pedido.Catalogo = &catalogo;
    pedido.TabelaPreco = 3;
    ASSERT_EQ(pedido.AlteraItem(0, ItemQtde, rt::Variant("2")), ResultadoRegra::Aceito);
    ASSERT_EQ(pedido.AlteraItem(0, ItemCodigo, rt::Variant("CB-25")), ResultadoRegra::Aceito);
    // 3.455 rounded to cents gives 3.46, raw 34600.
    EXPECT_EQ(pedido.Itens.Value(0, ItemValorUnitario).toCurrency(), rt::Currency::fromRaw(34600));
    EXPECT_EQ(pedido.Itens.Value(0, ItemIPI).toDouble(), 4);
}

// The next number is one above the highest numeric document of that kind across all companies,
// padded to ten digits. For "S" the highest is company 2's 21, so 22; "NF-3" and the null do not
// count. For "F", 7 gives 8. For a quotation with no row, 1.
TEST_F(BaseEstoque, NumeracaoPorTipoEmTodasAsEmpresas)
{
    NumeracaoDocumentosDao n(db);
    EXPECT_EQ(ProximoDocumento(TipoPedido::Pedido, n), QStringLiteral("0000000022"));
    EXPECT_EQ(ProximoDocumento(TipoPedido::Fatura, n), QStringLiteral("0000000008"));
    EXPECT_EQ(ProximoDocumento(TipoPedido::Orcamento, n), QStringLiteral("0000000001"));
}

TEST_F(BaseEstoque, CarregaCamposDaTabelaEContador)
{
    cls_Campos campos;
    CarregaCampos(db.TableDefs()["Estoque"].Fields(), campos);
    // Estoque was created with four fields.
    ASSERT_EQ(campos.Count(), 4);
    const auto codigo = campos.Item("Codigo");
    EXPECT_EQ(codigo->Tipo, TipoLong);
    EXPECT_EQ(campos.Item("Documento")->Tamanho, 10);
    // A counter above 32767 converts exactly.
    EXPECT_EQ(ConverteValor("70000", codigo->Tipo).toLong(), 70000);
}

// Chains three recordsets with the quotation one (no "O" rows) empty in the middle.
TEST_F(BaseEstoque, CadeiaComRecordsetVazioNoMeio)
{
    cls_URecordset u;
    const auto abre = [&](const char *tipo) {
        return RecordsetDao::Cria(db.OpenRecordset(
            QStringLiteral("SELECT * FROM Estoque WHERE Tipo='%1' ORDER BY Codigo").arg(tipo), dbOpenSnapshot));
    };
    u.Add(abre("S"));
    u.Add(abre("O"));
    u.Add(abre("F"));
    // 4 "S" rows + 0 + 1 "F" row.
    EXPECT_EQ(u.RecordCount(), 5);
    QStringList docs;
    for (u.MoveFirst(); !u.Eof(); u.MoveNext()) {
        // The field name is found regardless of case.
        ASSERT_TRUE(u.FieldExists("documento"));
        docs << u.Recordset()->Valor("Documento").debugString();
    }
    // Rows come in chain order with the empty recordset skipped. The null document prints as
    // "Null".
    EXPECT_EQ(docs, (QStringList{"0000000015", "0000000021", "NF-3", "Null", "0000000007"}));
}

} // namespace
