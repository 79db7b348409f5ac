// The lookup list as a user meets it: it drops down under its box, a typed search and Enter
// find a row, the next Enter hands its code to the box; Esc hands nothing back. The record
// list's view reads only the rows it shows.
//
// With FATURON_CAPTURAS set to a folder, the windows are also saved there as pictures
// (scripts/screenshots).

#include "faturon/controls/frm_listapesquisa.h"
#include "lista_fixture.h"
#include "../../support/suporte_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

using namespace faturon;

namespace {

void tecla(QWidget *w, int key, const QString &texto = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &press);
}

void captura(QWidget &w, const char *nome)
{
    const QString pasta = qEnvironmentVariable("FATURON_CAPTURAS");
    if (pasta.isEmpty())
        return;
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    w.grab().save(QDir(pasta).filePath(QString::fromLatin1(nome)));
}

class Pesquisa : public ::testing::Test {
protected:
    Pesquisa()
    {
        dao::TableDef t = b.db.CreateTableDef(QStringLiteral("Condicoes"));
        t.Fields().Append(t.CreateField(QStringLiteral("Codigo"), dao::dbLong));
        t.Fields().Append(t.CreateField(QStringLiteral("Descricao"), dao::dbText, 40));
        b.db.TableDefs().Append(t);
        dao::Recordset rs = b.db.OpenRecordset(QStringLiteral("Condicoes"), dao::dbOpenTable);
        int codigo = 0;
        for (const char *d : {"À vista", "30 dias", "30/60 dias", "Cartão de crédito", "Pix"}) {
            rs.AddNew();
            rs.SetValue(QStringLiteral("Codigo"), codigo += 10);
            rs.SetValue(QStringLiteral("Descricao"), QString::fromUtf8(d));
            rs.Update();
        }
        dbEstoque = b.db;
        janela.setWindowTitle(QStringLiteral("Pedido"));
        auto *l = new QHBoxLayout(&janela);
        l->addWidget(caixa);
        l->addWidget(seguinte);
        caixa->setText(QStringLiteral("7"));
        janela.resize(400, 80);
        janela.move(40, 40);
        janela.show();
        QApplication::processEvents();
    }
    ~Pesquisa() override { dbEstoque = {}; }

    // Runs the user's keys once the lookup is open, then opens it under the box.
    void abre(const std::function<void(FrmListaPesquisa &)> &usuario)
    {
        QTimer::singleShot(0, [&] {
            FrmListaPesquisa &f = FrmListaPesquisa::Instancia();
            posicao = f.geometry().topLeft();
            usuario(f);
        });
        caixa->setFocus();
        AbreLista(caixa, PesquisaCondicoes, true);
    }

    teste::BancoLista b;
    MensageiroTeste msg;
    QWidget janela;
    QLineEdit *caixa = new QLineEdit;
    QLineEdit *seguinte = new QLineEdit;
    QPoint posicao;
};

