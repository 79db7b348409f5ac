#pragma once
// The order window's entries for the catalogue windows: "Condições de Pa&gamento...",
// "Situação Tributária dos &Produtos...", "&Aliquotas de ICMS por Estado...", "&Tabela do
// CFOP...", "Configuração da Nota &Fiscal..." and the customer and carrier quick edit. Each window is modeless, owned by the order
// window, one of each kind (a second choice brings it forward). Closing the quick edit re-reads
// the order window's customer or carrier lookup and, after a save or delete, the party it holds.

namespace faturon {

class frm_Pedido;

void LigaMenusCadastros(frm_Pedido &pedido);

} // namespace faturon
