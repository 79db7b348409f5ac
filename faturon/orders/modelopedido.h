#pragma once
// What the order window shows, without the window: the twelve header boxes (text, tag, changed
// flag) and their validations on leaving, the hidden customer and seller data, the company
// defaults, the price tables, the kind and its next document number, a new order, the total,
// and the decisions of the buttons and menu entries. The window only shows this state and
// forwards the user's edits; the catalogues come through FonteCabecalho.

#include "faturon/orders/numeracao.h"
#include "faturon/orders/pedido.h"
#include "faturon/orders/totais.h"
#include "faturon/orders/verificacaopedido.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace faturon {

struct TAjustes;

struct DefinicaoCaixa {
    const char *rotulo;
    int filtro;         // data type code of the key filter (0: none)
    int tamanhoMaximo;  // 0: no limit
    int pesquisa;       // lookup list kind, -1 without a lookup
};
const DefinicaoCaixa &DefinicaoDaCaixa(int caixa);

// A record a header box found.
struct RegistroCabecalho {
    rt::Variant Codigo;
    QString Nome;                               // Descricao, RazaoSocial or Nome
    QString Fone;                               // customers
    rt::Variant Comissao = rt::Variant::null(); // sellers
};

// The customer's state and whether it has a state registration.
struct EstadoCliente {
    QString Sigla;
    bool ComInscricao = false;
};

// The catalogues behind the header boxes. Codes and names are values, never SQL text.
class FonteCabecalho {
public:
    virtual ~FonteCabecalho() = default;
    virtual std::optional<RegistroCabecalho> Condicao(std::int32_t codigo) = 0;
    virtual std::optional<RegistroCabecalho> Transportadora(std::int32_t codigo) = 0;
    virtual std::optional<RegistroCabecalho> Cliente(std::int32_t codigo) = 0;
    virtual std::optional<RegistroCabecalho> Vendedor(std::int32_t codigo) = 0;
    virtual std::optional<RegistroCabecalho> CentroCusto(const QString &codigo) = 0;
    // The carrier of the customer's latest order; Null when it has none.
    virtual rt::Variant UltimaTransportadora(std::int32_t cliente) = 0;
    // By code, else by the exact company name; none when neither is a customer.
    virtual std::optional<EstadoCliente> Estado(std::int32_t cliente, const QString &nome) = 0;
    // The state's ICMS rate (with registration: ICMS_IE); Null when the state has none.
    virtual rt::Variant AliquotaEstado(const EstadoCliente &estado) = 0;
};

struct CaixaCabecalho {
    QString Texto;
    rt::Variant Tag = rt::Variant::null();
    bool Alterado = false;   // typed since the last validation
};

// The whole number a 32-bit box holds (leading digits, as the user typed them); none without
// digits or beyond 32 bits.
std::optional<std::int32_t> NumeroDaCaixa(const QString &texto);

// Text typed or pasted into box `caixa` at the selection [inicio, inicio + selecionado):
// the characters its key filter refuses are dropped (a "." becomes "," in number boxes) and
// `recusou` is set. Returns what to insert, or none when the result would make a 32-bit box
// hold a number beyond 32 bits.
std::optional<QString> FiltraEntradaCaixa(int caixa, const QString &atual, int inicio, int selecionado,
                                          const QString &inserido, bool *recusou);

// A number formatted "Fixed" ("18,00"); the text as it is when it is not a number.
QString TextoFixo(const QString &texto);

class ModeloPedido {
public:
    static const QString PerguntaNovo;       // cmd_Novo with an order in progress
    static const QString PerguntaSair;       // closing with an order in progress
    static const QString AvisoConfiguracao;  // "Banco de Dados..." with an order in progress

    FonteCabecalho *Fonte = nullptr;
    NumeracaoDocumentos *Numeracao = nullptr;

    DocumentoPedido Pedido;
    std::array<CaixaCabecalho, CaixasPedido> Caixas;
    QString NomeCliente, TelefoneCliente;
    QString ComissaoVendedor = QStringLiteral("0");
    QStringList TabelasPreco;   // the six legends of the company (none when it has no row)
    int TabelaPreco = -1;       // index of the chosen legend; -1 none
    bool Gravado = false;       // saved: lines and saving are locked until a new order
    QString Emissao;            // issue date shown after saving
    QString Total;              // the total shown

    // The company's legends and the one of the settings (no selection when none is equal).
    void CarregaTabelasPreco(const QStringList &legendas, const QString &padrao);
    void EscolheTabelaPreco(int indice);
    // Chooses the kind and proposes its next document number.
    void EscolheTipo(TipoPedido tipo);
    // A new order: boxes emptied or given the defaults of the settings (validated), kind of
    // the settings with its number, no lines.
    void NovoPedido(const TAjustes &ajustes);

    // The user changed a box's text.
    void Digita(int caixa, const QString &texto);
    // Leaving a box: validates it when its text changed since the last validation. Returns
    // whether it was validated.
    bool Sai(int caixa);
    // The box's validation, whatever its flag.
    void Valida(int caixa);
    // The record a validated box holds was edited or deleted elsewhere: the box is validated
    // again by the code it holds (emptied when that record is gone), so that it never shows
    // another record's data. An empty or unvalidated box is left as it is.
    void Revalida(int caixa);

    // The header into the document (codes, rates, kind, price table), as posting reads it.
    void AtualizaDocumento();
    // Recomputes the total shown (empty when it cannot be computed).
    void CalculaTotais();

    // Saved: lines and saving locked, the issue date shown.
    void MarcaGravado(const QDate &emissao);
    // An order is in progress when it has lines and is not saved.
    bool EmAndamento() const { return Pedido.TemLinhas() && !Gravado; }
    // A new order or leaving: true when nothing is in progress or the user answers Yes to
    // `pergunta`.
    bool ConfirmaDescarte(const QString &pergunta) const;
    // "Banco de Dados...": false, after the warning, while an order is in progress.
    bool PodeAbrirConfiguracao() const;

private:
    void limpaCaixa(int caixa);
    void defineCaixa(int caixa, const rt::Variant &codigo, const QString &texto);
    void validaCliente();
    double aliquotaICMSCliente(std::int32_t codigo, const QString &nome);
};

} // namespace faturon
