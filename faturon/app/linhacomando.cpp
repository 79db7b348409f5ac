#include "faturon/app/linhacomando.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/startup/espera.h"
#include "faturon/comum/pastaprograma.h"
#include "faturon/startup/principal.h"
#include "faturon/comum/version.h"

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
    "  --check            check and upgrade without windows: read the settings, open the\n"
    "                     four databases, upgrade the customer and stock databases to\n"
    "                     this program's schema (this writes to them: back them up\n"
    "                     first), run the integrity checks; every problem line goes to\n"
    "                     standard output, errors to standard error; exit status 0 when\n"
    "                     the order window would open, 1 when it would not\n"
    "  --demo             make the demo suite once under $XDG_DATA_HOME/faturon-demo/\n"
    "                     (later runs use it as it is) and start the program on it;\n"
    "                     with --check, check it without windows instead\n"
    "  --make-demo DIR    write the four demo databases, a Faturon.INI with the shipped\n"
    "                     data files and the suite's store entries (when the store names\n"
    "                     no databases yet) into DIR, ready for FATURON_HOME=DIR; refuses\n"
    "                     when DIR already holds the databases, writes nothing on failure\n"
    "  --size SIZE        with --make-demo: small, normal (default) or large\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Exit status 2: the command could not run (a wrong option, a demo not written).\n"
    "\n"
    "Files: Faturon.INI and the shipped data files live in the program folder: the\n"
    "folder FATURON_HOME names, else the executable's folder, else (when that cannot be\n"
    "written, or the program is installed) $XDG_DATA_HOME/faturon/. An installed program\n"
    "copies the shipped data files from ../share/faturon/ beside its bin/ folder. The\n"
    "suite's store of database paths is $XDG_CONFIG_HOME/Talvane/Talvane.ini.\n";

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
    void executaConfiguracao() override {}
    void abrePedido() override {}

private:
    SuperficieTexto m_superficie;
};

int erro(const QString &texto)
{
    std::fprintf(stderr, "faturon: %s\n", texto.toLocal8Bit().constData());
    return 2;
}

// The suite's store gets the demo's paths only when it names no database yet: a real suite's
// settings are never replaced.
void registraNaLoja(const ConfiguracaoDemo &c)
{
    const TAjustes atuais = LeConfiguracao(QString(), ArquivoLojaSuite());
    if (!(atuais.BaseClientes.isEmpty() && atuais.BaseEstoque.isEmpty() && atuais.BasePagRec.isEmpty()
          && atuais.BaseFinanceiro.isEmpty())) {
        QTextStream(stdout) << "The suite's store " << ArquivoLojaSuite() << " already names databases; left unchanged\n";
        return;
    }
    if (!GravaLojaSuiteDemo(c, ArquivoLojaSuite()))
        std::fprintf(stderr, "faturon: cannot write the suite's store %s\n", ArquivoLojaSuite().toLocal8Bit().constData());
}

int fazDemo(const QString &pasta, TamanhoDemo tamanho)
{
    ConfiguracaoDemo c;
    QString mensagem;
    if (!EscreveSuiteDemo(pasta, OpcoesDemo::doTamanho(tamanho), c, mensagem))
        return erro(mensagem);
    // The folder holds a Faturon.INI, so it serves as a program folder (FATURON_HOME): it gets
    // the invoice layout, the CFOP codes and the help the upgrade and the windows look for there.
    CopiaDadosEnviados(pasta, PastaDados());
    registraNaLoja(c);
    QTextStream(stdout) << "Demo suite written to " << QDir(pasta).absolutePath() << '\n';
    return 0;
}

} // namespace

int ExecutaVerificacao(QTextStream &saida)
{
    DefineEspera([](double) {});
    AnfitriaoTexto anfitriao(saida);
    Progresso progresso(anfitriao.superficie());
    const bool ok = PassagemInicio(anfitriao, progresso);
    saida.flush();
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
    if (!SuiteDemoExiste(pasta)) {
        ConfiguracaoDemo c;
        if (!EscreveSuiteDemo(pasta, OpcoesDemo::doTamanho(TamanhoDemo::Normal), c, mensagem))
            return false;
    }
    // A suite made but interrupted before its settings were written gets them now.
    const QString ini = QDir(pasta).filePath(QStringLiteral("Faturon.INI"));
    if (!QFileInfo::exists(ini) && !GravaIniDemo(ConfiguracaoSuiteDemo(pasta), ini)) {
        mensagem = QStringLiteral("cannot write %1").arg(ini);
        return false;
    }
    CopiaDadosEnviados(pasta, origem);
    return true;
}

int ExecutaLinhaComando(int argc, char **argv, const std::function<int(int, char **)> &janelas)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    bool verificar = false, demo = false;
    QString fazer, tamanho = QStringLiteral("normal");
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
        if (verificar || demo)
            return erro(QStringLiteral("--make-demo cannot be combined with --check or --demo"));
        const std::array<std::pair<const char *, TamanhoDemo>, 3> tamanhos = {{
            {"small", TamanhoDemo::Pequeno}, {"normal", TamanhoDemo::Normal}, {"large", TamanhoDemo::Grande},
        }};
        for (const auto &[nome, t] : tamanhos)
            if (tamanho == QLatin1String(nome)) {
                QCoreApplication app(argc, argv);
                return fazDemo(fazer, t);
            }
        return erro(QStringLiteral("unknown size '%1': small, normal or large").arg(tamanho));
    }

    if (demo) {
        // The demo's folder is its program folder; nothing is written beside the executable.
        QString mensagem;
        const QString pasta = PastaDemo();
        if (!PreparaDemo(pasta, PastaDados(), mensagem))
            return erro(mensagem);
        qputenv("FATURON_HOME", QFile::encodeName(pasta));
    }
    if (verificar) {
        QCoreApplication app(argc, argv);
        QTextStream saida(stdout);
        return ExecutaVerificacao(saida);
    }
    return janelas(argc, argv);
}

} // namespace faturon
