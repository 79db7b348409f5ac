// The customer quick edit opened from the order window's menu and driven by keys: a new
// customer whose name has an apostrophe and a "*", the address copied to the billing address,
// the states checked, then chosen at once in the order window; a customer with stored orders
// kept; a customer deleted and its code given to another, which the order window holding that
// code then shows; the code box; the close question; the carrier mode. The window is saved as
// clientes.png (scripts/screenshots).
#include "faturon/catalogues/frm_clientes.h"

#include "janelas_teste.h"

#include <QLabel>

using namespace faturon;

namespace {

enum LinhaCliente { LinhaRazao = 0, LinhaEndereco = 6, LinhaEstado = 9, LinhaEnderecoC = 13, LinhaEstadoC = 16 };

class JanelaClientes : public JanelasCadastro {
protected:
    frm_Clientes &abre(QAction *entrada = nullptr)
    {
        if (!pedido)
            abrePedido();
        janela = escolhe<frm_Clientes>(entrada ? entrada : pedido->mnu_Clientes, "frm_Clientes");
        return *janela;
    }
    void fecha()
    {
        janela->close();
        voltaAoPedido();
    }
    QString texto(int linha) const { return TextoDoValor(janela->Grade().Valor(linha)); }
    std::int32_t proximoCodigo()
    {
        return std::int32_t(valor(dbClientes, QStringLiteral("SELECT Max(Codigo) FROM Empresas WHERE Tipo=0")).toLong()) + 1;
    }
    // A new customer typed and saved: its code.
    std::int32_t novoCliente(const QString &nome)
    {
        ctrl('N');
        const std::int32_t codigo = janela->txt_Codigo->text().toInt();
        editaLinha(*janela->VisaoGrade, LinhaRazao, nome);
        editaLinha(*janela->VisaoGrade, LinhaEstado, QStringLiteral("RJ"));
        ctrl('G');
        return codigo;
    }
    // The order window's customer box, typed and left with Enter.
    void clienteNoPedido(std::int32_t codigo)
    {
        pedido->txt_Campos[CaixaCliente]->setFocus();
        pedido->txt_Campos[CaixaCliente]->selectAll();
        digita(QString::number(codigo));
        tecla(Qt::Key_Return);
    }
    QPointer<frm_Clientes> janela;
};

TEST_F(JanelaClientes, NovoClienteEscolhidoNoPedido)
{
    frm_Clientes &j = abre();
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Cadastro de Clientes"));
    const std::int32_t codigo = proximoCodigo();
    ctrl('N');
    EXPECT_TRUE(j.Novo());
    EXPECT_TRUE(j.lblNovo->isVisible());
    EXPECT_EQ(j.txt_Codigo->text(), QString::number(codigo));

    const QString nome = QStringLiteral("D'Ávila * Cia");
    editaLinha(*j.VisaoGrade, LinhaRazao, nome);
    editaLinha(*j.VisaoGrade, LinhaEndereco, QStringLiteral("Rua A, 1"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(texto(LinhaEnderecoC), QStringLiteral("Rua A, 1")) << "the address is the billing address too";
    editaLinha(*j.VisaoGrade, LinhaEnderecoC, QStringLiteral("Caixa Postal 9"));
    tecla(Qt::Key_Return);

    // The states are checked before anything is written.
    const struct {
        const char *estado, *estadoC, *mensagem;
    } casos[] = {
        {"zz", "SP", "Estado inválido"},
        {"sp", "ZZ", "Estado de cobrança inválido"},
    };
    for (const auto &c : casos) {
        mensagens.caixas.clear();
        editaLinha(*j.VisaoGrade, LinhaEstado, QString::fromLatin1(c.estado));
        editaLinha(*j.VisaoGrade, LinhaEstadoC, QString::fromLatin1(c.estadoC));
        tecla(Qt::Key_Return);
        ctrl('G');
        EXPECT_EQ(mensagens.textos(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_TRUE(j.Novo());
        EXPECT_EQ(proximoCodigo(), codigo);
    }
    editaLinha(*j.VisaoGrade, LinhaEstado, QStringLiteral("sp"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(texto(LinhaEstadoC), QStringLiteral("SP"));
    captura(j, {}, "clientes.png");
    mensagens.caixas.clear();
    ctrl('G');
    EXPECT_TRUE(mensagens.caixas.empty());
    EXPECT_FALSE(j.Novo());
    EXPECT_EQ(linha(dbClientes, QStringLiteral("SELECT RazaoSocial, Endereco, EnderecoC, Estado, EstadoC FROM Empresas "
                                               "WHERE Tipo=0 AND Codigo=%1").arg(codigo)),
              nome + QStringLiteral("|Rua A, 1|Caixa Postal 9|SP|SP"));

    // Closed, the customer is chosen at once in the order window.
    fecha();
    clienteNoPedido(codigo);
    EXPECT_EQ(pedido->txt_Campos[CaixaCliente]->text(), QStringLiteral("%1 - ").arg(codigo) + nome);
    EXPECT_EQ(pedido->lblNomeCliente->text(), nome);
}

TEST_F(JanelaClientes, PedidoNuncaGuardaDadosDeOutroCliente)
{
    abrePedido();
    frm_Clientes &j = abre();
    const std::int32_t codigo = novoCliente(QStringLiteral("Alfa"));
    fecha();
    clienteNoPedido(codigo);
    ASSERT_EQ(pedido->lblNomeCliente->text(), QStringLiteral("Alfa"));

    // Opened on the order's customer, deleted, and its code given to a new customer.
    abre();
    EXPECT_EQ(janela->txt_Codigo->text(), QString::number(codigo));
    EXPECT_EQ(texto(LinhaRazao), QStringLiteral("Alfa"));
    ctrl('E');
    EXPECT_EQ(mensagens.caixas.back().texto, QStringLiteral("Tem certeza que deseja excluir esse registro?"));
    EXPECT_EQ(valor(dbClientes, QStringLiteral("SELECT Count(*) FROM Empresas WHERE Tipo=0 AND Codigo=%1").arg(codigo)).toLong(), 0);
    EXPECT_EQ(novoCliente(QStringLiteral("Beta")), codigo);
    fecha();
    EXPECT_EQ(pedido->txt_Campos[CaixaCliente]->text(), QStringLiteral("%1 - Beta").arg(codigo));
    EXPECT_EQ(pedido->lblNomeCliente->text(), QStringLiteral("Beta"));
    (void)j;
}

TEST_F(JanelaClientes, ClienteComPedidosNaoEExcluido)
{
    const QString produto = valor(dbEstoque, QStringLiteral("SELECT Min(Codigo) FROM Produtos WHERE Empresa=%1").arg(Ajustes.Empresa)).toString();
    postaPedido(TipoPedido::Pedido, "77", QDate(2024, 5, 2), {{produto.toLatin1().constData(), "1"}});
    frm_Clientes &j = abre();
    j.PosicionaCliente(1);
    const QString nome = texto(LinhaRazao);
    ctrl('E');
    EXPECT_EQ(mensagens.textos().last(), QStringLiteral("Este cliente tem pedidos ou contas gravados e não pode ser excluído."));
    EXPECT_EQ(valor(dbClientes, QStringLiteral("SELECT RazaoSocial FROM Empresas WHERE Tipo=0 AND Codigo=1")).toString(), nome);
    EXPECT_EQ(j.txt_Codigo->text(), QStringLiteral("1"));
}

TEST_F(JanelaClientes, CaixaDoCodigoFechamentoETransportadoras)
{
    frm_Clientes &j = abre();
    j.PosicionaCliente(2);
    const QString nome2 = texto(LinhaRazao);
    // Letters are refused; a code that does not exist brings the shown one back; one that
    // exists shows it.
    j.txt_Codigo->setFocus();
    j.txt_Codigo->selectAll();
    digita(QStringLiteral("x99999"));
    EXPECT_EQ(j.txt_Codigo->text(), QStringLiteral("99999"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(j.txt_Codigo->text(), QStringLiteral("2"));
    EXPECT_EQ(texto(LinhaRazao), nome2);
    j.txt_Codigo->setFocus();
    j.txt_Codigo->selectAll();
    digita(QStringLiteral("1"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(texto(LinhaRazao), valor(dbClientes, QStringLiteral("SELECT RazaoSocial FROM Empresas WHERE Tipo=0 AND Codigo=1")).toString());

    // An edit asks before closing; No keeps the window and the edit, Yes closes without saving.
    editaLinha(*j.VisaoGrade, LinhaRazao, QStringLiteral("Mudado"));
    tecla(Qt::Key_Return);
    mensagens.resposta = false;
    EXPECT_FALSE(j.close());
    EXPECT_EQ(texto(LinhaRazao), QStringLiteral("Mudado"));
    mensagens.resposta = true;
    EXPECT_TRUE(j.close());
    EXPECT_NE(valor(dbClientes, QStringLiteral("SELECT RazaoSocial FROM Empresas WHERE Tipo=0 AND Codigo=1")).toString(), QStringLiteral("Mudado"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Carriers in the same window, with their own codes.
    frm_Clientes &t = abre(pedido->mnu_Transportadoras);
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Cadastro de Transportadoras"));
    const long transportadoras = valor(dbClientes, QStringLiteral("SELECT Count(*) FROM Empresas WHERE Tipo=2")).toLong();
    const long proxima = valor(dbClientes, QStringLiteral("SELECT Max(Codigo) FROM Empresas WHERE Tipo=2")).toLong() + 1;
    ctrl('N');
    EXPECT_EQ(t.txt_Codigo->text(), QString::number(proxima));
    editaLinha(*t.VisaoGrade, LinhaRazao, QStringLiteral("Rápido & Cia"));
    tecla(Qt::Key_Return);
    ctrl('G');
    EXPECT_EQ(valor(dbClientes, QStringLiteral("SELECT Count(*) FROM Empresas WHERE Tipo=2")).toLong(), transportadoras + 1);
    EXPECT_EQ(valor(dbClientes, QStringLiteral("SELECT RazaoSocial FROM Empresas WHERE Tipo=2 AND Codigo=%1").arg(proxima)).toString(),
              QStringLiteral("Rápido & Cia"));
}

} // namespace
