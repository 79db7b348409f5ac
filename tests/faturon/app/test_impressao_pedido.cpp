// `faturon order print` through the executable on a small demo suite: the PDF's text holds the
// document, the customer and the net total; bad input exits 1 with a reason and writes nothing.
#include "processo_teste.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString TextoDoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ImpressaoPedido : public LinhaComando {
protected:
    void SetUp() override
    {
        LinhaComando::SetUp();
        suite = casa.filePath(QStringLiteral("suite"));
        fazDemo(suite);
        ASSERT_EQ(executa({QStringLiteral("--check")}, suite).status, 0);
        for (const char *tipo : {"S", "O"}) {
            const QByteArray json = QByteArray(R"({"Documento": "31", "Tipo": ")") + tipo
                + R"(", "CodCli": 2, "CodTransp": 1, "Condicao": 1, "Desconto": 10,
                   "Itens": [{"Produto": "001001", "Quantidade": 2}],
                   "Servicos": [{"Quantidade": 1, "Descricao": "Montagem", "Unitario": "1.000"}]})";
            const Resultado r = executa({QStringLiteral("order"), QStringLiteral("post"), QStringLiteral("-")}, suite, json);
            ASSERT_EQ(r.status, 0) << r.erros.toStdString();
            total[tipo] = QJsonDocument::fromJson(r.saida.toUtf8()).object()[QStringLiteral("Total")].toString();
        }
        razaoSocial = QStringLiteral("Materiais de Construção Bandeirante EIRELI");
    }
    Resultado imprime(const QStringList &args) { return executa(QStringList{QStringLiteral("order"), QStringLiteral("print")} + args, suite); }

    QString suite, razaoSocial;
    std::map<std::string, QString> total;
};

TEST_F(ImpressaoPedido, PdfComDocumentoClienteETotal)
{
    const QString pdf = casa.filePath(QStringLiteral("pedido.pdf"));
    Resultado r = imprime({QStringLiteral("31"), QStringLiteral("--out"), pdf});
    ASSERT_EQ(r.status, 0) << r.erros.toStdString();
    EXPECT_EQ(r.saida.trimmed(), pdf);
    QString texto = TextoDoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("0000000031"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(razaoSocial)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Pedido")));
    // 2 × 39,90 + 1.000,00 at 10 % off is 971,82; the service taxes of the demo's settings on the
    // 900,00 of services add 55,35: the total posting stored.
    EXPECT_EQ(total["S"], QStringLiteral("1.027,17"));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Total Bruto:\\s+1\\.079,80\\s")))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Outros Impostos:\\s+55,35\\s"))));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Total Líquido:\\s+1\\.027,17\\s"))));

    // The quotation of the same number, its taxes left out, replaces the file.
    r = imprime({QStringLiteral("0000000031"), QStringLiteral("--tipo"), QStringLiteral("O"), QStringLiteral("--sem-impostos"),
                 QStringLiteral("--out"), pdf});
    ASSERT_EQ(r.status, 0) << r.erros.toStdString();
    texto = TextoDoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Orçamento")));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Outros Impostos:\\s+0,00"))));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Total Líquido:\\s+971,82")))) << texto.toStdString();

    const QString qpg = casa.filePath(QStringLiteral("pedido.qpg"));
    ASSERT_EQ(imprime({QStringLiteral("31"), QStringLiteral("--out"), qpg}).status, 0);
    EXPECT_GT(QFileInfo(qpg).size(), 0);
}

TEST_F(ImpressaoPedido, EntradaRuimSaiComUmSemArquivo)
{
    const QString pasta = casa.filePath(QStringLiteral("saida"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString pdf = pasta + QStringLiteral("/x.pdf");
    const struct {
        QStringList args;
        const char *mensagem;
    } casos[] = {
        {{QStringLiteral("99999"), QStringLiteral("--out"), pdf}, "no Pedido \"99999\""},
        {{QStringLiteral("31"), QStringLiteral("--tipo"), QStringLiteral("X"), QStringLiteral("--out"), pdf}, "--tipo must be S, F or O"},
        {{QStringLiteral("31"), QStringLiteral("--tipo"), QStringLiteral("F"), QStringLiteral("--out"), pdf}, "no Fatura"},
        {{QStringLiteral("31"), QStringLiteral("--out"), pasta + QStringLiteral("/falta/x.pdf")}, "does not exist"},
        {{QStringLiteral("31"), QStringLiteral("--out"), pasta + QStringLiteral("/x.txt")}, "PDF (.pdf) or a page file (.qpg)"},
        {{QStringLiteral("31"), QStringLiteral("--out"), QStringLiteral("/proc/faturon-pedido.pdf")}, "nothing was printed"},
        {{QStringLiteral("31"), QStringLiteral("--printer"), QStringLiteral("Nenhuma Impressora Assim")}, "no printer named"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Resultado r = imprime(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.mensagem))) << r.erros.toStdString();
        EXPECT_TRUE(r.saida.isEmpty());
        EXPECT_EQ(QDir(pasta).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/faturon-pedido.pdf")));
    // Without exactly one destination the command does not run.
    EXPECT_EQ(imprime({QStringLiteral("31")}).status, 2);
    EXPECT_EQ(imprime({QStringLiteral("31"), QStringLiteral("--preview"), QStringLiteral("--out"), pdf}).status, 2);
}

} // namespace
