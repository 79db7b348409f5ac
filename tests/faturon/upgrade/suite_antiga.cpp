/*
 * Builds the suite's pre-upgrade customer and stock databases through the data-access layer, and
 * turns a database's schema or rows into sorted text so two databases can be compared. Each Cria
 * function first creates a table with upgrade::CriaTabela from field definitions and a key, then
 * fills it through the local helper linhas. That helper pairs each row's values with a column list
 * by position. CriaEstoqueAntigo changes the Produtos columns, and whether the note tables exist,
 * according to OpcoesEstoque, and fills the optional columns in later passes over the rows already
 * inserted. DumpEsquema and DumpDados sort tables, rows and relations, so the output does not
 * depend on the order in which the collections list them.
 */
#include "suite_antiga.h"

#include "faturon/upgrade/esquema.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace faturon::testes {

using namespace faturon::dao;
using upgrade::DefCampo;
using upgrade::DefTabela;

namespace {

// Appends one record for each entry of valores. The column at position i of campos receives the
// i-th value of that entry, so each entry must hold at least as many values as campos has names,
// in the same order. The table is opened in table mode, so tabela must name a table.
void linhas(Database &db, const char *tabela, std::initializer_list<const char *> campos,
            std::initializer_list<std::initializer_list<rt::Variant>> valores)
{
    Recordset rs = db.OpenRecordset(QString::fromLatin1(tabela), dbOpenTable);
    for (const auto &v : valores) {
        rs.AddNew();
        int i = 0;
        for (const char *c : campos)
            rs.SetValue(QString::fromLatin1(c), v.begin()[i++]);
        // Update stores the record begun by AddNew. Without it, the values set on the new record
        // are not written.
        rs.Update();
    }
    rs.Close();
}

// Wraps the amount as a currency variant, so currency columns receive a currency value rather than
// a double, for example moeda(18.9).
rt::Variant moeda(double x) { return rt::Variant(rt::Currency::fromDouble(x)); }
// Builds a date variant from year, month and day; data(2024, 3, 5) is 5 March 2024.
rt::Variant data(int a, int m, int d) { return rt::Variant(rt::OleDate::fromParts(a, m, d)); }

} // namespace

// Empresas has a two-column key (Tipo, Codigo), so code 1 appears both as a customer with Tipo 0
// and as a carrier with Tipo 2 without a clash. EnderecoC is created but left out of the inserted
// columns, so it gets no value. Tipo is wrapped in an explicit fromInteger variant, while Codigo
// is passed as a plain int.
void CriaClientesAntigo(Database &db)
{
    upgrade::CriaTabela(db, {"Empresas",
                             {{"Tipo", dbInteger}, {"Codigo", dbLong}, {"RazaoSocial", dbText, 50}, {"CGC", dbText, 18},
                              {"Endereco", dbText, 50}, {"Bairro", dbText, 30}, {"CEP", dbText, 8}, {"Cidade", dbText, 30},
                              {"Fone", dbText, 20}, {"Estado", dbText, 2}, {"IE", dbText, 20}, {"EnderecoC", dbText, 80}},
                             {"Tipo", "Codigo"}});
    linhas(db, "Empresas", {"Tipo", "Codigo", "RazaoSocial", "CGC", "Endereco", "Bairro", "CEP", "Cidade", "Fone", "Estado", "IE"},
           {{rt::Variant::fromInteger(0), 1, "Padaria Pão Dourado Ltda", "12.345.678/0001-95", "Rua das Flores, 120", "Centro",
             "01310100", "São Paulo", "(11) 3256-7788", "SP", "110.042.490.114"},
            {rt::Variant::fromInteger(0), 2, "Mercearia Boa Vista ME", "23.456.789/0001-10", "Av. Brasil, 455", "Funcionários",
             "30140071", "Belo Horizonte", "(31) 3222-1400", "MG", "062.307.904.0081"},
            {rt::Variant::fromInteger(2), 1, "Transportes Rodosul Ltda", "34.567.890/0001-20", "Rod. BR-116, km 12", "Distrito Industrial",
             "93200000", "Sapucaia do Sul", "(51) 3451-9000", "RS", "124/0012345"}});
}

