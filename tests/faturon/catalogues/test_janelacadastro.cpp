// The catalogue window pattern through a small window over the demo suite's sellers, driven by
// keys and the mouse on the offscreen platform: the index and record tabs, the Ctrl shortcuts,
// the refresh, the key filter, leaving a record that cannot be saved, the close question, an
// empty table, a table that cannot be opened, and maximizing.
#include "faturon/catalogues/janelacadastro.h"

#include "faturon/comum/bases.h"
#include "faturon/controls/botoes_qt.h"
#include "faturon/controls/ctk_grade_qt.h"
#include "faturon/controls/lista_qt.h"
#include "faturon/controls/registro_qt.h"
#include "faturon/dao/dao.h"

#include "../../support/suite_teste.h"
#include "../../support/suporte_teste.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest/QTest>

using namespace faturon;

namespace {

// A catalogue window is its table, its columns and its validations.
class frm_Vendedores : public JanelaCadastro {
public:
    // Takes the table name so a test can open a table that does not exist; every other test uses
    // the default seller table.
    explicit frm_Vendedores(QString tabela = QStringLiteral("Vendedor"))
        : JanelaCadastro(QStringLiteral("frm_Vendedores"), QStringLiteral("Vendedores")), m_tabela(std::move(tabela))
    {
        DefineTamanhoMinimo({5010, 3405});
        // Runs before each save: a name that trims to empty, such as " ", shows one message box
        // and sets Cancel, so nothing is written and the record stays in edit.
        Registro().BeforeSave = [this](bool &Cancel) {
            if (TextoDoValor(Campos.RegCampos()->Item(QStringLiteral("Nome"))->Valor).trimmed().isEmpty()) {
                mensageiro().informacao(QStringLiteral("Informe o nome do vendedor."), windowTitle());
                Cancel = true;
            }
        };
    }

protected:
    // Opens the whole table with its primary key index; with a table name that does not exist, the
    // window shows its error label and disables the tabs instead.
    dao::Recordset AbreTabela() override
    {
        dao::Recordset rs = dbEstoque.OpenRecordset(m_tabela, dao::dbOpenTable);
        rs.SetIndex(QStringLiteral("PrimaryKey"));
        return rs;
    }
    // The order of these Add calls is the order of the record grid's rows, and LinhaGrade below
    // must match it: Codigo 0, Empresa 1, Nome 2, Telefone 3, Comissao 4.
    void MontaGrade(cls_Grades &g) override
    {
        for (const char *c : {"Codigo", "Empresa", "Nome", "Telefone", "Comissao"})
            g.Add(QString::fromLatin1(c));
    }
    // The index list has Codigo in column 0 and Nome in column 1, which is why clicks and name
    // checks on the list use column 1.
    void MontaLista(cls_Listas &l) override
    {
        l.Add(QStringLiteral("Codigo"), 6, AlinhaDireita);
        l.Add(QStringLiteral("Nome"), 30);
    }

private:
    QString m_tabela;
};

// Records the text of every cancellable question and answers each with escolha, which starts as
// Cancela; yes/no questions and plain boxes go through the base class's resposta and caixas
// instead.
struct Mensagens : MensageiroTeste {
    Resposta escolha = Resposta::Cancela;
    QStringList escolhas;
    Resposta perguntaCancelavel(const QString &t, const QString &) override
    {
        escolhas << t;
        return escolha;
    }
};

enum LinhaGrade { LinhaCodigo, LinhaEmpresa, LinhaNome, LinhaTelefone, LinhaComissao };

class JanelaCadastroTeste : public SuiteTeste {
protected:
    // Each test starts from exactly three sellers, codes 1 to 3 (Ana, Bruno, Carla), so list row 1
    // is Bruno and the first record is Ana.
    void SetUp() override
    {
        SuiteTeste::SetUp();
        abreTodas();
        dbEstoque.Execute(QStringLiteral("DELETE FROM Vendedor"));
        dbEstoque.Execute(QStringLiteral("INSERT INTO Vendedor (Codigo, Empresa, Nome, Telefone, Comissao) VALUES "
                                         "(1, 1, 'Ana', '1111', 3), (2, 1, 'Bruno', '2222', 2.5), (3, 1, 'Carla', '3333', 1)"));
    }
    void TearDown() override
    {
        // Answers yes to any pending "close anyway?" question so the close goes through, then
        // flushes deferred deletes so the window is gone before the suite's databases close.
        if (janela) {
            msg.resposta = true;
            janela->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SuiteTeste::TearDown();
    }
    // Making the window active and processing events lets later key clicks land on its focus
    // widget.
    void abre(const QString &tabela = QStringLiteral("Vendedor"))
    {
        janela = new frm_Vendedores(tabela);
        janela->Abre();
        janela->show();
        QApplication::setActiveWindow(janela);
        QApplication::processEvents();
    }
    // Keys go to the focused widget, or to the window itself when nothing in it has focus.
    QWidget *foco() const { return janela->focusWidget() ? janela->focusWidget() : janela.data(); }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(foco(), k, m);
        QApplication::processEvents();
    }
    // Expects an uppercase letter: 'G' gives Key_A + 6, which is Key_G, because Qt's letter keys
    // are numbered in order.
    void ctrl(char letra) { tecla(Qt::Key(Qt::Key_A + (letra - 'A')), Qt::ControlModifier); }
    void digita(const QString &texto)
    {
        for (QChar c : texto)
            QTest::keyClick(foco(), c.toLatin1());
        QApplication::processEvents();
    }
    void clicaPasta(int pasta)
    {
        QTabBar *barra = janela->Pastas->tabBar();
        // Tabs are counted from 1, as PastaAtual reports them (1 index, 2 record), while tabRect
        // counts from 0, hence pasta - 1.
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(pasta - 1).center());
        QApplication::processEvents();
    }
    void clicaLinhaLista(int linha)
    {
        QTableView *v = janela->Lista->Grid();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(linha, 1)).center());
        QApplication::processEvents();
    }
    // Clicks a row of the record grid and types over its value.
    void editaLinha(int linha, const QString &texto)
    {
        QTableWidget *g = janela->VisaoGrade->flx_Campos;
        // Clicking the value column of the row starts editing there, so the typed text goes into
        // that field.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(linha, 1)).center());
        QApplication::processEvents();
        digita(texto);
    }
    QString valorGrade(int linha) const { return janela->Grade().TextoExibido(linha); }
    QString status() const { return janela->StatusRegistro->lbl_Msg->text(); }
    int linhasLista() const { return janela->Lista->Grid()->model()->rowCount(); }
    QString nomeGravado(int codigo)
    {
        dao::Recordset r = dbEstoque.OpenRecordset(QStringLiteral("SELECT Nome FROM Vendedor WHERE Codigo=%1").arg(codigo),
                                                   dao::dbOpenSnapshot);
        // "<nenhum>" marks a missing row, so a deleted seller can be told apart from a seller with
        // an empty name.
        return r.Eof() ? QStringLiteral("<nenhum>") : r.Value(0).toString();
    }
    // The toolbar's icons as painted: one character per index, "1" available.
    QString icones() const { return janela->Ferramentas->Barra().EstadoPintado(); }

    Mensagens msg;
    // QPointer turns null once Qt deletes the window, which the close tests check after flushing
    // deferred deletes.
    QPointer<frm_Vendedores> janela;
};

