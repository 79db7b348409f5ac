// The posting details dialog on the offscreen platform, driven by keys: the condition's
// instalments, the lists with the settings' entries, the checks of "Ok", and what posting reads.
#include "faturon/orders/catalogo_dao.h"
#include "faturon/orders/frm_dados.h"
#include "faturon/orders/gravacaojanela.h"
#include "faturon/startup/espera.h"

#include "../../support/respondemodal.h"
#include "../../support/suporte_teste.h"
#include "suite_pedidos.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace faturon;

namespace {

// Sends a press and then a release straight to w with sendEvent, so the widget gets both whether
// or not it has the focus. texto is the character a line edit inserts, and stays empty for keys
// such as Return. Both halves are needed, because a push button clicks on the release of Space and
// not on the press.
void tecla(QWidget *w, int key, const QString &texto = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &press);
    QKeyEvent solta(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &solta);
}

// Opens the posting details dialog on its own model. Each test builds one with abre and drives it
// through digita and ok.
class Dados : public SuitePedidos {
protected:
    // Fills the model the dialog owns before Mostra reads it: the total, today as issue date, the
    // condition, then the lists from the receivables and financial databases. show() is used
    // rather than exec(), so the test keeps running to send keys and read result() afterwards.
    void abre(int condicao, const char *total)
    {
        janela = std::make_unique<frm_Dados>();
        DadosLancamentoModelo &m = janela->Modelo();
        // The total is parsed with a comma as decimal separator. A text that fails stops only this
        // helper, since an ASSERT returns from the void function it sits in.
        ASSERT_TRUE(rt::Currency::parse(QString::fromLatin1(total), QLatin1Char(','), &m.Total));
        m.Emissao = hoje;
        m.DefineCondicao(condicao);
        m.CarregaDados(dbPagRec, dbFinanceiro);
        janela->Mostra();
        janela->show();
    }
    // Reads the display text of the grid's model, so a value comes back formatted as shown, such
    // as "33,34", and a date as dd/MM/yyyy.
    QString celula(int row, int col)
    {
        return janela->dbgItens->model()->index(row, col).data().toString();
    }
    // Types `texto` into a cell as the user does: the cell editor, its keys, Enter.
    void digita(int row, int col, const QString &texto)
    {
        QTableView *v = janela->dbgItens;
        // The cell must be current before edit() opens its editor. findChild then reaches that
        // editor as the view's QLineEdit child.
        v->setCurrentIndex(v->model()->index(row, col));
        v->edit(v->currentIndex());
        auto *editor = v->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        // Selecting all makes the keys replace the cell's old text instead of adding to it.
        editor->selectAll();
        // Each character becomes a key code: a digit n is Key_0 + n, '/' is Key_Slash and anything
        // else is Key_Comma, while the text carries the character itself. "99/99" sends 9, 9, /,
        // 9, 9.
        for (QChar c : texto)
            tecla(editor, c.isDigit() ? Qt::Key_0 + c.digitValue() : c == u'/' ? Qt::Key_Slash : Qt::Key_Comma, QString(c));
        // Return commits the editor's text to the model and closes the editor.
        tecla(editor, Qt::Key_Return);
        QApplication::processEvents();
        // A closed editor is deleted later. Flushing DeferredDelete removes it now, so the next
        // digita's findChild cannot pick up the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Presses Gravar from the keyboard with focus and Space, which fires the same clicked path a
    // mouse would.
    void ok()
    {
        janela->cmd_Gravar->setFocus();
        tecla(janela->cmd_Gravar, Qt::Key_Space, QStringLiteral(" "));
    }

    // Fixed once per fixture. abre hands it to the model as issue date, and expected due dates are
    // computed from it.
    const QDate hoje = QDate::currentDate();
    std::unique_ptr<frm_Dados> janela;
    // Collects the message boxes shown, in order, in caixas. Tests count them and read their text
    // and type.
    MensageiroTeste mensagens;
};

TEST_F(Dados, CondicaoEmTresListasComOsAjustesEOk)
{
    // Condition 2 with a total of 100 splits into three. 100 / 3 gives 33,33 each and leaves one
    // cent, which goes to the first instalment as 33,34. The second instalment falls 30 days after
    // today.
    abre(2, "100");
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Dados para o Lançamento"));
    ASSERT_EQ(janela->Modelo().Parcelas.Rows(), 3);
    EXPECT_EQ(celula(0, ParcelaValor), QStringLiteral("33,34"));
    EXPECT_EQ(celula(2, ParcelaValor), QStringLiteral("33,33"));
    EXPECT_EQ(celula(1, ParcelaData), hoje.addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
    // Index 0 of the cost centre list is "(Nenhum)", which the selection of index 0 below relies
    // on. The preselected entries come from the settings.
    EXPECT_EQ(janela->cmb_CustoPagRec->itemText(0), QStringLiteral("(Nenhum)"));
    EXPECT_EQ(janela->cmb_CustoPagRec->currentText(), QStringLiteral("01.001 - Vendas balcão"));
    EXPECT_EQ(janela->cmb_ContaFinanceiro->currentText(), QStringLiteral("Banco do Brasil - 1234-5 - 12345-6"));
    EXPECT_EQ(janela->cmb_CustoFinanceiro->currentText(), QStringLiteral("01.001 - Vendas balcão"));

    // A value changed freely, the sum no longer the total, is accepted.
    digita(1, ParcelaValor, QStringLiteral("40"));
    // Entry 2 of the account list comes back as account 3, and entry 0 of the cost centre list,
    // "(Nenhum)", as a null cost centre, as Resultado shows below.
    janela->cmb_ContaFinanceiro->setCurrentIndex(2);
    janela->cmb_CustoPagRec->setCurrentIndex(0);
    ok();
    EXPECT_EQ(janela->result(), QDialog::Accepted);
    EXPECT_TRUE(mensagens.caixas.empty());
    // Read after the dialog closed. It carries the edited grid, 40 in the second row, not the
    // instalments first computed.
    const DadosLancamento d = janela->Modelo().Resultado();
    ASSERT_EQ(d.Parcelas.size(), 3u);
    EXPECT_EQ(d.Parcelas[1].Valor, rt::Currency(40));
    EXPECT_TRUE(d.CCPagRec.isNull());
    EXPECT_EQ(d.CFinanceiro, 3);
    // The cost centre shown as "01.001" comes back as its code without the dot, "01001".
    EXPECT_EQ(d.CCFinanceiro.toString(), QStringLiteral("01001"));
}

TEST_F(Dados, OkRecusaAteAsParcelasValerem)
{
    // A condition without rows: one instalment of 0 dated today, to be filled.
    abre(9, "80");
    ASSERT_EQ(janela->Modelo().Parcelas.Rows(), 1);
    // With the value still 0, Ok shows the value message and the dialog stays open. Each refusal
    // adds exactly one box.
    ok();
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(mensagens.caixas[0].texto, QStringLiteral("O valor deve ser informado."));
    EXPECT_TRUE(janela->isVisible());

    // A value of 80 passes that check, but a due date before today's issue date brings the next
    // message.
    digita(0, ParcelaValor, QStringLiteral("80"));
    digita(0, ParcelaData, QStringLiteral("01/01/2000"));
    ok();
    ASSERT_EQ(mensagens.caixas.size(), 2u);
    EXPECT_EQ(mensagens.caixas[1].texto, QStringLiteral("A data de vencimento não pode ser menor que a de emissão do pedido."));

    // A date that is not one becomes the issue date.
    digita(0, ParcelaData, QStringLiteral("99/99"));
    EXPECT_EQ(celula(0, ParcelaData), hoje.toString(QStringLiteral("dd/MM/yyyy")));
    // The issue date itself passes the date check, so this Ok is accepted.
    ok();
    // No third box appears: an accepted Ok shows nothing.
    EXPECT_EQ(mensagens.caixas.size(), 2u);
    EXPECT_EQ(janela->result(), QDialog::Accepted);
    EXPECT_EQ(janela->Modelo().Resultado().Parcelas, (std::vector<Parcela>{{hoje, rt::Currency(80), {}}}));
}

TEST_F(Dados, CancelarNaoConfirma)
{
    // Condition 3's row yields no instalment, so the grid starts empty. Cancel is pressed with
    // focus and Space, like ok().
    abre(3, "10");
    EXPECT_EQ(janela->Modelo().Parcelas.Rows(), 0);   // items from 2: none
    janela->cmd_Cancelar->setFocus();
    tecla(janela->cmd_Cancelar, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(janela->result(), QDialog::Rejected);
}

// Records the print offers taken; the order document fails, as a printer may.
struct ImpressaoTeste : ImpressaoPosGravacao {
    QStringList chamadas;
    // Records the invoice offer with the order code it was given.
    void NotaFiscal(std::int32_t codigo) override { chamadas << QStringLiteral("NF %1").arg(codigo); }
    void Pedido(std::int32_t codigo, bool orcamento, bool) override
    {
        // orcamento goes through arg as a number, so a quotation records "Pedido <code> 1".
        chamadas << QStringLiteral("Pedido %1 %2").arg(codigo).arg(orcamento);
        // Throws after recording, so a test sees both that the offer was taken and how the window
        // reports a failed print.
        throw rt::Error(482, QStringLiteral("Erro de impressora"));
    }
};

// Posts whole orders through GravaPedidoNaJanela over a bare shown window, with a catalogue over
// the products and ImpressaoTeste as print interface.
class Janela : public SuitePedidos {
protected:
    // The espera callback is replaced by one that ignores its value, and TearDown clears it. The
    // catalogue reads the Produtos table for the settings' company.
    void SetUp() override
    {
        SuitePedidos::SetUp();
        DefineEspera([](double) {});
        catalogo = std::make_unique<CatalogoProdutosDao>(dbEstoque.OpenRecordset(QStringLiteral("Produtos"), dao::dbOpenTable),
                                                         rt::Variant(Ajustes.Empresa));
        janela.show();
    }
    // The catalogue holds a recordset opened on dbEstoque, so it is released before the suite's
    // TearDown.
    void TearDown() override
    {
        catalogo.reset();
        DefineEspera({});
        SuitePedidos::TearDown();
    }
    // A one-line order that the tests below see posted: customer, carrier, seller and condition 1,
    // product 001001 with quantity 1. Documento is set after Limpa.
    DocumentoPedido pedido(TipoPedido tipo, const char *documento)
    {
        DocumentoPedido p;
        p.Catalogo = catalogo.get();
        p.Tipo = tipo;
        p.TabelaPreco = 1;
        p.Limpa();
        p.Documento = QString::fromLatin1(documento);
        p.Cliente = p.Transportadora = p.Vendedor = p.Condicao = rt::Variant(1);
        p.AlteraItem(0, ItemCodigo, rt::Variant("001001"));
        p.AlteraItem(0, ItemQtde, rt::Variant("1"));
        return p;
    }

    QWidget janela;
    std::unique_ptr<CatalogoProdutosDao> catalogo;
    GravacaoPedido gravacao;
    ImpressaoTeste impressao;
    MensageiroTeste mensagens;
};

TEST_F(Janela, OfertaPorAjusteETipo)
{
    // Each case pairs a settings value and an order type with the expected offer. A quotation is
    // offered the order print under both 0 and 2, while an invoice under 2 is offered nothing.
    const struct { int ajuste; TipoPedido tipo; OfertaImpressao oferta; } casos[] = {
        {0, TipoPedido::Pedido, OfertaImpressao::NotaFiscal}, {0, TipoPedido::Fatura, OfertaImpressao::NotaFiscal},
        {1, TipoPedido::Pedido, OfertaImpressao::Pedido},     {2, TipoPedido::Fatura, OfertaImpressao::Nenhuma},
        {2, TipoPedido::Orcamento, OfertaImpressao::Pedido},  {0, TipoPedido::Orcamento, OfertaImpressao::Pedido},
    };
    // Streaming the case's values into the failure message names the failing row.
    for (const auto &c : casos)
        EXPECT_EQ(OfertaAposGravar(c.ajuste, c.tipo), c.oferta) << c.ajuste << int(c.tipo);
}

TEST_F(Janela, PedidoComDetalhesPerguntaEOfertaDaNota)
{
    Ajustes.TipoImpressao = 0;
    // Answers the details dialog with Gravar as soon as it opens inside the posting.
    quandoAbrir<frm_Dados>([](frm_Dados &d) { d.cmd_Gravar->click(); });
    const ResultadoGravacao r = GravaPedidoNaJanela(&janela, gravacao, pedido(TipoPedido::Pedido, "0000000800"), &impressao);
    ASSERT_EQ(r.estado, ResultadoGravacao::Gravado) << r.Mensagem.toStdString();
    // The window the posting ran over is enabled again once GravaPedidoNaJanela returns.
    EXPECT_TRUE(janela.isEnabled());
    // Two boxes appear, in order: the posting question, then the invoice offer. The offer was
    // taken, as NotaFiscal was called with r.Codigo.
    ASSERT_EQ(mensagens.caixas.size(), 2u);
    EXPECT_EQ(mensagens.caixas[0].texto, QStringLiteral("Deseja continuar e gravar esse pedido?"));
    EXPECT_EQ(mensagens.caixas[1].texto, QStringLiteral("Deseja Imprimir a Nota Fiscal?"));
    EXPECT_EQ(impressao.chamadas, QStringList{QStringLiteral("NF %1").arg(r.Codigo)});
}

TEST_F(Janela, ImpressaoQueFalhaNaoDizQueNaoGravou)
{
    Ajustes.TipoImpressao = 2;
    // TipoImpressao 2 with a quotation offers the order print, and ImpressaoTeste then throws.
    const ResultadoGravacao r = GravaPedidoNaJanela(&janela, gravacao, pedido(TipoPedido::Orcamento, "0000000801"), &impressao);
    ASSERT_EQ(r.estado, ResultadoGravacao::Gravado);
    // There are three boxes: the question, the offer, and the print error of type 'E'. The error
    // does not claim the order went unsaved, and the result stays Gravado.
    ASSERT_EQ(mensagens.caixas.size(), 3u);
    EXPECT_EQ(mensagens.caixas[1].texto, QStringLiteral("Deseja Imprimir o Pedido?"));
    EXPECT_EQ(mensagens.caixas[2].tipo, 'E');
    EXPECT_FALSE(mensagens.caixas[2].texto.contains(QStringLiteral("Não foi possível gravar")));
    EXPECT_EQ(impressao.chamadas, QStringList{QStringLiteral("Pedido %1 1").arg(r.Codigo)});

    // A refused order shows the check's box; without a print interface nothing is offered.
    mensagens.caixas.clear();
    DocumentoPedido semVendedor = pedido(TipoPedido::Orcamento, "0000000802");
    semVendedor.Vendedor = rt::Variant::null();
    // A null seller is refused with one box carrying the check's own message.
    EXPECT_EQ(GravaPedidoNaJanela(&janela, gravacao, semVendedor, nullptr).estado, ResultadoGravacao::Recusado);
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(mensagens.caixas[0].tipo, 'E');
    EXPECT_EQ(mensagens.caixas[0].texto, QStringLiteral("O Vendedor não foi selecionado!"));
    mensagens.caixas.clear();
    // Without a print interface only the question box appears.
    EXPECT_EQ(GravaPedidoNaJanela(&janela, gravacao, pedido(TipoPedido::Orcamento, "0000000803"), nullptr).estado,
              ResultadoGravacao::Gravado);
    EXPECT_EQ(mensagens.caixas.size(), 1u);
}

} // namespace
