// The start-up windows on the offscreen platform: the splash surface, the configuration dialog
// over a small demo suite (filling, Procurar, Apply), the message window and the about box, and
// the whole program with windows driven as a user would (restarts, a damaged database, help).
// With FATURON_CAPTURAS set to a folder, the windows are also saved there as pictures
// (scripts/screenshots).
#include "tests/support/suite_teste.h"
#include "tests/support/suporte_teste.h"

#include "faturon/app/programajanelas.h"
#include "faturon/orders/frm_pedido.h"
#include "faturon/comum/ajuda.h"
#include "faturon/comum/arquivoini.h"
#include "faturon/comum/configuracao.h"
#include "faturon/comum/errostexto.h"
#include "faturon/startup/espera.h"
#include "faturon/startup/frm_configuracao.h"
#include "faturon/startup/frm_msg.h"
#include "faturon/startup/frm_splash.h"
#include "faturon/startup/mensageiro_janelas.h"
#include "faturon/startup/principal.h"
#include "faturon/upgrade/atualizacao.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

using namespace faturon;

namespace {

// Only runs when FATURON_CAPTURAS names a folder, so an ordinary run never shows or grabs anything
// here. Otherwise it shows the widget and turns the event loop five times, with a 0.05 s Espera
// between turns, so layout and painting settle before the grab is saved under `nome` in that
// folder.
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

// A user's action, queued: it runs from whichever event loop is current (a dialog's own loop),
// never inside the test step that asked for it.
void clica(QAbstractButton *botao)
{
    // The click is posted, not made. Clicks and keys posted one after another run in that order
    // once a loop picks them up. This lets a robot step queue Procurar, F1, Ajuda and Ok on a
    // dialog whose exec loop is the one running.
    QMetaObject::invokeMethod(botao, &QAbstractButton::click, Qt::QueuedConnection);
}

void teclaF1(QWidget *w)
{
    // Only a key press is posted, no release. postEvent needs a heap event and takes it over,
    // hence the bare new.
    QApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
}

// Calls `passo` on every turn of whichever event loop runs, until the test ends.
struct Robo {
    // A 1 ms timer fires from any event loop of the thread, including a modal dialog's exec loop.
    // So `passo` must tolerate being called over and over and keep its own "already done" state.
    // Destroying the Robo at the end of its scope stops the timer.
    explicit Robo(std::function<void()> passo)
    {
        QObject::connect(&timer, &QTimer::timeout, std::move(passo));
        timer.start(1);
    }
    QTimer timer;
};

// The message box on the screen, when one is open: its text and button texts are recorded,
// it is captured as `captura` (when given) and closed with its last button.
struct CaixaVista {
    QString texto;
    QStringList botoes;
};
// Returns false, leaving everything as is, when the active modal widget is not a visible
// QMessageBox. This lets a Robo call it on every tick until a box appears.
bool fechaCaixa(CaixaVista &vista, const char *nomeCaptura = nullptr)
{
    auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!caixa || !caixa->isVisible())
        return false;
    vista.texto = caixa->text();
    for (QAbstractButton *b : caixa->buttons())
        vista.botoes << b->text().remove(QLatin1Char('&'));
    if (nomeCaptura)
        captura(*caixa, nomeCaptura);
    // done() ends the box's own exec loop with the No result. A question closed this way reads as
    // declined, which is what the caller of `pergunta` then sees.
    caixa->done(QMessageBox::No);
    return true;
}

// Returns the first top-level order window that is both visible and enabled, or nullptr. Hidden or
// disabled ones are skipped, so a window being torn down is not picked up again.
frm_Pedido *pedidoAtivo()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<frm_Pedido *>(w); p && p->isVisible() && p->isEnabled())
            return p;
    return nullptr;
}

