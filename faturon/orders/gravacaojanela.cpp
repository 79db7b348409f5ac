/*
 * Connects an order window to GravacaoPedido. It installs the callbacks that show the posting
 * details dialog, ask the Yes/No question, and disable the window with a wait message around the
 * writes. It then posts and turns the result into message boxes. Only after a committed posting
 * does it offer printing, choosing the invoice or the order document from the TipoImpressao
 * setting and the order kind.
 */
#include "faturon/orders/gravacaojanela.h"

#include "faturon/comum/configuracao.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/orders/frm_dados.h"
#include "faturon/startup/frm_msg.h"
#include "runtime/rterror.h"

#include <QWidget>

namespace faturon {

OfertaImpressao OfertaAposGravar(int tipoImpressao, TipoPedido tipo)
{
    // Example: a quotation with setting 2 still gets Pedido; an invoice with setting 2, or with
    // any setting other than 0 and 1, gets Nenhuma.
    if (tipo == TipoPedido::Orcamento || tipoImpressao == 1)
        return OfertaImpressao::Pedido;
    return tipoImpressao == 0 ? OfertaImpressao::NotaFiscal : OfertaImpressao::Nenhuma;
}

ResultadoGravacao GravaPedidoNaJanela(QWidget *janela, GravacaoPedido &gravacao, const DocumentoPedido &pedido,
                                      ImpressaoPosGravacao *impressao)
{
    // Stays 0 when the condition box holds no number, so the details dialog is then given
    // condition 0.
    double condicao = 0;
    TemNumero(pedido.Condicao, &condicao);
    gravacao.Detalhes = [&](DadosLancamento &d) { return PerguntaDadosLancamento(janela, d, int(condicao)); };
    gravacao.Confirma = [](const QString &pergunta, bool) { return mensageiro().pergunta(pergunta); };
    // The window takes no input from here until FimGravacao enables it again.
    gravacao.InicioGravacao = [janela] {
        janela->setEnabled(false);
        Mensagem(QStringLiteral("Gravando Pedido. Aguarde..."), janela);
    };
    gravacao.FimGravacao = [janela] {
        Mensagem(QString());
        janela->setEnabled(true);
    };
    const ResultadoGravacao r = gravacao.Grava(pedido);
    switch (r.estado) {
    case ResultadoGravacao::Recusado:
        // A problem flagged as information gets an information box; any other refusal gets an
        // error box.
        if (r.problema->informacao)
            mensageiro().informacao(r.problema->Mensagem);
        else
            mensageiro().erro(r.problema->Mensagem);
        return r;
    case ResultadoGravacao::Falhou:
        mensageiro().erro(r.Mensagem);
        return r;
    case ResultadoGravacao::Cancelado:
        return r;
    case ResultadoGravacao::Gravado:
        break;
    }
    // Without a print target the committed result is returned with no question asked.
    if (!impressao)
        return r;
    try {
        switch (OfertaAposGravar(Ajustes.TipoImpressao, pedido.Tipo)) {
        case OfertaImpressao::NotaFiscal:
            if (mensageiro().pergunta(QStringLiteral("Deseja Imprimir a Nota Fiscal?")))
                impressao->NotaFiscal(r.Codigo);
            break;
        case OfertaImpressao::Pedido:
            if (mensageiro().pergunta(QStringLiteral("Deseja Imprimir o Pedido?")))
                impressao->Pedido(r.Codigo, pedido.Tipo == TipoPedido::Orcamento, pedido.ImpostosServicosNoTotal);
            break;
        case OfertaImpressao::Nenhuma:
            break;
        }
    } catch (const rt::Error &e) {
        // The order is saved: only the printing failed, and that is all the box says.
        mensageiro().erro(QStringLiteral("O pedido foi gravado, mas não pôde ser impresso:\r\n") + e.description());
    }
    return r;
}

} // namespace faturon
