// The field grid on screen (offscreen platform): one row of each editor kind edited only
// through key events sent to the widget that has the focus.
#include "tests/faturon/controls/grade_teste.h"
#include "faturon/controls/ctk_grade_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace faturon;

namespace {

void tecla(int key, const QString &texto = {})
{
    QWidget *foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(foco, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(foco, &release);
}

int codigo(QChar c)
{
    if (c.isDigit())
        return Qt::Key_0 + c.digitValue();
    if (c.isLetter())
        return Qt::Key_A + (c.toUpper().unicode() - u'A');
    return c.unicode();   // punctuation keys share their Latin-1 code
}

void digita(const QString &texto)
{
    for (QChar c : texto)
        tecla(codigo(c), QString(c));
}

TEST(GradeQt, EditaUmaLinhaDeCadaTipoPeloTeclado)
{
    ctk_GradeB g;
    int beeps = 0;
    g.Beep = [&] { ++beeps; };
    QStringList eventos;
    g.Change = [&](int, const QString &n) { eventos << n; };
    teste::AdicionaLinhasDeCadaTipo(g);

    QWidget janela;
    janela.resize(500, 420);
    auto *visao = new VisaoGradeQt(g, &janela);
    visao->resize(janela.size());
    janela.show();
    QApplication::setActiveWindow(&janela);
    g.Config();
    g.DefineValor(rt::Variant("Total"), "10");
    ctk_EdicaoQt *ed = visao->Editor;
    ASSERT_EQ(QApplication::focusWidget(), ed->txt_Edicao);
    EXPECT_EQ(visao->lbl_Campo->text(), "Nome");

    digita("Ana Maria da Silva");        // the box holds 10
    tecla(Qt::Key_Down);
    digita("12a");                        // the letter is refused with a beep
    tecla(Qt::Key_Return);
    digita("1234.5");                     // "." is the decimal comma
    tecla(Qt::Key_Return);
    digita("31/02/2026");                 // no such day: refused, the row stays empty
    tecla(Qt::Key_Up);
    tecla(Qt::Key_Down);
    digita("28/02/2026");
    tecla(Qt::Key_Return);
    digita("14:05");
    tecla(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), ed->msk_Edicao);
    tecla(Qt::Key_Home);
    digita("01234567");
    tecla(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), ed->mem_Edicao);
    digita("Frágil");
    tecla(Qt::Key_Return);                 // in the memo too, Enter moves on
    ASSERT_EQ(QApplication::focusWidget(), ed->lst_Edicao);
    digita("s");                           // the list selects by the first letter
    tecla(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), ed->chk_Edicao);
    tecla(Qt::Key_Space, " ");
    tecla(Qt::Key_Return);
    digita("abc1d23");
    tecla(Qt::Key_Return);
    digita("99");                          // read-only
    tecla(Qt::Key_Escape);
    tecla(Qt::Key_PageUp);

    const struct { const char *nome; const char *valor; const char *exibido; } esperado[] = {
        {"Nome", "Ana Maria ", "Ana Maria "},
        {"Qtde", "12", "12"},
        {"Preco", "1234,5", "1.234,50"},
        {"Data", "28/02/2026", "28/02/2026"},
        {"Hora", "14:05:00", "14:05"},
        {"CEP", "01234-567", "01234-567"},
        {"Obs", "Frágil", "Frágil"},
        {"UF", "SP", "SP"},
        {"Ativo", "Verdadeiro", "Verdadeiro"},
        {"Placa", "ABC1D23", "ABC1D23"},
        {"Total", "10", "10,00"},
    };
    for (const auto &e : esperado) {
        const int i = g.Linha(e.nome);
        EXPECT_EQ(g.Valor(rt::Variant(e.nome)).debugString(), e.valor) << e.nome;
        EXPECT_EQ(visao->flx_Campos->item(i, 1)->text(), e.exibido) << e.nome;
    }
    EXPECT_EQ(beeps, 1 + 1 + 2);   // "a", the date, "9" "9"
    EXPECT_EQ(eventos, (QStringList{"Total", "Nome", "Qtde", "Preco", "Data", "Hora", "CEP", "Obs", "UF", "Ativo", "Placa"}));
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(visao->flx_Campos->currentRow(), 0);
    EXPECT_EQ(visao->lbl_Campo->text(), "Nome");
    EXPECT_EQ(ed->txt_Edicao->text(), "Ana Maria ");
    // The memo row is three lines high.
    EXPECT_EQ(visao->flx_Campos->rowHeight(g.Linha("Obs")), 3 * visao->flx_Campos->rowHeight(0));
}

} // namespace
