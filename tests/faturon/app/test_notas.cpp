// `faturon nota print` through the executable on a small demo suite: the PDF shows the
// customer, the invoice number and the total; the number is written back and never given twice;
// bad input prints and writes nothing.
#include "faturon/dao/dao.h"
#include "faturon/demo/demo.h"

#include "processo_teste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

namespace {

class Notas : public LinhaComando {
protected:
    void SetUp() override
    {
        LinhaComando::SetUp();
        // The report library's test printer: no print server is needed to write files.
        qputenv("PAGINEX_PRINTER", "test");
        suite = casa.filePath(QStringLiteral("suite"));
        fazDemo(suite);
        ASSERT_EQ(executa({QStringLiteral("--check")}, suite).status, 0);
    }
    void TearDown() override { qunsetenv("PAGINEX_PRINTER"); }

    Resultado imprime(const QStringList &args) { return executa(QStringList{QStringLiteral("nota"), QStringLiteral("print")} + args, suite); }
    // One value of the stock database.
    QString consulta(const QString &sql)
    {
        faturon::dao::Engine motor(casa.filePath(QStringLiteral("consulta.db")));
        faturon::dao::Database db = motor.OpenDatabase(faturon::ArquivosSuiteDemo(suite)[1], false, true);
        faturon::dao::Recordset rs = db.OpenRecordset(sql, faturon::dao::dbOpenSnapshot);
        const QString v = rs.Eof() ? QStringLiteral("<none>") : rs.Value(0).debugString();
        rs.Close();
        motor.Close();
        return v;
    }
    void executaSql(const QString &sql)
    {
        faturon::dao::Engine motor(casa.filePath(QStringLiteral("consulta.db")));
        faturon::dao::Database db = motor.OpenDatabase(faturon::ArquivosSuiteDemo(suite)[1], false, false);
        db.Execute(sql, faturon::dao::dbFailOnError);
        motor.Close();
    }
    static QString roda(const QString &programa, const QStringList &args, int *status = nullptr)
    {
        QProcess p;
        p.start(programa, args);
        const bool terminou = p.waitForFinished(60000);
        if (status)
            *status = terminou && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static QString texto(const QString &pdf) { return roda(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

    QString suite;
};

} // namespace

TEST_F(Notas, PrintsAPdfAndWritesTheNumberBack)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = casa.filePath(QStringLiteral("nota.pdf"));
    const Resultado r = imprime({QStringLiteral("0000000001"), QStringLiteral("--out"), pdf});
    ASSERT_EQ(r.status, 0) << r.erros.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Nota fiscal 1 "))) << r.saida.toStdString();
    const QString pagina = texto(pdf);
    const QString cliente = consulta(QStringLiteral("SELECT NomeCliFor FROM Estoque WHERE Documento='0000000001'"));
    const QString total = consulta(QStringLiteral("SELECT Sum(Total) FROM ItensEstoque WHERE Estoque=1"));
    EXPECT_TRUE(pagina.contains(cliente)) << cliente.toStdString() << "\n" << pagina.toStdString();
    EXPECT_TRUE(pagina.contains(QStringLiteral("5.11")));
    // The invoice number stands alone at the top right of the form; the products' total in
    // Brazilian format.
    EXPECT_TRUE(pagina.contains(QRegularExpression(QStringLiteral("^\\s+1\\s*$"), QRegularExpression::MultilineOption)))
        << pagina.toStdString();
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    ASSERT_GT(brasil.toDouble(total), 0) << total.toStdString();
    const QString totalBr = brasil.toString(brasil.toDouble(total), 'f', 2);
    EXPECT_TRUE(pagina.contains(totalBr)) << totalBr.toStdString() << "\n" << pagina.toStdString();
    EXPECT_EQ(consulta(QStringLiteral("SELECT NumeroNota FROM Estoque WHERE Documento='0000000001'")), QStringLiteral("1"));

    // The next order gets the next number; printing the first again (typed short, as order
    // print takes it) keeps its own.
    ASSERT_EQ(imprime({QStringLiteral("0000000002"), QStringLiteral("--out"), pdf}).status, 0);
    EXPECT_EQ(consulta(QStringLiteral("SELECT NumeroNota FROM Estoque WHERE Documento='0000000002'")), QStringLiteral("2"));
    const Resultado denovo = imprime({QStringLiteral("1"), QStringLiteral("--out"), casa.filePath(QStringLiteral("q.qpg"))});
    EXPECT_EQ(denovo.status, 0) << denovo.erros.toStdString();
    EXPECT_TRUE(QFile::exists(casa.filePath(QStringLiteral("q.qpg"))));
    EXPECT_EQ(consulta(QStringLiteral("SELECT NumeroNota FROM Estoque WHERE Documento='0000000001'")), QStringLiteral("1"));
}

TEST_F(Notas, BadInputPrintsAndWritesNothing)
{
    const QString saida = casa.filePath(QStringLiteral("nada.pdf"));
    // The layout was imported at the first start; without the shipped file a removed layout
    // stays removed.
    ASSERT_TRUE(QFile::remove(suite + QStringLiteral("/NFConfig.txt")));
    struct Caso {
        QStringList args;
        const char *sql;   // run before, on the stock database
        int status;
        const char *mensagem;
    };
    const Caso casos[] = {
        {{QStringLiteral("9999999999"), QStringLiteral("--out"), saida}, nullptr, 1, "não existe"},
        {{QStringLiteral("0000000001"), QStringLiteral("--pagina"), QStringLiteral("5"), QStringLiteral("--out"), saida}, nullptr, 1, "página 5"},
        {{QStringLiteral("0000000001"), QStringLiteral("--out"), casa.filePath(QStringLiteral("x.txt"))}, nullptr, 2, ".pdf or .qpg"},
        {{QStringLiteral("0000000001")}, nullptr, 2, "usage"},
        {{QStringLiteral("0000000001"), QStringLiteral("--tipo"), QStringLiteral("O"), QStringLiteral("--out"), saida}, nullptr, 2, "S or F"},
        {{QStringLiteral("0000000001"), QStringLiteral("--out"), saida}, "UPDATE NFConfig SET TamanhoFonte=Null WHERE Numero=7", 1, "tamanho de fonte"},
        {{QStringLiteral("0000000001"), QStringLiteral("--out"), saida}, "DELETE FROM NFConfig", 1, "não tem layout"},
        // A company without any invoice settings: the start-up gives it its settings row back,
        // but no layout to print on.
        {{QStringLiteral("0000000001"), QStringLiteral("--out"), saida}, "DELETE FROM NFDados", 1, "empresa 1 não tem layout"},
    };
    for (const Caso &c : casos) {
        if (c.sql)
            executaSql(QString::fromUtf8(c.sql));
        const Resultado r = imprime(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.mensagem))) << r.erros.toStdString();
        EXPECT_FALSE(QFile::exists(saida)) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(consulta(QStringLiteral("SELECT NumeroNota FROM Estoque WHERE Documento='0000000001'")), QStringLiteral("Null"));
    }
}

