// The product tax window opened from the order window's menu: a product's rates and service
// value changed by keys and taken by the next order line; no new or delete command; the index
// standing on the product saved; an empty catalogue that never opens the tab "Produto". The
// window is saved as produtos.png (scripts/screenshots).
#include "faturon/catalogues/frm_produtos.h"

#include "janelas_teste.h"

using namespace faturon;

namespace {

enum LinhaProduto { LinhaSituacao, LinhaICMS, LinhaISS, LinhaIPI, LinhaServico, LinhaReducao, LinhaCodigo };

class JanelaProdutos : public JanelasCadastro {};

TEST_F(JanelaProdutos, TaxasDoProdutoNaProximaLinha)
{
    abrePedido();
    auto *j = escolhe<frm_Produtos>(pedido->mnu_SituacaoTributaria, "frm_Produtos");
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->Pastas->tabText(1), QStringLiteral("Produto"));
    const int linhaLista = 3;
    clicaLinha(*j->Lista, linhaLista);
    const QString codigo = celula(*j->Lista, linhaLista, 0);
    clicaPasta(*j, 2);
    ASSERT_EQ(j->Grade().TextoExibido(LinhaCodigo), codigo);
    EXPECT_EQ(j->Ferramentas->Barra().EstadoPintado().mid(1, 4), QStringLiteral("0101")) << "save and cancel only";

    const long produtos = valor(dbEstoque, QStringLiteral("SELECT Count(*) FROM Produtos")).toLong();
    ctrl('N');
    ctrl('E');
    EXPECT_TRUE(mensagens.caixas.empty());
    EXPECT_EQ(j->Grade().TextoExibido(LinhaCodigo), codigo);

    editaLinha(*j->VisaoGrade, LinhaSituacao, QStringLiteral("041"));
    editaLinha(*j->VisaoGrade, LinhaICMS, QStringLiteral("12"));
    editaLinha(*j->VisaoGrade, LinhaISS, QStringLiteral("3"));
    editaLinha(*j->VisaoGrade, LinhaIPI, QStringLiteral("5ab"));
    editaLinha(*j->VisaoGrade, LinhaServico, QStringLiteral("2,5"));
    editaLinha(*j->VisaoGrade, LinhaCodigo, QStringLiteral("X"));
    captura(*j, {}, "produtos.png");
    ctrl('G');
    EXPECT_TRUE(mensagens.caixas.empty());
    EXPECT_EQ(linha(dbEstoque, QStringLiteral("SELECT SituacaoTrib, AliquotaICMS, AliquotaISS, AliquotaIPI, ValorServico FROM Produtos "
                                              "WHERE Empresa=%1 AND Codigo='%2'")
                                   .arg(Ajustes.Empresa)
                                   .arg(codigo)),
              QStringLiteral("041|12|3|5|2,5"));
    EXPECT_EQ(valor(dbEstoque, QStringLiteral("SELECT Count(*) FROM Produtos")).toLong(), produtos);

    // Back on the index, the list stands on the product saved.
    clicaPasta(*j, 1);
    EXPECT_EQ(j->Lista->Lista().LinhaAtual(), linhaLista);

    // The next order line takes the rates and the service value.
    DocumentoPedido &p = pedido->Modelo().Pedido;
    ASSERT_EQ(p.AlteraItem(0, ItemQtde, rt::Variant(QStringLiteral("1"))), ResultadoRegra::Aceito);
    ASSERT_EQ(p.AlteraItem(0, ItemCodigo, rt::Variant(codigo)), ResultadoRegra::Aceito);
    EXPECT_EQ(p.Itens.Value(0, ItemICMS).toDouble(), 12);
    EXPECT_EQ(p.Itens.Value(0, ItemISS).toDouble(), 3);
    EXPECT_EQ(p.Itens.Value(0, ItemIPI).toDouble(), 5);
    EXPECT_EQ(p.Itens.Value(0, ItemServico).toCurrency(), rt::Currency::fromRaw(25000));
}

TEST_F(JanelaProdutos, SemProdutosNaoAbreOProduto)
{
    dbEstoque.Execute(QStringLiteral("DELETE FROM Produtos WHERE Empresa=%1").arg(Ajustes.Empresa));
    abrePedido();
    auto *j = escolhe<frm_Produtos>(pedido->mnu_SituacaoTributaria, "frm_Produtos");
    ASSERT_NE(j, nullptr);
    clicaPasta(*j, 2);
    EXPECT_EQ(j->PastaAtual(), 1);
    EXPECT_TRUE(mensagens.caixas.empty());
}

} // namespace
