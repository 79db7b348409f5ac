#pragma once
// The rules of the invoice layout window apart from the window: what a layout record must be
// before it is written, with the message that refuses it, and the code a new additional field
// takes. The window shows the messages; nothing here shows anything.
//
// Positions and sizes are checked against the continuous form (layoutnf.h): a value the printing
// would have to bring back into range (a box off the sheet, a size of 0, a font size of 0) is
// refused at the save with a message naming the column, so that the clerk, not the printing,
// decides where the field goes. A font the system lacks is accepted: the printer's machine may
// have it, and the printing and the sheet view fall back to another one and say so.

#include "faturon/dao/dao_database.h"
#include "runtime/variant.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace faturon {

// Layout record codes: the origin offset, the item band, the item columns printed once per item
// line, the only fields with a default text, and where the additional fields begin.
inline constexpr int CodigoOrigemNF = -20, CodigoBandaItensNF = -10;
inline constexpr int PrimeiroItemNF = 29, UltimoItemNF = 39;
inline constexpr int TextoReducaoNF = 71, TextoFreteNF = 72;
inline constexpr int PrimeiroAdicionalNF = 101;

// The font a record is saved with when it names none.
inline constexpr char FonteGravadaNF[] = "Times New Roman";

extern const QString MensagemExclusaoLayoutNF;   // "Apenas os campos adicionais podem ser excluídos"

// The columns of a layout record being saved, as the window's descriptors hold them.
struct EdicaoLayoutNF {
    rt::Variant Codigo;   // Null for a new record
    rt::Variant Descricao, Linha, Coluna, Largura, Altura, NomeFonte, TamanhoFonte, Texto;
};

// Before a layout record is saved: a description is required; only records 71 and 72 may have a
// default text; an item column's line becomes 0; the columns the record uses must be numbers
// that keep it on the sheet; an empty font name becomes Times New Roman. The message that
// refuses the save, none when `r` may be written.
std::optional<QString> ValidaRegistroLayoutNF(EdicaoLayoutNF &r);

// Whether the record may be deleted: only additional fields (101 and above) may.
bool PodeExcluirLayoutNF(int codigo);

// The code (and number) a new additional field of company `empresa` takes: one more than the
// highest code of its layout, never below 101 (85–100 are left empty by the catalogue and would
// never print); 101 for a company without layout records. None when code 32767 is taken.
// Raises rt::Error when the layout cannot be read.
std::optional<int> ProximoCodigoLayoutNF(dao::Database &estoque, std::int32_t empresa);

} // namespace faturon
