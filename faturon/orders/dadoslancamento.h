#pragma once
// The posting details without a window: the instalments grid that the payment condition fills
// and the user may change, the three lists (receivables cost centres, bank accounts, budget cost
// centres) with the settings' entries chosen, and the checks of "Ok". The dialog frm_Dados
// shows it; posting reads the result as DadosLancamento.

#include "faturon/controls/unboundgrid.h"
#include "faturon/orders/gravacaopedido.h"

#include <QDate>
#include <QStringList>

namespace faturon {

enum ColunaParcela : int { ParcelaData, ParcelaValor, ParcelaHistorico, ColunasParcela };

class DadosLancamentoModelo {
public:
    DadosLancamentoModelo();

    rt::Currency Total;
    QDate Emissao;
    UnBoundGrid Parcelas;

    struct Entrada {
        QString Texto;
        rt::Variant Codigo;   // Null for "(Nenhum)"
    };
    std::vector<Entrada> CustosPagRec, Contas, CustosFinanceiro;
    int CustoPagRec = 0, Conta = -1, CustoFinanceiro = 0;   // the chosen entries

    // Builds the instalments of condition `codigo` for Total and Emissao.
    void DefineCondicao(int codigo);
    // Fills the three lists from the receivables and financial databases and chooses the
    // settings' entries (else the first).
    void CarregaDados(dao::Database pagrec, dao::Database financeiro);
    // The cell rule: a date that is not a date becomes the issue date, a value that reads as 0 or
    // less becomes 0.
    bool RegraCelula(LinhaGrid &linha, int col, const rt::Variant &valor) const;
    // The first problem of the rows, in the words of the information box; none when Ok may close.
    std::optional<QString> Verifica() const;
    DadosLancamento Resultado() const;

    std::vector<Parcela> ParcelasDigitadas() const;
};

// The code part of a list entry ("01.001 - Vendas" gives "01.001").
QString CodigoDaEntrada(const QString &texto);

} // namespace faturon
