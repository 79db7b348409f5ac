// PDF output of stored pages and the convert command: text stays text (pdftotext), one PDF page
// per stored page, a failed write keeps the earlier file.
#include "paginex/pages/carregaqpg.h"
#include "paginex/pages/pdf.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/preview/comandos.h"
#include "paginex/engine/saidaimpressao.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace pgx;

namespace {

QString saidaDe(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

void paginas(PgxFile &f)
{
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(12);
    for (int p = 1; p <= 3; ++p) {
        if (p > 1)
            f.NewPage(p);
        f.InsertText(0, 0, 6000, 300, fonte, 0, 0, 0, false, false, QStringLiteral("=Pagina [Pagina] de [Paginas] ção"),
                     true, 0, 0, 0, 0, 0xFFFFFF, 0, true);
        f.InsertText(0, 600, 6000, 300, fonte, 0, 0, 0, false, false, QStringLiteral("so na tela"), false, 0, 0, 0, 0,
                     0xFFFFFF, 0, false);
    }
    f.NewPage(4);
}

} // namespace

TEST(Pdf, TextoVetorialUmaPaginaPorPagina)
{
    QTemporaryDir pasta;
    PgxFile f;
    paginas(f);
    const QString pdf = pasta.filePath(QStringLiteral("saida.pdf"));
    QString erro;
    ASSERT_TRUE(EscrevePdf(f, pdf, erro)) << erro.toStdString();
    const QString texto = saidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("Pagina 2 de 3 ção"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("so na tela")));
    const QString info = saidaDe(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3")))) << info.toStdString();
    // The fonts travel with the file.
    const QString fontes = saidaDe(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fontes.contains(QStringLiteral("LiberationSans"))) << fontes.toStdString();
    const QRegularExpression embutida(QStringLiteral("LiberationSans.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+"));
    EXPECT_EQ(embutida.match(fontes).captured(1), QStringLiteral("yes")) << fontes.toStdString();

    // A range, and a range that does not exist keeps the earlier file.
    ASSERT_TRUE(EscrevePdf(f, pdf, erro, 2, 3));
    EXPECT_TRUE(saidaDe(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
    const QByteArray antes = [&] { QFile a(pdf); a.open(QIODevice::ReadOnly); return a.readAll(); }();
    EXPECT_FALSE(EscrevePdf(f, pdf, erro, 5, 0));
    QFile a(pdf);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), antes);
}

TEST(Pdf, ConvertDeUmArquivoQpgSalvo)
{
    QTemporaryDir pasta;
    PgxFile f;
    paginas(f);
    const QString qpg = pasta.filePath(QStringLiteral("rel.qpg"));
    QString erro;
    f.fixaOpcoesQpg({});
    ASSERT_TRUE(SalvaPaginas(f, qpg, erro)) << erro.toStdString();

    PgxFile lido;
    ASSERT_TRUE(CarregaQpg(qpg, lido, erro)) << erro.toStdString();
    EXPECT_EQ(lido.LastPage(), 3);

    QString mensagens;
    QTextStream err(&mensagens);
    const QString pdf = pasta.filePath(QStringLiteral("rel.pdf"));
    EXPECT_EQ(ComandoConvert({qpg, pdf}, err), 0) << mensagens.toStdString();
    EXPECT_TRUE(saidaDe(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("Pagina 3 de 3")));
    EXPECT_EQ(ComandoConvert({QStringLiteral("/nonexistent.qpg"), pdf}, err), 1);
    EXPECT_EQ(ComandoConvert({qpg, pasta.filePath(QStringLiteral("x.html"))}, err), 2);
    EXPECT_EQ(ComandoConvert({qpg}, err), 2);
}
