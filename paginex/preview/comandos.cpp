#include "paginex/preview/comandos.h"

#include "paginex/engine/pgxengine.h"
#include "paginex/pages/carregaqpg.h"
#include "paginex/pages/pdf.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/preview/frm_visualizar.h"

#include <QFileInfo>

#include <cstring>

namespace pgx {

bool ComandoDesenha(const char *comando)
{
    return std::strcmp(comando, "convert") == 0 || std::strcmp(comando, "view") == 0;
}

void PreparaPlataforma(const char *comando)
{
    if (std::strcmp(comando, "convert") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int ComandoConvert(const QStringList &args, QTextStream &err)
{
    if (args.size() != 2) {
        err << "usage: paginex convert FILE.qpg OUT.pdf\n";
        return 2;
    }
    if (QFileInfo(args[1]).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
        err << "paginex convert: only PDF output is available: " << args[1] << "\n";
        return 2;
    }
    PgxFile arquivo;
    QString erro;
    if (!CarregaQpg(args[0], arquivo, erro)) {
        err << "paginex convert: " << args[0] << ": " << erro << "\n";
        return 1;
    }
    if (!EscrevePdf(arquivo, args[1], erro)) {
        err << "paginex convert: " << args[1] << ": " << erro << "\n";
        return 1;
    }
    return 0;
}

int ComandoView(const QStringList &args, QTextStream &err)
{
    if (args.size() != 1) {
        err << "usage: paginex view FILE.qpg\n";
        return 2;
    }
    PgxEngine engine;
    QString erro;
    if (!CarregaQpg(args[0], *engine.ArquivoTmp(), erro)) {
        err << "paginex view: " << args[0] << ": " << erro << "\n";
        return 1;
    }
    engine.Ajustes.Titulo = QFileInfo(args[0]).completeBaseName();
    engine.ArquivoTmp()->Titulo = engine.Ajustes.Titulo;
    engine.ArquivoTmp()->QPGFileName = args[0];
    VisualizaExecucao(engine, false);
    return 0;
}

} // namespace pgx
