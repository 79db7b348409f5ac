/*
 * Shows a save request in a modal Qt file dialog; the one-argument DialogoSalvar runs the shared
 * request logic with this dialog as the chooser.
 */
#include "paginex/platform/dialogosalvar.h"

#include <QFileDialog>

namespace pgx {

bool DialogoArquivo::escolhe(const PedidoSalvar &pedido, QString *arquivo, int *filtro)
{
    QFileDialog dialogo(pedido.dono, pedido.titulo, pedido.pasta);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // Qt asks before overwriting only when the request sets dlgSobrescrever.
    dialogo.setOption(QFileDialog::DontConfirmOverwrite, !(pedido.flags & dlgSobrescrever));
    if (!pedido.filtros.isEmpty()) {
        dialogo.setNameFilters(pedido.filtros);
        dialogo.selectNameFilter(pedido.filtros.value(pedido.filtroInicial));
    }
    dialogo.setDefaultSuffix(pedido.sufixo);
    dialogo.selectFile(pedido.nome);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return false;
    *arquivo = dialogo.selectedFiles().first();
    *filtro = int(pedido.filtros.indexOf(dialogo.selectedNameFilter()));
    return true;
}

bool DialogoSalvar(ArgumentosSalvar &argumentos)
{
    DialogoArquivo dialogo;
    return DialogoSalvar(argumentos, dialogo);
}

} // namespace pgx