TEST_F(JanelaCadastroTeste, IndiceERegistroPeloMouse)
{
    abre();
    EXPECT_EQ(janela->Pastas->tabText(0), QStringLiteral("Índice"));
    EXPECT_EQ(janela->PastaAtual(), 1);
    EXPECT_EQ(linhasLista(), 3);
    // Positions in the icon string: 1 to 4 are the editing icons, off on the index and on in the
    // record tab.
    EXPECT_EQ(icones().mid(1, 4), QStringLiteral("0000")) << "no editing icons on the index";
    EXPECT_EQ(icones().mid(6, 4), QStringLiteral("1111"));

    clicaLinhaLista(1);
    clicaPasta(2);
    EXPECT_EQ(janela->PastaAtual(), 2);
    EXPECT_EQ(valorGrade(LinhaNome), QStringLiteral("Bruno"));
    EXPECT_EQ(status(), QStringLiteral("Edição"));
    EXPECT_EQ(icones().mid(1, 4), QStringLiteral("1111"));

    // An edit saved from the toolbar's picture, then seen in the list once the index is shown.
    editaLinha(LinhaNome, QStringLiteral("Bruna"));
    BarraFerramentasQt *barra = janela->Ferramentas;
    // AreaIcone gives the save icon's rectangle in the toolbar's own coordinates, so the click
    // lands on the painted icon.
    QTest::mouseClick(barra, Qt::LeftButton, {}, BarraFerramentas::AreaIcone(CmdGravar).center());
    QApplication::processEvents();
    EXPECT_EQ(nomeGravado(2), QStringLiteral("Bruna"));
    clicaPasta(1);
    // Showing the index again reloads the list, so row 1's name column now reads the saved
    // "Bruna".
    EXPECT_EQ(janela->Lista->Grid()->model()->index(1, 1).data().toString(), QStringLiteral("Bruna"));
    EXPECT_TRUE(msg.escolhas.isEmpty());
}

