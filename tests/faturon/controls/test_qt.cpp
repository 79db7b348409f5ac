// The Qt bindings: the grid model over the rows with its rule, the cell editor's key filter and
// Enter, and a text box bound through ctk_Caixa.
#include "faturon/controls/caixa_qt.h"
#include "faturon/controls/unboundgrid_qt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

using namespace faturon;

namespace {

// Sends a lone key press, with no release, straight to the widget; the text argument is what
// carries the typed character.
void tecla(QWidget *w, int key, const QString &texto = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &press);
}

void digita(QWidget *w, const QString &texto)
{
    // Digits get their own key code, but every other character goes as Key_A with the real
    // character only in the text, so "." and "'" arrive as Key_A.
    for (QChar c : texto)
        tecla(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
}

// Column 0 takes doubles, column 1 text of at most 4 characters, and column 2 holds the total the
// rule computes; the first test expects column 2 not to be editable.
struct Grade : ::testing::Test {
    Grade()
    {
        linhas.Config(3);
        linhas.SetEditType(0, TipoDouble);
        linhas.SetEditType(1, TipoText);
        linhas.SetMaxLenght(1, 4);
        model = new UnBoundGridModel(linhas, {{"Qtde", "Fixed"}, {"Nome", {}}, {"Total", {}, true}}, &view);
        // A rule like the order's: quantities must be numbers; the total follows.
        model->AntesDeAtualizar = [](LinhaGrid &l, int col, const rt::Variant &v) {
            if (col == 0) {
                bool ok = false;
                const double q = QString(v.toString()).replace(',', '.').toDouble(&ok);
                if (!ok)
                    return false;
                // Writes back the parsed quantity and a total of twice it: 2.5 gives 5.
                l[0] = rt::Variant(q);
                l[2] = rt::Variant(q * 2);
                return true;
            }
            l[col] = v;
            return true;
        };
        // Counts each Alterado; refused edits must not raise it.
        QObject::connect(model, &UnBoundGridModel::Alterado, [this] { ++alteracoes; });
        grade = new GradeTabela(&view, model);
        view.show();
    }
    // Declared before view, so the rows outlive the view, which as parent deletes the model and
    // the GradeTabela.
    UnBoundGrid linhas;
    QTableView view;
    UnBoundGridModel *model;
    GradeTabela *grade;
    int alteracoes = 0;
};

TEST_F(Grade, NovaLinhaRegraEExclusao)
{
    EXPECT_EQ(model->rowCount(), 1);   // only the new-row line
    // Typing into the new-row line creates the row; rowCount then counts it plus a fresh new-row
    // line.
    EXPECT_TRUE(model->setData(model->index(0, 0), "2,5"));
    EXPECT_EQ(linhas.Rows(), 1);
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("2,50"));
    EXPECT_EQ(model->data(model->index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("5"));
    EXPECT_FALSE(model->setData(model->index(0, 0), "dois"));   // refused: unchanged
    EXPECT_EQ(linhas.Value(0, 0).toDouble(), 2.5);
    // Row 1 is now the new-row line; the refused value must not add a row.
    EXPECT_FALSE(model->setData(model->index(1, 0), "x"));      // no row added
    EXPECT_EQ(linhas.Rows(), 1);
    EXPECT_FALSE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->removeRows(0, 1));
    EXPECT_EQ(linhas.Rows(), 0);
    // One accepted setData and one removal; the three refused calls add nothing.
    EXPECT_EQ(alteracoes, 2);
}

TEST_F(Grade, EditorFiltraTeclasEEnterAvanca)
{
    view.setCurrentIndex(model->index(0, 0));
    view.edit(model->index(0, 0));
    auto *editor = view.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // "a" is refused and "." becomes ",", giving "1,5".
    digita(editor, QStringLiteral("1a.5"));
    EXPECT_EQ(editor->text(), QStringLiteral("1,5"));
    tecla(editor, Qt::Key_Return);
    QApplication::processEvents();
    // Deletes the editor closed by Enter, so the next findChild finds only the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the closed editor
    EXPECT_EQ(linhas.Rows(), 1);
    EXPECT_EQ(linhas.Value(0, 0).toDouble(), 1.5);
    EXPECT_EQ(view.currentIndex().column(), 1);
    // The text column refuses the apostrophe and stops at its length.
    view.edit(view.currentIndex());
    editor = view.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    digita(editor, QStringLiteral("ab'cde"));
    EXPECT_EQ(editor->text(), QStringLiteral("abcd"));
}

TEST(CaixaQt, PontoViraVirgulaETeclasRecusadas)
{
    QWidget janela;
    auto *valor = new QLineEdit(&janela);
    auto *codigo = new QLineEdit(&janela);
    auto campos = std::make_shared<cls_Campos>();
    campos->Add("Valor", "Valor", TipoDouble, 8, "Valor");
    campos->Add("Código", "Codigo", TipoLong, 4, "Codigo");
    ctk_Caixa binder;
    int beeps = 0;
    binder.Beep = [&] { ++beeps; };
    binder.RegCampos = campos;
    VinculoCaixasQt vinculo(binder);
    binder.Load = [&](cls_Caixas &c, std::shared_ptr<cls_Campos> &) {
        c.Add(vinculo.Controle(valor), rt::Variant("Valor"), EdicaoTexto, rt::Variant("Codigo"), "Valor");
        c.Add(vinculo.Controle(codigo), rt::Variant("Codigo"), EdicaoTexto, {}, "Codigo");
    };
    ASSERT_TRUE(binder.Config());
    janela.show();
    // The "x" is refused with one beep, and the dot becomes a comma.
    digita(valor, QStringLiteral("1.5x"));
    EXPECT_EQ(valor->text(), QStringLiteral("1,5"));
    EXPECT_EQ(beeps, 1);
    // Pasted text is mended too.
    valor->selectAll();
    valor->insert(QStringLiteral("2.25"));
    // insert goes round the key filter, so the signal is emitted as an edit would emit it, and the
    // handler mends the whole text.
    Q_EMIT valor->textEdited(valor->text());
    EXPECT_EQ(valor->text(), QStringLiteral("2,25"));
    EXPECT_TRUE(binder.Houvealteracao());
    // The descriptor holds the number 2.25, not the displayed "2,25".
    EXPECT_EQ(campos->Item("Valor")->Valor.toDouble(), 2.25);
}

} // namespace
