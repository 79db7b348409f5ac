/*
 * Parses the command line and takes one of four routes: help or version text, writing a demo suite
 * into a folder, a window-free check of the start-up pass, or the windowed program passed in as
 * janelas. --demo prepares a suite under the user's data folder once, then points FATURON_HOME at
 * it for either the check or the windows. The check runs PassagemInicio with a host whose surface
 * prints each problem line and whose configuration and order hooks do nothing. Parse errors and
 * demo failures end with status 2 through erro.
 */
#include "faturon/startup/linhacomando.h"

#include "faturon/startup/bases.h"
#include "faturon/startup/configuracao.h"
#include "faturon/startup/espera.h"
#include "faturon/startup/principal.h"
#include "faturon/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

namespace faturon {

namespace {

const char *const ajuda =
    "Usage: faturon [OPTION]...\n"
    "Order entry and fiscal invoices for the Gestalix suite.\n"
    "Without options the program starts with its windows.\n"
    "\n"
    "  --check            run the start-up without windows (settings, database opens,\n"
    "                     upgrades, integrity checks), print every problem line; exit\n"
    "                     status 0 when the order window would open, 1 otherwise\n"
    "  --demo             make the demo suite once under $XDG_DATA_HOME/faturon-demo/\n"
    "                     (later runs use it as it is) and start the program on it;\n"
    "                     with --check, check it without windows instead\n"
    "  --make-demo DIR    write the four demo databases, a Faturon.INI and the suite's\n"
    "                     store entries (when the store names no databases yet) into DIR;\n"
    "                     refuses when DIR already holds the databases\n"
    "  --size SIZE        with --make-demo: small, normal (default) or large\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Environment: FATURON_HOME names the program folder (Faturon.INI and the data files).\n";

// Only linha is overridden; the other Superficie calls keep the base class's versions. Each line
// is flushed so it shows even if the pass stops afterwards.
class SuperficieTexto final : public Superficie {
public:
    explicit SuperficieTexto(QTextStream &saida) : m_saida(saida) {}
    void linha(const QString &texto) override { m_saida << texto << '\n'; m_saida.flush(); }

private:
    QTextStream &m_saida;
};

class AnfitriaoTexto final : public AnfitriaoInicio {
public:
    explicit AnfitriaoTexto(QTextStream &saida) : m_superficie(saida) {}
    Superficie &superficie() override { return m_superficie; }
    // Both hooks do nothing, so the check never opens the configuration dialog or the order window
    // and only reports.
    void executaConfiguracao() override {}
    void abrePedido() override {}

private:
    SuperficieTexto m_superficie;
};

int erro(const QString &texto)
{
    std::fprintf(stderr, "faturon: %s\n", texto.toLocal8Bit().constData());
    // Status 2 keeps usage and demo errors apart from the check's 1.
    return 2;
}

// Where the shipped data files sit: beside the executable.
QString pastaDados()
{
    // On Linux, /proc/self/exe resolves to the running executable. canonicalPath follows symlinks
    // to its real folder.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

void copiaDadosEnviados(const QString &pasta, const QString &origem)
{
    // Only missing files are copied, so copies already in the folder are kept as they are.
    for (const char *nome : {"NFConfig.txt", "CFOP.txt", "Faturon.html"}) {
        const QString destino = QDir(pasta).filePath(QString::fromLatin1(nome));
        if (!QFileInfo::exists(destino))
            QFile::copy(QDir(origem).filePath(QString::fromLatin1(nome)), destino);
    }
}

// The suite's store gets the demo's paths only when it names no database yet: a real suite's
// settings are never replaced.
void registraNaLoja(const ConfiguracaoDemo &c)
{
    // The store is read with no INI path, and only its four database paths decide whether it
    // counts as empty.
    const TAjustes atuais = LeConfiguracao(QString(), ArquivoLojaSuite());
    if (!(atuais.BaseClientes.isEmpty() && atuais.BaseEstoque.isEmpty() && atuais.BasePagRec.isEmpty()
          && atuais.BaseFinanceiro.isEmpty())) {
        std::fprintf(stderr, "faturon: the suite's store %s already names databases; left unchanged\n",
                     ArquivoLojaSuite().toLocal8Bit().constData());
        return;
    }
    if (!GravaLojaSuiteDemo(c, ArquivoLojaSuite()))
        std::fprintf(stderr, "faturon: cannot write the suite's store %s\n", ArquivoLojaSuite().toLocal8Bit().constData());
}

int fazDemo(const QString &pasta, TamanhoDemo tamanho)
{
    ConfiguracaoDemo c;
    QString mensagem;
    // On success CriaSuiteDemo fills c with the suite's paths. On failure mensagem holds the
    // reason that erro prints.
    if (!CriaSuiteDemo(pasta, OpcoesDemo::doTamanho(tamanho), c, mensagem))
        return erro(mensagem);
    if (!GravaIniDemo(c, QDir(pasta).filePath(QStringLiteral("Faturon.INI"))))
        return erro(QStringLiteral("cannot write %1").arg(QDir(pasta).filePath(QStringLiteral("Faturon.INI"))));
    // A store that cannot be written only produces a warning; the command still ends with 0.
    registraNaLoja(c);
    QTextStream(stdout) << "Demo suite written to " << QDir(pasta).absolutePath() << '\n';
    return 0;
}

} // namespace

int ExecutaVerificacao(QTextStream &saida)
{
    // A no-op wait keeps the check from pausing. The empty function at the end resets it.
    DefineEspera([](double) {});
    AnfitriaoTexto anfitriao(saida);
    Progresso progresso(anfitriao.superficie());
    // true means the order window would have opened, which maps to exit status 0.
    const bool ok = PassagemInicio(anfitriao, progresso);
    saida.flush();
    // Closes whatever databases the pass opened, after its output has been flushed.
    FechaBases();
    DefineEspera({});
    return ok ? 0 : 1;
}

QString PastaDemo()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/faturon-demo/");
}

bool PreparaDemo(const QString &pasta, const QString &origem, QString &mensagem)
{
    // An existing suite is reused as it is; a new one is made only when none exists.
    if (!SuiteDemoExiste(pasta)) {
        ConfiguracaoDemo c;
        if (!CriaSuiteDemo(pasta, OpcoesDemo::doTamanho(TamanhoDemo::Normal), c, mensagem))
            return false;
    }
    // A suite made but interrupted before its settings were written gets them now.
    const QString ini = QDir(pasta).filePath(QStringLiteral("Faturon.INI"));
    // The settings are rebuilt from the folder's own suite through ConfiguracaoSuiteDemo.
    if (!QFileInfo::exists(ini) && !GravaIniDemo(ConfiguracaoSuiteDemo(pasta), ini)) {
        mensagem = QStringLiteral("cannot write %1").arg(ini);
        return false;
    }
    copiaDadosEnviados(pasta, origem);
    return true;
}

int ExecutaLinhaComando(int argc, char **argv, const std::function<int(int, char **)> &janelas)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    bool verificar = false, demo = false;
    QString fazer, tamanho = QStringLiteral("normal");
    // Options may come in any order, and a repeated --size or --make-demo keeps the last value.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(ajuda, stdout);
            return 0;
        }
        if (a == QLatin1String("--version")) {
            QTextStream(stdout) << tituloPrograma() << ' ' << versaoPrograma() << '\n';
            return 0;
        }
        if (a == QLatin1String("--check"))
            verificar = true;
        else if (a == QLatin1String("--demo"))
            demo = true;
        else if ((a == QLatin1String("--make-demo") || a == QLatin1String("--size")) && i + 1 < args.size())
            (a == QLatin1String("--size") ? tamanho : fazer) = args[++i];
        else
            return erro(QStringLiteral("unknown or incomplete option '%1' (see --help)").arg(a));
    }

    if (!fazer.isEmpty()) {
        // --make-demo only writes files, so it refuses to be mixed with running modes.
        if (verificar || demo)
            return erro(QStringLiteral("--make-demo cannot be combined with --check or --demo"));
        const std::array<std::pair<const char *, TamanhoDemo>, 3> tamanhos = {{
            {"small", TamanhoDemo::Pequeno}, {"normal", TamanhoDemo::Normal}, {"large", TamanhoDemo::Grande},
        }};
        for (const auto &[nome, t] : tamanhos)
            if (tamanho == QLatin1String(nome)) {
                // An application object exists only while the demo is written.
                QCoreApplication app(argc, argv);
                return fazDemo(fazer, t);
            }
        // Reached only when the size matched none of the three names.
        return erro(QStringLiteral("unknown size '%1': small, normal or large").arg(tamanho));
    }

    if (demo) {
        // The demo's folder is its program folder; nothing is written beside the executable.
        QString mensagem;
        const QString pasta = PastaDemo();
        if (!PreparaDemo(pasta, pastaDados(), mensagem))
            return erro(mensagem);
        // Set before the check or the windows start, so the program folder they read is the
        // demo's.
        qputenv("FATURON_HOME", QFile::encodeName(pasta));
    }
    if (verificar) {
        QCoreApplication app(argc, argv);
        QTextStream saida(stdout);
        return ExecutaVerificacao(saida);
    }
    // With no check and no --make-demo, including plain --demo, the windowed program runs with the
    // original arguments.
    return janelas(argc, argv);
}

} // namespace faturon
