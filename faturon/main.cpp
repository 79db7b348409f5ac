// The `faturon` program.
#include "faturon/version.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("faturon"));
    QCoreApplication::setApplicationVersion(faturon::versaoPrograma());

    // Only whether "--version" or "--help" appears among the arguments after the program name
    // matters; their position and any other arguments are ignored.
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    if (args.contains(QLatin1String("--version"))) {
        out << faturon::tituloPrograma() << " " << faturon::versaoPrograma() << "\n";
        return 0;
    }
    out << "Usage: faturon [--help] [--version]\n";
    // The usage line is printed either way; only an explicit --help exits with 0, and no arguments
    // or unknown ones exit with 1.
    return args.contains(QLatin1String("--help")) ? 0 : 1;
}