TEST_F(JanelaCadastroTeste, AtalhosNoRegistro)
{
    abre();
    clicaPasta(2);
    // From Ana, the keys walk the records: O gives the next (Bruno), U the last (Carla), A the
    // previous (Bruno), P the first (Ana).
    ctrl('O');
    EXPECT_EQ(valorGrade(LinhaNome), QStringLiteral("Bruno"));
    ctrl('U');
    EXPECT_EQ(valorGrade(LinhaNome), QStringLiteral("Carla"));
    ctrl('A');
    EXPECT_EQ(valorGrade(LinhaNome), QStringLiteral("Bruno"));
    ctrl('P');
    EXPECT_EQ(valorGrade(LinhaNome), QStringLiteral("Ana"));

    // New, typed row by row with Enter, saved with Ctrl+G.
    ctrl('N');
    EXPECT_EQ(status(), QStringLiteral("Novo"));
    // Enter moves to the next grid row: Codigo 7, Empresa 1, Nome Davi, Telefone 7777, with
    // Comissao left empty.
    digita(QStringLiteral("7"));
    tecla(Qt::Key_Return);
    digita(QStringLiteral("1"));
    tecla(Qt::Key_Return);
    digita(QStringLiteral("Davi"));
    tecla(Qt::Key_Return);
    digita(QStringLiteral("7777"));
    ctrl('G');
    EXPECT_EQ(nomeGravado(7), QStringLiteral("Davi"));
    // After a new record is saved, the window switches to editing it.
    EXPECT_EQ(status(), QStringLiteral("Edição"));

    // The window's validation refuses a seller without a name; Ctrl+X drops the edit.
    editaLinha(LinhaNome, QStringLiteral(" "));
    msg.caixas.clear();
    ctrl('G');
    ASSERT_EQ(msg.caixas.size(), 1u);
    EXPECT_EQ(msg.caixas[0].texto, QStringLiteral("Informe o nome do vendedor."));
    EXPECT_EQ(nomeGravado(7), QStringLiteral("Davi"));
    // Ctrl+X drops the refused edit and shows the saved "Davi" again.
    ctrl('X');
    EXPECT_EQ(valorGrade(LinhaNome), QStringLiteral("Davi"));

    // Ctrl+E deletes after the question.
    msg.resposta = true;
    ctrl('E');
    EXPECT_EQ(nomeGravado(7), QStringLiteral("<nenhum>"));

    // The new row reaches the list when the index is shown again; Ctrl+R there re-reads the
    // table, and does nothing on the record tab.
    clicaPasta(1);
    // Back to three rows, since Davi was deleted; Edu is then written straight to the table, and
    // the list shows it only after Ctrl+R on the index, not after Ctrl+R on the record tab.
    EXPECT_EQ(linhasLista(), 3);
    dbEstoque.Execute(QStringLiteral("INSERT INTO Vendedor (Codigo, Empresa, Nome) VALUES (8, 1, 'Edu')"));
    clicaPasta(2);
    ctrl('R');
    clicaPasta(1);
    EXPECT_EQ(linhasLista(), 3);
    ctrl('R');
    EXPECT_EQ(linhasLista(), 4);
}

TEST_F(JanelaCadastroTeste, AspasEBarraNaoEntram)
{
    abre();
    clicaPasta(2);
    // Apostrophe, pipe and double quote are dropped as they are typed, so Ana's record is saved as
    // "DAna".
    editaLinha(LinhaNome, QStringLiteral("D'A|n\"a"));
    ctrl('G');
    EXPECT_EQ(nomeGravado(1), QStringLiteral("DAna"));
}

