#pragma once
// The rules of the catalogue windows apart from the windows: what a payment condition, an
// instalment, a state's rates and a customer or carrier must be before they are written, with
// the message that refuses them, and the writes that must be whole (an instalment added or
// removed, a customer deleted). The windows show the messages; nothing here shows anything.

#include "faturon/dao/dao_database.h"
#include "runtime/variant.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace faturon {

// ---- payment conditions -------------------------------------------------------------------

constexpr int MaximoParcelas = 255;   // ItensCondicao.Item is a byte

// The columns of a condition being saved.
struct DadosCondicao {
    rt::Variant Codigo, Descricao, Valor, TipoValor, Tipo;
};

// Before a condition is saved: a description is required; the code, when typed, must be a
// 16-bit number not taken by another condition, and a new one without a code takes the next
// free one; the discount, when typed, lies between 0 and 100 (empty: 0); TipoValor "P" and Tipo
// "D". The message that refuses the save, none when `c` may be written. `codigoGravado` is the
// stored code of an existing condition (none for a new one).
std::optional<QString> PreparaCondicao(dao::Database &estoque, DadosCondicao &c, std::optional<int> codigoGravado);

// The answer to "Quantidade de Dias:" for a new instalment.
struct DiasParcela {
    enum Estado {
        Ignorada,   // not a number (also empty or cancelled): nothing happens, nothing is said
        Recusada,   // a number that cannot be days: `Mensagem` says why
        Aceita,
    };
    Estado estado = Ignorada;
    int Dias = 0;
    QString Mensagem;
};
DiasParcela LeDiasParcela(const QString &resposta);

// The number the next instalment of condition `condicao` takes; none (with the message "Não é
// possível adicionar mais parcelas!") when it already has the last one.
std::optional<int> ProximaParcela(dao::Database &estoque, int condicao, QString *mensagem = nullptr);
extern const QString MensagemMaximoParcelas;

// Adds the instalment due `dias` after the order as the last of condition `condicao`; its item
// number. Raises rt::Error when the condition is full or the row cannot be written (nothing is).
int AdicionaParcela(dao::Database &estoque, int condicao, int dias);
// Removes the highest-numbered instalment of the condition (none: nothing).
void RemoveUltimaParcela(dao::Database &estoque, int condicao);

// ---- ICMS per state ----------------------------------------------------------------------

// Before a state is saved: both rates are numbers from 0 to 100 ("O valor do ICMS deve ser
// informado.", then "O valor do ICMS com IE deve ser informado."); a new state needs a valid
// abbreviation that no other state has.
std::optional<QString> ValidaEstado(dao::Database &estoque, const rt::Variant &sigla, const rt::Variant &icms,
                                    const rt::Variant &icmsIE, bool novo);
extern const QString MensagemExclusaoEstado;   // "O registro de Estado não pode ser excluído!"

// ---- customers and carriers --------------------------------------------------------------

constexpr int CadastroClientes = 0;
constexpr int CadastroTransportadoras = 2;

// Before a customer or carrier is saved: "Estado inválido", then "Estado de cobrança inválido".
std::optional<QString> ValidaCliente(const QString &estado, const QString &estadoCobranca);

// The code a new party of that kind is offered: one above the highest, 1 for the first.
std::int32_t ProximoCodigoCadastro(dao::Database &clientes, int tipo);

// Deletes the party of that kind and code. A party that stored orders, quotations or invoices
// refer to is kept (their documents are legal records) and the message says so; nothing is
// deleted then. Raises rt::Error when the database refuses.
std::optional<QString> ExcluiCadastro(int tipo, std::int32_t codigo);

} // namespace faturon
