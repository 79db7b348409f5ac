// The start-up loop driven headless: a host double stands for the windows, the question is
// answered by the message-box double and waits are only counted.
#include "tests/support/suite_teste.h"
#include "tests/support/suporte_teste.h"

#include "faturon/comum/arquivoini.h"
#include "faturon/comum/configuracao.h"
#include "faturon/comum/errostexto.h"
#include "faturon/startup/espera.h"
#include "faturon/startup/principal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace faturon;

namespace {

// Host double: every window action only counts. `splashes` goes up on show and down on close, so 0
// at the end means the splash was closed as often as it was shown.
struct AnfitriaoTeste : AnfitriaoInicio {
    SuperficieTeste sup;
    QString pasta, suite;
    int configuracoes = 0, pedidos = 0, splashes = 0;
    // Runs inside executaConfiguracao in place of the user, typically to write settings and set
    // ValorRetorno (false meaning applied).
    std::function<void()> aoConfigurar;

    Superficie &superficie() override { return sup; }
    void mostraSplash() override { ++splashes; }
    void fechaSplash() override { --splashes; }
    void executaConfiguracao() override
    {
        ++configuracoes;
        if (aoConfigurar)
            aoConfigurar();
    }
    void abrePedido() override { ++pedidos; }
    QString pastaPrograma() override { return pasta; }
    QString arquivoSuite() override { return suite; }
    QStringList impressoras() override { return {}; }
};

class InicioTeste : public SuiteTeste {
protected:
    void SetUp() override
    {
        SuiteTeste::SetUp();
        anfitriao.pasta = pasta.filePath(QStringLiteral("programa/"));
        QDir().mkpath(anfitriao.pasta);
        anfitriao.suite = pasta.filePath(QStringLiteral("config/Talvane/Talvane.ini"));
        // Each requested wait is recorded in seconds and never slept, so tests can count the
        // progress steps.
        DefineEspera([this](double s) { esperas.push_back(s); });
    }
    void TearDown() override
    {
        DefineEspera({});
        SuiteTeste::TearDown();
    }
    QString ini() const { return anfitriao.pasta + QStringLiteral("Faturon.INI"); }
    void preencheLoja() { ASSERT_TRUE(GravaLojaSuiteDemo(demo, anfitriao.suite)); }