// Creates the lookup tables first, each with its rows, and then Produtos, Estoque and
// ItensEstoque. The two note tables are built only when o.notasAntigas is set.
void CriaEstoqueAntigo(Database &db, const OpcoesEstoque &o)
{
    upgrade::CriaTabela(db, {"Empresas", {{"Codigo", dbLong}, {"Nome", dbText, 50}, {"CGC", dbText, 18}}, {"Codigo"}});
    linhas(db, "Empresas", {"Codigo", "Nome", "CGC"}, {{1, "Comercial Faturon Ltda", "45.678.901/0001-30"}});
    upgrade::CriaTabela(db, {"Vendedor", {{"Codigo", dbLong}, {"Nome", dbText, 40}, {"Comissao", dbDouble}}, {"Codigo"}});
    linhas(db, "Vendedor", {"Codigo", "Nome", "Comissao"}, {{1, "Ana Souza", 3.0}, {2, "Carlos Lima", 2.5}});
    upgrade::CriaTabela(db, {"Legendas", {{"Codigo", dbText, 3}, {"Descricao", dbText, 30}}, {"Codigo"}});
    linhas(db, "Legendas", {"Codigo", "Descricao"}, {{"UN", "Unidade"}, {"CX", "Caixa"}});
    upgrade::CriaTabela(db, {"CentroCusto", {{"Codigo", dbText, 10}, {"Descricao", dbText, 40}}, {"Codigo"}});
    linhas(db, "CentroCusto", {"Codigo", "Descricao"}, {{"001", "Vendas"}});
    upgrade::CriaTabela(db, {"Estados", {{"Sigla", dbText, 2}, {"Estado", dbText, 30}}, {"Sigla"}});
    linhas(db, "Estados", {"Sigla", "Estado"}, {{"SP", "São Paulo"}, {"MG", "Minas Gerais"}, {"RS", "Rio Grande do Sul"}});

    // Every variant has these twelve Produtos columns. The optional ones are appended after them,
    // so they always come last in column order.
    std::vector<DefCampo> produtos{{"Empresa", dbLong},      {"Codigo", dbLong},       {"Descricao", dbText, 50},
                                   {"Unidade", dbText, 3},   {"ClasseFiscal", dbText, 10}, {"QtdFisica", dbDouble},
                                   {"Preco1", dbCurrency},   {"Preco2", dbCurrency},   {"Preco3", dbCurrency},
                                   {"Preco4", dbCurrency},   {"Preco5", dbCurrency},   {"Preco6", dbCurrency}};
    if (o.situacaoAntiga) {
        produtos.push_back({"Situacao", dbText, 1});
        produtos.push_back({"Aliquota", dbDouble});
    }
    // A width of 0 or less leaves SituacaoTrib out entirely, as in the default options.
    if (o.larguraSituacaoTrib > 0)
        produtos.push_back({"SituacaoTrib", dbText, o.larguraSituacaoTrib});
    upgrade::CriaTabela(db, {"Produtos", produtos, {"Empresa", "Codigo"}});
    // Only Preco1 and Preco2 get values here. The optional columns are filled by the passes below
    // because this variant may not have them. The third product is left with a Null ClasseFiscal.
    linhas(db, "Produtos", {"Empresa", "Codigo", "Descricao", "Unidade", "ClasseFiscal", "QtdFisica", "Preco1", "Preco2"},
           {{1, 10, "Farinha de trigo 5 kg", "UN", "1101001000", 120.0, moeda(18.9), moeda(17.5)},
            {1, 11, "Açúcar cristal 2 kg", "UN", "1701140000", 80.0, moeda(9.45), moeda(8.9)},
            {1, 12, "Instalação de balcão", "UN", rt::Variant::null(), 0.0, moeda(350), moeda(320)}});
    if (o.situacaoAntiga) {
        Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenTable);
        const char *situacao[] = {"T", "N", "I"};
        const double aliquota[] = {18, 7, 5};
        for (int i = 0; !rs.Eof(); rs.MoveNext(), ++i) {
            rs.Edit();
            rs.SetValue(QStringLiteral("Situacao"), situacao[i]);
            rs.SetValue(QStringLiteral("Aliquota"), aliquota[i]);
            rs.Update();
        }
    }
    // Assigns the codes 00, 20 and 41, cut to the column's width. With width 2 or 3 they are
    // stored whole; with width 1 they would become 0, 2 and 4.
    if (o.larguraSituacaoTrib > 0) {
        Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dbOpenTable);
        const char *situacao[] = {"00", "20", "41"};
        for (int i = 0; !rs.Eof(); rs.MoveNext(), ++i) {
            rs.Edit();
            rs.SetValue(QStringLiteral("SituacaoTrib"), QString::fromLatin1(situacao[i]).left(o.larguraSituacaoTrib));
            rs.Update();
        }
    }

    // Codigo is an auto-increment key, so the two orders take their codes from the store. The item
    // rows below refer to orders 1 and 2, which assumes that numbering starts at 1 in a new table.
    upgrade::CriaTabela(db, {"Estoque",
                             {{"Codigo", dbLong, 0, nullptr, dbAutoIncrField}, {"Empresa", dbLong}, {"Tipo", dbText, 1},
                              {"TipoEstoque", dbText, 1}, {"Documento", dbText, 10}, {"Emissao", dbDate},
                              {"NomeCliFor", dbText, 50}, {"Vendedor", dbLong}, {"Desconto", dbDouble}},
                             {"Codigo"}});
    linhas(db, "Estoque", {"Empresa", "Tipo", "TipoEstoque", "Documento", "Emissao", "NomeCliFor", "Vendedor", "Desconto"},
           {{1, "S", "V", "1001", data(2024, 3, 5), "Padaria Pão Dourado Ltda", 1, 0.0},
            {1, "O", "V", "1002", data(2024, 3, 6), "Mercearia Boa Vista ME", 2, 5.0}});
    upgrade::CriaTabela(db, {"ItensEstoque",
                             {{"Estoque", dbLong}, {"Item", dbInteger}, {"Empresa", dbLong}, {"Produto", dbLong},
                              {"Tipo", dbText, 1}, {"Quantidade", dbDouble}, {"Descricao", dbText, 50},
                              {"Unitario", dbCurrency}, {"Desconto", dbDouble}, {"UnitDesc", dbCurrency}, {"Total", dbCurrency}},
                             {"Estoque", "Item"}});
    // Item and NumeroItens are integer columns, so their values are wrapped as 16-bit variants
    // instead of plain ints.
    const auto i16 = [](int x) { return rt::Variant::fromInteger(std::int16_t(x)); };
    // Each Total is Quantidade times UnitDesc: 2 × 18.90 = 37.80 and 3 × 9.45 = 28.35. Order 1 is
    // of kind S and order 2 of kind O, which is what the aligned line is compared against.
    linhas(db, "ItensEstoque", {"Estoque", "Item", "Empresa", "Produto", "Tipo", "Quantidade", "Descricao", "Unitario", "Desconto", "UnitDesc", "Total"},
           {{1, i16(1), 1, 10, "S", 2.0, "Farinha de trigo 5 kg", moeda(18.9), 0.0, moeda(18.9), moeda(37.8)},
            {1, i16(2), 1, 11, "S", 3.0, "Açúcar cristal 2 kg", moeda(9.45), 0.0, moeda(9.45), moeda(28.35)},
            // A line whose kind disagrees with its order's: the upgrade aligns it.
            {2, i16(1), 1, 12, "S", 1.0, "Instalação de balcão", moeda(350), 0.0, moeda(350), moeda(350)}});

    // This is the older shape of the note tables: NFDados carries only the ICMS, IPI and ISS
    // rates, each with a default of 0, and NFConfig has no Texto column.
    if (o.notasAntigas) {
        upgrade::CriaTabela(db, {"NFDados",
                                 {{"Codigo", dbLong}, {"Empresa", dbLong}, {"Descricao", dbText, 50}, {"NumeroItens", dbInteger},
                                  {"AliquotaICMS", dbDouble, 0, "0"}, {"AliquotaIPI", dbDouble, 0, "0"},
                                  {"AliquotaISS", dbDouble, 0, "0"}},
                                 {"Codigo"}});
        // Company 1's own values (15 items, ICMS 17, IPI 10, ISS 2) differ from what the upgrade
        // seeds. That lets a test tell whether the row was kept or replaced.
        linhas(db, "NFDados", {"Codigo", "Empresa", "Descricao", "NumeroItens", "AliquotaICMS", "AliquotaIPI", "AliquotaISS"},
               {{1, 1, "Nota Fiscal Modelo 1", i16(15), 17.0, 10.0, 2.0}});
        upgrade::CriaTabela(db, {"NFConfig",
                                 {{"Nota", dbLong}, {"Codigo", dbInteger}, {"Numero", dbInteger}, {"Descricao", dbText, 50},
                                  {"Linha", dbDouble, 0, "0"}, {"Coluna", dbDouble, 0, "0"}, {"Largura", dbDouble, 0, "20"},
                                  {"Altura", dbDouble, 0, "5"}, {"NomeFonte", dbText, 50}, {"TamanhoFonte", dbDouble, 0, "10"},
                                  {"Visivel", dbBoolean}, {"Alinhamento", dbByte, 0, "0"}},
                                 {"Nota", "Codigo"}});
        // The user moved the recipient's name: the shipped layout must not overwrite it.
        linhas(db, "NFConfig", {"Nota", "Codigo", "Numero", "Descricao", "Linha", "Coluna", "Largura", "Altura", "NomeFonte", "TamanhoFonte", "Visivel", "Alinhamento"},
               {{1, i16(7), i16(7), "Nome do destinatário (ajustado)", 61.5, 12.0, 110.0, 5.0, "Arial", 9.0, true, rt::Variant::fromByte(0)}});
    }
}

