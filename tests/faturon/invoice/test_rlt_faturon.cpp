// Printing a posted order's invoice into a page file, read back with `paginex dump`.
#include "faturon/comum/bases.h"
#include "faturon/invoice/dadosnf.h"
#include "faturon/invoice/layoutnf.h"
#include "faturon/invoice/rlt_faturon.h"
#include "paginex/platform/printer_test.h"

#include "casos_layout.h"
#include "suite_notas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace faturon;

namespace {

// 1440 twips per inch over 25,4 mm per inch; 10 mm → 566,9 → 567.
int twips(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }

// One text item read back from the dump; pagina counts from 1.
struct ItemImpresso {
    int x, y, pagina;
    QString texto;
};

class ImpressaoNotas : public SuiteNotas {
protected:
    // Test printers are installed after the base setup and removed before the base teardown, so no
    // print reaches a real printer.
    void SetUp() override
    {
        SuiteNotas::SetUp();
        pgx::setPrinters(std::make_unique<pgx::TestPrinters>());
    }
    void TearDown() override
    {
        pgx::setPrinters(nullptr);
        SuiteNotas::TearDown();
    }
    // Loads a posted order by its document and numbers it with the next invoice number for its
    // items per invoice.
    NotaFiscal nota(const char *documento)
    {
        NotaFiscal nf(LeLayoutNF());
        DadosNF d;
        QString erro;
        EXPECT_TRUE(LeDadosNF(CodigoPedidoGravado(QString::fromLatin1(documento), TipoPedido::Pedido).value_or(0), d, erro));
        // Read before d is moved into Carrega.
        const int porNota = d.ItensPorNota;
        nf.Carrega(std::move(d), ProximoNumeroNF(porNota));
        return nf;
    }
    std::vector<ItemImpresso> imprime(ImpressaoNF &impressao, const NotaFiscal &nf)
    {
        const QString arquivo = pasta.filePath(QStringLiteral("nota.qpg"));
        // Removes the previous output so a failed print cannot leave an old file to be read back.
        QFile::remove(arquivo);
        QString erro;
        EXPECT_TRUE(impressao.Imprime(nf, LeLayoutNF(), {SaidaNF::Arquivo, arquivo}, erro)) << erro.toStdString();
        return itensDe(dump(arquivo));
    }
    // Runs the page tool's dump command, waits up to 60 s, and parses its standard output as JSON.
    static QJsonObject dump(const QString &arquivo)
    {
        QProcess dump;
        dump.start(QStringLiteral(PAGINEX_TOOL), {QStringLiteral("dump"), arquivo});
        EXPECT_TRUE(dump.waitForFinished(60000));
        return QJsonDocument::fromJson(dump.readAllStandardOutput()).object();
    }
    // Keeps only the items that carry text, tagging each with its page in the order the pages
    // appear.
    static std::vector<ItemImpresso> itensDe(const QJsonObject &json)
    {
        std::vector<ItemImpresso> itens;
        int p = 0;
        for (const QJsonValue pagina : json.value(QStringLiteral("Pages")).toArray()) {
            ++p;
            for (const QJsonValue v : pagina.toObject().value(QStringLiteral("Items")).toArray()) {
                const QJsonObject i = v.toObject();
                if (i.contains(QStringLiteral("Text")))
                    itens.push_back({i.value(QStringLiteral("X")).toInt(), i.value(QStringLiteral("Y")).toInt(), p,
                                     i.value(QStringLiteral("Text")).toString()});
            }
        }
        return itens;
    }
    // Returns the first item with exactly this text, or nullptr.
    static const ItemImpresso *procura(const std::vector<ItemImpresso> &itens, const QString &texto)
    {
        for (const ItemImpresso &i : itens)
            if (i.texto == texto)
                return &i;
        return nullptr;
    }
};

} // namespace

