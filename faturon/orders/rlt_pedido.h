#pragma once
// rlt_Pedido: the order document on plain A4 paper — an order ("Pedido") or a quotation
// ("Orçamento") with the company, the customer block, one line per product and service line
// and the totals block — run through the report library in host-records mode: the report asks
// this class for every value and steps through the order's lines by its events.
//
// The layout is the report form rlt_Pedido.json. A copy in the program folder wins, so a shop
// can adjust it; otherwise the form built into the program is used.
//
// The totals are those of the order window (CalculaTotais on the stored lines), printed so that
// they add up on paper: gross before discount, the discount, IPI, the service taxes (only when
// they enter the total) and the net total the window showed and posting stored.

#include "faturon/controls/urecordset.h"
#include "faturon/orders/gravacaojanela.h"
#include "faturon/orders/totais.h"

#include "paginex/model/eventos.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pgx {
class Formulario;
class ReportMain;
class ReportSection;
}

namespace faturon {

// Where a run goes: the preview window (from which the user prints or saves), a file (.pdf or
// .qpg, by its extension) or a printer by name.
struct DestinoRelatorio {
    enum Tipo { Visualizar, Arquivo, Impressora };
    Tipo tipo = Visualizar;
    QString caminho;   // the file or the printer's name
};

// The built-in form, and the report form file a run uses: the program folder's copy when there
// is one, else the built-in.
QString FormularioPedidoEmbutido();
QString ArquivoFormularioPedido();

class rlt_Pedido : private pgx::EventosReportMain {
public:
    rlt_Pedido();
    ~rlt_Pedido() override;
    rlt_Pedido(const rlt_Pedido &) = delete;
    rlt_Pedido &operator=(const rlt_Pedido &) = delete;

    DestinoRelatorio Destino;
    // The report form to load; ArquivoFormularioPedido() unless set.
    QString Formulario;
    // Errors of a run are shown in a box (the windows); when false they are only kept in Erro().
    bool MostraErros = true;

    // Runs the document of the order whose Estoque.Codigo is `CodPedido`; `Orcamento` titles it
    // "Orçamento"; `Impostos` makes the service taxes part of the totals. Returns after the run
    // (and after the preview window is closed). False when the order or the form is missing,
    // the run failed or its output was not done; Erro() says why.
    bool Config(std::int32_t CodPedido, bool Orcamento, bool Impostos);
    QString Erro() const { return m_erro; }
    // Whether the last Config got as far as running the report (its errors were then reported
    // through the report's error event).
    bool Executou() const { return m_executou; }

    // The totals as the last run printed them.
    const TotaisPedido &Totais() const { return m_totais; }

private:
    void FormulaGrupo(std::uint8_t Ordem, rt::Variant &Valor) override;
    void IniciarGrupo(std::uint8_t Ordem) override;
    void FormulaCampo(const QString &Campo, rt::Variant &Valor) override;
    void ImprimiuRegistro(bool &Cancelar) override;
    void Erro(std::int32_t Numero) override;

    bool carregaPedido(std::int32_t codigo, bool impostos);
    void preparaSaida(pgx::ReportMain &relatorio);
    rt::Variant daLinha(const QString &coluna) const;

    // Customer block: 0 name, 1 trade name, 2 address, 3 district, 4 city, 5 state, 6 CEP,
    // 7 CNPJ/CPF, 8 IE, 9 phone, 10 fax, 11 contact, 12 carrier, 13 IM.
    std::array<QString, 14> m_cliente;
    rt::Variant m_documento, m_emissao, m_codCli, m_codTransp;
    QString m_nomeCliFor, m_empresa, m_vendedor, m_observacao;
    double m_desconto = 0;
    double m_qtdTotal = 0;
    rt::Currency m_bruto;
    bool m_impostos = false;
    TotaisPedido m_totais;

    cls_URecordset m_itens;
    std::shared_ptr<RecordsetEncadeado> m_produtos;
    pgx::ReportMain *m_relatorio = nullptr;
    std::vector<std::int32_t> m_erros;
    QString m_erro;
    bool m_executou = false;
};

// The print offers after posting in the order window: the order document in the preview window,
// from which the user prints or saves it; the invoice through `notaFiscal`, set by the invoice
// side (no invoice is offered without it). An order document that cannot even start raises
// rt::Error with the reason; errors of the run itself are shown as they happen.
class ImpressaoDocumentos : public ImpressaoPosGravacao {
public:
    std::function<void(std::int32_t codigo)> notaFiscal;

    void NotaFiscal(std::int32_t codigo) override;
    void Pedido(std::int32_t codigo, bool orcamento, bool impostosServicos) override;
};

} // namespace faturon