// Fixture with the four demo databases open, the stock base upgraded and a private program folder
// for the settings file.
class JanelasTeste : public SuiteTeste {
protected:
    void SetUp() override
    {
        SuiteTeste::SetUp();
        programa = pasta.filePath(QStringLiteral("programa"));
        QDir().mkpath(programa);
        // FATURON_HOME points the program at the temporary folder. The dialog's Aplicar then
        // writes Faturon.INI there, and the tests read it back from there.
        qputenv("FATURON_HOME", QFile::encodeName(programa));
        Ajustes = ajustesDemo();
        abreTodas();
        // The dialog lists the payment conditions the upgrade adds.
        upgrade::RelatoMudo mudo;
        ASSERT_TRUE(upgrade::AtualizaEstoque(*motor, dbEstoque, {Ajustes.Empresa, programa + QLatin1Char('/'), 0}, mudo));
        // The four "open" flags are set by hand so the dialogs treat every base as usable from the
        // start.
        ClientesAberto = EstoqueAberto = PagRecAberto = FinanceiroAberto = true;
    }
    void TearDown() override
    {
        qunsetenv("FATURON_HOME");
        SuiteTeste::TearDown();
    }
    QString programa;
    // Records every box the code under test asks for (type, title, text). `resposta` is the answer
    // it gives to questions.
    MensageiroTeste mensagens;
};

TEST_F(JanelasTeste, SplashGuardaLinhasAteSerLimpo)
{
    frm_Splash splash;
    QWidget *pic = splash.findChild<QWidget *>(QStringLiteral("pic"));
    Progresso p(splash);
    DefineEspera([](double) {});
    p.MostraProgresso(QStringLiteral("Verificando integridade dos arquivos..."));
    splash.linha(QStringLiteral("Faturon -> Estoque: Base de Dados não pôde ser aberta: /srv/gestalix/dados/Estoque.mdb (%1)")
                     .arg(TextoDoErro(dao::ErrArquivoCorrompido)));
    splash.linha(QStringLiteral("Faturon -> Pagar/Receber: Histórico não foi definido."));
    splash.linha(QStringLiteral("Faturon -> Impressora para Nota Fiscal não encontrada: Matricial"));
    EXPECT_EQ(splash.findChild<QLabel *>(QStringLiteral("lbl_Info"))->text(), QStringLiteral("Verificando integridade dos arquivos..."));
    EXPECT_EQ(splash.linhas().size(), 3);
    captura(splash, "splash.png");
    // The lines are drawn right under the logo block, not in a corner of the screen.
    EXPECT_EQ(splash.areaLinhas().top(), pic->geometry().bottom() + 1);
    EXPECT_GT(splash.areaLinhas().height(), 0);
    splash.limpa();
    EXPECT_TRUE(splash.linhas().isEmpty());
    EXPECT_TRUE(splash.areaLinhas().isEmpty());
    DefineEspera({});
    // The logo block stays centred.
    splash.show();
    splash.resize(1000, 700);
    QApplication::processEvents();
    // Centring is integer division of the free space. For example, a block 520 wide in a 1000 wide
    // window sits at x = 240.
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
    dialogo.Pastas->setCurrentIndex(4);
    captura(dialogo, "configuracao-nota.png");
    // The printer texts speak of the system's default printer, not of another platform's.
    for (const QLabel *l : dialogo.findChildren<QLabel *>())
        EXPECT_FALSE(l->text().contains(QStringLiteral("Windows"))) << l->text().toStdString();

    ASSERT_TRUE(dialogo.Aplicar());
    EXPECT_EQ(ValorRetorno.toBool(), false);
    // The written INI is read back from disk and compared field by field. Equality with the global
    // Ajustes then shows Aplicar stored in memory exactly what it saved.
    const TAjustes lido = LeConfiguracao(QDir(programa).filePath(QStringLiteral("Faturon.INI")), QString());
    EXPECT_EQ(lido.LegendaPadrao, QStringLiteral("Revenda"));
    EXPECT_EQ(lido.LegendaUnitario, 3);
    // Index 0 of the cost-centre list is "[Nenhum]", and choosing it is stored as an empty string.
    EXPECT_TRUE(lido.CentroCustoEstoque.isEmpty());   // "[Nenhum]"
    EXPECT_EQ(lido.CentroCustoPagRec, QStringLiteral("01001"));
    EXPECT_EQ(lido.BaseFinanceiro, demo.baseFinanceiro);
    EXPECT_EQ(lido.ClientePadrao, 0);
    EXPECT_EQ(lido.CondicaoPadrao, 0);   // nothing was configured, nothing chosen
    EXPECT_EQ(lido, Ajustes);
}