// Every visible field of the shipped layout at its millimetre position (to within one twip),
// with the catalogue's text; item columns once per line at the top of each line.
void confereLayout(const std::vector<ItemImpresso> &itens, const NotaFiscal &nf, double dxMm, double dyMm)
{
    // Record −10 gives the first item line (Linha) and the line height (Altura).
    const auto layout = LeLayoutNF();
    double cabecalho = 0, linha = 0;
    for (const RegistroLayoutNF &r : layout)
        if (r.Codigo == -10) {
            cabecalho = r.Linha.toDouble();
            linha = r.Altura.toDouble();
        }
    // Counts items within one twip on both axes with exactly this text; the callers expect 1, so a
    // missing field and a field printed twice both fail.
    const auto em = [&](int x, int y, const QString &texto) {
        int vezes = 0;
        for (const ItemImpresso &i : itens)
            if (std::abs(i.x - x) <= 1 && std::abs(i.y - y) <= 1 && i.texto == texto)
                ++vezes;
        return vezes;
    };
    int conferidos = 0;
    for (const RegistroLayoutNF &r : layout) {
        const int n = r.Numero.toLong();
        // Skips settings records (negative codes, such as −10 and −20), unnumbered fields and
        // hidden ones.
        if (r.Codigo < 0 || n <= 0 || !r.Visivel.toBool())
            continue;
        const int x = twips(r.Coluna.toDouble() + dxMm);
        // Fields 29 to 39 are item columns, checked once for each item line.
        if (n >= 29 && n <= 39) {
            for (int k = 0; k < int(nf.Dados().Pedido.Itens.size()); ++k) {
                const int y = twips(cabecalho + linha * k);   // the origin moves item columns across only
                const QString texto = ValorCampoNF(QString::number(n), nf.Grades(), nf.Item(k)).toString();
                EXPECT_EQ(em(x, y, texto), 1) << "field " << n << " line " << k << " '" << texto.toStdString() << "'";
            }
        } else {
            const int y = twips(r.Linha.toDouble() + dyMm);
            const rt::Variant v = ValorCampoNF(QString::number(n), nf.Grades(), nullptr);
            // An empty value is expected as an empty text item at its place.
            EXPECT_EQ(em(x, y, v.isEmpty() ? QString() : v.toString()), 1) << "field " << n;
        }
        ++conferidos;
    }
    // A layout that checks too few fields cannot pass.
    EXPECT_GT(conferidos, 60);
}

TEST_F(ImpressaoNotas, DefaultLayoutPrintsEveryFieldAtItsPlace)
{
    ImpressaoNF impressao;
    const NotaFiscal nf = nota("0000000100");
    const auto itens = imprime(impressao, nf);
    ASSERT_FALSE(itens.empty());
    confereLayout(itens, nf, 0, 0);
    const QString cliente = nf.Grades().Geral.Linha(QStringLiteral("RazaoSocial"))->Valor.toString();
    ASSERT_TRUE(procura(itens, cliente));
    ASSERT_TRUE(procura(itens, QStringLiteral("Montagem")));
    
    // Layout changes: none takes effect before it is saved; then the origin moves every field
    // 5 mm right and 3 mm down and an invisible field is not printed.
    dbEstoque.Execute(QStringLiteral("UPDATE NFConfig SET Coluna=5, Linha=3 WHERE Codigo=-20"));
    dbEstoque.Execute(QStringLiteral("UPDATE NFConfig SET Visivel=False WHERE Numero=7"));
    // The layout is still the cached one, so everything prints where it did before.
    confereLayout(imprime(impressao, nf), nf, 0, 0);
    InvalidaLayoutNF();
    const auto movidos = imprime(impressao, nf);
    // Hidden field 7 is where the customer's name printed.
    EXPECT_FALSE(procura(movidos, cliente));
    confereLayout(movidos, nf, 5, 3);
}

TEST_F(ImpressaoNotas, PagesAndLayoutsThatCannotPrint)
{
    // Two lines per invoice: the second page prints the service line alone.
    dbEstoque.Execute(QStringLiteral("UPDATE NFDados SET NumeroItens=2"));
    ImpressaoNF impressao;
    NotaFiscal nf = nota("0000000100");
    // Index 1 is the second page, which holds only the service line.
    ASSERT_TRUE(nf.SelecionaPagina(1));
    const auto itens = imprime(impressao, nf);
    EXPECT_TRUE(procura(itens, QStringLiteral("Montagem")));
    EXPECT_FALSE(procura(itens, QStringLiteral("Parafuso sextavado")));
    // As the only line on its page, the service prints at 100 mm.
    EXPECT_EQ(procura(itens, QStringLiteral("Montagem"))->y, twips(100));

    struct Caso {
        const char *sql, *mensagem;
    };
    // A missing font size and a layout with no records each stop the print with their message.
    const Caso casos[] = {
        {"UPDATE NFConfig SET TamanhoFonte=Null WHERE Numero=7", "tamanho de fonte"},
        {"DELETE FROM NFConfig", "não tem layout"},
    };
    for (const Caso &c : casos) {
        dbEstoque.Execute(QString::fromUtf8(c.sql));
        // Drops the cached layout so the edited table is read again.
        InvalidaLayoutNF();
        const QString arquivo = pasta.filePath(QStringLiteral("falha.qpg"));
        QString erro;
        EXPECT_FALSE(impressao.Imprime(nf, LeLayoutNF(), {SaidaNF::Arquivo, arquivo}, erro)) << c.sql;
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.mensagem))) << erro.toStdString();
        // A refused print leaves no file behind.
        EXPECT_FALSE(QFile::exists(arquivo));
    }
}

