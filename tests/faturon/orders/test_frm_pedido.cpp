// The order window on the offscreen platform over a demo suite, driven only by keys: a customer
// picked in the lookup, boxes left with Enter, product lines typed, a service line, a product
// line deleted, the total against the order document's own, then F5 posts what the window shows.
// With FATURON_CAPTURAS set to a folder, the window is also saved there (scripts/screenshots).
#include "faturon/comum/configuracao.h"
#include "faturon/controls/campos.h"
#include "faturon/controls/frm_listapesquisa.h"
#include "faturon/orders/frm_dados.h"
#include "faturon/orders/frm_pedido.h"
#include "faturon/startup/espera.h"

#include "../../support/respondemodal.h"
#include "../../support/suporte_teste.h"
#include "suite_pedidos.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>

using namespace faturon;

namespace {

// The window alone, or with `tela` the whole screen (a popup over it is a window of its own).
void captura(QWidget &w, const char *nome, bool tela = false)
{
    const QString pasta = qEnvironmentVariable("FATURON_CAPTURAS");
    if (pasta.isEmpty())
        return;
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QPixmap imagem = tela ? w.screen()->grabWindow(0) : w.grab();
    imagem.save(QDir(pasta).filePath(QString::fromLatin1(nome)));
}

class JanelaPedido : public SuitePedidos {
protected:
    void SetUp() override
    {
        SuitePedidos::SetUp();
        DefineEspera([](double) {});
        janela = new frm_Pedido;
        janela->resize(1200, 760);
        janela->show();
        QApplication::setActiveWindow(janela);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (janela)
            janela->descarrega();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DefineEspera({});
        SuitePedidos::TearDown();
    }
    // The focused widget of the order window (the window itself when none has the focus).
    QWidget *foco() const { return janela->focusWidget() ? janela->focusWidget() : janela; }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(foco(), k, m);
        QApplication::processEvents();
    }
    // Types text into whatever has the focus, one key at a time.
    void digita(const QString &texto)
    {
        for (QChar c : texto) {
            QTest::keyClick(foco(), c.toLatin1());
            QApplication::processEvents();
        }
    }
    QLineEdit *caixa(int c) const { return janela->txt_Campos[std::size_t(c)]; }
    QString celula(QTableView *g, int row, int col) const { return g->model()->index(row, col).data().toString(); }

    frm_Pedido *janela = nullptr;
    MensageiroTeste mensagens;
};

