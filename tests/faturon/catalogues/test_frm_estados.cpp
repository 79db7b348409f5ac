// The ICMS-per-state window and the CFOP table opened from the order window's menu and driven
// by keys: a state created, its rates changed and then used by the next order's ICMS, a state
// never deleted, refused rates and a duplicate abbreviation; a CFOP created, changed, deleted.
#include "faturon/catalogues/frm_estados.h"

#include "janelas_teste.h"

using namespace faturon;

namespace {

enum LinhaEstado { LinhaSigla, LinhaNome, LinhaICMS, LinhaICMS_IE };

class JanelaEstados : public JanelasCadastro {
protected:
    int linhaDoEstado(JanelaCadastro &j, const QString &uf)
    {
        for (int i = 0; i < j.Lista->Grid()->model()->rowCount(); ++i)
            if (celula(*j.Lista, i, 0) == uf)
                return i;
        ADD_FAILURE() << "state not listed: " << uf.toStdString();
        return 0;
    }
    QString estado(const QString &uf)
    {
        return linha(dbEstoque, QStringLiteral("SELECT Sigla, Nome, ICMS, ICMS_IE FROM Estados WHERE Sigla='%1'").arg(uf));
    }
};

TEST_F(JanelaEstados, AliquotaUsadaNoProximoPedido)
{
    const QString uf = TextoDoValor(valor(dbClientes, QStringLiteral("SELECT Estado FROM Empresas WHERE Tipo=0 AND Codigo=1")));
    const bool comIE = !TextoDoValor(valor(dbClientes, QStringLiteral("SELECT IE FROM Empresas WHERE Tipo=0 AND Codigo=1"))).trimmed().isEmpty();
    ASSERT_FALSE(uf.isEmpty());
    abrePedido();
    auto *j = escolhe<frm_Estados>(pedido->mnu_Aliquotas, "frm_Estados");
    ASSERT_NE(j, nullptr);
    clicaLinha(*j->Lista, linhaDoEstado(*j, uf));
    clicaPasta(*j, 2);
    EXPECT_EQ(j->Grade().TextoExibido(LinhaSigla), uf);

    // The abbreviation and the name stay; letters never reach a rate.
    editaLinha(*j->VisaoGrade, LinhaSigla, QStringLiteral("XX"));
    editaLinha(*j->VisaoGrade, LinhaICMS, QStringLiteral("7x,5"));
    editaLinha(*j->VisaoGrade, LinhaICMS_IE, QStringLiteral("4"));
    tecla(Qt::Key_Return);
    ctrl('G');
    EXPECT_TRUE(mensagens.caixas.empty());
    EXPECT_EQ(estado(uf).section(u'|', 0, 0), uf);
    EXPECT_EQ(estado(uf).section(u'|', 2), QStringLiteral("7,5|4"));

    // No delete, not even by Ctrl+E.
    ctrl('E');
    EXPECT_TRUE(mensagens.caixas.empty());
    EXPECT_NE(estado(uf), QStringLiteral("<nenhum>"));
    j->close();
    voltaAoPedido();

    // The next order's customer takes the state's rate.
    pedido->txt_Campos[CaixaCliente]->setFocus();
    digita(QStringLiteral("1"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(pedido->txt_Campos[CaixaICMS]->text(), comIE ? QStringLiteral("4,00") : QStringLiteral("7,50"));
}

TEST_F(JanelaEstados, NovoEstadoETaxasRecusadas)
{
    dbEstoque.Execute(QStringLiteral("DELETE FROM Estados WHERE Sigla='TO'"));
    abrePedido();
    auto *j = escolhe<frm_Estados>(pedido->mnu_Aliquotas, "frm_Estados");
    ASSERT_NE(j, nullptr);
    const long estados = valor(dbEstoque, QStringLiteral("SELECT Count(*) FROM Estados")).toLong();
    clicaPasta(*j, 2);

    // Each case a new state typed row by row; a message, nothing written.
    const struct {
        const char *sigla, *icms, *icmsIE, *mensagem;
    } casos[] = {
        {"sp", "18", "12", "O Estado SP já está cadastrado."},
        {"XY", "18", "12", "A sigla do Estado é inválida."},
        {"to", "", "12", "O valor do ICMS deve ser informado."},
        {"to", "18", "", "O valor do ICMS com IE deve ser informado."},
        {"to", "180", "12", "O valor do ICMS deve ser informado."},
    };
    for (const auto &c : casos) {
        mensagens.caixas.clear();
        ctrl('N');
        editaLinha(*j->VisaoGrade, LinhaSigla, QString::fromLatin1(c.sigla));
        editaLinha(*j->VisaoGrade, LinhaNome, QStringLiteral("Estado"));
        editaLinha(*j->VisaoGrade, LinhaICMS, QString::fromLatin1(c.icms));
        editaLinha(*j->VisaoGrade, LinhaICMS_IE, QString::fromLatin1(c.icmsIE));
        tecla(Qt::Key_Return);
        ctrl('G');
        EXPECT_EQ(mensagens.textos(), QStringList{QString::fromUtf8(c.mensagem)}) << c.sigla << "/" << c.icms << "/" << c.icmsIE;
        EXPECT_EQ(valor(dbEstoque, QStringLiteral("SELECT Count(*) FROM Estados")).toLong(), estados);
        EXPECT_EQ(estado(QStringLiteral("SP")).section(u'|', 2), QStringLiteral("18|12"));
        mensagens.resposta = false;
        ctrl('X');
        mensagens.resposta = true;
    }

    // A new state is saved with its abbreviation in capitals, then read-only.
    ctrl('N');
    editaLinha(*j->VisaoGrade, LinhaSigla, QStringLiteral("to"));
    editaLinha(*j->VisaoGrade, LinhaNome, QStringLiteral("Tocantins"));
    editaLinha(*j->VisaoGrade, LinhaICMS, QStringLiteral("17"));
    editaLinha(*j->VisaoGrade, LinhaICMS_IE, QStringLiteral("12"));
    tecla(Qt::Key_Return);
    ctrl('G');
    EXPECT_EQ(estado(QStringLiteral("TO")), QStringLiteral("TO|Tocantins|17|12"));
    editaLinha(*j->VisaoGrade, LinhaNome, QStringLiteral("Outro"));
    ctrl('G');
    EXPECT_EQ(estado(QStringLiteral("TO")), QStringLiteral("TO|Tocantins|17|12"));
}

TEST_F(JanelaEstados, CFOPCriadoAlteradoEExcluido)
{
    abrePedido();
    auto *j = escolhe<frm_CFOP>(pedido->mnu_CFOP, "frm_CFOP");
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->Grade().Definicao(2).LinhasCampo, 3) << "the description is edited in three lines";
    clicaPasta(*j, 2);
    ctrl('N');
    editaLinha(*j->VisaoGrade, 0, QStringLiteral("5949"));
    editaLinha(*j->VisaoGrade, 1, QStringLiteral("Outra saída"));
    editaLinha(*j->VisaoGrade, 2, QStringLiteral("Remessa d'água *"));
    ctrl('G');
    const QString consulta = QStringLiteral("SELECT Codigo, DescNatureza, Descricao FROM CFOP WHERE Codigo='5949'");
    // The catalogue windows drop apostrophes as they are typed.
    EXPECT_EQ(linha(dbEstoque, consulta), QStringLiteral("5949|Outra saída|Remessa dágua *"));
    editaLinha(*j->VisaoGrade, 1, QStringLiteral("Outras saídas"));
    ctrl('G');
    EXPECT_EQ(linha(dbEstoque, consulta), QStringLiteral("5949|Outras saídas|Remessa dágua *"));
    ctrl('E');
    EXPECT_EQ(linha(dbEstoque, consulta), QStringLiteral("<nenhum>"));
}

} // namespace
