// Screenshots of the preview window (a listing at fit and at 100 %) and of the print setup
// dialog, for the documentation: preview_screenshots OUTPUT_DIR [FILE.qpg] (run under a display,
// e.g. xvfb-run); without a page file a built-in listing is shown.
#include "listagem.h"

#include "paginex/engine/pgxengine.h"
#include "paginex/pages/carregaqpg.h"
#include "paginex/pages/pintor.h"
#include "paginex/preview/frm_configurar.h"
#include "paginex/preview/frm_visualizar.h"

#include <QApplication>
#include <QDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: preview_screenshots OUTPUT_DIR\n");
        return 2;
    }
    const QDir pasta(QString::fromLocal8Bit(argv[1]));
    pgx::PgxEngine engine;
    // The pages go into the engine's working store, which the preview windows show through
    // setEngine.
    pgx::PgxFile &f = *engine.ArquivoTmp();
    if (argc > 2) {
        QString erro;
        if (!pgx::CarregaQpg(QString::fromLocal8Bit(argv[2]), f, erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
        // A loaded file gets a fixed title for the picture.
        f.Titulo = QStringLiteral("Listagem de Produtos");
    } else {
        // 500 records at 53 rows per page make ten pages, enough for page 2 and the 5 of 12 window
        // below.
        MontaListagem(f, 500);
    }
    pgx::frm_Visualizar janela;
    janela.setEngine(&engine);
    janela.setTitulo(f.Titulo);
    const pgx::PgxFile::Papel &papel = f.papel();
    janela.setMargens(papel.MarginLeft, papel.MarginRight, papel.MarginTop, papel.MarginBottom);
    janela.setPagina(pgx::TamanhoDaPagina(f));
    janela.resize(1024, 720);
    janela.AjustaForm(false);
    // Resizing again after AjustaForm keeps the picture at 1024 × 720 whatever size AjustaForm
    // chose.
    janela.resize(1024, 720);
    janela.show();
    // Twenty rounds of events with 20 ms pauses, about 0.4 s, give the window time to lay out and
    // paint before a grab.
    const auto espera = [] {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
    };
    espera();
    janela.setZoomIndice(pgx::kZoomAjuste);
    janela.vaiParaPagina(2);
    espera();
    bool ok = janela.grab().save(pasta.filePath(QStringLiteral("preview_fit.png")));
    // Zoom index 2 gives the 100 % picture.
    janela.setZoomIndice(2);
    espera();
    // ok is placed after the save, so each picture is still written when an earlier one failed.
    ok = janela.grab().save(pasta.filePath(QStringLiteral("preview_100.png"))) && ok;

    pgx::frm_Configurar dialogo(&janela);
    // Page is set before carrega, so the dialog loads its values for page 2.
    dialogo.Page = 2;
    dialogo.carrega();
    dialogo.show();
    espera();
    ok = dialogo.grab().save(pasta.filePath(QStringLiteral("printsetup.png"))) && ok;
    dialogo.hide();

    // The small window of a report that goes straight to the printer, at page 5 of 12.
    pgx::frm_Visualizar impressao;
    // Printer output is switched on before the second window is given the engine and configured.
    engine.SaidaImpressora = true;
    impressao.setEngine(&engine);
    impressao.ConfigurarRelatorio(0);
    impressao.setTitulo(f.Titulo);
    impressao.AjustaForm(true);
    impressao.show();
    bool cancelar = false, reiniciar = false;
    // The first call announces 12 as the total. Each loop step then moves one page on, leaving the
    // window at page 5.
    impressao.AndamentoImpressao(cancelar, 0, 12);
    for (std::int32_t pagina = 1; pagina <= 5; ++pagina) {
        impressao.Andamento(cancelar, reiniciar, pagina);
        impressao.AndamentoImpressao(cancelar, 1, 1);
    }
    espera();
    ok = impressao.grab().save(pasta.filePath(QStringLiteral("printing.png"))) && ok;
    // Returns 1 if any of the four pictures could not be saved.
    return ok ? 0 : 1;
}
