// `faturon order post` and `faturon order show` through the executable on a small demo suite:
// the JSON answer, replacing only with --yes, bad input refused with nothing written, and an
// order of 10,000 lines.
#include "faturon/dao/dao.h"
#include "faturon/demo/demo.h"

#include "processo_teste.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Each test builds a fresh demo suite in a subfolder of `casa` and drives the executable through
// `executa`, so no test sees another's orders.
class Pedidos : public LinhaComando {
protected:
    void SetUp() override
    {
        LinhaComando::SetUp();
        suite = casa.filePath(QStringLiteral("suite"));
        fazDemo(suite);
        // Upgraded as the first start-up does, so the tables posting writes are there.
        ASSERT_EQ(executa({QStringLiteral("--check")}, suite).status, 0);
    }
    // Passes "-" as the input so the order comes from the JSON handed to executa; extra carries
    // flags such as --yes.
    Resultado posta(const QByteArray &json, const QStringList &extra = {})
    {
        return executa(QStringList{QStringLiteral("order"), QStringLiteral("post"), QStringLiteral("-")} + extra, suite, json);
    }
    // Parses standard output as a JSON object; a failed run is recorded as a non-fatal failure,
    // and output that is not an object gives an empty QJsonObject, so the caller's field checks
    // fail instead of crashing.
    QJsonObject mostra(const QString &documento)
    {
        const Resultado r = executa({QStringLiteral("order"), QStringLiteral("show"), documento}, suite);
        EXPECT_EQ(r.status, 0) << r.erros.toStdString();
        return QJsonDocument::fromJson(r.saida.toUtf8()).object();
    }
    // Row counts of every table posting writes, over the four files.
    std::vector<long> contagens()
    {
        // Its own engine file in `casa`, opened and closed on each call, so the counts are read
        // between runs of the executable.
        faturon::dao::Engine motor(casa.filePath(QStringLiteral("contagem.db")));
        const QStringList arquivos = faturon::ArquivosSuiteDemo(suite);
        std::vector<long> n;
        // Each pair is an index into ArquivosSuiteDemo's list and a table name. Indexes 2 and 3
        // both have a Lancamentos table, so they are kept apart by position. The result follows
        // this array's order, which lets two calls be compared element by element.
        const std::pair<int, const char *> tabelas[] = {
            {1, "Estoque"}, {1, "ItensEstoque"}, {1, "ItensServicos"}, {2, "Lancamentos"}, {2, "Baixas"}, {3, "Lancamentos"},
        };
        for (const auto &[base, tabela] : tabelas) {
            faturon::dao::Database db = motor.OpenDatabase(arquivos[base], false, true);
            faturon::dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM %1").arg(QLatin1String(tabela)),
                                                          faturon::dao::dbOpenSnapshot);
            // Count(*) always returns exactly one row, so Eof is not checked.
            n.push_back(rs.Value(0).toLong());
            rs.Close();
        }
        motor.Close();
        return n;
    }

    QString suite;
};

// Quantities and prices come both as JSON numbers and as Brazilian-format strings ("1,5",
// "1.000,10"), plus one service. Documento "55" is answered padded to ten digits.
const char *const pedido = R"({"Documento": "55", "CodCli": 2, "CodTransp": 1, "Condicao": 1,
  "Itens": [{"Produto": "001001", "Quantidade": 2}, {"Produto": "001003", "Quantidade": "1,5", "Unitario": "1.000,10"}],
  "Servicos": [{"Quantidade": 1, "Descricao": "Frete", "Unitario": 12.5}]})";