// The test print of a layout: the made-up invoice through the invoice's own report, every field
// at its place with the catalogue's text, on the continuous form's paper (the shipped layout
// reaches 232 mm across, past an A4 sheet).
TEST_F(ImpressaoNotas, TestPrintOfTheLayout)
{
    const QString arquivo = pasta.filePath(QStringLiteral("teste.qpg"));
    QString erro;
    // Seeded with a stale entry so the test shows the call clears the list.
    QStringList avisos{QStringLiteral("stale")};
    ASSERT_TRUE(ImprimeTesteLayoutNF(LeLayoutNF(), {SaidaNF::Arquivo, arquivo}, erro, &avisos)) << erro.toStdString();
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('\n')).toStdString();
    const QJsonObject json = dump(arquivo);
    const QJsonObject cabecalho = json.value(QStringLiteral("Header")).toObject();
    // The sheet is the continuous form's, within one twip.
    EXPECT_NEAR(cabecalho.value(QStringLiteral("PaperWidth")).toDouble(), twips(LarguraFolhaNF), 1);
    EXPECT_NEAR(cabecalho.value(QStringLiteral("PaperHeight")).toDouble(), twips(AlturaFolhaNF), 1);
    const auto itens = itensDe(json);
    const NotaFiscal amostra = NotaAmostraNF(LeLayoutNF());
    confereLayout(itens, amostra, 0, 0);
    for (const char *texto : {"Cliente de Exemplo Ltda", "Transportadora Exemplo S.A.", "Serviço de exemplo", "01234-567"})
        EXPECT_TRUE(procura(itens, QString::fromUtf8(texto))) << texto;
}

// Stored values that cannot print as they are print in range, each with its reason; only a
// missing value (PagesAndLayoutsThatCannotPrint) stops the print.
TEST_F(ImpressaoNotas, OutOfRangeLayoutValuesPrintOnTheSheet)
{
    const NotaFiscal nf = nota("0000000100");
    const QString cliente = nf.Grades().Geral.Linha(QStringLiteral("RazaoSocial"))->Valor.toString();
    // Each case alters one record; caixa is where the customer's name is expected to land.
    for (const CasoLayoutRuim &c : CasosLayoutRuim()) {
        SCOPED_TRACE(testing::Message() << "record " << c.codigo << ": " << c.aviso);
        const auto layout = ComCaso(LeLayoutNF(), c);
        ImpressaoNF impressao;
        const QString arquivo = pasta.filePath(QStringLiteral("ruim.qpg"));
        // Removed so each case reads back only its own print.
        QFile::remove(arquivo);
        QString erro;
        ASSERT_TRUE(impressao.Imprime(nf, layout, {SaidaNF::Arquivo, arquivo}, erro)) << erro.toStdString();
        const QString avisos = impressao.AvisosLayout().join(QLatin1Char('\n'));
        // A case without an expected warning only checks where the name prints.
        if (c.aviso) {
            EXPECT_TRUE(avisos.contains(QString::fromUtf8(c.aviso))) << avisos.toStdString();
        }
        const auto itens = itensDe(dump(arquivo));
        const ItemImpresso *nome = procura(itens, cliente);
        ASSERT_TRUE(nome);
        EXPECT_NEAR(nome->x, twips(c.caixa.left()), 1);
        EXPECT_NEAR(nome->y, twips(c.caixa.top()), 1);
        EXPECT_TRUE(procura(itens, QStringLiteral("Montagem")));
        // Every printed item lies within the sheet.
        for (const ItemImpresso &i : itens) {
            EXPECT_TRUE(i.x >= 0 && i.x <= twips(LarguraFolhaNF) && i.y >= 0 && i.y <= twips(AlturaFolhaNF))
                << i.texto.toStdString() << " at " << i.x << "," << i.y;
        }
    }
}