TEST_F(Pesquisa, EnterAfterASearchHandsTheCodeToTheBox)
{
    abre([](FrmListaPesquisa &f) {
        QLineEdit *texto = f.Lista().TextoLocalizar();
        QTableView *grade = f.Lista().Grid();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Lista de Condições de Pagamento"));
        EXPECT_EQ(grade->model()->rowCount(), 5);
        EXPECT_EQ(grade->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
        // Search column 2, "contém", typed without the accent.
        f.findChild<QComboBox *>(QStringLiteral("cmb_Campos"))->setCurrentIndex(1);
        f.findChild<QComboBox *>(QStringLiteral("cmb_TipoBusca"))->setCurrentIndex(Contem);
        for (QChar c : QStringLiteral("cartao")) {
            tecla(texto, Qt::Key_A, QString(c));
        }
        tecla(texto, Qt::Key_Return);
        EXPECT_EQ(grade->currentIndex().row(), 3);
        EXPECT_TRUE(f.isVisible()) << "the first Enter only searches";
        captura(f, "lista_pesquisa.png");
        tecla(texto, Qt::Key_Return);
    });
    EXPECT_EQ(ValorRetorno.toLong(), 40);
    EXPECT_EQ(caixa->text(), QStringLiteral("40"));
    EXPECT_EQ(janela.focusWidget(), seguinte) << "a Tab moves on, as after typing";
    EXPECT_EQ(posicao, caixa->mapToGlobal(QPoint(0, caixa->height())));
    EXPECT_TRUE(msg.caixas.empty());
}

TEST_F(Pesquisa, EscAndDownArrowsReturnNothingOrTheRowReached)
{
    abre([](FrmListaPesquisa &f) { tecla(f.Lista().TextoLocalizar(), Qt::Key_Escape); });
    EXPECT_TRUE(ValorRetorno.isNull());
    EXPECT_EQ(caixa->text(), QStringLiteral("7"));

    abre([](FrmListaPesquisa &f) {
        QLineEdit *texto = f.Lista().TextoLocalizar();
        tecla(texto, Qt::Key_Down);
        tecla(texto, Qt::Key_Down);
        tecla(texto, Qt::Key_Return);
    });
    EXPECT_EQ(caixa->text(), QStringLiteral("30"));
}

TEST_F(Pesquisa, AMissingTableIsReportedAndTheListOpensEmpty)
{
    dao::Recordset nenhum;
    QTimer::singleShot(0, [] { tecla(FrmListaPesquisa::Instancia().Lista().TextoLocalizar(), Qt::Key_Return); });
    AbreLista(caixa, PesquisaCfop, true, nenhum);
    ASSERT_EQ(msg.caixas.size(), 1u);
    EXPECT_TRUE(msg.caixas[0].texto.startsWith(QStringLiteral("Não foi possível abrir a lista de pesquisa!\r")));
    EXPECT_TRUE(ValorRetorno.isNull());
    EXPECT_EQ(caixa->text(), QStringLiteral("7"));
}

TEST(PosicaoPesquisa, UnderTheBoxOrShiftedToStayOnTheWorkArea)
{
    const Tamanho projeto{3750, 1860};
    const struct { int esquerda, topo; Retangulo esperado; } casos[] = {
        {1500, 3000, {1500, 3000, 17700, 9000}},              // room: reaches the area's edges
        {17000, 3000, {19200 - 3750, 3000, 3750, 9000}},      // near the right edge: shifted left
        {1500, 11000, {1500, 11000 - 1860 - 300, 17700, 1860}}, // near the bottom: above the box
        {1000, 1000, {1000, 1000, 18200, 11000}},
    };
    for (const auto &c : casos) {
        const Retangulo r = PosicaoListaPesquisa(c.esquerda, c.topo, 300, projeto, 19200, 12000);
        EXPECT_EQ(r, c.esperado) << c.esquerda << "," << c.topo;
    }
}

TEST(ListaQt, TheViewReadsOnlyTheRowsItShows)
{
    teste::BancoLista b;
    std::vector<const char *> nomes(300, "item");
    b.insere(nomes);
    ListaRegistrosQt w(TipoLista::Lista);
    ListaRegistros &l = w.Lista();
    l.Load = [](cls_Listas &listas, std::shared_ptr<cls_Campos> &campos) {
        campos = std::make_shared<cls_Campos>();
        campos->Add(QStringLiteral("Código"), QStringLiteral("Codigo"), TipoLong);
        campos->Add(QStringLiteral("Descrição"), QStringLiteral("Descricao"), TipoText, 40);
        listas.Add(1);
        listas.Add(2);
    };
    l.Refresh = [&] { l.DefineRecordset(b.db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos"), dao::dbOpenDynaset)); };
    ASSERT_TRUE(l.Config());
    w.resize(500, 300);
    w.show();
    QApplication::processEvents();
    QTableView *g = w.Grid();
    EXPECT_EQ(g->model()->rowCount(), 300);
    EXPECT_EQ(g->model()->data(g->model()->index(299, 0)).toString(), QStringLiteral("300"));
    EXPECT_EQ(l.LinhaAtual(), 0) << "reading rows does not move the list's record";
    g->setCurrentIndex(g->model()->index(150, 1));
    EXPECT_EQ(l.LinhaAtual(), 150);
    EXPECT_EQ(l.RegRecordset().Value(QStringLiteral("Codigo")).toLong(), 151);
    g->horizontalHeader()->sectionClicked(0);
    l.MovimentaRegistro(9);
    EXPECT_EQ(g->currentIndex().row(), 299) << "the view follows the record";
}

} // namespace
