// Renders an SVG icon into a square PNG, through Qt's SVG image plugin: the build makes the
// fixed-size icons the desktop asks for from the one drawing.
// Usage: rendericon IN.svg SIZE OUT.png
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int lado = args.size() == 4 ? args[2].toInt(&ok) : 0;
    if (!ok || lado <= 0) {
        std::fputs("usage: rendericon IN.svg SIZE OUT.png\n", stderr);
        return 2;
    }
    QImageReader leitor(args[1]);
    leitor.setScaledSize(QSize(lado, lado));
    const QImage imagem = leitor.read();
    if (imagem.isNull()) {
        std::fprintf(stderr, "rendericon: %s: %s\n", qPrintable(args[1]), qPrintable(leitor.errorString()));
        return 1;
    }
    if (!imagem.convertToFormat(QImage::Format_ARGB32).save(args[3], "PNG")) {
        std::fprintf(stderr, "rendericon: cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