TEST_F(JanelasTeste, OkQueNaoGravaDizPorQueENaoFecha)
{
    // Faturon.INI made a folder: no save can succeed, for root either.
    const QString ini = ArquivoIniPrograma();
    // A folder with the INI's name makes every write of the file fail, whatever the user's
    // permissions.
    QFile::remove(ini);
    ASSERT_TRUE(QDir().mkdir(ini)) << ini.toStdString();
    frm_Configuracao dialogo;
    dialogo.show();
    // The click is queued, and processEvents runs it here, with the dialog shown but not exec'd.
    clica(dialogo.cmd[0]);
    QApplication::processEvents();
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_EQ(ValorRetorno.toBool(), true);   // nothing was applied
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(mensagens.caixas[0].tipo, 'E');
    EXPECT_TRUE(mensagens.caixas[0].texto.contains(ini)) << mensagens.caixas[0].texto.toStdString();
}

TEST_F(JanelasTeste, ProcurarGuardaOCaminhoComoEscolhidoEReabre)
{
    // Mixed case and a space in the name check that the chosen path is stored as given, not
    // normalised.
    const QString misto = pasta.filePath(QStringLiteral("Dados/EsToque Loja.MDB"));
    QDir().mkpath(pasta.filePath(QStringLiteral("Dados")));
    ASSERT_TRUE(QFile::copy(demo.baseEstoque, misto));
    EstoqueAberto = false;
    FechaBases();
    frm_Configuracao dialogo;
    EXPECT_FALSE(dialogo.cmb_EmpresasEstoque->isEnabled());
    QString titulo, sugerido;
    // The file-picker hook returns the chosen path. An empty string stands for Cancel, which must
    // leave the field, the settings and the open state untouched.
    dialogo.defineEscolheArquivo([&](QWidget *, const QString &t, const QString &s, const QString &) {
        titulo = t;
        sugerido = s;
        return QString();
    });
    // Picker index 1 is the stock base, as the title and the txt_Estoque field show.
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
    EXPECT_TRUE(mensagens.caixas.empty());

    // A file that is not a database: the dialog says which and why at once.
    const QString texto = pasta.filePath(QStringLiteral("Dados/texto.mdb"));
    // 4096 bytes of 'x' give a file with the right extension that cannot open as a database.
    // Afterwards stock must be closed and its combo disabled again.
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    dialogo.defineEscolheArquivo([&](QWidget *, const QString &, const QString &, const QString &) { return texto; });
    dialogo.Procurar(1);
    EXPECT_FALSE(EstoqueAberto);
    EXPECT_FALSE(dialogo.cmb_EmpresasEstoque->isEnabled());
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(mensagens.caixas[0].tipo, 'E');
    EXPECT_EQ(mensagens.caixas[0].titulo, QStringLiteral("Base de Dados - Estoque"));
    EXPECT_EQ(mensagens.caixas[0].texto, QStringLiteral("A Base de Dados não pôde ser aberta:\r\n%1\r\n\r\n%2")
                                             .arg(texto, TextoDoErro(dao::ErrArquivoCorrompido)));
}

TEST_F(JanelasTeste, MensagemEsobre)
{
    int esperas = 0;
    // Each wait is truncated to whole seconds before it is added. The count of 1 therefore shows
    // that a single wait of one second or more was asked for.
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
    // A service line keyed and not saved.
    pedido->Modelo().Pedido.AlteraServico(0, ServicoDescricao, rt::Variant(QStringLiteral("Montagem")));
    int descarregado = 0;
    QObject::connect(pedido, &frm_Pedido::descarregado, [&] { ++descarregado; });
    pedido->show();
    // A "no" to the quit question cancels the close, and the databases stay open.
    mensagens.resposta = false;
    EXPECT_FALSE(pedido->close());
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(mensagens.caixas[0].texto, QStringLiteral("Existe um pedido em andamento. Deseja sair do sistema mesmo assim?"));
    EXPECT_TRUE(dbEstoque.IsValid());
    // With an order in progress the configuration is refused.
    pedido->mnu_BancoDados->trigger();
    EXPECT_EQ(mensagens.caixas.back().texto,
              QStringLiteral("Há um pedido em andamento. Cancele esse pedido para poder abrir o módulo de configuração!"));
    // NovoPedido discards the order in progress. The next close then goes through without a
    // question: it emits `descarregado` once and closes all four databases.
    pedido->NovoPedido();
    EXPECT_TRUE(pedido->close());
    EXPECT_EQ(descarregado, 1);
    EXPECT_FALSE(dbEstoque.IsValid() || dbClientes.IsValid() || dbPagRec.IsValid() || dbFinanceiro.IsValid());
    // Deletion scheduled by the close happens only when deferred deletes are processed, and no
    // event loop runs here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
}

