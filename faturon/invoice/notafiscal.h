#pragma once
// The nota fiscal of one posted order, without a window: the order's lines split into invoice
// pages, the tax block of a page (ICMS with base reduction, IPI, ISS and the retained IRRF,
// CSLL, PIS and COFINS), the bill with its instalment suffix and amount in words, and the five
// field grids that the invoice window shows and the printed form reads (catalogonf.h). What the
// grids hold is what prints; the user's edits go through Altera, which keeps the amounts that
// depend on the edited row in step.
//
// Money is Currency; the rounding to cents is ArredondaMoeda. Percentages are kept as percent
// (18 for 18 %). The order's data comes in as plain values (DadosNF); dadosnf.h reads them from
// the suite's databases.

#include "faturon/invoice/catalogonf.h"
#include "runtime/currency.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace faturon {

// The order as the invoice reads it. Items are the product lines followed by the service lines;
// a product line carries the columns Codigo, Produto, Descricao, ClasseFiscal, SituacaoTrib,
// Unidade, Quantidade, UnitDesc, UnitServ, Total, ItensEstoque.AliquotaICMS,
// ItensEstoque.AliquotaIPI, ItensEstoque.AliquotaISS and ReducaoICMS; a service line
// Quantidade, Descricao, Unitario, Total and AliquotaISS.
struct PedidoNF {
    std::int32_t Codigo = 0;
    QString Documento;
    rt::Variant CodCli, NomeCliFor, CodTransp, Desconto, Emissao, CFOP, NumeroNota;
    rt::Variant AliquotaICMS, AliquotaISS, AliquotaIPI, AliquotaIRRF, AliquotaCSLL, AliquotaPIS, AliquotaCOFINS;
    std::vector<ItemNFValores> Itens;
};

// A customer or carrier record: its columns by name.
using ParteNF = std::map<QString, rt::Variant>;

// The order's receivables, summed (the instalments named after its document); Total, Emissao
// and UltimoVencto are Null without any.
struct FaturaNF {
    int Parcelas = 0;
    rt::Variant Total, Emissao, UltimoVencto;
};

// One record of the company's invoice layout.
struct RegistroLayoutNF {
    int Codigo = 0;
    rt::Variant Numero, Descricao, Linha, Coluna, Largura, Altura, NomeFonte, TamanhoFonte, Visivel, Alinhamento, Texto;
};

// Everything the invoice of one order is made from.
struct DadosNF {
    PedidoNF Pedido;
    std::optional<ParteNF> Cliente, Transportadora;
    FaturaNF Fatura;                    // Parcelas 0: the order has no receivables
    std::map<int, QString> Outros;      // the saved additional values by field number (101...)
    int ItensPorNota = 0;               // 0 or less: one page with every line
};

// One invoice page: its name in the page list and its lines (absolute item positions).
struct PaginaNF {
    QString Nome;
    int Primeiro = 0;
    int Quantidade = 0;
};

// The pages of an order of `itens` lines: one "Nota Única" without a limit (also without
// lines), else "1ª Nota", "2ª Nota", ... of `itensPorNota` lines each, renamed "Nota Única" when
// there is one; no page for an order without lines under a limit.
std::vector<PaginaNF> PaginasNF(int itens, int itensPorNota);

// "/AB..." with one letter per instalment from two instalments up, else "".
QString SufixoFaturaNF(int parcelas);

// A stored value as text; Null, or a value that has no text, gives an empty one.
QString TextoNF(const rt::Variant &v);

struct OpcoesNF {
    bool ISSNoTotal = false;       // "Incluir valor do ISS no valor Total"
    bool IPINaBaseICMS = false;    // "Incluir o valor do IPI na base do ICMS"
};

// The tax block of one page.
struct ImpostosNF {
    rt::Currency Total, Servicos, ISS, BaseIPI, IPI, Produtos, BaseICMS, BaseICMSSemReducao, ICMS;
    rt::Currency IRRF, CSLL, PIS, COFINS;
    rt::Currency AliqICMS, AliqISS, AliqIPI, PercReducao;
    double Quantidade = 0;
};

// The taxes of the lines [primeiro, primeiro + quantidade) of the order.
ImpostosNF CalculaImpostosNF(const PedidoNF &pedido, int primeiro, int quantidade, const OpcoesNF &opcoes);

class NotaFiscal {
public:
    // Builds the grids' rows; the layout gives their captions, the default texts of TipoFrete
    // and TextoReducao and the additional (Outros) rows.
    explicit NotaFiscal(const std::vector<RegistroLayoutNF> &layout = {});

    // The nature of operation of a CFOP code ("" when unknown); without it the nature is left.
    std::function<QString(const QString &cfop)> NaturezaCFOP;

    // Takes an order: its pages, and the first page loaded. `numeroProposto` is the invoice
    // number of an order that has none stored yet.
    void Carrega(DadosNF dados, std::int32_t numeroProposto);
    const std::vector<PaginaNF> &Paginas() const { return m_paginas; }
    // Loads page k (its taxes, recipient, transport, Outros); the bill stays as loaded with the
    // first page. False when there is no such page.
    bool SelecionaPagina(int k);
    int Pagina() const { return m_pagina; }

    const OpcoesNF &Opcoes() const { return m_opcoes; }
    // New check-box choices reload the current page (its edits are lost).
    void DefineOpcoes(const OpcoesNF &opcoes);

    // A value typed into a row, converted to the row's type, followed by the reactions of that
    // row. False when the row does not exist or the value does not fit its type.
    bool Altera(GradeNF grade, const QString &linha, const rt::Variant &valor);

    const GradesNF &Grades() const { return m_grades; }
    const DadosNF &Dados() const { return m_dados; }
    // The number of the order's first invoice page.
    std::int32_t NumeroBase() const { return m_numeroBase; }
    // The invoice numbers this order's pages take: NumeroBase() to NumeroBase() + pages − 1.
    int QuantidadeNumeros() const { return std::max<int>(1, int(m_paginas.size())); }

    // The lines of the selected page, for the items grid and the printing.
    const ItemNFValores *Item(int absoluto) const;

private:
    void montaGrades(const std::vector<RegistroLayoutNF> &layout);
    void carregaFatura();
    void defineNumero(std::int32_t nf);
    void recalcula(const QString &linha);
    void defineValor(GradeNF g, const QString &linha, const rt::Variant &valor);
    rt::Currency moeda(const QString &linha) const;

    GradesNF m_grades;
    DadosNF m_dados;
    OpcoesNF m_opcoes;
    std::vector<PaginaNF> m_paginas;
    int m_pagina = -1;
    std::int32_t m_numeroBase = 0;
    QString m_sufixo;
    bool m_carregando = false;
};

} // namespace faturon