TEST_F(JanelaCadastroTeste, SairDoRegistroQueNaoPodeSerGravadoFicaNele)
{
    abre();
    clicaPasta(2);
    ctrl('N');
    // Key 2 is already Bruno's, so the save that Sim asks for fails; the window shows a message
    // box, stays on the record tab and keeps the new record's typed values.
    digita(QStringLiteral("2"));   // the key of Bruno
    tecla(Qt::Key_Return);
    digita(QStringLiteral("1"));
    tecla(Qt::Key_Return);
    digita(QStringLiteral("Outro"));
    msg.escolha = Mensageiro::Resposta::Sim;
    clicaPasta(1);
    EXPECT_EQ(msg.escolhas.size(), 1);
    ASSERT_FALSE(msg.caixas.empty());
    EXPECT_TRUE(msg.caixas.back().texto.startsWith(QStringLiteral("O registro não pôde ser gravado.")));
    EXPECT_EQ(janela->PastaAtual(), 2);
    EXPECT_EQ(status(), QStringLiteral("Novo"));
    EXPECT_EQ(valorGrade(LinhaNome), QStringLiteral("Outro"));

    // Staying keeps the tab; dropping leaves it.
    msg.escolha = Mensageiro::Resposta::Cancela;
    clicaPasta(1);
    EXPECT_EQ(janela->PastaAtual(), 2);
    msg.escolha = Mensageiro::Resposta::Nao;
    clicaPasta(1);
    EXPECT_EQ(janela->PastaAtual(), 1);
    EXPECT_EQ(nomeGravado(2), QStringLiteral("Bruno"));
}

TEST_F(JanelaCadastroTeste, FecharComAlteracoesPergunta)
{
    abre();
    clicaPasta(2);
    editaLinha(LinhaNome, QStringLiteral("Ana Clara"));
    // No to the close question keeps the window open with one message; the later yes closes it
    // without saving, so Ana is unchanged.
    msg.resposta = false;
    janela->close();
    QApplication::processEvents();
    ASSERT_FALSE(janela.isNull());
    EXPECT_TRUE(janela->isVisible());
    ASSERT_EQ(msg.caixas.size(), 1u);
    EXPECT_EQ(msg.caixas[0].texto, QStringLiteral("O registro atual ainda não foi gravado. Deseja fechar mesmo assim?"));

    msg.resposta = true;
    janela->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela.isNull());
    EXPECT_EQ(nomeGravado(1), QStringLiteral("Ana"));
}

TEST_F(JanelaCadastroTeste, TabelaVaziaComecaUmRegistroNovo)
{
    // Empties the table that SetUp filled; the record tab then opens on a blank new record.
    dbEstoque.Execute(QStringLiteral("DELETE FROM Vendedor"));
    abre();
    EXPECT_EQ(linhasLista(), 0);
    clicaPasta(2);
    EXPECT_EQ(janela->PastaAtual(), 2);
    EXPECT_EQ(status(), QStringLiteral("Novo"));
    EXPECT_EQ(valorGrade(LinhaNome), QString());
}

TEST_F(JanelaCadastroTeste, TabelaQueNaoAbreDeixaSoFechar)
{
    abre(QStringLiteral("NaoExiste"));
    EXPECT_TRUE(janela->lbl_Erro->isVisible());
    EXPECT_FALSE(janela->Lista->isVisible());
    EXPECT_FALSE(janela->Pastas->isEnabled());
    // All nine icons after position 0 are off, and Ctrl+N shows nothing, yet closing still works.
    EXPECT_EQ(icones().mid(1, 9).count(u'1'), 0);
    ctrl('N');
    EXPECT_TRUE(msg.caixas.empty());
    janela->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela.isNull());
}

TEST_F(JanelaCadastroTeste, MaximizarOcupaAAreaUtil)
{
    abre();
    janela->showMaximized();
    // Several event passes let the maximize request be handled; the window ends up not in the
    // maximized state, but with the screen's available geometry.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_FALSE(janela->isMaximized());
    EXPECT_EQ(janela->geometry(), janela->screen()->availableGeometry());
}

} // namespace
