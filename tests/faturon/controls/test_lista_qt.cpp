// The lookup list as a user meets it: it drops down under its box, a typed search and Enter
// find a row, the next Enter hands its code to the box; Esc hands nothing back. The record
// list's view reads only the rows it shows.
//
// With FATURON_CAPTURAS set to a folder, the windows are also saved there as pictures
// (scripts/screenshots).

#include "faturon/controls/botoes_qt.h"
#include "faturon/controls/frm_listapesquisa.h"
#include "captura_teste.h"
#include "lista_fixture.h"
#include "../../support/suporte_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace faturon;

namespace {

// The press goes straight to `w`, not to the focused widget, and no release follows.
void tecla(QWidget *w, int key, const QString &texto = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &press);
}

// Fixture: a Condicoes table with five rows and a "Pedido" window. The window holds the box under
// test, which starts as "7", and a following box that receives focus after a Tab.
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
            // `codigo += 10` gives codes 10 to 50 in insertion order, so "Cartão de crédito" gets
            // 40 and "30/60 dias" gets 30.
            rs.SetValue(QStringLiteral("Codigo"), codigo += 10);
            rs.SetValue(QStringLiteral("Descricao"), QString::fromUtf8(d));
            rs.Update();
        }
        // The lookup reads the global dbEstoque. The destructor clears it so it does not keep the
        // fixture's database once `b` is gone.
        dbEstoque = b.db;
        janela.setWindowTitle(QStringLiteral("Pedido"));
        auto *l = new QHBoxLayout(&janela);
        l->addWidget(new QLabel(QStringLiteral("Cond. Pagamento:")));
        l->addWidget(caixa);
        l->addWidget(new QLabel(QStringLiteral("Vendedor:")));
        l->addWidget(seguinte);
        caixa->setText(QStringLiteral("7"));
        janela.resize(520, 80);
        janela.move(40, 40);
        janela.show();
        QApplication::processEvents();
    }
    ~Pesquisa() override { dbEstoque = {}; }

    // Runs the user's keys once the lookup is open, then opens it under the box.
    void abre(const std::function<void(FrmListaPesquisa &)> &usuario)
    {
        // AbreLista returns only after the lookup closes, so the user's keys are queued first. The
        // zero-delay timer runs them once the lookup's event loop turns. `usuario` and `this` are
        // captured by reference; this holds because the lambda runs before abre returns.
        QTimer::singleShot(0, [&] {
            FrmListaPesquisa &f = FrmListaPesquisa::Instancia();
            posicao = f.geometry().topLeft();
            usuario(f);
        });
        // With focus on the box, the Tab sent after a value is returned moves to `seguinte`.
        caixa->setFocus();
        AbreLista(caixa, PesquisaCondicoes, true);
    }

    teste::BancoLista b;
    MensageiroTeste msg;
    QWidget janela;
    // Both boxes are adopted by `janela` when the layout adds them.
    QLineEdit *caixa = new QLineEdit;
    QLineEdit *seguinte = new QLineEdit;
    QPoint posicao;
};

TEST_F(Pesquisa, EnterAfterASearchHandsTheCodeToTheBox)
{
    abre([this](FrmListaPesquisa &f) {
        QLineEdit *texto = f.Lista().TextoLocalizar();
        QTableView *grade = f.Lista().Grid();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Lista de Condições de Pagamento"));
        EXPECT_EQ(grade->model()->rowCount(), 5);
        EXPECT_EQ(grade->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
        // Search column 2, "contém", typed without the accent.
        f.findChild<QComboBox *>(QStringLiteral("cmb_Campos"))->setCurrentIndex(1);
        f.findChild<QComboBox *>(QStringLiteral("cmb_TipoBusca"))->setCurrentIndex(Contem);
        for (QChar c : QStringLiteral("cartao")) {
            // Key_A stands in for every letter; the event's text carries the actual character.
            tecla(texto, Qt::Key_A, QString(c));
        }
        tecla(texto, Qt::Key_Return);
        // Row 3 is "Cartão de crédito": "cartao" matches it with case and accent ignored.
        EXPECT_EQ(grade->currentIndex().row(), 3);
        EXPECT_TRUE(f.isVisible()) << "the first Enter only searches";
        captura(janela, {&f}, "lista_pesquisa.png");
        tecla(texto, Qt::Key_Return);
    });
    EXPECT_EQ(ValorRetorno.toLong(), 40);
    EXPECT_EQ(caixa->text(), QStringLiteral("40"));
    EXPECT_EQ(janela.focusWidget(), seguinte) << "a Tab moves on, as after typing";
    // The lookup opens with its top-left at the box's bottom-left corner, in screen coordinates.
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
        // Two downs from row 0 reach row 2, "30/60 dias", whose code is 30.
        tecla(texto, Qt::Key_Down);
        tecla(texto, Qt::Key_Return);
    });
    EXPECT_EQ(caixa->text(), QStringLiteral("30"));
}

TEST_F(Pesquisa, AMissingTableIsReportedAndTheListOpensEmpty)
{
    dao::Recordset nenhum;
    // This Enter is queued only to close the empty lookup, so AbreLista can return.
    QTimer::singleShot(0, [] { tecla(FrmListaPesquisa::Instancia().Lista().TextoLocalizar(), Qt::Key_Return); });
    // An empty Recordset stands for the missing table.
    AbreLista(caixa, PesquisaCfop, true, nenhum);
    ASSERT_EQ(msg.caixas.size(), 1u);
    EXPECT_TRUE(msg.caixas[0].texto.startsWith(QStringLiteral("Não foi possível abrir a lista de pesquisa!\r")));
    EXPECT_TRUE(ValorRetorno.isNull());
    EXPECT_EQ(caixa->text(), QStringLiteral("7"));
}