TEST_F(JanelaPedido, PedidoInteiroPeloTecladoEGravado)
{
    ASSERT_TRUE(mensagens.caixas.empty());
    // A new order: the default seller validated, the demo's legend chosen, the next number.
    EXPECT_TRUE(caixa(CaixaVendedor)->text().startsWith(QStringLiteral("%1 - ").arg(demo.vendedor)));
    EXPECT_EQ(janela->cmb_Tipo->currentText(), demo.legenda);
    EXPECT_EQ(caixa(CaixaDocumento)->text().size(), 10);
    EXPECT_EQ(caixa(CaixaCFOP)->text(), QStringLiteral("5.101"));
    EXPECT_TRUE(janela->lblTotal->text().isEmpty());

    // The customer from the lookup: Alt+Down, one row down, Enter.
    caixa(CaixaCliente)->setFocus();
    QTimer::singleShot(0, [this] {
        FrmListaPesquisa &f = FrmListaPesquisa::Instancia();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.geometry().topLeft(), caixa(CaixaCliente)->mapToGlobal(QPoint(0, caixa(CaixaCliente)->height())));
        captura(*janela, "pedido-pesquisa-cliente.png", true);
        QTest::keyClick(f.Lista().TextoLocalizar(), Qt::Key_Down);
        QTest::keyClick(f.Lista().TextoLocalizar(), Qt::Key_Return);
    });
    tecla(Qt::Key_Down, Qt::AltModifier);
    const rt::Variant nome = ConsultaValor(dbClientes, QStringLiteral("SELECT RazaoSocial FROM Empresas WHERE Tipo=0 AND Codigo=2"));
    EXPECT_EQ(caixa(CaixaCliente)->text(), QStringLiteral("2 - ") + nome.toString());
    EXPECT_EQ(janela->lblNomeCliente->text(), nome.toString());
    EXPECT_EQ(foco(), caixa(CaixaVendedor)) << "the Tab after the choice moves on";
    EXPECT_FALSE(caixa(CaixaICMS)->text().isEmpty());

    // Enter moves box to box; letters in the condition box are refused; a too-large number too.
    tecla(Qt::Key_Return);   // seller
    ASSERT_EQ(foco(), caixa(CaixaTransportadora));
    digita(QStringLiteral("1"));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(caixa(CaixaTransportadora)->text().startsWith(QStringLiteral("1 - ")));
    tecla(Qt::Key_Return);   // cost centre
    ASSERT_EQ(foco(), caixa(CaixaCondicao));
    digita(QStringLiteral("2x"));
    EXPECT_EQ(caixa(CaixaCondicao)->text(), QStringLiteral("2"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(caixa(CaixaCondicao)->text(), QStringLiteral("2 - 30/60"));
    ASSERT_EQ(foco(), caixa(CaixaDocumento));
    digita(QStringLiteral("15"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(caixa(CaixaDocumento)->text(), QStringLiteral("0000000015"));
    tecla(Qt::Key_Return);   // CFOP
    ASSERT_EQ(foco(), caixa(CaixaDesconto));
    QApplication::clipboard()->setText(QStringLiteral("5.0%"));
    tecla(Qt::Key_V, Qt::ControlModifier);   // pasted text is filtered as typed
    EXPECT_EQ(caixa(CaixaDesconto)->text(), QStringLiteral("5,0"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(caixa(CaixaDesconto)->text(), QStringLiteral("5,00"));

    // Into the product grid: quantity, code, three lines.
    janela->dbgItens->setFocus();
    const rt::Variant codigos[3] = {
        ConsultaValor(dbEstoque, QStringLiteral("SELECT Min(Codigo) FROM Produtos WHERE Empresa=1")),
        ConsultaValor(dbEstoque, QStringLiteral("SELECT Max(Codigo) FROM Produtos WHERE Empresa=1")),
        ConsultaValor(dbEstoque, QStringLiteral("SELECT Min(Codigo) FROM Produtos WHERE Empresa=1 AND Codigo > '%1'")
                                     .arg(ConsultaValor(dbEstoque, QStringLiteral("SELECT Min(Codigo) FROM Produtos WHERE Empresa=1")).toString())),
    };
    const char *quantidades[3] = {"2", "3", "7"};
    for (int i = 0; i < 3; ++i) {
        digita(QString::fromLatin1(quantidades[i]));
        tecla(Qt::Key_Return);
        digita(codigos[i].toString());
        tecla(Qt::Key_Return);
        for (int c = ItemValorUnitario; c <= ItemISS; ++c)
            tecla(Qt::Key_Return);
    }
    ASSERT_EQ(janela->Modelo().Pedido.Itens.Rows(), 3);
    EXPECT_EQ(celula(janela->dbgItens, 0, ItemCodigo), codigos[0].toString());
    EXPECT_FALSE(celula(janela->dbgItens, 0, ItemDescricao).isEmpty());

    // A service line.
    tecla(Qt::Key_Tab);
    ASSERT_EQ(foco(), janela->dbgServicos);
    digita(QStringLiteral("1"));
    tecla(Qt::Key_Return);
    digita(QStringLiteral("Montagem"));
    tecla(Qt::Key_Return);
    digita(QStringLiteral("150,5"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(janela->Modelo().Pedido.Servicos.Rows(), 1);
    EXPECT_FALSE(janela->lblTotal->text().isEmpty());
    captura(*janela, "pedido.png");

    // Back in the product grid, the third line deleted.
    janela->dbgItens->setFocus();
    tecla(Qt::Key_Up);
    tecla(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(janela->Modelo().Pedido.Itens.Rows(), 2);
    EXPECT_EQ(celula(janela->dbgItens, 1, ItemCodigo), codigos[1].toString());

    // The same order keyed straight into a document gives the total shown.
    DocumentoPedido esperado;
    CatalogoProdutosDao catalogo(dbEstoque.OpenRecordset(QStringLiteral("Produtos"), dao::dbOpenTable), rt::Variant(demo.empresa));
    esperado.Catalogo = &catalogo;
    esperado.Empresa = janela->Modelo().Pedido.Empresa;
    esperado.TabelaPreco = 1;
    esperado.Desconto = rt::Variant(QStringLiteral("5,00"));
    esperado.ICMS = rt::Variant(caixa(CaixaICMS)->text());
    esperado.ISS = rt::Variant(caixa(CaixaISS)->text());
    esperado.IPI = rt::Variant(caixa(CaixaIPI)->text());
    esperado.ImpostosServicosNoTotal = janela->mnu_ImpostosServicos->isChecked();
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(esperado.AlteraItem(i, ItemQtde, rt::Variant(QString::fromLatin1(quantidades[i]))), ResultadoRegra::Aceito);
        ASSERT_EQ(esperado.AlteraItem(i, ItemCodigo, codigos[i]), ResultadoRegra::Aceito);
    }
    esperado.AlteraServico(0, ServicoQtde, rt::Variant(QStringLiteral("1")));
    esperado.AlteraServico(0, ServicoDescricao, rt::Variant(QStringLiteral("Montagem")));
    esperado.AlteraServico(0, ServicoValorUnitario, rt::Variant(QStringLiteral("150,5")));
    const QString total = CalculaTotais(esperado).Texto();
    ASSERT_FALSE(total.isEmpty());
    EXPECT_EQ(janela->lblTotal->text(), total);
    EXPECT_EQ(CalculaTotais(janela->Modelo().Pedido).Texto(), total);
    // Ctrl+I leaves the service taxes out and back in.
    tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_NE(janela->lblTotal->text(), total);
    tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(janela->lblTotal->text(), total);

    // An order in progress keeps the configuration closed.
    janela->mnu_BancoDados->trigger();
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(mensagens.caixas[0].texto, ModeloPedido::AvisoConfiguracao);
    mensagens.caixas.clear();

    // F5: the posting details with Ok, the question answered Yes.
    quandoAbrir<frm_Dados>([](frm_Dados &d) { d.cmd_Gravar->click(); });
    tecla(Qt::Key_F5);
    ASSERT_FALSE(mensagens.caixas.empty());
    EXPECT_EQ(mensagens.caixas.back().tipo, 'P') << mensagens.caixas.back().texto.toStdString();
    EXPECT_FALSE(janela->cmd_Gravar->isEnabled());
    EXPECT_FALSE(janela->dbgItens->isEnabled());
    EXPECT_FALSE(janela->lblEmissao->text().isEmpty());
    const QString onde = QStringLiteral("Estoque.Documento='0000000015' AND Estoque.Tipo='S'");
    EXPECT_EQ(ConsultaValor(dbEstoque, QStringLiteral("SELECT Count(*) FROM Estoque INNER JOIN ItensEstoque ON "
                                                      "Estoque.Codigo = ItensEstoque.Estoque WHERE ") + onde).toLong(), 2);
    EXPECT_EQ(ConsultaValor(dbEstoque, QStringLiteral("SELECT CodCli FROM Estoque WHERE ") + onde).toLong(), 2);
    // Condition 2 pays in three.
    EXPECT_EQ(ConsultaValor(dbPagRec, QStringLiteral("SELECT Count(*) FROM Lancamentos WHERE Documento LIKE '0000000015-*'")).toLong(), 3);
    EXPECT_EQ(ConsultaValor(dbEstoque, QStringLiteral("SELECT CodTransp FROM Estoque WHERE ") + onde).toLong(), 1);

    // Saved: the configuration opens, a new order needs no question and starts at the customer.
    mensagens.caixas.clear();
    QApplication::setActiveWindow(janela);
    tecla(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(mensagens.caixas.empty());
    EXPECT_EQ(janela->Modelo().Pedido.Itens.Rows(), 0);
    EXPECT_TRUE(janela->cmd_Gravar->isEnabled());
    EXPECT_EQ(foco(), caixa(CaixaCliente));
}

TEST_F(JanelaPedido, NovoEFecharPerguntamComPedidoEmAndamento)
{
    janela->dbgServicos->setFocus();
    digita(QStringLiteral("1"));
    tecla(Qt::Key_Return);
    ASSERT_TRUE(janela->Modelo().EmAndamento());
    mensagens.resposta = false;
    tecla(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(janela->Modelo().Pedido.Servicos.Rows(), 1);
    EXPECT_FALSE(janela->close());
    ASSERT_EQ(mensagens.caixas.size(), 2u);
    EXPECT_EQ(mensagens.caixas[0].texto, ModeloPedido::PerguntaNovo);
    EXPECT_EQ(mensagens.caixas[1].texto, ModeloPedido::PerguntaSair);
    mensagens.resposta = true;
    janela->cmd_Novo->click();
    EXPECT_EQ(janela->Modelo().Pedido.Servicos.Rows(), 0);

    // The menus carry every entry, all enabled.
    EXPECT_EQ(janela->mnu_Gravar->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(janela->mnu_ImpostosServicos->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    for (QAction *a : {janela->mnu_Novo, janela->mnu_Gravar, janela->mnu_Consulta, janela->mnu_BancoDados, janela->mnu_Sobre,
                       janela->mnu_Sair, janela->mnu_Clientes, janela->mnu_Transportadoras, janela->mnu_Condicoes,
                       janela->mnu_SituacaoTributaria, janela->mnu_Aliquotas, janela->mnu_CFOP, janela->mnu_NotaFiscal})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(JanelaPedido, CodigoAlemDe32BitsRecusadoNaCaixa)
{
    caixa(CaixaCliente)->setFocus();
    digita(QStringLiteral("2147483647"));
    EXPECT_EQ(caixa(CaixaCliente)->text(), QStringLiteral("2147483647"));
    caixa(CaixaCliente)->selectAll();
    digita(QStringLiteral("4294967297"));
    EXPECT_EQ(caixa(CaixaCliente)->text(), QStringLiteral("429496729"));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(caixa(CaixaCliente)->text().isEmpty());   // no such customer
}

} // namespace
