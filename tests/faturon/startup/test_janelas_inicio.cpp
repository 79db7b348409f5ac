// The start-up windows on the offscreen platform: the splash surface, the configuration dialog
// over a small demo suite (filling, Procurar, Apply), the message window and the about box.
// With FATURON_CAPTURAS set to a folder, the splash and the dialog are also saved as pictures.
#include "suite_teste.h"
#include "suporte_teste.h"

#include "faturon/orders/frm_pedido.h"
#include "faturon/startup/configuracao.h"
#include "faturon/startup/espera.h"
#include "faturon/startup/frm_configuracao.h"
#include "faturon/startup/frm_msg.h"
#include "faturon/startup/frm_splash.h"
#include "faturon/startup/principal.h"
#include "faturon/upgrade/atualizacao.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>

using namespace faturon;

namespace {

void captura(QWidget &w, const char *nome)
{
    const QString pasta = qEnvironmentVariable("FATURON_CAPTURAS");
    if (pasta.isEmpty())
        return;
    w.show();
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        Espera(0.05);
    }
    w.grab().save(QDir(pasta).filePath(QString::fromLatin1(nome)));
}

class JanelasTeste : public SuiteTeste {
protected:
    void SetUp() override
    {
        SuiteTeste::SetUp();
        programa = pasta.filePath(QStringLiteral("programa"));
        QDir().mkpath(programa);
        qputenv("FATURON_HOME", QFile::encodeName(programa));
        Ajustes = ajustesDemo();
        abreTodas();
        // The dialog lists the payment conditions the upgrade adds.
        upgrade::RelatoMudo mudo;
        ASSERT_TRUE(upgrade::AtualizaEstoque(*motor, dbEstoque, {Ajustes.Empresa, programa + QLatin1Char('/'), 0}, mudo));
        ClientesAberto = EstoqueAberto = PagRecAberto = FinanceiroAberto = true;
    }
    void TearDown() override
    {
        qunsetenv("FATURON_HOME");
        SuiteTeste::TearDown();
    }
    QString programa;
    MensageiroTeste mensagens;
};

TEST_F(JanelasTeste, SplashGuardaLinhasAteSerLimpo)
{
    frm_Splash splash;
    splash.resize(1024, 768);
    Progresso p(splash);
    DefineEspera([](double) {});
    p.MostraProgresso(QStringLiteral("Abrindo Bases de Dados: Estoque..."));
    splash.linha(QStringLiteral("Faturon -> Estoque: Empresa não encontrada."));
    splash.linha(QStringLiteral("Faturon -> Estoque: Legenda para preço unitário indefinida."));
    EXPECT_EQ(splash.findChild<QLabel *>(QStringLiteral("lbl_Info"))->text(), QStringLiteral("Abrindo Bases de Dados: Estoque..."));
    EXPECT_EQ(splash.linhas().size(), 2);
    captura(splash, "splash.png");
    splash.limpa();
    EXPECT_TRUE(splash.linhas().isEmpty());
    DefineEspera({});
    // The logo block stays centred.
    QWidget *pic = splash.findChild<QWidget *>(QStringLiteral("pic"));
    splash.show();
    splash.resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(pic->x(), (1000 - pic->width()) / 2);
    EXPECT_EQ(pic->y(), (700 - pic->height()) / 2);
}

TEST_F(JanelasTeste, ConfiguracaoPreencheAsPastasDaSuite)
{
    frm_Configuracao dialogo;
    ASSERT_EQ(dialogo.Pastas->count(), 5);
    const QStringList abas = {QStringLiteral("Cadastro de Clientes"), QStringLiteral("Estoque"),
                              QStringLiteral("Pagar e Receber"), QStringLiteral("Financeiro"), QStringLiteral("Nota Fiscal")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dialogo.Pastas->tabText(i), abas[i]);
    EXPECT_EQ(ValorRetorno.toBool(), true);
    EXPECT_EQ(dialogo.txt_Estoque[0]->text(), demo.baseEstoque);
    EXPECT_TRUE(dialogo.txt_Clientes[1]->text().isEmpty());   // customer 0 shows nothing
    EXPECT_EQ(dialogo.cmb_EmpresasEstoque->currentText(), QStringLiteral("Comercial Demonstração Ltda."));
    EXPECT_EQ(dialogo.cmb_LegendasEstoque->count(), 6);
    EXPECT_EQ(dialogo.cmb_LegendasEstoque->currentText(), QStringLiteral("Varejo"));
    EXPECT_EQ(dialogo.cmb_VendedoresEstoque->currentText(), QStringLiteral("1 - Ana Souza"));
    EXPECT_EQ(dialogo.cmb_Condicao->itemText(0), QStringLiteral("A Vista"));
    EXPECT_EQ(dialogo.cmb_CentrosCustoEstoque->itemText(0), QStringLiteral("[Nenhum]"));
    EXPECT_EQ(dialogo.cmb_CentrosCustoEstoque->currentText(), QStringLiteral("01.001 - Vendas balcão"));
    EXPECT_EQ(dialogo.cmb_CentrosCustoPagRec->findText(QStringLiteral("01 - Comercial")), -1);   // groups are not listed
    EXPECT_EQ(dialogo.cmb_HistoricosPagRec->currentText(), demo.historicoPagRec);
    EXPECT_EQ(dialogo.cmb_ContaFinanceiro->currentText(), QStringLiteral("Banco do Brasil - 1234-5 - 12345-6"));
    EXPECT_TRUE(dialogo.opt_TipoImpressao[0]->isChecked());

    // Company 2 skips its empty second legend: the third is stored as price column 2.
    dialogo.cmb_EmpresasEstoque->setCurrentIndex(1);
    EXPECT_EQ(dialogo.cmb_LegendasEstoque->count(), 2);
    dialogo.cmb_LegendasEstoque->setCurrentIndex(1);
    dialogo.cmb_CentrosCustoEstoque->setCurrentIndex(0);
    dialogo.cmb_EmpresasEstoque->setCurrentIndex(0);
    dialogo.cmb_LegendasEstoque->setCurrentIndex(2);
    captura(dialogo, "configuracao.png");
    dialogo.Pastas->setCurrentIndex(1);
    captura(dialogo, "configuracao-estoque.png");

    ASSERT_TRUE(dialogo.Aplicar());
    EXPECT_EQ(ValorRetorno.toBool(), false);
    const TAjustes lido = LeConfiguracao(QDir(programa).filePath(QStringLiteral("Faturon.INI")), QString());
    EXPECT_EQ(lido.LegendaPadrao, QStringLiteral("Revenda"));
    EXPECT_EQ(lido.LegendaUnitario, 3);
    EXPECT_TRUE(lido.CentroCustoEstoque.isEmpty());   // "[Nenhum]"
    EXPECT_EQ(lido.CentroCustoPagRec, QStringLiteral("01001"));
    EXPECT_EQ(lido.BaseFinanceiro, demo.baseFinanceiro);
    EXPECT_EQ(lido.ClientePadrao, 0);
    EXPECT_EQ(lido.CondicaoPadrao, 0);   // nothing was configured, nothing chosen
    EXPECT_EQ(lido, Ajustes);
}

