// The payment conditions window opened from the order window's menu: a condition created with
// its code taken, changed and deleted by keys; three instalments added in order, a removal that
// takes the last one; refused days, the 255th instalment, letters in the boxes, a duplicate code.
// The three-instalment condition is saved as condicoes.png (scripts/screenshots).
#include "faturon/catalogues/frm_condicoes.h"
#include "faturon/catalogues/regrascadastros.h"

#include "janelas_teste.h"

#include <QInputDialog>
#include <QPushButton>

using namespace faturon;

namespace {

class JanelaCondicoes : public JanelasCadastro {
protected:
    frm_Condicoes &abre()
    {
        abrePedido();
        janela = escolhe<frm_Condicoes>(pedido->mnu_Condicoes, "frm_Condicoes");
        return *janela;
    }
    void clicaCaixa(int i)
    {
        QTest::mouseClick(janela->txt_Campos[std::size_t(i)], Qt::LeftButton);
        janela->txt_Campos[std::size_t(i)]->selectAll();
        QApplication::processEvents();
    }
    // "Adicionar" answered with `resposta` (none: cancelled).
    void adiciona(const char *resposta)
    {
        quandoAbrir<QInputDialog>([resposta](QInputDialog &d) {
            EXPECT_EQ(d.labelText(), QStringLiteral("Quantidade de Dias:"));
            if (!resposta) {
                d.reject();
                return;
            }
            d.setTextValue(QString::fromLatin1(resposta));
            d.accept();
        });
        janela->cmd_Adicionar->click();
        QApplication::processEvents();
    }
    QString parcelas(int condicao)
    {
        dao::Recordset r = dbEstoque.OpenRecordset(
            QStringLiteral("SELECT Item, Dias FROM ItensCondicao WHERE Condicao=%1 ORDER BY Item").arg(condicao), dao::dbOpenSnapshot);
        QStringList l;
        for (; !r.Eof(); r.MoveNext())
            l << QStringLiteral("%1:%2").arg(r.Value(0).toLong()).arg(r.Value(1).toLong());
        return l.join(u' ');
    }
    QPointer<frm_Condicoes> janela;
};

TEST_F(JanelaCondicoes, CriaAlteraEExcluiComParcelas)
{
    frm_Condicoes &j = abre();
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Condições de Pagamento"));
    EXPECT_EQ(j.Lista->Grid()->model()->rowCount(), 3);
    clicaPasta(j, 2);
    ctrl('N');
    EXPECT_FALSE(j.cmd_Adicionar->isEnabled()) << "a condition not saved has no instalments";
    EXPECT_FALSE(j.cmd_Remover->isEnabled());

    // No code typed: the next free one. Letters are refused by the boxes of numbers.
    clicaCaixa(0);
    digita(QStringLiteral("x"));
    EXPECT_EQ(j.txt_Campos[0]->text(), QString());
    tecla(Qt::Key_Return);
    ASSERT_EQ(foco(), j.txt_Campos[1]);
    digita(QStringLiteral("Três vezes"));
    tecla(Qt::Key_Return);
    digita(QStringLiteral("5x.5"));
    EXPECT_EQ(j.txt_Campos[2]->text(), QStringLiteral("5,5"));
    ctrl('G');
    EXPECT_EQ(linha(dbEstoque, QStringLiteral("SELECT Descricao, Valor, TipoValor, Tipo FROM Condicoes WHERE Codigo=4")),
              QStringLiteral("Três vezes|5,5|P|D"));
    EXPECT_EQ(j.txt_Campos[0]->text(), QStringLiteral("4"));
    EXPECT_TRUE(j.cmd_Adicionar->isEnabled());
    EXPECT_FALSE(j.cmd_Remover->isEnabled());

    // Instalments in order; answers that are no days add nothing.
    adiciona("30");
    adiciona("60");
    adiciona("90");
    adiciona("abc");
    adiciona(nullptr);
    EXPECT_TRUE(mensagens.caixas.empty());
    adiciona("-5");
    ASSERT_EQ(mensagens.caixas.size(), 1u);
    EXPECT_EQ(mensagens.caixas[0].texto, QStringLiteral("A quantidade de dias deve ser um número inteiro de 0 a 32767."));
    EXPECT_EQ(parcelas(4), QStringLiteral("1:30 2:60 3:90"));
    ASSERT_EQ(j.Parcelas->Grid()->model()->rowCount(), 3);
    EXPECT_EQ(celula(*j.Parcelas, 2, 1), QStringLiteral("90"));
    EXPECT_TRUE(j.cmd_Remover->isEnabled());
    captura(j, {}, "condicoes.png");

    // "Remover" takes the last instalment whatever row is chosen.
    clicaLinha(*j.Parcelas, 0);
    j.cmd_Remover->click();
    EXPECT_EQ(parcelas(4), QStringLiteral("1:30 2:60"));

    // Cancelling the condition's edits keeps the instalments; a change is saved.
    clicaCaixa(1);
    digita(QStringLiteral("Duas vezes"));
    ctrl('X');
    EXPECT_EQ(j.txt_Campos[1]->text(), QStringLiteral("Três vezes"));
    EXPECT_EQ(parcelas(4), QStringLiteral("1:30 2:60"));
    clicaCaixa(1);
    digita(QStringLiteral("Duas vezes"));
    ctrl('G');
    EXPECT_EQ(valor(dbEstoque, QStringLiteral("SELECT Descricao FROM Condicoes WHERE Codigo=4")).toString(), QStringLiteral("Duas vezes"));

    // Deleted with its instalments.
    ctrl('E');
    EXPECT_TRUE(valor(dbEstoque, QStringLiteral("SELECT Descricao FROM Condicoes WHERE Codigo=4")).isNull());
    EXPECT_EQ(parcelas(4), QString());
    clicaPasta(j, 1);
    EXPECT_EQ(j.Lista->Grid()->model()->rowCount(), 3);
}

TEST_F(JanelaCondicoes, EntradasRecusadas)
{
    // Condition 3 already has its 255th instalment.
    dbEstoque.Execute(QStringLiteral("DELETE FROM ItensCondicao WHERE Condicao=3"));
    for (int i = 1; i <= MaximoParcelas; ++i)
        dbEstoque.Execute(QStringLiteral("INSERT INTO ItensCondicao (Condicao, Item, Dias) VALUES (3, %1, %1)").arg(i));
    frm_Condicoes &j = abre();
    clicaLinha(*j.Lista, 2);
    clicaPasta(j, 2);
    EXPECT_EQ(j.txt_Campos[0]->text(), QStringLiteral("3"));
    // Should a days question come up, it fails the test instead of hanging it.
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "no question after the last instalment";
            d->reject();
        }
    });
    j.cmd_Adicionar->click();
    QApplication::processEvents();
    EXPECT_EQ(mensagens.textos(), QStringList{MensagemMaximoParcelas});
    EXPECT_EQ(valor(dbEstoque, QStringLiteral("SELECT Count(*) FROM ItensCondicao WHERE Condicao=3")).toLong(), MaximoParcelas);

    // A code that another condition has, an empty description: a message, nothing written.
    const struct {
        const char *codigo, *descricao, *mensagem;
    } casos[] = {
        {"2", "Outra", "Já existe uma condição com o código 2."},
        {"", " ", "A descrição deve ser informada."},
    };
    for (const auto &c : casos) {
        mensagens.caixas.clear();
        ctrl('N');
        clicaCaixa(0);
        digita(QString::fromLatin1(c.codigo));
        clicaCaixa(1);
        digita(QString::fromLatin1(c.descricao));
        ctrl('G');
        EXPECT_EQ(mensagens.textos(), QStringList{QString::fromUtf8(c.mensagem)}) << c.codigo;
        EXPECT_EQ(valor(dbEstoque, QStringLiteral("SELECT Count(*) FROM Condicoes")).toLong(), 3);
        EXPECT_EQ(valor(dbEstoque, QStringLiteral("SELECT Descricao FROM Condicoes WHERE Codigo=2")).toString(), QStringLiteral("30/60"));
        mensagens.resposta = false;   // drop the new record
        ctrl('X');
        mensagens.resposta = true;
    }
}

} // namespace