TEST(PosicaoPesquisa, UnderTheBoxOrShiftedToStayOnTheWorkArea)
{
    // Traced: there is room, so the list widens to the right edge (19200 − 1500 = 17700) and
    // heightens to the bottom (12000 − 3000 = 9000). At left 17000 it would pass 19200, so it
    // shifts to 19200 − 3750. At top 11000 it would pass 12000, so it goes above: 11000 − 1860 −
    // 300.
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
    // Row 299 shows Codigo 300 because codes follow insertion order.
    EXPECT_EQ(g->model()->data(g->model()->index(299, 0)).toString(), QStringLiteral("300"));
    EXPECT_EQ(l.LinhaAtual(), 0) << "reading rows does not move the list's record";
    // Selecting a row in the view moves the list's record. Row 150 holds Codigo 151.
    g->setCurrentIndex(g->model()->index(150, 1));
    EXPECT_EQ(l.LinhaAtual(), 150);
    EXPECT_EQ(l.RegRecordset().Value(QStringLiteral("Codigo")).toLong(), 151);
    g->horizontalHeader()->sectionClicked(0);
    // Button 9 goes to the last record, and the view's current row follows to 299.
    l.MovimentaRegistro(9);
    EXPECT_EQ(g->currentIndex().row(), 299) << "the view follows the record";
}

TEST(ListaQt, CatalogueListSortsByAHeaderAndFindsFromItsPanel)
{
    teste::BancoLista b;
    b.insere({"Parafuso sextavado 1/4", "Arruela lisa 8 mm", "Porca borboleta", "Feijão carioca 1 kg", "Açúcar cristal 5 kg",
              "Café torrado 500 g", "Óleo de soja 900 ml", "Sabão em pó 1 kg", "Detergente neutro", "Água sanitária 2 l",
              "Farinha de trigo 1 kg", "Macarrão espaguete", "Arroz agulhinha 5 kg", "Leite integral 1 l", "Biscoito água e sal"});
    QWidget janela;
    janela.setWindowTitle(QStringLiteral("Produtos"));
    auto *l = new QVBoxLayout(&janela);
    auto *barra = new BarraFerramentasQt;     // as the catalogue windows carry it
    barra->Barra().TipoBarra = 1;
    barra->Barra().IndiceIcones = 1;
    barra->Barra().DefineIconesEdicao(1);
    barra->Barra().DefineIconesPosicionamento(-1);
    barra->Reset();
    l->addWidget(barra);
    auto *w = new ListaRegistrosQt(TipoLista::Lista);
    l->addWidget(w);
    ListaRegistros &lista = w->Lista();
    lista.Load = [](cls_Listas &listas, std::shared_ptr<cls_Campos> &campos) {
        campos = std::make_shared<cls_Campos>();
        campos->Add(QStringLiteral("Código"), QStringLiteral("Codigo"), TipoLong);
        campos->Add(QStringLiteral("Descrição"), QStringLiteral("Descricao"), TipoText, 40);
        campos->Add(QStringLiteral("Cód. NF"), QStringLiteral("CodigoNF"), TipoLong);
        listas.Add(1)->Largura = 8;
        listas.Add(2)->Largura = 34;
        listas.Add(3)->Largura = 8;
    };
    lista.AcumulaOrdem = true;
    lista.Refresh = [&] { lista.DefineRecordset(b.db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos"), dao::dbOpenDynaset)); };
    ASSERT_TRUE(lista.Config());
    janela.resize(640, 420);
    janela.show();
    QApplication::processEvents();

    QTableView *g = w->Grid();
    g->horizontalHeader()->sectionClicked(1);
    // Descrição is sorted ignoring accents: "acucar" comes before "agua" and "arroz".
    EXPECT_EQ(g->model()->data(g->model()->index(0, 1)).toString(), QStringLiteral("Açúcar cristal 5 kg")) << "accents sort as letters";
    EXPECT_EQ(lista.RotuloOrdem(), QStringLiteral(" Ordem = Descrição"));
    janela.findChild<QComboBox *>(QStringLiteral("cmb_TipoBusca"))->setCurrentIndex(Contem);
    QLineEdit *texto = w->TextoLocalizar();
    texto->setFocus();
    for (QChar c : QStringLiteral("1 KG"))
        tecla(texto, c.isDigit() ? Qt::Key_1 : Qt::Key_A, QString(c));
    janela.findChild<QPushButton *>(QStringLiteral("cmd_Localizar0"))->click();
    // Among the three "1 kg" items in Descrição order (Farinha, Feijão, Sabão), the first match is
    // Farinha. The next button then finds Feijão.
    EXPECT_EQ(g->model()->data(g->model()->index(g->currentIndex().row(), 1)).toString(), QStringLiteral("Farinha de trigo 1 kg"));
    janela.findChild<QPushButton *>(QStringLiteral("cmd_Localizar2"))->click();
    EXPECT_EQ(g->model()->data(g->model()->index(g->currentIndex().row(), 1)).toString(), QStringLiteral("Feijão carioca 1 kg"));
    captura(janela, {}, "lista_catalogo.png");
}

} // namespace
