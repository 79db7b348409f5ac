/*
 * Implements the `convert` and `view` commands and two helpers that are consulted before the
 * application object exists. `ComandoDesenha` tells whether a command draws, and
 * `PreparaPlataforma` picks the offscreen platform for `convert` when no display is set.
 * `ComandoConvert` checks the arguments and the target path, loads the page file with
 * `CarregaQpg`, and hands it to `SalvaPaginas` with the target name. `ComandoView` loads the file
 * into the engine's temporary file and opens the preview. Both commands return 2 for a usage
 * error, 1 for a failed load, check or save, and 0 otherwise.
 */
#include "paginex/preview/comandos.h"

#include "paginex/engine/pgxengine.h"
#include "paginex/engine/saidaimpressao.h"
#include "paginex/pages/carregaqpg.h"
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
    // Only `convert` is switched, and only when none of the three variables is set, so an explicit
    // `QT_QPA_PLATFORM` is kept. `view` is left alone because it opens a window. This must run
    // before the QGuiApplication is built, since Qt reads the platform then.
    if (std::strcmp(comando, "convert") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int ComandoConvert(const QStringList &args, QTextStream &err)
{
    static const QStringList tipos = {QStringLiteral("pdf"), QStringLiteral("qpg"), QStringLiteral("html"),
                                      QStringLiteral("htm"), QStringLiteral("xlsx"), QStringLiteral("xls"),
                                      QStringLiteral("jpg"), QStringLiteral("jpeg")};
    if (args.size() != 2) {
        err << "usage: paginex convert FILE.qpg OUT.{pdf,qpg,html,htm,xlsx,xls,jpg,jpeg}\n";
        return 2;
    }
    const QFileInfo alvo(args[1]);
    // The extension check ignores case, so "OUT.PDF" passes. A name that starts with a dot, such
    // as a bare ".pdf", is refused.
    if (!tipos.contains(alvo.suffix(), Qt::CaseInsensitive) || alvo.fileName().startsWith(u'.')) {
        err << "paginex convert: " << args[1] << ": the output must end in ." << tipos.join(QStringLiteral(", ."))
            << "\n";
        return 2;
    }
    // `absolutePath` resolves a relative target against the current folder. A missing folder
    // returns 1 rather than 2, because the usage itself was right.
    if (!QFileInfo(alvo.absolutePath()).isDir()) {
        err << "paginex convert: " << args[1] << ": the folder " << alvo.absolutePath() << " does not exist\n";
        return 1;
    }
    PgxFile arquivo;
    QString erro;
    if (!CarregaQpg(args[0], arquivo, erro)) {
        err << "paginex convert: " << args[0] << ": " << erro << "\n";
        return 1;
    }
    // A title the file already carries is kept. Otherwise the input's `completeBaseName` is used,
    // so "rel.mensal.qpg" gives "rel.mensal".
    arquivo.ModoSilencioso = true;
    if (arquivo.Titulo.isEmpty())
        arquivo.Titulo = QFileInfo(args[0]).completeBaseName();
    if (!SalvaPaginas(arquivo, args[1], erro)) {
        err << "paginex convert: " << args[1] << ": " << erro << "\n";
        return 1;
    }
    // A workbook asked for as ".xls" is written as ".xlsx": say where it went.
    if (alvo.suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        err << "paginex convert: wrote " << arquivo.ExportFileList().section(u'|', 0, 0) << "\n";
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
    // Loads straight into the engine's own file object. Unlike `convert`, the title always comes
    // from the file name and overwrites any title the file carried.
    if (!CarregaQpg(args[0], *engine.ArquivoTmp(), erro)) {
        err << "paginex view: " << args[0] << ": " << erro << "\n";
        return 1;
    }
    engine.Ajustes.Titulo = QFileInfo(args[0]).completeBaseName();
    engine.ArquivoTmp()->Titulo = engine.Ajustes.Titulo;
    engine.ArquivoTmp()->QPGFileName = args[0];
    // Returns 0 once the preview call returns; nothing from the preview changes the exit code.
    VisualizaExecucao(engine, false);
    return 0;
}

} // namespace pgx
