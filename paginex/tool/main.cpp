// The `paginex` command-line tool. Each command is one entry of the table below; the work itself
// lives in the library.
#include "paginex/tool/comandorun.h"
#include "paginex/pages/qpgdump.h"
#include "paginex/paginex.h"
#include "paginex/preview/comandos.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

// `executa` receives the arguments after the command name plus the error stream, and returns the
// exit status.
struct Comando {
    const char *nome;
    const char *uso;
    const char *resumo;
    int (*executa)(const QStringList &args, QTextStream &err);
};

int dump(const QStringList &args, QTextStream &err)
{
    // Anything other than exactly one argument is bad usage (status 2); a failed dump returns 1.
    if (args.size() != 1) {
        err << "usage: paginex dump FILE.qpg\n";
        return 2;
    }
    QFile saida;
    // The QFile wraps the process's standard output, so the JSON goes straight to stdout.
    saida.open(stdout, QIODevice::WriteOnly);
    QString erro;
    if (!pgx::DumpQpg(args.first(), saida, erro)) {
        err << "paginex dump: " << args.first() << ": " << erro << "\n";
        return 1;
    }
    return 0;
}

int run(const QStringList &args, QTextStream &err)
{
    // The table's signature passes only `err`, so the standard-output stream `ComandoRun` also
    // needs is built here.
    QTextStream out(stdout);
    return pgx::ComandoRun(args, out, err);
}

// The help lists commands in this order, and `main` takes the first entry whose name matches.
const Comando comandos[] = {
    {"dump", "dump FILE.qpg", "print a saved page file's header, fonts and pages as JSON", dump},
    {"convert", "convert FILE.qpg OUT.{pdf,qpg,html,htm,xlsx,xls,jpg}", "write a saved page file as PDF, HTML, workbook or JPEG images", pgx::ComandoConvert},
    {"view", "view FILE.qpg", "show a saved page file in the preview window", pgx::ComandoView},
    {"run", pgx::kUsoRun, "run a report form over a query (or generated records) into a page file or PDF", run},
};

void ajuda(QTextStream &out)
{
    out << "Usage: paginex COMMAND [ARGS]\n"
           "Commands:\n";
    for (const Comando &c : comandos)
        out << "  " << QString::fromLatin1(c.uso).leftJustified(20) << " " << c.resumo << "\n";
    out << "  --help               this text\n"
           "  --version            the library's version\n";
}

} // namespace

int main(int argc, char **argv)
{
    // Commands that draw need the GUI application (fonts, windows).
    // `run` lays out controls and measures text, without a screen unless it shows the preview.
    const bool executa = argc > 1 && qstrcmp(argv[1], "run") == 0;
    // A `--preview` anywhere among the arguments counts.
    const bool comJanela = std::any_of(argv + 1, argv + argc, [](const char *a) { return qstrcmp(a, "--preview") == 0; });
    // Offscreen is chosen only for `run` without a preview, and only when the user has set no
    // platform.
    if (executa && !comJanela && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool desenha = argc > 1 && (pgx::ComandoDesenha(argv[1]) || executa);
    if (desenha)
        pgx::PreparaPlataforma(argv[1]);
    // `run` always needs a QApplication, even offscreen, because it measures text.
    std::unique_ptr<QCoreApplication> aplicacao(desenha ? new QApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication &app = *aplicacao;
    QCoreApplication::setApplicationName(QStringLiteral("paginex"));
    QCoreApplication::setApplicationVersion(pgx::versao());

    // Drops the program name.
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        ajuda(out);
        // A bare `paginex` prints the help but returns 1; an explicit --help returns 0.
        return args.isEmpty() ? 1 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        out << "paginex " << pgx::versao() << "\n";
        return 0;
    }
    for (const Comando &c : comandos) {
        if (args.first() == QLatin1String(c.nome)) {
            // Per-command help applies only when --help or -h is the first argument after the
            // command.
            if (args.size() > 1 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))) {
                out << "usage: paginex " << c.uso << "\n" << c.resumo << "\n";
                return 0;
            }
            return c.executa(args.mid(1), err);
        }
    }
    err << "paginex: unknown command '" << args.first() << "'; see 'paginex --help'\n";
    return 2;
}