// The whole program with windows on the demo suite, with its settings in the program folder.
class ProgramaTeste : public JanelasTeste {
protected:
    void SetUp() override
    {
        JanelasTeste::SetUp();
        // The fixture's bases are closed, so the program under test opens them itself from the INI
        // written below.
        FechaBases();
        // Per-user configuration goes to a temporary folder so the run does not read or write the
        // real user's.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(pasta.filePath(QStringLiteral("config"))));
        ASSERT_TRUE(GravaIniDemo(demo, QDir(programa).filePath(QStringLiteral("Faturon.INI"))));
        // An empty help file is enough for the help path checks to find something to open.
        QFile ajuda(QDir(programa).filePath(QStringLiteral("Faturon.html")));
        ASSERT_TRUE(ajuda.open(QIODevice::WriteOnly));
        DefineEspera([](double) {});
    }
    void TearDown() override
    {
        DefineEspera({});
        DefineAbridorAjuda({});
        qunsetenv("XDG_CONFIG_HOME");
        JanelasTeste::TearDown();
    }
};

TEST_F(ProgramaTeste, TresReiniciosSeguidosComProcurarEAjuda)
{
    int ajudas = 0, procurados = 0;
    DefineAbridorAjuda([&](const QString &arquivo, std::function<void()>) {
        EXPECT_EQ(arquivo, QDir(programa).filePath(QStringLiteral("Faturon.html")));
        ++ajudas;
    });
    std::vector<QPointer<frm_Pedido>> pedidos;
    QPointer<frm_Configuracao> ultimoDialogo;
    // Each tick handles one new dialog or one new order window. `ultimoDialogo` and
    // `pedidos.back()` keep any of them from being handled twice while the timer keeps firing.
    Robo robo([&] {
        if (auto *dialogo = qobject_cast<frm_Configuracao *>(QApplication::activeModalWidget())) {
            if (dialogo == ultimoDialogo)
                return;
            ultimoDialogo = dialogo;
            dialogo->defineEscolheArquivo([&](QWidget *, const QString &, const QString &, const QString &) {
                ++procurados;
                return demo.baseEstoque;
            });
            clica(dialogo->cmd_Procurar[1]);
            teclaF1(dialogo);
            clica(dialogo->cmd[3]);   // Ajuda
            // Ok applies new settings and the program restarts, which brings up a new order
            // window. That window is seen on a later tick.
            clica(dialogo->cmd[0]);   // Ok: new settings, the program restarts
            return;
        }
        frm_Pedido *pedido = pedidoAtivo();
        if (!pedido || QApplication::activeModalWidget() || (!pedidos.empty() && pedidos.back() == pedido))
            return;
        pedidos.emplace_back(pedido);
        // The first three order windows open the configuration and the fourth closes the program.
        // That gives 4 windows, 3 dialogs, 3 picks and 6 help opens (F1 plus the button in each
        // dialog).
        if (pedidos.size() <= 3)
            QMetaObject::invokeMethod(pedido->mnu_BancoDados, &QAction::trigger, Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(pedido, &QWidget::close, Qt::QueuedConnection);
    });
    EXPECT_EQ(ExecutaProgramaJanelas(), 0);
    EXPECT_EQ(pedidos.size(), 4u);   // the first window and one per restart
    EXPECT_EQ(procurados, 3);
    EXPECT_EQ(ajudas, 6);            // F1 and the button, in each dialog
    EXPECT_TRUE(mensagens.caixas.empty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<frm_Pedido> &p : pedidos)
        EXPECT_TRUE(p.isNull());
    EXPECT_FALSE(dbEstoque.IsValid());
}

TEST_F(ProgramaTeste, BaseDanificadaApareceNoSplashENaConfiguracaoECancelarEncerra)
{
    {
        // 8192 copies of one byte overwrite the stock base, so its open fails as a damaged file.
        QFile estoque(demo.baseEstoque);
        ASSERT_TRUE(estoque.open(QIODevice::WriteOnly));
        estoque.write(QByteArray(8192, '\x5a'));
    }
    const QString linha = QStringLiteral("Faturon -> Estoque: Base de Dados não pôde ser aberta: %1 (%2)")
                              .arg(demo.baseEstoque, TextoDoErro(dao::ErrArquivoCorrompido));
    QStringList linhasSplash, problemasDialogo;
    QRect areaLinhas, pic;
    int pastaAberta = -1;
    Robo robo([&] {
        auto *dialogo = qobject_cast<frm_Configuracao *>(QApplication::activeModalWidget());
        // Only the first dialog seen is recorded: once `problemasDialogo` is filled, later ticks
        // do nothing.
        if (!dialogo || !problemasDialogo.isEmpty())
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *splash = qobject_cast<frm_Splash *>(w)) {
                linhasSplash = splash->linhas();
                areaLinhas = splash->areaLinhas();
                pic = splash->findChild<QWidget *>(QStringLiteral("pic"))->geometry();
            }
        problemasDialogo = dialogo->lbl_Problemas->text().split(QLatin1Char('\n'));
        // The label's first line is a heading. The rest must match the splash lines one for one.
        problemasDialogo.removeFirst();   // the heading
        pastaAberta = dialogo->Pastas->currentIndex();
        captura(*dialogo, "configuracao-problemas.png");
        clica(dialogo->cmd[1]);   // Cancelar
    });
    // Cancelling the configuration ends the program with status 1, with no order window left.
    EXPECT_EQ(ExecutaProgramaJanelas(), 1);
    ASSERT_EQ(mensagens.caixas.size(), 1u);   // asked once, not in a loop
    EXPECT_EQ(mensagens.caixas[0].texto, TextoPerguntaConfiguracao());
    EXPECT_TRUE(linhasSplash.contains(linha));
    EXPECT_EQ(problemasDialogo, linhasSplash);
    EXPECT_EQ(pastaAberta, 1);   // the stock tab
    EXPECT_GE(areaLinhas.top(), pic.bottom());
    EXPECT_TRUE(pedidoAtivo() == nullptr);
}