// Emits one block per table: a TABLE line, then its fields ordered by ordinal position with every
// compared property, then one INDEX line per index in collection order with its fields joined by
// commas. The blocks are sorted by name ignoring case. The relations follow, also sorted, each
// listing its field=foreign-field pairs. Two equal dumps therefore agree on every printed property
// of tables, columns, indexes and relations.
QString DumpEsquema(const Database &db)
{
    QStringList tabelas;
    for (const TableDef &td : db.TableDefs()) {
        QStringList l;
        l << QStringLiteral("TABLE %1").arg(td.Name());
        const Collection<Field> todos = td.Fields();
        // Copies the fields into a vector so they can be reordered. The sort is stable, so fields
        // with the same ordinal position keep their collection order.
        std::vector<Field> campos(todos.begin(), todos.end());
        std::stable_sort(campos.begin(), campos.end(),
                         [](const Field &a, const Field &b) { return a.OrdinalPosition() < b.OrdinalPosition(); });
        for (const Field &f : campos)
            l << QStringLiteral("  FIELD %1 type=%2 size=%3 attr=%4 default=[%5] zerolength=%6 required=%7 rule=[%8|%9]")
                     .arg(f.Name()).arg(f.Type()).arg(f.Size()).arg(f.Attributes()).arg(f.DefaultValue())
                     .arg(f.AllowZeroLength()).arg(f.Required()).arg(f.ValidationRule(), f.ValidationText());
        for (const Index &ix : td.Indexes()) {
            QStringList k;
            for (const Field &f : ix.Fields())
                k << f.Name();
            l << QStringLiteral("  INDEX %1 primary=%2 unique=%3 (%4)").arg(ix.Name()).arg(ix.Primary()).arg(ix.Unique()).arg(k.join(u','));
        }
        // Each table's lines are joined into a single string before sorting. The sort then moves
        // whole blocks and keeps each field and index under its own table.
        tabelas << l.join(u'\n');
    }
    tabelas.sort(Qt::CaseInsensitive);
    QStringList relacoes;
    for (const Relation &r : db.Relations()) {
        QStringList k;
        for (const Field &f : r.Fields())
            k << f.Name() + u'=' + f.ForeignName();
        relacoes << QStringLiteral("RELATION %1 %2->%3 attr=%4 (%5)").arg(r.Name(), r.Table(), r.ForeignTable()).arg(r.Attributes()).arg(k.join(u','));
    }
    relacoes.sort(Qt::CaseInsensitive);
    // Tables always come before relations in the output, whatever their names.
    return (tabelas + relacoes).join(u'\n');
}

// Reads every table as a snapshot. Each row is printed as name=value pairs in field order, joined
// by '|', with Null written out so it differs from empty text.
QString DumpDados(Database db)
{
    QStringList tabelas;
    for (const TableDef &td : db.TableDefs()) {
        QStringList linhas;
        Recordset rs = db.OpenRecordset(td.Name(), dbOpenSnapshot);
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList v;
            for (const Field &f : rs.Fields()) {
                const rt::Variant x = f.Value();
                v << f.Name() + u'=' + (x.isNull() ? QStringLiteral("Null") : x.toString());
            }
            linhas << v.join(u'|');
        }
        rs.Close();
        // A plain string sort removes any dependence on the order rows were inserted or scanned.
        // Values that differ, including auto-increment codes, still show. Rows compare as text, so
        // "Codigo=10" sorts before "Codigo=2".
        linhas.sort();
        tabelas << QStringLiteral("TABLE %1\n").arg(td.Name()) + linhas.join(u'\n');
    }
    // Tables are ordered by their header line ignoring case, which places each table's rows under
    // it in name order.
    tabelas.sort(Qt::CaseInsensitive);
    return tabelas.join(u'\n');
}

} // namespace faturon::testes