// Posts the order and checks the answer and `order show`. It then shows that posting the same
// document again is refused with nothing written, and that --yes replaces it without adding rows.
TEST_F(Pedidos, PostaMostraESubstituiSoComYes)
{
    // The demo's settings give seller 1 and cost centre 01001.
    const Resultado r = posta(pedido);
    ASSERT_EQ(r.status, 0) << r.erros.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.saida.toUtf8()).object();
    // The answer must start with Codigo, not just contain it, so the key order of the printed JSON
    // is part of the check.
    EXPECT_EQ(r.saida.left(10), QStringLiteral("{\"Codigo\":"));
    EXPECT_EQ(o[QStringLiteral("Documento")].toString(), QStringLiteral("0000000055"));
    EXPECT_EQ(o[QStringLiteral("Tipo")].toString(), QStringLiteral("S"));
    // 2 × 39,90 + 1,5 × 1.000,10 + 12,50 = 1.592,45, plus the federal taxes on the 12,50 of
    // services (IRRF 0,19, CSLL 0,13, PIS 0,08, COFINS 0,38).
    EXPECT_EQ(o[QStringLiteral("Total")].toString(), QStringLiteral("1.593,23"));
    // Condition 1 yields a single instalment for the whole total, due on the issue date.
    const QJsonArray parcelas = o[QStringLiteral("Parcelas")].toArray();
    ASSERT_EQ(parcelas.size(), 1);
    EXPECT_EQ(parcelas[0].toObject()[QStringLiteral("Valor")].toString(), QStringLiteral("1.593,23"));
    EXPECT_EQ(parcelas[0].toObject()[QStringLiteral("Vencto")].toString(), o[QStringLiteral("Emissao")].toString());

    QJsonObject mostrado = mostra(QStringLiteral("0000000055"));
    EXPECT_EQ(mostrado[QStringLiteral("Estoque")].toObject()[QStringLiteral("Codigo")].toInt(), o[QStringLiteral("Codigo")].toInt());
    // Typed short, as it was posted.
    EXPECT_EQ(mostra(QStringLiteral("55"))[QStringLiteral("Estoque")].toObject()[QStringLiteral("Codigo")].toInt(),
              o[QStringLiteral("Codigo")].toInt());
    EXPECT_EQ(mostrado[QStringLiteral("Itens")].toArray().size(), 2);
    // The second line: 1,5 × 1.000,10 = 1.500,15.
    EXPECT_EQ(mostrado[QStringLiteral("Itens")].toArray()[1].toObject()[QStringLiteral("Total")].toString(), QStringLiteral("1.500,15"));
    EXPECT_EQ(mostrado[QStringLiteral("Totais")].toObject()[QStringLiteral("Total")].toString(), QStringLiteral("1.593,23"));
    EXPECT_EQ(mostrado[QStringLiteral("Receber")].toArray().size(), 1);
    EXPECT_EQ(mostrado[QStringLiteral("Financeiro")].toArray().size(), 1);

    // Taken after the first post, so both the refused post and the replacing post are measured
    // against the same counts.
    const std::vector<long> antes = contagens();
    const Resultado denovo = posta(pedido);
    EXPECT_EQ(denovo.status, 1);
    EXPECT_TRUE(denovo.erros.contains(QStringLiteral("O Documento 0000000055 já existe"))) << denovo.erros.toStdString();
    EXPECT_TRUE(denovo.saida.isEmpty());
    EXPECT_EQ(contagens(), antes);

    // Only the first item's quantity changes, from 2 to 3. Equal counts afterwards show that --yes
    // rewrote the order rather than adding a second one.
    QByteArray menor = pedido;
    menor.replace("\"Quantidade\": 2}", "\"Quantidade\": 3}");
    const Resultado substituido = posta(menor, {QStringLiteral("--yes")});
    ASSERT_EQ(substituido.status, 0) << substituido.erros.toStdString();
    EXPECT_EQ(contagens(), antes);
    mostrado = mostra(QStringLiteral("0000000055"));
    EXPECT_EQ(mostrado[QStringLiteral("Itens")].toArray()[0].toObject()[QStringLiteral("Quantidade")].toDouble(), 3);

    // The order was stored with Tipo S, so asking for it as type F finds nothing and exits with
    // status 1.
    const Resultado falta = executa({QStringLiteral("order"), QStringLiteral("show"), QStringLiteral("0000000055"),
                                     QStringLiteral("--tipo"), QStringLiteral("F")}, suite);
    EXPECT_EQ(falta.status, 1);
}

