#pragma once
// frm_Consulta, "Consulta de Pedidos": the saved orders, quotations and invoices of the
// configured company, month by month or all of them newest first, and the order document or
// the invoice of the chosen one. Modeless, owned by the order window. The list reads only the
// rows it shows (consulta.h); its "Total" column is the order window's total of each order.

#include "faturon/controls/lista_qt.h"

#include <QDate>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QComboBox;
class QPushButton;

namespace faturon {

class ImpressaoPosGravacao;

class frm_Consulta : public QWidget {
public:
    // `impressao` prints the order document and opens the invoice window (not owned; without
    // one the buttons do nothing); `impostosServicos` reads the order window's switch "Incluir
    // Impostos de Serviços no Total" when a total is shown or a document printed. The period
    // box counts its months from `hoje` (today when not valid).
    frm_Consulta(QWidget *dono, ImpressaoPosGravacao *impressao, std::function<bool()> impostosServicos,
                 const QDate &hoje = {});

    ListaRegistrosQt *Lista;
    QComboBox *cmb_Periodo;
    QPushButton *cmd_Nota, *cmd_Imprimir, *cmd_Fechar;

    // The Estoque.Codigo and kind ("S", "O", "F") of the current row, none without one.
    std::optional<std::int32_t> CodigoAtual() const;
    QString TipoAtual() const;

private:
    void configuraColunas();
    void abre();
    void ajustaBotoes();
    void imprimePedido();
    void imprimeNota();

    ImpressaoPosGravacao *m_impressao;
    std::function<bool()> m_impostosServicos;
    QDate m_hoje;
};

} // namespace faturon