namespace {

// The invoices the CUPS queue "PDF" (scripts/cups-pdf-queue) has written so far: cups-pdf names
// them after the job's title, in the printing user's folder (see /etc/cups/cups-pdf.conf).
QSet<QString> notasDaFila()
{
    QSet<QString> r;
    for (const QString &pasta : {QDir::homePath() + QStringLiteral("/PDF"), QStringLiteral("/var/spool/cups-pdf/ANONYMOUS")})
        for (const QFileInfo &fi : QDir(pasta).entryInfoList({QStringLiteral("*Nota_Fiscal*.pdf")}, QDir::Files))
            r.insert(fi.absoluteFilePath());
    return r;
}

} // namespace

// One invoice page per sheet through a real print queue: each page of a two-page invoice is its
// own one-page job.
TEST_F(Notas, PrintsEachPageThroughTheCupsQueue)
{
    int status = 0;
    roda(QStringLiteral("lpstat"), {QStringLiteral("-p"), QStringLiteral("PDF")}, &status);
    if (status != 0)
        GTEST_SKIP() << "no CUPS queue \"PDF\": CUPS is not running or could not start (scripts/cups-pdf-queue)";
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    qunsetenv("PAGINEX_PRINTER");
    // Two items per invoice: the demo's first order (four products) takes two pages.
    executaSql(QStringLiteral("UPDATE NFDados SET NumeroItens=2"));
    const QSet<QString> antes = notasDaFila();
    for (const char *pagina : {"1", "2"}) {
        const Resultado r = imprime({QStringLiteral("0000000001"), QStringLiteral("--pagina"), QString::fromLatin1(pagina),
                                     QStringLiteral("--printer"), QStringLiteral("PDF")});
        ASSERT_EQ(r.status, 0) << r.erros.toStdString();
        EXPECT_TRUE(r.saida.startsWith(QStringLiteral("Nota fiscal %1 ").arg(QLatin1String(pagina)))) << r.saida.toStdString();
    }
    // cups-pdf writes a file while its job is still queued: the files count once the queue is empty.
    QSet<QString> novas;
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < 60000) {
        novas = notasDaFila() - antes;
        if (novas.size() >= 2 && roda(QStringLiteral("lpstat"), {QStringLiteral("-o"), QStringLiteral("PDF")}).trimmed().isEmpty())
            break;
        QThread::msleep(200);
    }
    ASSERT_EQ(novas.size(), 2) << "the queue did not write both invoices within a minute";
    for (const QString &pdf : novas) {
        const QRegularExpressionMatch paginas =
            QRegularExpression(QStringLiteral("^Pages:\\s*(\\d+)"), QRegularExpression::MultilineOption).match(roda(QStringLiteral("pdfinfo"), {pdf}));
        EXPECT_EQ(paginas.captured(1), QStringLiteral("1")) << pdf.toStdString();
        QFile::remove(pdf);
    }
    EXPECT_EQ(consulta(QStringLiteral("SELECT NumeroNota FROM Estoque WHERE Documento='0000000001'")), QStringLiteral("1"));
}
