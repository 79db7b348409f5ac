// Report runs of examples/forms/listing.json in host-records mode into the page store, for
// 10,000, 100,000 and 1,000,000 records: records/s, pages/s, time to the first page and peak
// memory; once with plain sections and once with an auto-growing detail (word-wrapped text).
// Usage: bench_engine [MAX_RECORDS]
#include "paginex/engine/motorpadrao.h"
#include "paginex/engine/pgxengine.h"
#include "paginex/engine/registrosgerados.h"
#include "paginex/model/formulario_arquivo.h"
#include "paginex/model/reportfield.h"
#include "paginex/model/reportmain.h"
#include "paginex/model/reportsection.h"
#include "paginex/platform/printer_test.h"

#include <QApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Notes when the first page is complete.
class Relogio : public pgx::EventosVisualizacao {
public:
    // Started by roda just before PreparaRelatorio, so the first-page time includes preparation.
    QElapsedTimer tempo;
    // -1 means that no page has finished yet. If no page ever completes, it is printed as -1.00
    // ms.
    double primeiraPagina = -1;
    void FinalizouPagina(std::int32_t, bool &, bool &) override
    {
        // Only the first FinalizouPagina call records a time, and later pages leave it unchanged.
        if (primeiraPagina < 0)
            primeiraPagina = tempo.nsecsElapsed() / 1e6;
    }
};

// ru_maxrss is the process's high-water mark in kilobytes on Linux. It never falls, so each run
// reports the largest peak of all runs so far, not just its own.
long picoKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void roda(int registros, bool cresce)
{
    // The form is loaded again for every run, so the growing-mode changes stay on that run's copy.
    pgx::FormularioCarregado f = pgx::CarregaFormulario(QStringLiteral(EXAMPLES_DIR "/forms/listing.json"), true);
    if (!f.formulario) {
        std::fprintf(stderr, "listing.json: %s\n", qPrintable(f.erro));
        std::exit(1);
    }
    pgx::ReportMain &r = *f.formulario->relatorio();
    if (cresce) {
        // The description wraps and the detail grows with it.
        for (pgx::Controle *c : f.formulario->controles()) {
            // Every detail section in the form is set to grow, not only the first one.
            if (auto *s = qobject_cast<pgx::ReportSection *>(c); s && s->Tipo() == pgx::secDetalhe)
                s->setAutoExpandir(true);
            // The field is found by its field name. If the form has no "descricao" field, the run
            // is still labelled growing but lays out like the plain one.
            if (auto *fld = qobject_cast<pgx::ReportField *>(c); fld && fld->Campo() == QLatin1String("descricao")) {
                fld->setWidth(1800);
                fld->setWordWrap(true);
                fld->setTamanhoAuto(true);
            }
        }
    }
    // The generated records reach the engine as its events. Any errors they collect mark the
    // printed line with (ERROR).
    pgx::RegistrosGerados host(*f.formulario);
    Relogio relogio;
    pgx::PgxEngine e;
    pgx::ConfiguraEngine(e, r);
    e.setEventos(&host);
    e.setVisualizacao(&relogio);
    e.Ajustes.NumeroRegistros = registros;
    relogio.tempo.start();
    if (!e.PreparaRelatorio())
        std::exit(1);
    e.AtivarRelatorio();
    // This time covers PreparaRelatorio and AtivarRelatorio together. For example, 100,000 records
    // in 2 s print as 50000 records/s.
    const double s = relogio.tempo.nsecsElapsed() / 1e9;
    const int paginas = e.ArquivoTmp()->LastPage();
    std::printf("%-8s %9d records %7d pages %7.3f s %10.0f records/s %8.0f pages/s first page %6.2f ms peak %6.1f MB%s\n",
                cresce ? "growing" : "plain", registros, paginas, s, registros / s, paginas / s, relogio.primeiraPagina,
                picoKb() / 1024.0, host.erros().empty() ? "" : "  (ERROR)");
}

} // namespace

int main(int argc, char **argv)
{
    // This is set before QApplication is constructed, because the platform plugin is chosen at
    // that moment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pgx::setPrinters(std::make_unique<pgx::TestPrinters>());
    // atoi gives 0 for text that is not a number, which runs nothing. A maximum of 50000 runs only
    // the 10,000-record size.
    const int maximo = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    // All plain runs come before the growing ones, so the growing lines also carry the peak left
    // by the largest plain run.
    for (bool cresce : {false, true}) {
        for (int n : {10'000, 100'000, 1'000'000}) {
            if (n <= maximo)
                roda(n, cresce);
        }
    }
    return 0;
}