TEST_F(JanelasTeste, ProcurarGuardaOCaminhoComoEscolhidoEReabre)
{
    const QString misto = pasta.filePath(QStringLiteral("Dados/EsToque Loja.MDB"));
    QDir().mkpath(pasta.filePath(QStringLiteral("Dados")));
    ASSERT_TRUE(QFile::copy(demo.baseEstoque, misto));
    EstoqueAberto = false;
    FechaBases();
    frm_Configuracao dialogo;
    EXPECT_FALSE(dialogo.cmb_EmpresasEstoque->isEnabled());
    QString titulo, sugerido;
    dialogo.defineEscolheArquivo([&](QWidget *, const QString &t, const QString &s, const QString &) {
        titulo = t;
        sugerido = s;
        return QString();
    });
    dialogo.Procurar(1);   // cancelled: nothing changes
    EXPECT_EQ(titulo, QStringLiteral("Base de Dados - Estoque"));
    EXPECT_EQ(sugerido, QStringLiteral("Estoque.mdb"));
    EXPECT_EQ(dialogo.txt_Estoque[0]->text(), demo.baseEstoque);
    EXPECT_FALSE(EstoqueAberto);

    dialogo.defineEscolheArquivo([&](QWidget *, const QString &, const QString &, const QString &) { return misto; });
    dialogo.Procurar(1);
    EXPECT_EQ(dialogo.txt_Estoque[0]->text(), misto);
    EXPECT_EQ(Ajustes.BaseEstoque, misto);
    EXPECT_TRUE(EstoqueAberto);
    EXPECT_TRUE(dialogo.cmb_EmpresasEstoque->isEnabled());
    EXPECT_GT(dialogo.cmb_EmpresasEstoque->count(), 0);
}

TEST_F(JanelasTeste, MensagemEsobre)
{
    int esperas = 0;
    DefineEspera([&](double s) { esperas += int(s); });
    QWidget dono;
    dono.resize(600, 400);
    dono.show();
    frm_Msg *m = Mensagem(QStringLiteral("Gravando Pedido. Aguarde..."), &dono);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->lblMsg->text(), QStringLiteral("Gravando Pedido. Aguarde..."));
    EXPECT_EQ(esperas, 1);
    Mensagem(QStringLiteral("Outra"), &dono);   // already visible: no second wait
    EXPECT_EQ(esperas, 1);
    Mensagem(QString());
    EXPECT_FALSE(m->isVisible());
    DefineEspera({});
    frm_About sobre;
    EXPECT_EQ(sobre.windowTitle(), QStringLiteral("Sobre o Sistema"));
    EXPECT_TRUE(sobre.lbl_Versao->text().startsWith(QStringLiteral("Versão ")));
}

TEST_F(JanelasTeste, PedidoPerguntaAoFecharComPedidoEmAndamentoEFechaAsBases)
{
    auto *pedido = new frm_Pedido;
    QPointer<frm_Pedido> vivo(pedido);
    bool emAndamento = true;
    pedido->pedidoEmAndamento = [&] { return emAndamento; };
    int descarregado = 0;
    QObject::connect(pedido, &frm_Pedido::descarregado, [&] { ++descarregado; });
    pedido->show();
    mensagens.resposta = false;
    EXPECT_FALSE(pedido->close());
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(mensagens.caixas[0].texto, QStringLiteral("Existe um pedido em andamento. Deseja sair do sistema mesmo assim?"));
    EXPECT_TRUE(dbEstoque.IsValid());
    // With an order in progress the configuration is refused.
    pedido->mnu_BancoDados->trigger();
    EXPECT_EQ(mensagens.caixas.back().texto,
              QStringLiteral("Há um pedido em andamento. Cancele esse pedido para poder abrir o módulo de configuração!"));
    emAndamento = false;
    EXPECT_TRUE(pedido->close());
    EXPECT_EQ(descarregado, 1);
    EXPECT_FALSE(dbEstoque.IsValid() || dbClientes.IsValid() || dbPagRec.IsValid() || dbFinanceiro.IsValid());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
}

} // namespace
