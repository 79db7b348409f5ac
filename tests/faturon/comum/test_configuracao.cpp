/*
 * Tests settings read into and written from TAjustes: Faturon.INI first, with database paths taken
 * from a shared suite INI's [DBPaths] when missing. It also tests how the program folder and the
 * shipped data folder are chosen. SetUp points FATURON_HOME and the XDG folders into a temporary
 * folder and TearDown restores them. So the calls without path arguments (the global Ajustes,
 * ArquivoLojaSuite, PastaPrograma) resolve inside the test folder. The last test runs a second
 * thread against a FIFO to write settings during the first-run copy.
 */
#include "faturon/comum/configuracao.h"

#include "faturon/comum/arquivoini.h"
#include "faturon/comum/pastaprograma.h"
#include "faturon/startup/principal.h"
#include "tests/support/suporte_teste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using faturon::TAjustes;

namespace {

// Points FATURON_HOME, XDG_CONFIG_HOME and XDG_DATA_HOME into a private folder, restoring them after.
class Configuracao : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Paths derived from dir, which is declared first so that it exists when these are built.
    QString ini = dir.filePath(QStringLiteral("Faturon.INI"));
    // The same path ArquivoLojaSuite derives from the XDG_CONFIG_HOME set in SetUp.
    QString suite = dir.filePath(QStringLiteral("config/Talvane/Talvane.ini"));

