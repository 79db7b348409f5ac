// The `paginex` command-line tool.
#include "paginex/paginex.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("paginex"));
    QCoreApplication::setApplicationVersion(pgx::versao());

    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        out << "Usage: paginex COMMAND [ARGS]\n"
               "Commands:\n"
               "  --help     this text\n"
               "  --version  the library's version\n";
        return args.isEmpty() ? 1 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        out << "paginex " << pgx::versao() << "\n";
        return 0;
    }
    err << "paginex: unknown command '" << args.first() << "'; see 'paginex --help'\n";
    return 2;
}