// Every malformed or incomplete order must exit with status 1, name the problem on standard error
// and print nothing. After all the cases, no counted table has grown.
TEST_F(Pedidos, EntradaRuimNaoGravaNada)
{
    const std::vector<long> antes = contagens();
    // Each case pairs an input with a substring expected on standard error.
    const struct {
        const char *json;
        const char *mensagem;
    } casos[] = {
        {R"({"Documento": "1", )", "not JSON"},
        {R"([1, 2])", "must be a JSON object"},
        {R"({"Documento": "1", "Cliente": 1})", "unknown key \"Cliente\""},
        {R"({"CodCli": 1, "Itens": [{"Produto": "001001", "Quantidade": 1, "Preco": 2}]})", "Itens[0]: unknown key \"Preco\""},
        {R"({"CodCli": 1, "Itens": [{"Produto": "XYZ", "Quantidade": 1}]})", "Itens[0]: \"Produto\": \"XYZ\": product not found"},
        {R"({"CodCli": 1, "Itens": [{"Produto": "001001", "Quantidade": "abc"}]})", "\"Quantidade\": \"abc\" is not a number"},
        {R"({"CodCli": 1, "Itens": [{"Produto": "001001", "Quantidade": 1, "Unitario": 1e300}]})", "more than 15 significant digits"},
        {R"({"CodCli": 1, "Itens": [{"Produto": "001001", "Quantidade": 1, "Unitario": 1.23456}]})", "more than 4 decimals"},
        {R"({"CodCli": 1, "Itens": [{"Produto": "001001", "Quantidade": 1, "Unitario": "1,5.0"}]})", "is not a number"},
        {R"({"CodCli": 1, "Itens": [{"Produto": "001001", "Quantidade": 1, "UnitServ": 500}]})", "service above the unit price"},
        {R"({"CodCli": 1, "Desconto": 120, "Servicos": [{"Quantidade": 1}]})", "\"Desconto\": must be 0 to 100"},
        {R"({"Tipo": "X"})", "\"Tipo\": must be"},
        {R"({"Documento": "12345678901"})", "longer than 10 characters"},
        {R"({"CodCli": 1, "Itens": []})", "Não existem itens cadastrados!"},
        {R"({"CodCli": 999, "CodTransp": 1, "Condicao": 1, "Itens": [{"Produto": "001001", "Quantidade": 1}]})",
         "O Cliente não foi selecionado!"},
        {R"({"CodCli": 1, "CodTransp": 1, "Itens": [{"Produto": "001001", "Quantidade": 1}]})",
         "As Condições de pagamento do pedido não foram informadas!"},
        {R"({"CodCli": 1, "CodTransp": 1, "Condicao": 1, "Itens": [{"Produto": "001001", "Quantidade": 1}],
            "Parcelas": [{"Vencto": "2000-01-01", "Valor": 1}]})",
         "A data de vencimento não pode ser menor que a de emissão do pedido."},
    };
    // All cases run against the same suite, so a case that wrote rows would show up in the single
    // count comparison at the end.
    for (const auto &c : casos) {
        const Resultado r = posta(QByteArray(c.json));
        EXPECT_EQ(r.status, 1) << c.json;
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.mensagem))) << c.json << " -> " << r.erros.toStdString();
        EXPECT_TRUE(r.saida.isEmpty()) << c.json;
    }
    EXPECT_EQ(contagens(), antes);
}

// One order with 10,000 lines must be posted whole.
TEST_F(Pedidos, DezMilLinhas)
{
    QJsonArray itens;
    // Product codes cycle through 001001 to 001018 (1001 + i % 18, zero-padded to six digits). For
    // example, i = 20 gives 001003.
    for (int i = 0; i < 10000; ++i)
        itens.append(QJsonObject{{QStringLiteral("Produto"), QStringLiteral("%1").arg(1001 + i % 18, 6, 10, QLatin1Char('0'))},
                                 {QStringLiteral("Quantidade"), 1}, {QStringLiteral("Unitario"), QStringLiteral("0,01")}});
    const QJsonObject o{{QStringLiteral("Documento"), QStringLiteral("9000")}, {QStringLiteral("CodCli"), 1},
                        {QStringLiteral("CodTransp"), 1}, {QStringLiteral("Condicao"), 1}, {QStringLiteral("Itens"), itens}};
    const std::vector<long> antes = contagens();
    const Resultado r = posta(QJsonDocument(o).toJson());
    ASSERT_EQ(r.status, 0) << r.erros.toStdString();
    // 10.000 × 0,01 and no services.
    EXPECT_EQ(QJsonDocument::fromJson(r.saida.toUtf8()).object()[QStringLiteral("Total")].toString(), QStringLiteral("100,00"));
    const std::vector<long> depois = contagens();
    // One header in Estoque and one ItensEstoque row per line, 10,000 in all.
    EXPECT_EQ(depois[0], antes[0] + 1);
    EXPECT_EQ(depois[1], antes[1] + 10000);
}

} // namespace