    void SetUp() override
    {
        // Records whether each variable was set at all, so TearDown can unset one that was absent
        // instead of leaving it empty.
        for (const char *v : nomes)
            salvos.push_back({v, qgetenv(v), qEnvironmentVariableIsSet(v)});
        qputenv("FATURON_HOME", dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("dados")).toLocal8Bit());
        // escreve creates no folders, so the suite file's folder must exist first.
        QDir().mkpath(dir.filePath(QStringLiteral("config/Talvane")));
    }
    void TearDown() override
    {
        for (const auto &s : salvos) {
            if (s.definido)
                qputenv(s.nome, s.valor);
            else
                qunsetenv(s.nome);
        }
    }
    // The ASSERT leaves only this helper on failure, not the calling test.
    static void escreve(const QString &arquivo, const QByteArray &bytes)
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray le(const QString &arquivo)
    {
        QFile f(arquivo);
        // Unlike the other fixture, a missing file reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A suite store giving all four database paths.
    void suiteCheia()
    {
        escreve(suite, "[DBPaths]\nClientes=/suite/cli.mdb\nEstoque=/suite/est.mdb\n"
                       "PagRec=/suite/pr.mdb\nFinanceiro=/suite/fin.mdb\n");
    }

private:
    static constexpr const char *nomes[] = {"FATURON_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    struct Salvo { const char *nome; QByteArray valor; bool definido; };
    std::vector<Salvo> salvos;
};

// With no Faturon.INI every database path comes from the suite store and every other field keeps
// its default.
TEST_F(Configuracao, FirstRunTakesPathsFromSuiteStore)
{
    suiteCheia();
    TAjustes esperado;
    esperado.BaseClientes = QStringLiteral("/suite/cli.mdb");
    esperado.BaseEstoque = QStringLiteral("/suite/est.mdb");
    esperado.BasePagRec = QStringLiteral("/suite/pr.mdb");
    esperado.BaseFinanceiro = QStringLiteral("/suite/fin.mdb");
    EXPECT_EQ(faturon::LeConfiguracao(ini, suite), esperado);

    // The program-wide record, from the program folder and $XDG_CONFIG_HOME.
    EXPECT_EQ(faturon::ArquivoLojaSuite(), suite);
    // The global is reset so the parameterless call must fill it itself from the program folder's
    // INI and the suite path.
    faturon::Ajustes = {};
    faturon::LeConfiguracao();
    EXPECT_EQ(faturon::Ajustes, esperado);
    // Neither file present: every field is the default.
    EXPECT_EQ(faturon::LeConfiguracao(ini, dir.filePath(QStringLiteral("sem-suite.ini"))), TAjustes{});
}

// A blank "Base de Dados" falls back to the suite path, while the INI's own Estoque path wins over
// the suite's. These paths are not capped at 127: longo is 215 characters, suiteLonga 311.
// Financeiro, absent from the INI, comes from the suite.
TEST_F(Configuracao, BlankPathFallsBackLongPathsKeptWhole)
{
    suiteCheia();
    const QString longo = QStringLiteral("/dados/") + QString(200, QLatin1Char('x')) + QStringLiteral("/est.mdb");
    escreve(ini, "[Clientes]\r\nBase de Dados=   \r\n[Estoque]\r\nBase de Dados=" + longo.toLatin1()
                     + "\r\n[PagRec]\r\nBase de Dados=/ini/pr.mdb\r\n");
    const QString suiteLonga = QStringLiteral("/suite/") + QString(300, QLatin1Char('f')) + QStringLiteral(".mdb");
    escreve(suite, "[DBPaths]\nClientes=/suite/cli.mdb\nFinanceiro=" + suiteLonga.toLatin1() + "\n");
    const TAjustes a = faturon::LeConfiguracao(ini, suite);
    EXPECT_EQ(a.BaseClientes, QStringLiteral("/suite/cli.mdb"));
    EXPECT_EQ(a.BaseEstoque, longo);
    EXPECT_EQ(a.BasePagRec, QStringLiteral("/ini/pr.mdb"));
    EXPECT_EQ(a.BaseFinanceiro, suiteLonga);
}

TEST_F(Configuracao, NumbersAndTexts)
{
    escreve(ini, "[Clientes]\nCliente Padrao=17\n"
                 "[Estoque]\nEmpresa=abc\nVendedor=2147483647\nCondicao=40000\nLegenda=Varejo\nUnitario= 3 \n"
                 "Centro de Custo=01001\n"
                 "[PagRec]\nVendedor=-5\nCentro de Custo=0101\nHistorico=Venda\nSituacao=Aberto\n"
                 "[Financeiro]\nConta=12,6\nOrcamentaria=0202\nHistorico=Recebimento\nTipo=C\n"
                 "[Faturon]\nNomeImpressora=Matricial\nTipoImpressao=2147483648\nDocumento Padrao=2\n");
    const TAjustes a = faturon::LeConfiguracao(ini, suite);
    EXPECT_EQ(a.ClientePadrao, 17);
    EXPECT_EQ(a.Empresa, 0);                 // not a number: the default
    EXPECT_EQ(a.VendedorPadrao, 2147483647);
    EXPECT_EQ(a.CondicaoPadrao, 0);          // beyond 16 bits: the default
    EXPECT_EQ(a.LegendaPadrao, QStringLiteral("Varejo"));
    EXPECT_EQ(a.LegendaUnitario, 3);
    EXPECT_EQ(a.CentroCustoEstoque, QStringLiteral("01001"));
    EXPECT_EQ(a.VendedorPagRec, -5);
    EXPECT_EQ(a.CentroCustoPagRec, QStringLiteral("0101"));
    EXPECT_EQ(a.HistoricoPagRec, QStringLiteral("Venda"));
    EXPECT_EQ(a.SituacaoPagRec, QStringLiteral("Aberto"));
    EXPECT_EQ(a.ContaFinanceiro, 13);        // regional decimal comma, rounded
    EXPECT_EQ(a.CentroCustoFinanceiro, QStringLiteral("0202"));
    EXPECT_EQ(a.HistoricoFinanceiro, QStringLiteral("Recebimento"));
    EXPECT_EQ(a.TipoFinanceiro, QStringLiteral("C"));
    EXPECT_EQ(a.ImpressoraNF, QStringLiteral("Matricial"));
    // 2147483648 is one past the largest int, so the default 0 is kept.
    EXPECT_EQ(a.TipoImpressao, 0);
    EXPECT_EQ(a.DocumentoPadrao, 2);
}

// A new file gets every key of each section in fixed order, blank fields included, with CRLF and a
// blank line between sections. Text goes as Windows-1252 ("ç" as 0xE7), and reading it back gives
// an equal TAjustes.
TEST_F(Configuracao, WholeWriteInKeyOrderAndBack)
{
    TAjustes a;
    a.BaseClientes = QStringLiteral("/d/cli.mdb");
    a.ClientePadrao = 5;
    a.BaseEstoque = QStringLiteral("/d/est.mdb");
    a.Empresa = 1;
    a.CondicaoPadrao = -2;
    a.LegendaPadrao = QStringLiteral("Preço 1");
    a.LegendaUnitario = 1;
    a.HistoricoPagRec = QStringLiteral("Venda");
    a.ContaFinanceiro = 100000;
    a.TipoImpressao = 1;
    ASSERT_TRUE(faturon::GravaConfiguracao(a, ini));
    EXPECT_EQ(le(ini),
              "[Clientes]\r\nBase de Dados=/d/cli.mdb\r\nCliente Padrao=5\r\n\r\n"
              "[Estoque]\r\nBase de Dados=/d/est.mdb\r\nEmpresa=1\r\nVendedor=0\r\nCondicao=-2\r\n"
              "Legenda=Pre\xe7o 1\r\nUnitario=1\r\nCentro de Custo=\r\n\r\n"
              "[PagRec]\r\nBase de Dados=\r\nVendedor=0\r\nCentro de Custo=\r\nHistorico=Venda\r\nSituacao=\r\n\r\n"
              "[Financeiro]\r\nBase de Dados=\r\nConta=100000\r\nOrcamentaria=\r\nHistorico=\r\nTipo=\r\n\r\n"
              "[Faturon]\r\nNomeImpressora=\r\nTipoImpressao=1\r\nDocumento Padrao=0\r\n");
    EXPECT_EQ(faturon::LeConfiguracao(ini, suite), a);
}

TEST_F(Configuracao, WholeWriteKeepsOtherKeysAndIsAllOrNothing)
{
    escreve(ini, "[Faturon]\nISSPedido=0\nTipoImpressao=2\n[Outra]\nX=1\n");
    TAjustes a;
    a.Empresa = 3;
    ASSERT_TRUE(faturon::GravaConfiguracao(a, ini));
    const QByteArray depois = le(ini);
    // The existing [Faturon] section is updated where it stands. ISSPedido stays and TipoImpressao
    // is replaced in place, with the missing keys after it. The file's LF breaks are kept, and the
    // new sections come after [Outra].
    EXPECT_TRUE(depois.startsWith("[Faturon]\nISSPedido=0\nTipoImpressao=0\nNomeImpressora=\nDocumento Padrao=0\n"
                                  "[Outra]\nX=1\n\n[Clientes]\n"));
    EXPECT_EQ(faturon::LeIni(QStringLiteral("Estoque"), QStringLiteral("Empresa"), {}, ini), QStringLiteral("3"));

    a.HistoricoFinanceiro = QStringLiteral("Conta ł");   // not storable in Windows-1252
    a.Empresa = 4;
    // One value the file's encoding cannot hold fails the whole call: Empresa=4 is not written
    // either, and the bytes are unchanged.
    EXPECT_FALSE(faturon::GravaConfiguracao(a, ini));
    EXPECT_EQ(le(ini), depois);
    // A missing parent folder fails rather than creating one.
    EXPECT_FALSE(faturon::GravaConfiguracao(TAjustes{}, dir.filePath(QStringLiteral("falta/Faturon.INI"))));
}

TEST_F(Configuracao, ProgramFolder)
{
    // PastaPrograma follows FATURON_HOME and always ends with a slash.
    EXPECT_EQ(faturon::PastaPrograma(), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(faturon::ArquivoIniPrograma(), ini);

    const QString nova = dir.filePath(QStringLiteral("nova/pasta"));
    qputenv("FATURON_HOME", nova.toLocal8Bit());
    EXPECT_EQ(faturon::PastaPrograma(), nova + QLatin1Char('/'));
    // A FATURON_HOME folder that does not exist yet is created.
    EXPECT_TRUE(QDir(nova).exists());

    qunsetenv("FATURON_HOME");
    // A writable folder is kept as the program folder.
    EXPECT_EQ(faturon::EscolhePastaPrograma(dir.path()), dir.path() + QLatin1Char('/'));
    // A folder nobody can write to (root included) sends the program to the user's data folder.
    const QString usuario = dir.filePath(QStringLiteral("dados/faturon/"));
    EXPECT_EQ(faturon::EscolhePastaPrograma(QStringLiteral("/proc")), usuario);
    EXPECT_TRUE(QDir(usuario).exists());
    // A folder that does not exist also falls back to the user's data folder.
    EXPECT_EQ(faturon::EscolhePastaPrograma(dir.filePath(QStringLiteral("nao-existe"))), usuario);
    qputenv("FATURON_HOME", "/proc/faturon");
    EXPECT_EQ(faturon::PastaPrograma(), usuario);
    // The warning names the unwritable FATURON_HOME and the folder used instead; it is empty when
    // FATURON_HOME is used as given.
    EXPECT_EQ(faturon::AvisoPastaPrograma(usuario),
              QStringLiteral("Faturon -> Pasta do programa: a pasta de FATURON_HOME (/proc/faturon) não pode ser "
                             "gravada; usando %1 em seu lugar.").arg(usuario));
    qputenv("FATURON_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(faturon::AvisoPastaPrograma(dir.path() + QLatin1Char('/')), QString());
    EXPECT_FALSE(faturon::PastaGravavel(QStringLiteral("/proc")));
    EXPECT_TRUE(faturon::PastaGravavel(dir.path()));
    // Checking writability leaves no hidden file whose name contains ".faturon" in the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".faturon")).isEmpty());
}

// Where the shipped data files are read and the program folder is chosen, for the executable of
// the build folder (data beside it), of an installation (data in ../share/faturon) and of a bare
// folder. An installed executable's folder is never the program folder, even when writable.
TEST_F(Configuracao, DataFolderOfBuildAndInstalledExecutables)
{
    qunsetenv("FATURON_HOME");
    const QString usuario = dir.filePath(QStringLiteral("dados/faturon/"));
    struct Caso {
        const char *nome;
        QStringList arquivos;   // NFConfig.txt files made under the case's root
        const char *dados;      // expected data folder, under the root
        bool programaBeside;    // the executable's folder is the program folder
    };
    const Caso casos[] = {
        {"build", {QStringLiteral("bin/NFConfig.txt")}, "bin/", true},
        {"installed", {QStringLiteral("share/faturon/NFConfig.txt")}, "share/faturon/", false},
        {"both", {QStringLiteral("bin/NFConfig.txt"), QStringLiteral("share/faturon/NFConfig.txt")}, "bin/", true},
        {"bare", {}, "bin/", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own root so its NFConfig.txt files are not seen by other cases.
        const QDir raiz(dir.filePath(QString::fromLatin1(c.nome)));
        ASSERT_TRUE(QDir().mkpath(raiz.filePath(QStringLiteral("bin"))));
        for (const QString &a : c.arquivos) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(raiz.filePath(a)).path()));
            escreve(raiz.filePath(a), "1");
        }
        const QString bin = raiz.filePath(QStringLiteral("bin"));
        // The data folder is bin/ when NFConfig.txt is beside the executable or absent everywhere,
        // and share/faturon/ only when it exists there alone.
        EXPECT_EQ(faturon::PastaDados(bin), raiz.filePath(QString::fromLatin1(c.dados)));
        EXPECT_EQ(faturon::EscolhePastaPrograma(bin), c.programaBeside ? bin + QLatin1Char('/') : usuario);
    }
    // FATURON_HOME still wins over an installed executable.
    qputenv("FATURON_HOME", dir.filePath(QStringLiteral("casa")).toLocal8Bit());
    // The expected value carries a trailing slash, as PastaPrograma's does.
    EXPECT_EQ(faturon::EscolhePastaPrograma(dir.filePath(QStringLiteral("installed/bin"))),
              dir.filePath(QStringLiteral("casa/")));
}

// The first-run marker is made only while there is no Faturon.INI: settings written while the
// data files were being copied stay. The copy reads a pipe, so the settings are written exactly
// in that window.
TEST_F(Configuracao, FirstRunMarkerKeepsSettingsWrittenMeanwhile)
{
    // dados holds a FIFO named NFConfig.txt, so the copy blocks reading it until the writer
    // closes.
    const QString dados = dir.filePath(QStringLiteral("enviados"));
    const QString programa = dir.filePath(QStringLiteral("programa"));
    ASSERT_TRUE(QDir().mkpath(dados) && QDir().mkpath(programa));
    const QByteArray fila = QFile::encodeName(QDir(dados).filePath(QStringLiteral("NFConfig.txt")));
    ASSERT_EQ(mkfifo(fila.constData(), 0600), 0);
    const QString arquivoIni = QDir(programa).filePath(QStringLiteral("Faturon.INI"));
    bool gravou = false;
    // Opening a FIFO write-only and non-blocking fails while no reader has it open, so success
    // shows the copy has started. Polling gives up after 1000 tries of 10 ms, about ten seconds.
    std::thread outro([&] {
        int fd = -1;
        for (int i = 0; i < 1000 && fd < 0; ++i) {
            fd = ::open(fila.constData(), O_WRONLY | O_NONBLOCK);   // succeeds once the copy opened it
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Giving up leaves gravou false, which fails the test at the ASSERT after join.
        if (fd < 0)
            return;
        // The INI is written while the copy waits; closing the FIFO then sends end-of-file and
        // lets the copy finish.
        gravou = faturon::GravaIni(QStringLiteral("Estoque"), QStringLiteral("Empresa"), QStringLiteral("7"), arquivoIni);
        ::close(fd);
    });
    faturon::PreparaPastaPrograma(programa, dados);
    // gravou is read only after join, so the two threads never touch it at once.
    outro.join();
    ASSERT_TRUE(gravou);
    // The setting written during the copy is still there afterwards.
    EXPECT_EQ(faturon::LeIni(QStringLiteral("Estoque"), QStringLiteral("Empresa"), {}, arquivoIni), QStringLiteral("7"));
}

} // namespace
