// The data combo's logic over a small products table: DataValue written and read back (values
// bound, never spliced into the criterion), Enter adding a typed name, Delete with its question,
// the arrows at both ends, and a disabled combo.

#include "faturon/controls/combodados.h"
#include "lista_fixture.h"
#include "../../support/suporte_teste.h"

using namespace faturon;

namespace {

// Fixture with four products whose codes are 10 to 40. Load supplies the descriptors and the list
// entries, Refresh reads the table, Change counts into mudancas, and Config runs only after all of
// these and BoundColumn are set.
class Combo : public ::testing::Test {
protected:
    Combo()
    {
        b.insere({"Arroz", "Feijão", "O'Brien", "Açúcar"}, {10, 20, 30, 40});
        c.Load = [](cls_Listas &listas, std::shared_ptr<cls_Campos> &campos) {
            campos = std::make_shared<cls_Campos>();
            campos->Add(QStringLiteral("Descrição"), QStringLiteral("Descricao"), TipoText, 40);
            campos->Add(QStringLiteral("Código"), QStringLiteral("Codigo"), TipoLong);
            listas.Add(1);
            listas.Add(2);
        };
        // The recordset is ordered by Codigo, so the arrow tests walk the records as 10 Arroz, 20
        // Feijão, 30 O'Brien, 40 Açúcar.
        lista.Refresh = [this] {
            lista.DefineRecordset(b.db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos ORDER BY Codigo"), dao::dbOpenDynaset));
        };
        c.Change = [this] { ++mudancas; };
        c.BoundColumn = QStringLiteral("Descricao");
        c.Config();
    }
    // Counts rows straight from the table, separate from the combo's recordset, so inserts and
    // deletes are seen only once they have reached the table.
    int linhas()
    {
        dao::Recordset rs = b.db.OpenRecordset(QStringLiteral("SELECT Count(*) AS n FROM Produtos"), dao::dbOpenSnapshot);
        return rs.Value(0).toLong();
    }
    // A negative LinhaAtual means that no record is current.
    bool semAtual() const { return lista.LinhaAtual() < 0; }

    teste::BancoLista b;
    MensageiroTeste msg;
    ListaRegistros lista{TipoLista::ListaPrivate};
    ComboDados c{lista};
    int mudancas = 0;
};

// Before any DataColumn is set, it reads back as BoundColumn.
TEST_F(Combo, DataValueSelectsItsRecordOrNothing)
{
    EXPECT_EQ(c.DataColumn.toString(), QStringLiteral("Descricao")) << "DataColumn falls back to BoundColumn";
    c.DataColumn = QStringLiteral("Codigo");
    const struct {
        rt::Variant valor;
        const char *texto;       // nullptr: not found
    } casos[] = {
        {rt::Variant(20), "Feijão"},
        {rt::Variant(QStringLiteral("40")), "Açúcar"},
        {rt::Variant(99), nullptr},
        {rt::Variant(QStringLiteral("")), nullptr},
        {rt::Variant::null(), nullptr},
        {rt::Variant(QStringLiteral("10 OR 1=1")), nullptr},
        {rt::Variant(QStringLiteral("0) OR (1=1")), nullptr},
    };
    // Each case starts from typed text with DataChanged set, so the checks show that
    // DefineDataValue replaces the text and clears the flag whether the value is found or not.
    for (const auto &k : casos) {
        c.Text = QStringLiteral("digitado");
        c.DataChanged = true;
        c.DefineDataValue(k.valor);
        EXPECT_FALSE(c.DataChanged);
        // The string "40" finds code 40 just as the number 20 finds code 20, so the match is made
        // on the value and not on its type.
        if (k.texto) {
            EXPECT_EQ(c.Text, QString::fromUtf8(k.texto));
            EXPECT_EQ(c.DataValue().toLong(), k.valor.toLong());
        } else {
            // TextoDoValor is printed only to name the failing case; text shaped like an SQL
            // condition must find no record at all.
            EXPECT_TRUE(c.Text.isEmpty()) << TextoDoValor(k.valor).toStdString();
            EXPECT_TRUE(c.DataValue().isNull());
            EXPECT_TRUE(semAtual()) << "no record is left current";
        }
    }
    // A text column: a quote in the value is part of the value.
    c.DataColumn = QStringLiteral("Descricao");
    // On the text column "O'Brien" is found as written, while the second string finds nothing, so
    // DataValue goes Null and TextoDoValor gives an empty string; valor[0] picks which of the two
    // outcomes is expected.
    for (const char *valor : {"O'Brien", "x' OR 'a'='a"}) {
        c.DefineDataValue(rt::Variant(QString::fromUtf8(valor)));
        EXPECT_EQ(TextoDoValor(c.DataValue()), valor[0] == 'O' ? QStringLiteral("O'Brien") : QString());
    }
    // Setting DataValue from code raises no Change and opens no message box.
    EXPECT_EQ(mudancas, 0) << "writing DataValue is no choice";
    EXPECT_TRUE(msg.caixas.empty());
}

// Trace: the first "Milho" is cancelled by BeforeSave (one question, still 4 rows). The blank
// entry asks nothing. "feijao" matches Feijão ignoring case and accent, so nothing is asked and
// the text becomes the stored spelling. The second "Milho" is the second question, adds a row and
// becomes the current record.
TEST_F(Combo, EnterOnANewNameAddsItUnlessTheHostCancels)
{
    c.DefineTipoEdicao(ComboDados::EdicaoDigitada);
    int perguntas = 0;
    bool cancela = true;
    c.BeforeSave = [&](bool &cancelar) {
        ++perguntas;
        cancelar = cancela;
    };
    // Simulates typing: replaces the text, marks DataChanged and sends the Enter key-down.
    const auto enter = [&](const char *texto) {
        c.Text = QString::fromUtf8(texto);
        c.DataChanged = true;
        c.TeclaBaixada(ComboDados::TeclaEnter);
    };
    enter("Milho");
    EXPECT_EQ(linhas(), 4) << "cancelled";
    cancela = false;
    enter("   ");
    enter("feijao");                 // already there, in another spelling
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(c.Text, QStringLiteral("Feijão"));
    enter("Milho");
    EXPECT_EQ(perguntas, 2);
    EXPECT_EQ(linhas(), 5);
    EXPECT_EQ(lista.RegRecordset().Value(QStringLiteral("Descricao")).toString(), QStringLiteral("Milho"));
    // A quote and a percent sign are stored as typed; with DataColumn falling back to Descricao,
    // DataValue is that same text.
    enter("Fa'rinha 50%");
    EXPECT_EQ(linhas(), 6);
    EXPECT_EQ(c.DataValue().toString(), QStringLiteral("Fa'rinha 50%"));

    // Kind 4 never adds.
    c.DefineTipoEdicao(ComboDados::EdicaoSelecionada);
    enter("Trigo");
    EXPECT_EQ(linhas(), 6);
    EXPECT_EQ(mudancas, 0);
    EXPECT_TRUE(msg.caixas.empty());
}

TEST_F(Combo, DeleteAsksOnlyWithTheListOpen)
{
    c.DefineTipoEdicao(ComboDados::EdicaoDigitada);
    c.DataColumn = QStringLiteral("Codigo");
    c.DefineDataValue(rt::Variant(20));
    // With the list closed, TeclaBaixada returns false for Delete, leaving the key to the text
    // box, and nothing is asked.
    EXPECT_FALSE(c.TeclaBaixada(ComboDados::TeclaDelete)) << "list closed: the key is the text box's";
    EXPECT_TRUE(msg.caixas.empty());

    c.DefineListVisible(true);
    msg.resposta = false;
    // With the list open, Delete is handled and asks; answering no deletes nothing.
    EXPECT_TRUE(c.TeclaBaixada(ComboDados::TeclaDelete));
    ASSERT_EQ(msg.caixas.size(), 1u);
    EXPECT_EQ(msg.caixas[0].texto, QStringLiteral("Deseja eliminar esse item da lista?"));
    EXPECT_EQ(msg.caixas[0].titulo, QStringLiteral("Manutenção da Lista"));
    EXPECT_EQ(linhas(), 4);

    msg.resposta = true;
    // A yes answer still deletes nothing while BeforeDelete sets its cancel flag.
    c.BeforeDelete = [](bool &cancela) { cancela = true; };
    c.TeclaBaixada(ComboDados::TeclaDelete);
    EXPECT_EQ(linhas(), 4);
    c.BeforeDelete = nullptr;
    // With no BeforeDelete the delete goes through: 3 rows remain, the text and DataValue are
    // cleared and no record is current.
    c.TeclaBaixada(ComboDados::TeclaDelete);
    EXPECT_EQ(linhas(), 3);
    EXPECT_TRUE(c.Text.isEmpty());
    EXPECT_TRUE(c.DataValue().isNull());
    EXPECT_TRUE(semAtual());
    c.DefineDataValue(rt::Variant(20));
    EXPECT_TRUE(c.Text.isEmpty()) << "gone from the table";
}

// Change is raised only for moves made while the list is closed, and it is raised even when an end
// is reached and the record stays: Up at code 10 takes mudancas from 1 to 2, and Down at code 40
// takes it from 3 to 4.
TEST_F(Combo, ArrowsStopAtBothEndsAndRaiseChangeWhileClosed)
{
    c.DataColumn = QStringLiteral("Codigo");
    const struct {
        int tecla;
        bool aberta;
        int codigo;
        int mudancas;
    } passos[] = {
        {ComboDados::TeclaAbaixo, false, 10, 1},     // from no current record to the first
        {ComboDados::TeclaAcima, false, 10, 2},      // the first stays
        {ComboDados::TeclaAbaixo, true, 20, 2},      // open: a move is no choice
        {ComboDados::TeclaAbaixo, true, 30, 2},
        {ComboDados::TeclaAbaixo, false, 40, 3},
        {ComboDados::TeclaAbaixo, false, 40, 4},     // the last stays
    };
    // Starting with a Null value leaves no current record, so the first Down lands on the first
    // record.
    c.DefineDataValue(rt::Variant::null());
    for (const auto &p : passos) {
        c.DefineListVisible(p.aberta);
        EXPECT_TRUE(c.TeclaBaixada(p.tecla));
        EXPECT_EQ(c.DataValue().toLong(), p.codigo);
        EXPECT_EQ(mudancas, p.mudancas);
    }
    // The last step leaves the last record, code 40, whose text is Açúcar.
    EXPECT_EQ(c.Text, QStringLiteral("Açúcar"));
}

// Test of locking, opening with Alt+Down, picking with Enter and a disabled combo.
TEST_F(Combo, ChoosingClosesTheListAndADisabledComboIgnoresKeys)
{
    int teclas = 0;
    c.KeyPress = [&](int &) { ++teclas; };
    c.DefineTipoEdicao(ComboDados::EdicaoSelecionada);
    // EdicaoSelecionada locks the text box.
    EXPECT_TRUE(c.Travado());
    // The fourth argument of TeclaBaixada is Alt and the third is Ctrl: Alt+Down opens the list,
    // while Ctrl+Down returns false.
    EXPECT_TRUE(c.TeclaBaixada(ComboDados::TeclaAbaixo, false, false, true)) << "Alt+Down opens";
    EXPECT_TRUE(c.ListVisible());
    EXPECT_FALSE(c.TeclaBaixada(ComboDados::TeclaAbaixo, false, true, false)) << "Ctrl+Down does nothing";
    c.TeclaBaixada(ComboDados::TeclaAbaixo);      // the list opens on its first record
    int enter = 13;
    // Enter typed with the list open is used up (set to 0), closes the list and chooses Feijão,
    // raising exactly one Change.
    c.TeclaDigitada(enter);
    EXPECT_EQ(enter, 0);
    EXPECT_FALSE(c.ListVisible());
    EXPECT_EQ(c.Text, QStringLiteral("Feijão"));
    EXPECT_EQ(mudancas, 1);
    int letra = 'a';
    c.TeclaDigitada(letra);
    // With the list closed, both the letter and Enter reach the KeyPress handler, hence two calls.
    c.TeclaDigitada(enter = 13);      // closed: Enter is the host's
    EXPECT_EQ(teclas, 2);

    c.DefineListVisible(true);
    // Disabling closes the open list and locks the combo.
    c.DefineEnabled(false);
    EXPECT_FALSE(c.ListVisible());
    EXPECT_TRUE(c.Travado());
    for (int t : {int(ComboDados::TeclaAbaixo), int(ComboDados::TeclaAcima), int(ComboDados::TeclaEnter)})
        EXPECT_TRUE(c.TeclaBaixada(t, false, false, t == ComboDados::TeclaAbaixo));
    c.TeclaDigitada(letra = 'b');
    EXPECT_EQ(letra, 0);
    c.ClicaBotao();
    EXPECT_FALSE(c.ListVisible());
    EXPECT_EQ(c.Text, QStringLiteral("Feijão"));
    EXPECT_EQ(teclas, 2);
    c.DefineEnabled(true);
    // Enabling again does not unlock EdicaoSelecionada.
    EXPECT_TRUE(c.Travado()) << "kind 4 stays locked";
    c.Unlocked = true;
    // With Unlocked set before the kind is defined again, the combo ends up unlocked.
    c.DefineTipoEdicao(ComboDados::EdicaoSelecionada);
    EXPECT_FALSE(c.Travado());
}

} // namespace
