// The `paginex` command-line tool. Each command is one entry of the table below; the work itself
// lives in the library.
#include "paginex/pages/qpgdump.h"
#include "paginex/paginex.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

struct Comando {
    const char *nome;
    const char *uso;
    const char *resumo;
    int (*executa)(const QStringList &args, QTextStream &err);
};

int dump(const QStringList &args, QTextStream &err)
{
    if (args.size() != 1) {
        err << "usage: paginex dump FILE.qpg\n";
        return 2;
    }
    QFile saida;
    saida.open(stdout, QIODevice::WriteOnly);
    QString erro;
    if (!pgx::DumpQpg(args.first(), saida, erro)) {
        err << "paginex dump: " << args.first() << ": " << erro << "\n";
        return 1;
    }
    return 0;
}

const Comando comandos[] = {
    {"dump", "dump FILE.qpg", "print a saved page file's header, fonts and pages as JSON", dump},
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
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("paginex"));
    QCoreApplication::setApplicationVersion(pgx::versao());

    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        ajuda(out);
        return args.isEmpty() ? 1 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        out << "paginex " << pgx::versao() << "\n";
        return 0;
    }
    for (const Comando &c : comandos) {
        if (args.first() == QLatin1String(c.nome)) {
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
