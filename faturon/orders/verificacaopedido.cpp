/*
 * Checks an order before posting and returns only the first problem, together with where the focus
 * should go. The header boxes are checked first, then the customer callback, then each product row
 * and each service row in grid order. The per-row helpers return just the message, and
 * VerificaPedido adds the grid and the row. An order with no lines is reported as information
 * rather than as an error.
 */
#include "faturon/orders/verificacaopedido.h"

#include "faturon/controls/campos.h"

namespace faturon {

namespace {

// Empty means Null, Empty, or text that is blank once trimmed, so a cell holding only spaces fails
// the "must be informed" checks.
bool vazio(const rt::Variant &v)
{
    return v.isNull() || v.isEmpty() || TextoDoValor(v).trimmed().isEmpty();
}

// A cell that holds something reads as a number; text that is not one counts as 0, which the
// "not above zero" checks then refuse, and as not negative for the others.
double numero(const rt::Variant &v)
{
    double n = 0;
    return TemNumero(v, &n) ? n : 0;
}

// A problem that focuses a header box; the grid row stays -1.
ProblemaPedido erroCaixa(int caixa, const char *texto)
{
    return {false, QString::fromUtf8(texto), ProblemaPedido::Caixa, caixa, -1};
}

// Every presence check runs before any sign check, so a missing ICMS rate is reported before a
// negative IPI rate on the same row.
std::optional<QString> verificaItem(const LinhaGrid &l)
{
    const auto msg = [](const char *t) { return std::optional<QString>(QString::fromUtf8(t)); };
    if (vazio(l[ItemCodigo]))
        return msg("O código do produto não foi informado na lista de itens!");
    if (vazio(l[ItemQtde]))
        return msg("A quantidade deve ser informada!");
    if (numero(l[ItemQtde]) <= 0)
        return msg("A quantidade não pode ser um valor menor ou igual a zero!");
    if (vazio(l[ItemValorUnitario]))
        return msg("O valor unitario deve ser informado!");
    if (vazio(l[ItemServico]))
        return msg("O valor unitario do serviço deve ser informado!");
    if (vazio(l[ItemICMS]))
        return msg("O valor da aliquota do ICMS deve ser informado!");
    if (vazio(l[ItemIPI]))
        return msg("O valor da alíquota do IPI deve ser informado!");
    if (vazio(l[ItemISS]))
        return msg("O valor da alíquota do ISS deve ser informado!");
    if (numero(l[ItemICMS]) < 0)
        return msg("O valor da aliquota do ICMS não pode ser um valor menor que zero!");
    if (numero(l[ItemIPI]) < 0)
        return msg("O valor da alíquota do IPI não pode ser um valor menor que zero!");
    if (numero(l[ItemISS]) < 0)
        return msg("O valor da alíquota do ISS não pode ser um valor menor que zero!");
    if (numero(l[ItemValorUnitario]) < 0)
        return msg("O valor unitario não pode ser um valor menor que zero!");
    if (numero(l[ItemServico]) < 0)
        return msg("O valor unitario do serviço não pode ser um valor menor que zero!");
    // Non-numeric text counts as 0 on both sides: a service price of 12 against a unit price of 10
    // is refused, and so is 5 against a unit price typed as text.
    if (numero(l[ItemServico]) > numero(l[ItemValorUnitario]))
        return msg("O valor unitario do serviço não pode maior que o valor unitário do produto!");
    return std::nullopt;
}

// Unlike product rows, both the quantity's presence and the description are checked before the
// quantity's sign.
std::optional<QString> verificaServico(const LinhaGrid &l)
{
    const auto msg = [](const char *t) { return std::optional<QString>(QString::fromUtf8(t)); };
    if (vazio(l[ServicoQtde]))
        return msg("A quantidade do item de serviço deve ser informada!");
    if (vazio(l[ServicoDescricao]))
        return msg("A descrição do item de serviço deve ser informada!");
    if (numero(l[ServicoQtde]) <= 0)
        return msg("A quantidade do item de serviço não pode ser um valor menor ou igual a zero!");
    if (vazio(l[ServicoValorUnitario]))
        return msg("O valor unitario do serviço deve ser informado!");
    if (vazio(l[ServicoISS]))
        return msg("O valor da alíquota do ISS do item de serviço deve ser informado!");
    if (numero(l[ServicoISS]) < 0)
        return msg("O valor da alíquota do ISS do item de serviço não pode ser um valor menor que zero!");
    if (numero(l[ServicoValorUnitario]) < 0)
        return msg("O valor unitario do item de serviço não pode ser um valor menor que zero!");
    return std::nullopt;
}

} // namespace

std::optional<ProblemaPedido> VerificaPedido(const DocumentoPedido &pedido, const std::function<bool()> &clienteExiste)
{
    if (!pedido.TemLinhas())
        return ProblemaPedido{true, QStringLiteral("Não existem itens cadastrados!"), ProblemaPedido::Pedido, -1, -1};
    double vendedor = 0;
    // The seller must hold a number, so text that does not parse fails exactly like an empty box.
    if (!TemNumero(pedido.Vendedor, &vendedor))
        return erroCaixa(CaixaVendedor, "O Vendedor não foi selecionado!");
    if (vazio(pedido.Cliente))
        return erroCaixa(CaixaCliente, "O Cliente não foi selecionado!");
    if (vazio(pedido.Transportadora))
        return erroCaixa(CaixaTransportadora, "A Transportadora não foi selecionada!");
    if (pedido.Documento.trimmed().isEmpty())
        return erroCaixa(CaixaDocumento, "O Código do Documento não foi informado!");
    if (vazio(pedido.Condicao))
        return erroCaixa(CaixaCondicao, "As Condições de pagamento do pedido não foram informadas!");
    // A missing customer is reported against the order as a whole, with no box focused.
    if (!clienteExiste())
        return ProblemaPedido{false, QStringLiteral("O Cliente não foi encontrado no banco de dados do Cadastro de Clientes!"),
                              ProblemaPedido::Pedido, -1, -1};
    // Rows are checked from the top, and the first failing row ends the search, so later rows are
    // not examined.
    for (int r = 0; r < pedido.Itens.Rows(); ++r)
        if (const auto m = verificaItem(pedido.Itens.Linha(r)))
            return ProblemaPedido{false, *m, ProblemaPedido::GradeItens, -1, r};
    for (int r = 0; r < pedido.Servicos.Rows(); ++r)
        if (const auto m = verificaServico(pedido.Servicos.Linha(r)))
            return ProblemaPedido{false, *m, ProblemaPedido::GradeServicos, -1, r};
    return std::nullopt;
}

} // namespace faturon
