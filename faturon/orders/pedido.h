#pragma once
// The order document: header, product lines and service lines as the order window edits them,
// the rules that fill a line from the product catalogue, and the validation of typed values.
// No window and no database: the catalogue comes through CatalogoProdutos.

#include "faturon/controls/unboundgrid.h"

#include <QString>
#include <array>
#include <optional>

namespace faturon {

enum class TipoPedido : int {
    Pedido = 0,      // stock, receivables, ledger, invoice offer
    Fatura = 1,      // receivables, ledger, invoice offer; no stock movement
    Orcamento = 2,   // stored only; order document offer
};

// The code stored in column `Tipo` of the stock tables: "S", "F" or "O".
QChar CodigoTipoPedido(TipoPedido tipo);
QString LegendaTipoPedido(TipoPedido tipo);

// Columns of the product lines ("Itens do Pedido").
enum ColunaItem : int {
    ItemQtde, ItemCodigo, ItemDescricao, ItemEmEstoque, ItemValorUnitario,
    ItemServico, ItemICMS, ItemIPI, ItemISS, ItemTotal,
    ColunasItem
};

// Columns of the service lines ("Serviços Diversos").
enum ColunaServico : int {
    ServicoQtde, ServicoDescricao, ServicoValorUnitario, ServicoISS, ServicoTotal,
    ColunasServico
};

// The company's rates of table NFDados, in percent (Null read as 0).
struct AliquotasEmpresa {
    double ISS = 0, ICMS = 0, IPI = 0;
    double IRRF = 0, CSLL = 0, PIS = 0, COFINS = 0;
};

// What a product line takes from the catalogue.
struct ProdutoCatalogo {
    QString Codigo;
    QString Descricao;
    std::array<rt::Variant, 6> Unitario;   // price columns Unitario1..Unitario6
    rt::Variant ValorServico, QtdFisica, AliquotaICMS, AliquotaIPI, AliquotaISS;
};

class CatalogoProdutos {
public:
    virtual ~CatalogoProdutos() = default;
    // The product of that code for the configured company; none for an empty or unknown code.
    virtual std::optional<ProdutoCatalogo> Procura(const QString &codigo) = 0;
};

enum class ResultadoRegra {
    Aceito,
    Recusado,              // not a number, too long, too large, or a service above the price
    ProdutoNaoEncontrado,
    SemTabelaPreco,        // a product needs a selected price table
};

class DocumentoPedido {
public:
    DocumentoPedido();

    TipoPedido Tipo = TipoPedido::Pedido;
    // Codes chosen in the lookup boxes; Null when nothing is chosen.
    rt::Variant Condicao = rt::Variant::null(), Transportadora = rt::Variant::null(),
                Cliente = rt::Variant::null(), Vendedor = rt::Variant::null(),
                CentroCusto = rt::Variant::null();
    QString Documento;
    QString CFOP = QStringLiteral("5.101");
    QString Observacoes;
    // The percentage boxes as they hold them ("12,50", a number, or Null); a box whose text is
    // not a number counts as holding none.
    rt::Variant Desconto = rt::Variant::null(), ISS = rt::Variant::null(),
                ICMS = rt::Variant::null(), IPI = rt::Variant::null();
    int TabelaPreco = 0;          // 1..6: the chosen legend; 0 = none
    AliquotasEmpresa Empresa;
    bool ImpostosServicosNoTotal = true;
    CatalogoProdutos *Catalogo = nullptr;

    UnBoundGrid Itens;
    UnBoundGrid Servicos;

    // Line rules, run before a cell takes a new value. On Aceito the value (possibly adjusted)
    // and the columns it fills are in the row; otherwise the row is unchanged.
    ResultadoRegra RegraItem(LinhaGrid &linha, int col, const rt::Variant &valor) const;
    ResultadoRegra RegraServico(LinhaGrid &linha, int col, const rt::Variant &valor) const;
    // The same on a stored row; row == Rows() starts a new line, added when accepted.
    ResultadoRegra AlteraItem(int row, int col, const rt::Variant &valor);
    ResultadoRegra AlteraServico(int row, int col, const rt::Variant &valor);

    // Validation of the percentage boxes: empty, or a number (a discount at most 100).
    static bool DescontoValido(const QString &texto);
    static bool AliquotaValida(const QString &texto);

    // Empties the lines and the header's typed values; rates back to the company defaults.
    void Limpa();
    bool TemLinhas() const { return Itens.Rows() > 0 || Servicos.Rows() > 0; }
};

// Reading of typed values. "Holds a number": a number, or text that reads as one under
// Brazilian settings (a lone "." is taken as the decimal comma). Null, Empty, "" and other
// text hold none.
bool TemNumero(const rt::Variant &valor, double *numero);
// The grids' reading of a cell as "0" followed by its text: empty reads as 0; text that is
// not a non-negative number fails.
bool LeComZero(const rt::Variant &valor, double *numero);

} // namespace faturon
