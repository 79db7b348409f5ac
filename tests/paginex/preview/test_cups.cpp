// Printing through a real CUPS queue that writes PDF (scripts/cups-pdf-queue sets it up): a
// three-page report with two copies, odd pages only. The PDF's page count and its look are
// checked against the same pages drawn directly. Text is not extracted: cups-pdf's text layer
// does not map back to characters.
#include "paginex/engine/registrosgerados.h"
#include "paginex/model/formulario_arquivo.h"
#include "paginex/model/reportmain.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/pages/pintor.h"
#include "paginex/platform/printer_qt.h"
#include "paginex/engine/saidaimpressao.h"
#include "paginex/platform/printer_test.h"

#include "cobertura.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace pgx;

namespace {

QString roda(const QString &programa, const QStringList &args, int *status = nullptr)
{
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000)) {
        if (status)
            *status = -1;
        return {};
    }
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Where cups-pdf puts the files of this user (see /etc/cups/cups-pdf.conf).
QStringList pastasCupsPdf()
{
    return {QDir::homePath() + QStringLiteral("/PDF"), QStringLiteral("/var/spool/cups-pdf/ANONYMOUS"),
            QStringLiteral("/var/spool/cups-pdf/") + qEnvironmentVariable("USER")};
}

// The newest PDF under the output folders whose name contains `marca`.
QString procuraPdf(const QString &marca)
{
    for (const QString &pasta : pastasCupsPdf()) {
        const QFileInfoList l = QDir(pasta).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        for (const QFileInfo &fi : l)
            if (fi.fileName().contains(marca) && fi.size() > 0)
                return fi.absoluteFilePath();
    }
    return {};
}

// Whether the queue "PDF" holds no unfinished job (lpstat -o lists one line per such job).
bool filaVazia()
{
    int status = 0;
    const QString jobs = roda(QStringLiteral("lpstat"), {QStringLiteral("-o"), QStringLiteral("PDF")}, &status);
    return status == 0 && jobs.trimmed().isEmpty();
}

// The PDF of the job titled `marca` once it is complete: cups-pdf writes the file while the job
// is still queued, so it counts only after the job has left the queue. At most a minute.
QString esperaPdf(const QString &marca)
{
    QElapsedTimer t;
    t.start();
    QString pdf;
    while (t.elapsed() < 60000) {
        if (pdf.isEmpty())
            pdf = procuraPdf(marca);
        if (!pdf.isEmpty() && filaVazia())
            return pdf;
        QThread::msleep(200);
    }
    return {};
}

