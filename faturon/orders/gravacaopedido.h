#pragma once
// Posting an order: the checks, the instalments, the replace question and then, in one
// transaction of the engine over the four suite databases, the header and lines in the stock
// database, the stock movement of an order, its receivables and the cash-sale ledger entries.
// Other users of the suite see the whole order or nothing; a failure before the commit leaves
// nothing anywhere and the order as it was, so the user can correct it and post again.
//
// No window: the order window and the command line both post through GravacaoPedido and answer
// its questions through the callbacks. It works on the program's database handles (bases.h)
// and settings (Ajustes).
//
// Instalment numbers: an order ("S") numbers its receivables document & "-000", "-001", ...,
// as the suite always did; an invoice ("F") numbers them document & "-F000", ..., so an order
// and an invoice with the same number never replace each other's receivables. Rows written
// before this rule are read as an order's. Replacing a document removes exactly the rows
// numbered that way for its kind, matched by value, whatever characters the document holds.

#include "faturon/orders/parcelas.h"
#include "faturon/orders/pedido.h"
#include "faturon/orders/verificacaopedido.h"

#include <QDate>

#include <functional>
#include <optional>

namespace faturon {

// What the posting details dialog hands back: the instalments, the receivables cost centre
// (Null for none), the ledger's account (0 for none) and budget cost centre (Null for none).
struct DadosLancamento {
    rt::Currency Total;
    QDate Emissao;
    std::vector<Parcela> Parcelas;
    rt::Variant CCPagRec = rt::Variant::null();
    std::int32_t CFinanceiro = 0;
    rt::Variant CCFinanceiro = rt::Variant::null();
};

// The receivable number of instalment `indice` (from 0) of a document of that kind.
QString NumeroParcela(TipoPedido tipo, const QString &documento, int indice);
// Whether `numero` is one of the receivable numbers of that document and kind.
bool ParcelaDoDocumento(TipoPedido tipo, const QString &documento, const QString &numero);

// A text literal of the engine's SQL: the quotes doubled, so any text is read back whole.
QString LiteralTexto(const QString &texto);

struct ResultadoGravacao {
    enum Estado {
        Gravado,     // committed: everything below is set
        Recusado,    // a check failed: `problema` says which; nothing was written
        Cancelado,   // the user said no (or a posting was already running); nothing was written
        Falhou,      // an error before the commit rolled everything back: `Mensagem`
    };
    Estado estado = Cancelado;
    std::optional<ProblemaPedido> problema;
    QString Mensagem;
    int erro = 0;                  // the error number of a failure (255: the program's own)

    std::int32_t Codigo = 0;       // the header's automatic number
    QDate Emissao;
    rt::Currency Total;
    std::vector<Parcela> Parcelas;
};

class GravacaoPedido {
public:
    // Step after the checks, for orders and invoices: `dados` holds the total, the issue date,
    // the condition's instalments and the settings' cost centres and account; the callback may
    // change them. False stops quietly. Without a callback the proposal is posted as it is.
    std::function<bool(DadosLancamento &dados)> Detalhes;
    // The question before writing (Yes/No); it tells when the document already exists. Without
    // a callback the answer is No for an existing document and Yes otherwise.
    std::function<bool(const QString &pergunta, bool existe)> Confirma;
    // Around the writes: the message window "Gravando Pedido. Aguarde...".
    std::function<void()> InicioGravacao;
    std::function<void()> FimGravacao;
    // The issue date; today when not set.
    std::optional<QDate> DataEmissao;

    // Posts `pedido`. A call while a posting runs (a second F5 from inside a callback) is
    // cancelled at once.
    ResultadoGravacao Grava(const DocumentoPedido &pedido);
    bool Gravando() const { return m_gravando; }

private:
    bool m_gravando = false;
};

// The proposal for the posting details: the condition's instalments of `total` and the
// settings' cost centres and account.
DadosLancamento DadosLancamentoPadrao(rt::Currency total, const QDate &emissao, int condicao);

// The question of the replace check, as it is asked.
QString PerguntaGravacao(const QString &documento, bool existe);
// Why a posting was refused when its number was saved by someone else after the question.
QString DocumentoGravadoPorOutro(const QString &documento);

} // namespace faturon