TEST_F(ProgramaTeste, F1NoPedidoAbreAAjudaEDizQuandoNenhumNavegadorAbre)
{
    // This opener reports failure at once, as if no browser could be started.
    DefineAbridorAjuda([](const QString &, std::function<void()> falhou) { falhou(); });
    frm_Pedido pedido;
    pedido.show();
    mensagens.caixas.clear();   // the databases are not open: the window said so at load
    // F1 is sent to a focused child, and the window must still react to it.
    auto *caixa = new QLineEdit(&pedido);   // F1 reaches the window from a box with the focus
    pedido.setCentralWidget(caixa);
    caixa->setFocus();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent delivers right away, so the box already exists at the next line.
    QApplication::sendEvent(caixa, &f1);
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(mensagens.caixas[0].tipo, 'E');
    EXPECT_EQ(mensagens.caixas[0].titulo, QStringLiteral("Ajuda"));
    EXPECT_TRUE(mensagens.caixas[0].texto.startsWith(QStringLiteral("A ajuda não pôde ser aberta: nenhum navegador")));
    EXPECT_TRUE(mensagens.caixas[0].texto.endsWith(QDir(programa).filePath(QStringLiteral("Faturon.html"))));
}

TEST_F(ProgramaTeste, AjudaSemProgramaQueAAbraDizNumaCaixa)
{
    // A desktop where xdg-open finds no program for the file: it ends with status 3.
    const QString bin = pasta.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile xdgOpen(QDir(bin).filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(xdgOpen.open(QIODevice::WriteOnly));
    xdgOpen.write("#!/bin/sh\nexit 3\n");
    xdgOpen.close();
    xdgOpen.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    AbreAjuda();
    qputenv("PATH", path);
    // The failure arrives after AbreAjuda returns, so the test blocks on events until a box is
    // recorded.
    while (mensagens.caixas.empty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_TRUE(mensagens.caixas[0].texto.startsWith(QStringLiteral("A ajuda não pôde ser aberta: nenhum navegador")));
}

// Qt's own texts in Portuguese, and the boxes documented as pictures: the question, the help's
// "no browser" error and the about box.
TEST_F(JanelasTeste, CaixasEmPortuguesComOsTextosDoQt)
{
    ASSERT_TRUE(CarregaTraducoesQt()) << "qtbase_pt_BR.qm (Debian qt6-translations-l10n) is not installed";
    defineMensageiro(nullptr);
    MensageiroJanelas janelas;
    defineMensageiro(&janelas);
    CaixaVista pergunta, erro;
    {
        // The question runs its own exec loop, and this Robo closes it from inside that loop.
        // Leaving the braces stops the timer.
        Robo robo([&] { fechaCaixa(pergunta, "pergunta.png"); });
        EXPECT_FALSE(janelas.pergunta(TextoPerguntaConfiguracao(), QStringLiteral("Configuração")));
    }
    EXPECT_EQ(pergunta.botoes, QStringList({QStringLiteral("Sim"), QStringLiteral("Não")}));
    // The question is written with "\r\n", and the box shows it with plain "\n".
    EXPECT_EQ(pergunta.texto, TextoPerguntaConfiguracao().replace(QLatin1String("\r\n"), QLatin1String("\n")));

    QFile(QDir(programa).filePath(QStringLiteral("Faturon.html"))).open(QIODevice::WriteOnly);
    DefineAbridorAjuda([](const QString &, std::function<void()> falhou) { falhou(); });
    {
        Robo robo([&] { fechaCaixa(erro, "ajuda-sem-navegador.png"); });
        AbreAjuda();
    }
    DefineAbridorAjuda({});
    EXPECT_TRUE(erro.texto.startsWith(QStringLiteral("A ajuda não pôde ser aberta")));
    EXPECT_EQ(erro.botoes, QStringList({QStringLiteral("OK")}));
    defineMensageiro(&mensagens);

    frm_About sobre;
    captura(sobre, "sobre.png");
    sobre.show();
    // "&Ok" keeps its mnemonic ampersand, since the text is read straight from the button.
    EXPECT_EQ(sobre.cmd_Ok->text(), QStringLiteral("&Ok"));
    sobre.cmd_Ok->click();
    EXPECT_EQ(sobre.result(), QDialog::Accepted);
    EXPECT_FALSE(sobre.isVisible());
}

// The problem lines go right under the logo block and inside the work area, whatever panels
// take from the screen.
TEST(Splash, LinhasFicamSobOBlocoDentroDaAreaUtil)
{
    const QRect tela(0, 0, 1280, 800);
    const QSize pic(520, 300);
    struct Caso {
        const char *nome;
        QRect util;
        int altura;   // of the lines
    };
    // Screen 1280x800 and block 520x300. Each case moves the work area (the screen minus panels)
    // or changes how tall the lines want to be at the width they are offered.
    const std::array<Caso, 5> casos = {{
        {"panel at the top", QRect(0, 32, 1280, 768), 60},
        {"panel at the bottom, many lines", QRect(0, 0, 1280, 752), 500},
        {"more lines than the work area holds", QRect(0, 24, 1280, 728), 5000},
        {"panel on the left, narrow", QRect(700, 0, 580, 800), 60},
        {"no lines", QRect(0, 32, 1280, 768), 0},
    }};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        int larguraPedida = 0;
        const DisposicaoSplash d = DispoeSplash(tela, c.util, pic, [&](int l) {
            larguraPedida = l;
            return c.altura;
        });
        const QRect bloco(d.pic, pic);
        if (c.altura == 0) {
            EXPECT_TRUE(d.linhas.isEmpty());
            // With no lines the block is centred on the whole screen: ((1280 - 520) / 2, (800 -
            // 300) / 2) = (380, 250).
            EXPECT_EQ(d.pic, QPoint((1280 - 520) / 2, (800 - 300) / 2));   // centred on the screen
            continue;
        }
        EXPECT_EQ(d.linhas.width(), larguraPedida);
        EXPECT_TRUE(c.util.contains(d.linhas)) << d.linhas.top() << ' ' << d.linhas.bottom();
        EXPECT_EQ(d.linhas.top(), bloco.bottom() + 1);
        EXPECT_GE(bloco.top(), c.util.top());
        // The lines keep a 16 px margin above the bottom of the work area. For example, in the
        // second case (bottom row 751) with lines starting at 500, min(500, 752 - 16 - 500) = 236.
        EXPECT_EQ(d.linhas.height(), std::min(c.altura, c.util.bottom() + 1 - 16 - d.linhas.top()));
    }
}

} // namespace