int paginasDoPdf(const QString &pdf)
{
    const QString info = roda(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &linha : info.split(u'\n'))
        if (linha.startsWith(QLatin1String("Pages:")))
            return linha.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

TEST(ImpressaoCups, TresPaginasDuasCopiasSoImpares)
{
    int status = 0;
    roda(QStringLiteral("lpstat"), {QStringLiteral("-p"), QStringLiteral("PDF")}, &status);
    if (status != 0)
        GTEST_SKIP() << "no CUPS queue \"PDF\": CUPS is not running or could not start (scripts/cups-pdf-queue)";

    QtPrinters impressoras;
    const int indice = impressoras.find(QStringLiteral("PDF"));
    ASSERT_GE(indice, 0) << "the queue is not visible to the print dialog layer";
    ASSERT_TRUE(impressoras.select(indice));
    Printer &impressora = *impressoras.current();
    impressora.setPaperSize(9);
    impressora.setOrientation(1);

    PgxFile f;
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(36);
    for (int p = 1; p <= 3; ++p) {
        if (p > 1)
            f.NewPage(p);
        f.InsertText(1440, 1440, 8000, 1000, fonte, 0, 0, 0, false, false, QStringLiteral("Pagina %1").arg(p), false,
                     15, 0, 0, 2, 0xFFFFFF, 0, true);
        f.InsertShape(1440, 3000 + p * 1000, 4000, 4000, 0, 3, 13, 0, p == 2 ? 3 : 0, 0, 1, true);
    }
    f.NewPage(4);

    const QString marca = QStringLiteral("paginex_cups_%1").arg(QDateTime::currentMSecsSinceEpoch());
    SaidaImpressao s(f, impressora);
    s.Titulo = marca;
    s.Copias = 2;
    s.Paridade = 2;
    s.DeslocamentoEsq = -impressora.borderLeft();
    s.DeslocamentoSup = -impressora.borderTop();
    ASSERT_TRUE(s.Inicia()) << s.Mensagem().toStdString();
    s.Finaliza(1);
    ASSERT_FALSE(s.cancelada());

    const QString pdf = esperaPdf(marca);
    ASSERT_FALSE(pdf.isEmpty()) << "no complete PDF from cups-pdf within a minute in "
                                << pastasCupsPdf().join(QLatin1String(", ")).toStdString();
    // Pages 1 and 3, twice (collated: 1, 3, 1, 3).
    EXPECT_EQ(paginasDoPdf(pdf), 4);

    QTemporaryDir pasta;
    roda(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("48"), QStringLiteral("-png"), pdf, pasta.filePath(QStringLiteral("p"))});
    const QStringList imagens = QDir(pasta.path()).entryList({QStringLiteral("p*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(imagens.size(), 4);
    const int esperadas[] = {1, 3, 1, 3};
    for (int i = 0; i < 4; ++i) {
        const QImage impresso(pasta.filePath(imagens[i]));
        const QImage direto = ImagemDaPagina(f, esperadas[i], 48, true);
        // Loose: the printer's resolution and its rasteriser differ from the direct drawing.
        EXPECT_GT(cobertura(direto, impresso), 0.8) << "sheet " << i + 1;
        EXPECT_GT(cobertura(impresso, direto), 0.8) << "sheet " << i + 1;
    }
    QFile::remove(pdf);
}

namespace {

// The system's printers, counting the questions for the system default.
class ImpressorasContadas : public QtPrinters {
public:
    mutable int perguntas = 0;

protected:
    int systemDefault() const override
    {
        ++perguntas;
        return QtPrinters::systemDefault();
    }
};

} // namespace

// A report run saved to a file through the real print system: the listing form is loaded and
// laid out for the queue's paper, asking the print system for its default printer once for the
// load and once for the run.
TEST(ImpressaoCups, RunAsksForTheDefaultPrinterOnce)
{
    int status = 0;
    roda(QStringLiteral("lpstat"), {QStringLiteral("-p"), QStringLiteral("PDF")}, &status);
    if (status != 0)
        GTEST_SKIP() << "no CUPS queue \"PDF\": CUPS is not running or could not start (scripts/cups-pdf-queue)";
    auto facilidade = std::make_unique<ImpressorasContadas>();
    ImpressorasContadas &impressoras = *facilidade;
    setPrinters(std::move(facilidade));

    FormularioCarregado carregado =
        CarregaFormulario(QStringLiteral(FATURON_SOURCE_ROOT "/examples/forms/listing.json"), true);
    ASSERT_TRUE(carregado.formulario) << carregado.erro.toStdString();
    EXPECT_EQ(impressoras.perguntas, 1);
    ReportMain &r = *carregado.formulario->relatorio();
    RegistrosGerados host(*carregado.formulario, CamposDosGrupos(*carregado.formulario));
    QTemporaryDir pasta;
    r.setEventos(&host);
    r.setNumeroRegistros(200);
    r.setModoSilencioso(true);
    r.setVisualizar(false);
    r.setImprimir(false);
    r.setSalvar(true);
    r.setNomeArquivo(pasta.filePath(QStringLiteral("listagem.pdf")));
    impressoras.perguntas = 0;
    r.Ativar();
    EXPECT_TRUE(host.erros().empty());
    EXPECT_EQ(impressoras.perguntas, 1);
    EXPECT_GT(paginasDoPdf(r.NomeArquivo()), 1);
    setPrinters(std::make_unique<TestPrinters>());
}
