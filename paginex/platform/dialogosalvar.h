#pragma once
// The file-save dialog of the report library.

#include "paginex/platform/pedidosalvar.h"

namespace pgx {

// Asks through a modal QFileDialog.
class DialogoArquivo : public EscolhedorSalvar {
public:
    bool escolhe(const PedidoSalvar &pedido, QString *arquivo, int *filtro) override;
};

// The save dialog with the arguments described in pedidosalvar.h; true on OK.
bool DialogoSalvar(ArgumentosSalvar &argumentos);

} // namespace pgx