    AnfitriaoTeste anfitriao;
    MensageiroTeste mensagens;
    std::vector<double> esperas;
};

TEST_F(InicioTeste, PrimeiraExecucaoSemCaminhosPerguntaSemMensagensDeErro)
{
    mensagens.resposta = false;
    // No store file and no INI: the question is declined, so no configuration and no order window.
    EXPECT_EQ(Main(anfitriao), ResultadoInicio::Recusado);
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(mensagens.caixas[0].tipo, 'P');
    EXPECT_EQ(mensagens.caixas[0].titulo, QStringLiteral("Configuração"));
    EXPECT_EQ(mensagens.caixas[0].texto, TextoPerguntaConfiguracao());
    EXPECT_TRUE(mensagens.caixas[0].texto.contains(QStringLiteral("corretamente.\r\n\r\nDeseja executar")));
    // The splash says which databases are missing, as `faturon --check` does.
    EXPECT_EQ(anfitriao.sup.linhas, QStringList({QStringLiteral("Faturon -> Clientes: Base de Dados não configurada."),
                                                  QStringLiteral("Faturon -> Estoque: Base de Dados não configurada."),
                                                  QStringLiteral("Faturon -> Pagar/Receber: Base de Dados não configurada."),
                                                  QStringLiteral("Faturon -> Financeiro: Base de Dados não configurada.")}));
    // Six waits: the progress steps up to and including the four opens.
    EXPECT_EQ(esperas.size(), 6u);   // up to the four opens
    EXPECT_EQ(anfitriao.pedidos, 0);
    EXPECT_EQ(anfitriao.configuracoes, 0);
    EXPECT_EQ(anfitriao.splashes, 0);   // shown, then closed
}

TEST_F(InicioTeste, LojaPreenchidaSemIniAbreAsQuatroEAsVerificacoesFalham)
{
    preencheLoja();
    mensagens.resposta = false;
    EXPECT_EQ(Main(anfitriao), ResultadoInicio::Recusado);
    EXPECT_TRUE(anfitriao.sup.linhas.contains(QStringLiteral("Faturon -> Estoque: Empresa não encontrada.")));
    EXPECT_TRUE(anfitriao.sup.linhas.contains(QStringLiteral("Faturon -> Estoque: Legenda para preço unitário indefinida.")));
    // One more wait than the run without a store: the checks after the opens ran, and they
    // produced the failure lines above.
    EXPECT_EQ(esperas.size(), 7u);   // the checks ran
    // Declining ends the program: the databases are closed.
    EXPECT_FALSE(dbEstoque.IsValid());
}

TEST_F(InicioTeste, BaseDeDadosEmBrancoUsaALojaEAbreOPedido)
{
    preencheLoja();
    ASSERT_TRUE(GravaIniDemo(demo, ini()));
    for (const char *secao : {"Clientes", "Estoque", "PagRec", "Financeiro"})
        ASSERT_TRUE(GravaIni(QString::fromLatin1(secao), QStringLiteral("Base de Dados"), QString(), ini()));
    EXPECT_EQ(Main(anfitriao), ResultadoInicio::PedidoAberto);
    EXPECT_EQ(Ajustes.BaseEstoque, demo.baseEstoque);
    EXPECT_EQ(anfitriao.pedidos, 1);
    EXPECT_TRUE(mensagens.caixas.empty());
    // Nine progress steps of 0.2 s each for a full successful start.
    EXPECT_EQ(esperas, std::vector<double>(9, 0.2));   // nine steps of 0.2 s
    EXPECT_EQ(anfitriao.sup.info, QStringLiteral("Finalizando..."));
    EXPECT_TRUE(ClientesAberto && EstoqueAberto && PagRecAberto && FinanceiroAberto);
    for (const QString &l : anfitriao.sup.linhas)   // only the upgrade's own lines
        EXPECT_FALSE(l.startsWith(QStringLiteral("Faturon -> "))) << l.toStdString();
}

TEST_F(InicioTeste, SimNaPerguntaConfiguraERecomecaDeSuperficieLimpa)
{
    preencheLoja();
    // The question is answered yes, the hook writes a complete INI and marks the settings applied,
    // so a second pass succeeds.
    anfitriao.aoConfigurar = [this] {
        ASSERT_TRUE(GravaIniDemo(demo, ini()));
        ValorRetorno = false;   // applied
    };
    EXPECT_EQ(Main(anfitriao), ResultadoInicio::PedidoAberto);
    EXPECT_EQ(anfitriao.configuracoes, 1);
    // The surface is cleared between passes, so none of the first pass's problem lines remain.
    EXPECT_EQ(anfitriao.sup.limpezas, 2);
    for (const QString &l : anfitriao.sup.linhas)
        EXPECT_FALSE(l.startsWith(QStringLiteral("Faturon -> "))) << l.toStdString();
    EXPECT_EQ(anfitriao.pedidos, 1);
}

TEST_F(InicioTeste, ConfiguracaoCanceladaEncerraEAplicadaPerguntaDeNovo)
{
    // Closed without applying: the program ends instead of asking the same question again.
    EXPECT_EQ(Main(anfitriao), ResultadoInicio::Recusado);
    EXPECT_EQ(anfitriao.configuracoes, 1);
    EXPECT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_FALSE(dbEstoque.IsValid());

    // Applied settings that still fail: the next pass asks again.
    mensagens.caixas.clear();
    int aplicacoes = 0;
    // First call: 1 == 2 is false, so applied, and the start asks again. Second call: true, so
    // cancelled and the program ends. That gives 2 applications and 2 questions.
    anfitriao.aoConfigurar = [&] { ValorRetorno = ++aplicacoes == 2; };
    EXPECT_EQ(Main(anfitriao), ResultadoInicio::Recusado);
    EXPECT_EQ(aplicacoes, 2);
    EXPECT_EQ(mensagens.caixas.size(), 2u);
}

TEST_F(InicioTeste, BaseDanificadaDizQualEPorQue)
{
    preencheLoja();
    ASSERT_TRUE(GravaIniDemo(demo, ini()));
    {
        QFile estoque(demo.baseEstoque);
        ASSERT_TRUE(estoque.open(QIODevice::WriteOnly));
        estoque.write(QByteArray(8192, '\x5a'));
    }
    const QString pastaSuite = QFileInfo(demo.baseEstoque).absolutePath();
    // PagRec points at a folder and Financeiro at a file that does not exist. Each of the three
    // broken bases must give its own reason, in the order Estoque, Pagar/Receber, Financeiro.
    ASSERT_TRUE(GravaIni(QStringLiteral("PagRec"), QStringLiteral("Base de Dados"), pastaSuite, ini()));
    ASSERT_TRUE(GravaIni(QStringLiteral("Financeiro"), QStringLiteral("Base de Dados"), pastaSuite + QStringLiteral("/nada.mdb"), ini()));
    mensagens.resposta = false;
    EXPECT_EQ(Main(anfitriao), ResultadoInicio::Recusado);
    const QStringList esperadas = {
        QStringLiteral("Faturon -> Estoque: Base de Dados não pôde ser aberta: %1 (%2)")
            .arg(demo.baseEstoque, TextoDoErro(dao::ErrArquivoCorrompido)),
        QStringLiteral("Faturon -> Pagar/Receber: Base de Dados não pôde ser aberta: %1 (O caminho é uma pasta, não um arquivo)")
            .arg(pastaSuite),
        QStringLiteral("Faturon -> Financeiro: Base de Dados não pôde ser aberta: %1/nada.mdb (%2)")
            .arg(pastaSuite, TextoDoErro(dao::ErrArquivoNaoEncontrado)),
    };
    QStringList problemas;
    for (const QString &l : anfitriao.sup.linhas)
        if (l.startsWith(QStringLiteral("Faturon -> ")))
            problemas << l;
    EXPECT_EQ(problemas, esperadas);
}

TEST_F(InicioTeste, CadaPassagemZeraAsQuatroFlags)
{
    abreTodas();
    ClientesAberto = EstoqueAberto = PagRecAberto = FinanceiroAberto = true;
    Progresso progresso(anfitriao.sup);
    // A pass that fails clears all four flags and leaves the engine with no database open, even
    // when the flags started true.
    EXPECT_FALSE(PassagemInicio(anfitriao, progresso));
    EXPECT_FALSE(ClientesAberto || EstoqueAberto || PagRecAberto || FinanceiroAberto);
    // The handles of the earlier pass do not stay open behind the flags.
    EXPECT_TRUE(motor->Databases().empty());
}

TEST(Progresso, DezQuadrosNoMaximoECadaPassoEspera)
{
    struct Quadros : SuperficieTeste {
        std::array<bool, 10> q{};
        // at() throws on an index outside 0..9, so a frame past the tenth would fail the test.
        void pintaQuadro(int i, bool p) override { q.at(size_t(i)) = p; }
    } s;
    int esperas = 0;
    DefineEspera([&](double) { ++esperas; });
    Progresso p(s);
    for (int i = 0; i < 12; ++i)
        p.MostraProgresso(i == 11 ? QString() : QStringLiteral("passo %1").arg(i));
    EXPECT_EQ(p.contador(), 10);
    EXPECT_EQ(s.info, QStringLiteral("passo 10"));
    EXPECT_EQ(esperas, 12);
    EXPECT_TRUE(std::all_of(s.q.begin(), s.q.end(), [](bool b) { return b; }));
    // Resetting clears the counter, the text and all ten frames.
    p.ReiniciaProgresso();
    EXPECT_EQ(p.contador(), 0);
    EXPECT_TRUE(s.info.isEmpty());
    EXPECT_TRUE(std::none_of(s.q.begin(), s.q.end(), [](bool b) { return b; }));
    DefineEspera({});
}

} // namespace
