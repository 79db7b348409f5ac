// The engine's runs shown in the preview window, and the library's print setup dialog as the
// engine's: both are registered with the engine when the library loads.
#include "paginex/engine/motorpadrao.h"
#include "paginex/engine/pgxengine.h"
#include "paginex/preview/frm_configurar.h"
#include "paginex/preview/frm_visualizar.h"

namespace pgx {

namespace {

const bool registrada = [] {
    RegistraVisualizacao([](PgxEngine &e, ReportMain &, bool impressora) { VisualizaExecucao(e, impressora); });
    RegistraDialogoImpressora([](AjustesImpressao &a, QWidget *dono, std::int32_t &pagina, bool *alterouPapel) {
        return DialogoImpressora(a, dono, pagina, alterouPapel);
    });
    return true;
}();

} // namespace

} // namespace pgx
