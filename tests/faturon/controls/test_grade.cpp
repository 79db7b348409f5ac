// The field grids over a fake editor: the key filter of each editor kind, what each row type
// accepts and refuses, rows by name and index, formats, events and their order, the grid keys,
// the grid bound to descriptors, and the copy of a grid into a record.
#include "tests/faturon/controls/grade_teste.h"
#include "faturon/controls/ctk_grade.h"

#include "faturon/comum/mensageiro.h"

#include <gtest/gtest.h>

using namespace faturon;

namespace {

// ControleEditor kept in memory: it records what the grid passes to Prepara and counts those
// calls.
class EditorFalso : public ControleEditor {
public:
    int tipo = -1, tamanhoMaximo = 0, preparos = 0;
    QString texto, original;
    bool alterado = false;
    QStringList lista;

    // Preparing resets both the text and the original to what the grid sends and clears alterado,
    // so Desfaz and a refused commit can be seen to restore the row's text.
    void Prepara(int t, const QString &tx, int max, const QString &, const QStringList &l) override
    {
        tipo = t;
        texto = original = tx;
        tamanhoMaximo = max;
        lista = l;
        alterado = false;
        ++preparos;
    }
    QString Texto() const override { return texto; }
    bool Alterado() const override { return alterado; }
    void Desfaz() override
    {
        texto = original;
        alterado = false;
    }
    // The user selects all and types: each key goes through the grid's filter first.
    void digita(GradeCampos &g, const QString &teclas)
    {
        texto.clear();
        for (QChar c : teclas) {
            int k = c.unicode();
            g.KeyPress(k);
            if (k && (tamanhoMaximo == 0 || texto.size() < tamanhoMaximo)) {
                texto += QChar(k);
                alterado = true;
            }
        }
    }
    // Sets the whole text at once, skipping KeyPress, so only Commit can refuse it.
    void cola(const QString &t)
    {
        texto = t;
        alterado = true;
    }
};

// A grid with one row of each kind, as a host builds one.
struct GradeB : ::testing::Test {
    ctk_GradeB g;
    EditorFalso ed;
    int beeps = 0;
    QStringList eventos;

    // The editor is set before the rows and Config, and the events are cleared last, so each test
    // sees only its own. The helper rows plus Cidade make 12 rows, with Cidade at index 11.
    GradeB()
    {
        g.DefineEditor(&ed);
        g.Beep = [this] { ++beeps; };
        g.RowChanged = [this](int r) { eventos << QStringLiteral("RowChanged %1").arg(r); };
        g.Change = [this](int r, const QString &n) { eventos << QStringLiteral("Change %1 %2").arg(r).arg(n); };
        teste::AdicionaLinhasDeCadaTipo(g);
        g.Add("Cidade", "Cidade", TipoText, 30);
        g.Config();
        eventos.clear();
    }
    void vaiPara(const QString &nome) { g.MoveRow(g.Linha(nome)); }
};

// FiltraTeclaEditor returns the key to use (0 when it is swallowed) and whether to beep. The
// fourth argument chooses between the ctk_EdicaoB and ctk_Edicao behaviours named in the case
// comments.
TEST(FiltraTeclaEditor, PorTipoEdicaoETipoDeDado)
{
    const struct { int kind, tipo; bool b; char16_t tecla, resultado; bool beep; } casos[] = {
        {0, TipoText, true, 13, 0, false},          // Enter: the grid moves on the key-down
        {0, TipoLong, true, 8, 8, false},           // Backspace passes
        {1, TipoText, true, u'a', 0, true},          // read-only
        {6, TipoText, true, u'a', u'A', false},
        {6, TipoText, false, u'a', u'a', false},     // upper-case only in ctk_EdicaoB
        {0, TipoLong, true, u'7', u'7', false},
        {0, TipoLong, true, u'a', 0, true},
        {0, TipoInteger, true, u'-', 0, true},       // whole numbers take no sign
        {0, TipoCurrency, true, u'.', u',', false},  // the decimal comma
        {0, TipoDouble, true, u'-', u'-', false},
        {0, TipoCurrency, true, u'e', 0, true},
        {0, TipoDate, true, u'/', u'/', false},
        {0, TipoDate, true, u':', 0, true},
        {0, TipoTime, true, u':', u':', false},
        {0, TipoTime, false, u':', u':', false},     // 22 has no filter of its own in ctk_Edicao
        {0, TipoTime, false, u'x', u'x', false},
        {0, TipoHoraTexto, false, u'x', 0, true},
        {0, TipoHoraTexto, true, u'x', u'x', false},
        {2, TipoLong, true, u'x', u'x', false},      // the mask filters
        {5, TipoMemo, true, 13, 0, false},
        {5, TipoLong, true, u'x', u'x', false},
    };
    for (const auto &c : casos) {
        const ResultadoFiltro r = FiltraTeclaEditor(c.tecla, c.kind, c.tipo, c.b);
        EXPECT_EQ(r.tecla, c.resultado) << c.kind << " " << c.tipo << " " << int(c.tecla);
        EXPECT_EQ(r.beep, c.beep) << c.kind << " " << c.tipo << " " << int(c.tecla);
    }
}

// ConverteTextoLinha returns whether the text is accepted; on refusal the output keeps "antes".
// Among the cases: spaces are trimmed, empty text gives Null, a sign is refused on a Long, the
// currency top value 922337203685477,5807 passes while one unit more is refused, and the kind 3
// rows accept only entries of Lista, or empty text.
TEST(ConverteTextoLinha, AceitaOuRecusaPorTipo)
{
    const QString longo(10000, QLatin1Char('x'));
    const QString digitos(400, QLatin1Char('9'));
    const struct { int tipo, kind, tamanho; QString texto; const char *esperado; } casos[] = {
        {TipoLong, 0, 0, "12", "12"},
        {TipoLong, 0, 0, " 12 ", "12"},
        {TipoLong, 0, 0, "", "Null"},
        {TipoLong, 0, 0, "-5", nullptr},
        {TipoLong, 0, 0, "12a", nullptr},
        {TipoLong, 0, 0, "99999999999", nullptr},
        {TipoCurrency, 0, 0, "1.234,56", "1234,56"},
        {TipoCurrency, 0, 0, "1234.5", "1234,5"},
        {TipoCurrency, 0, 0, "-0,0001", "-0,0001"},
        {TipoCurrency, 0, 0, "922337203685477,5807", "922337203685477,5807"},
        {TipoCurrency, 0, 0, "922337203685478", nullptr},
        {TipoCurrency, 0, 0, "1e300", nullptr},
        {TipoCurrency, 0, 0, digitos, nullptr},
        {TipoDouble, 0, 0, "1.5", "1,5"},
        {TipoDouble, 0, 0, digitos, nullptr},
        {TipoDate, 0, 0, "28/02/2026", "28/02/2026"},
        {TipoDate, 0, 0, "31/02/2026", nullptr},
        {TipoDate, 0, 0, "29/02/2025", nullptr},
        {TipoDate, 0, 0, "3-1-2026", "03/01/2026"},
        {TipoTime, 0, 0, "14:05", "14:05:00"},
        {TipoTime, 0, 0, "25:00", nullptr},
        {TipoTime, 0, 0, "14:60", nullptr},
        {TipoText, 0, 5, "abcdefgh", "abcdefgh"},   // cut below
        {TipoText, 0, 20, longo, nullptr},          // cut below
        {TipoText, 0, 10, QString("a\tb\x01" "c\r\nd"), "abcd"},
        {TipoMemo, 5, 0, longo, nullptr},           // kept whole below
        {TipoMemo, 5, 0, QString("um\r\ndois\x02"), "um\ndois"},
        {TipoText, 6, 7, "abc1d23", "ABC1D23"},
        {TipoText, 3, 2, "SP", "SP"},
        {TipoText, 3, 2, "XX", nullptr},
        {TipoText, 3, 2, "", ""},
        {TipoBoolean, 4, 0, "Verdadeiro", "Verdadeiro"},
        {TipoBoolean, 4, 0, "Falso", "Falso"},
    };
    for (const auto &c : casos) {
        DefinicaoLinhaGrade d;
        d.Tipo = c.tipo;
        d.TipoEdicao = c.kind;
        d.Tamanho = c.tamanho;
        d.Lista = QStringList{"SP", "RJ"};
        rt::Variant v = rt::Variant(QStringLiteral("antes"));
        const bool ok = ConverteTextoLinha(c.texto, d, true, &v);
        const QString rotulo = c.texto.left(30);
        // The 10000-character text is cut to Tamanho 20 on a text row and kept whole on a memo
        // row.
        if (c.texto == longo) {
            ASSERT_TRUE(ok);
            EXPECT_EQ(v.rawString().size(), c.tipo == TipoText ? 20 : 10000);
        } else if (c.texto == "abcdefgh") {
            EXPECT_EQ(v.debugString(), "abcde");
        } else if (!c.esperado) {
            EXPECT_FALSE(ok) << rotulo.toStdString();
            EXPECT_EQ(v.debugString(), "antes") << rotulo.toStdString();
        } else {
            EXPECT_TRUE(ok) << rotulo.toStdString();
            EXPECT_EQ(v.debugString(), c.esperado) << rotulo.toStdString();
        }
    }
    // Amounts never pass through a double.
    DefinicaoLinhaGrade moeda;
    moeda.Tipo = TipoCurrency;
    rt::Variant v;
    ASSERT_TRUE(ConverteTextoLinha("0,1", moeda, true, &v));
    EXPECT_EQ(v.type(), rt::Variant::Currency);
    EXPECT_EQ(v.rawCurrency().raw(), 1000);
}

// Rows of ctk_GradeB are 0-based, so Preco is row 2. Item takes a name or an index, any other key
// type means row 0, and an unknown row gives nullptr; cls_Campos raises an error instead.
TEST_F(GradeB, LinhasPorNomeEIndice)
{
    EXPECT_EQ(g.Rows(), 12);
    EXPECT_EQ(g.Linha("Preco"), 2);
    EXPECT_EQ(g.Linha("preco"), -1);   // names compare exactly
    EXPECT_EQ(g.Item(rt::Variant("Data"))->Descricao, "Data");
    EXPECT_EQ(g.Item(rt::Variant(3))->Nome, "Data");
    EXPECT_EQ(g.Item(rt::Variant(true))->Nome, "Nome");   // anything else: row 0
    EXPECT_EQ(g.Item(rt::Variant("Nada")), nullptr);
    EXPECT_EQ(g.Item(rt::Variant(99)), nullptr);
    EXPECT_FALSE(g.DefineValor(rt::Variant("Nada"), "x"));
    EXPECT_TRUE(g.Valor(rt::Variant(-1)).isNull());
    // Kinds and formats the rows were given.
    EXPECT_EQ(g.Item(rt::Variant("Obs"))->TipoEdicao, EdicaoGradeMemo);
    EXPECT_EQ(g.Item(rt::Variant("Ativo"))->TipoEdicao, EdicaoGradeMarca);
    EXPECT_EQ(g.Item(rt::Variant("CEP"))->Formato, "#####-###");
}

// Raw 12345678 is 1234,5678, shown by the row's format as "1.234,57"; "9:07" is shown as "09:07".
// The stored Preco keeps the Currency type.
TEST_F(GradeB, ValoresExibidosComOFormato)
{
    const struct { const char *nome; rt::Variant valor; const char *exibido; } casos[] = {
        {"Nome", "Ana", "Ana"},
        {"Qtde", 1234, "1234"},
        {"Preco", "1.234,56", "1.234,56"},
        {"Preco", rt::Variant(rt::Currency::fromRaw(12345678)), "1.234,57"},
        {"Data", "05/01/2026", "05/01/2026"},
        {"Hora", "9:07", "09:07"},
        {"Obs", "linha", "linha"},
        {"Ativo", true, "Verdadeiro"},
        {"Cidade", rt::Variant::null(), ""},
    };
    for (const auto &c : casos) {
        ASSERT_TRUE(g.DefineValor(rt::Variant(c.nome), c.valor)) << c.nome;
        EXPECT_EQ(g.TextoExibido(g.Linha(c.nome)), c.exibido) << c.nome;
    }
    EXPECT_EQ(g.Valor(rt::Variant("Preco")).type(), rt::Variant::Currency);
}

// Change fires only when the value actually differs; writing the same text again, or Null over
// Null, raises nothing.
TEST_F(GradeB, ValorSoMudaQuandoDifereERecusaOQueNaoEDoTipo)
{
    ASSERT_TRUE(g.DefineValor(rt::Variant("Cidade"), "Campinas"));
    EXPECT_EQ(eventos, QStringList{"Change 11 Cidade"});
    eventos.clear();
    EXPECT_TRUE(g.DefineValor(rt::Variant("Cidade"), "Campinas"));
    EXPECT_TRUE(g.DefineValor(rt::Variant("Obs"), rt::Variant::null()));   // Null over Null
    EXPECT_TRUE(eventos.isEmpty());

    ASSERT_TRUE(g.DefineValor(rt::Variant("Preco"), "10"));
    // Values refused by type leave the previous "10" in place, and an impossible date leaves the
    // row Null.
    for (const rt::Variant &ruim : {rt::Variant(1e300), rt::Variant("1e300"), rt::Variant("abc")}) {
        EXPECT_FALSE(g.DefineValor(rt::Variant("Preco"), ruim));
        EXPECT_EQ(g.Valor(rt::Variant("Preco")).debugString(), "10");
    }
    EXPECT_FALSE(g.DefineValor(rt::Variant("Data"), "31/02/2026"));
    EXPECT_TRUE(g.Valor(rt::Variant("Data")).isNull());
    // Program-written text is cut to the row's length too.
    ASSERT_TRUE(g.DefineValor(rt::Variant("Nome"), QString(10000, QLatin1Char('n'))));
    EXPECT_EQ(g.Valor(rt::Variant("Nome")).rawString().size(), 10);
}

// Each row is typed into and committed, with beeps counted. "12a" beeps once at 'a'. The
// impossible date passes the key filter but is refused at Commit, with one beep. In "9h:30" only
// 'h' beeps. On the read-only Total both keys beep.
TEST_F(GradeB, DigitacaoEmCadaTipoDeLinha)
{
    const struct { const char *nome; QString teclas; const char *valor; int beeps; } casos[] = {
        {"Qtde", "12a", "12", 1},
        {"Preco", "1234.5", "1234,5", 0},
        {"Data", "31/02/2026", "Null", 1},       // refused at the commit: the row keeps Null
        {"Data", "28/02/2026", "28/02/2026", 0},
        {"Hora", "14:05", "14:05:00", 0},
        {"Hora", "9h:30", "09:30:00", 1},
        {"Placa", "abc1d23", "ABC1D23", 0},
        {"Nome", "Ana Maria da Silva", "Ana Maria ", 0},   // the editor holds 10
        {"Total", "99", "Null", 2},              // read-only: every key refused
    };
    for (const auto &c : casos) {
        beeps = 0;
        vaiPara(c.nome);
        ed.digita(g, c.teclas);
        g.Commit();
        EXPECT_EQ(g.Valor(rt::Variant(c.nome)).debugString(), c.valor) << c.nome;
        EXPECT_EQ(beeps, c.beeps) << c.nome;
    }
}

// Pasted text skips the key filter, so Commit is what refuses it; the editor then shows "10"
// again, unchanged, and no events are raised.
TEST_F(GradeB, EntradaRecusadaDeixaALinhaComoEstava)
{
    ASSERT_TRUE(g.DefineValor(rt::Variant("Preco"), "10"));
    vaiPara("Preco");
    eventos.clear();
    for (const QString &colado : {QString("1e300"), QString(10000, QLatin1Char('9')), QString("-")}) {
        ed.cola(colado);
        EXPECT_FALSE(g.Commit());
        EXPECT_EQ(g.Valor(rt::Variant("Preco")).debugString(), "10");
        EXPECT_EQ(ed.texto, "10");            // the editor shows the value again
        EXPECT_FALSE(ed.alterado);
    }
    EXPECT_TRUE(eventos.isEmpty());
    // Control characters are cut out, what is left is the value.
    ed.cola(QString("12\x01\t,5"));
    EXPECT_TRUE(g.Commit());
    EXPECT_EQ(g.Valor(rt::Variant("Preco")).debugString(), "12,5");
    vaiPara("Obs");
    ed.cola(QString(10000, QLatin1Char('m')));
    EXPECT_TRUE(g.Commit());
    EXPECT_EQ(g.Valor(rt::Variant("Obs")).rawString().size(), 10000);
}

// RowChanged fires on arriving at a row, and Change fires when leaving it after typing. Trace:
// arriving at Qtde gives RowChanged 1. Down commits 5 (Change 1 Qtde) and arrives at row 2. Enter
// commits 2,5 (Change 2 Preco) and moves to 3. Up with nothing typed only arrives back at 2.
TEST_F(GradeB, EventosNaOrdemEmQueAcontecem)
{
    vaiPara("Qtde");
    ed.digita(g, "5");
    g.KeyDown(TeclaBaixo);
    ed.digita(g, "2,5");
    g.KeyDown(TeclaEnter);
    g.KeyDown(TeclaCima);   // nothing typed: no Change
    EXPECT_EQ(eventos, (QStringList{"RowChanged 1", "Change 1 Qtde", "RowChanged 2", "Change 2 Preco",
                                    "RowChanged 3", "RowChanged 2"}));
    // The row shows 2,50 through its format, while the editor is prepared again with the plain
    // "2,5" and Legenda is the description of the current row.
    EXPECT_EQ(g.TextoExibido(2), "2,50");
    EXPECT_EQ(ed.texto, "2,5");   // the editor of the row returned to
    EXPECT_EQ(g.Legenda(), "Preço");
    EXPECT_TRUE(g.Houvealteracao());
    // CarregaRegistro clears the changed flag that the earlier commits had set.
    g.CarregaRegistro();
    EXPECT_FALSE(g.Houvealteracao());
}

// Down and Up stop at the ends, Enter wraps from the last row (11) to 0, and PageUp and PageDown
// go to the first and last rows. KeyDown returns false for a key it does not handle (65).
TEST_F(GradeB, TeclasDaGrade)
{
    const struct { int tecla; int de, para; } casos[] = {
        {TeclaBaixo, 0, 1}, {TeclaBaixo, 11, 11}, {TeclaCima, 0, 0}, {TeclaCima, 5, 4},
        {TeclaEnter, 4, 5}, {TeclaEnter, 11, 0}, {TeclaPageUp, 7, 0}, {TeclaPageDown, 2, 11},
    };
    for (const auto &c : casos) {
        g.MoveRow(c.de);
        EXPECT_TRUE(g.KeyDown(c.tecla));
        EXPECT_EQ(g.Row(), c.para) << c.tecla << " from " << c.de;
    }
    EXPECT_FALSE(g.KeyDown(65));
    // Esc undoes the typing.
    g.MoveRow(0);
    ed.digita(g, "xyz");
    g.KeyDown(TeclaEsc);
    g.KeyDown(TeclaBaixo);
    EXPECT_TRUE(g.Valor(rt::Variant("Nome")).isNull());
}

// With a single row, Enter still commits the typed text and raises Change for row 0.
TEST(GradeBUmaLinha, EnterGravaEAvisa)
{
    ctk_GradeB g;
    EditorFalso ed;
    g.DefineEditor(&ed);
    QStringList eventos;
    g.Change = [&](int r, const QString &n) { eventos << QStringLiteral("Change %1 %2").arg(r).arg(n); };
    g.Add("Cidade", "Cidade", TipoText, 30);
    g.Config();
    ed.digita(g, "Santos");
    g.KeyDown(TeclaEnter);
    EXPECT_EQ(eventos, QStringList{"Change 0 Cidade"});
    EXPECT_EQ(g.Valor(rt::Variant("Cidade")).debugString(), "Santos");
}

// Without rows, the editor is prepared read-only with empty text and no caption; movement keys and
// Commit complete normally, and Commit returns true.
TEST(GradeBVazia, EditorSomenteLeituraSemLegenda)
{
    ctk_GradeB g;
    EditorFalso ed;
    g.DefineEditor(&ed);
    g.Config();
    EXPECT_EQ(ed.tipo, EdicaoGradeSomenteLeitura);
    EXPECT_EQ(ed.texto, "");
    EXPECT_EQ(g.Legenda(), "");
    for (int t : {TeclaEnter, TeclaBaixo, TeclaPageDown, TeclaPageUp})
        g.KeyDown(t);
    EXPECT_TRUE(g.Commit());
    EXPECT_FALSE(g.Houvealteracao());
}

// Keeps the information texts it receives; pergunta always answers no.
class MensageiroFalso : public Mensageiro {
public:
    QStringList informacoes;
    void erro(const QString &, const QString &) override {}
    void informacao(const QString &t, const QString &) override { informacoes << t; }
    bool pergunta(const QString &, const QString &) override { return false; }
};

TEST(GradeDescritores, LinhasDosDescritoresDoControlador)
{
    MensageiroFalso msg;
    // The messenger is set globally and reset to nullptr below, so no pointer to this local object
    // outlives the test.
    defineMensageiro(&msg);
    ctk_Grade g;
    EditorFalso ed;
    g.DefineEditor(&ed);
    // Without Load, Config returns false and shows one information message.
    EXPECT_FALSE(g.Config());
    EXPECT_EQ(msg.informacoes, QStringList{"A estrutura de campos não foi definida!"});
    defineMensageiro(nullptr);

    auto campos = std::make_shared<cls_Campos>();
    campos->Add("Código", "Codigo", TipoLong, 4, "Codigo");
    campos->Add("Observação", "Obs", TipoMemo, 0, "Obs");
    campos->Add("Hora", "Hora", TipoHoraTexto, 5, "Hora");
    // Rows refer to descriptors by key, and rc shares campos with the grid, so the values
    // committed in the grid appear in campos further down.
    g.Load = [&](cls_Grades &grades, std::shared_ptr<cls_Campos> &rc) {
        rc = campos;
        grades.Add(rt::Variant("Obs"));
        grades.Add(rt::Variant("Hora"));
        grades.Add(rt::Variant("Codigo"), EdicaoGradeSomenteLeitura);
    };
    QStringList eventos;
    g.RowChanged = [&](int r, const ChaveColecao &c) { eventos << QStringLiteral("RowChanged %1 %2").arg(r).arg(c.toString()); };
    g.Change = [&](int r, const ChaveColecao &c) { eventos << QStringLiteral("Change %1 %2").arg(r).arg(c.toString()); };
    ASSERT_TRUE(g.Config());
    EXPECT_EQ(g.Rows(), 3);
    // Rows of ctk_Grade count from 1, so the first grade, Obs, is row 1 (0 in ctk_GradeB).
    EXPECT_EQ(g.CurrentRow(), 1);
    EXPECT_EQ(g.CurrentField().toString(), "Obs");
    EXPECT_EQ(ed.tipo, EdicaoGradeMemo);
    EXPECT_EQ(g.Legenda(), "Observação");
    ed.digita(g, "Frágil");
    g.KeyDown(TeclaBaixo);
    ed.digita(g, "9h30");   // the library's time type takes digits and ":" only
    // The 'h' is filtered out, leaving "930"; "9:30" is then accepted as 09:30:00.
    EXPECT_EQ(ed.texto, "930");
    ed.digita(g, "9:30");
    g.KeyDown(TeclaBaixo);
    EXPECT_EQ(campos->Item("Obs")->Valor.debugString(), "Frágil");
    EXPECT_EQ(campos->Item("Hora")->Valor.debugString(), "09:30:00");
    EXPECT_EQ(eventos, (QStringList{"Change 1 Obs", "RowChanged 2 Hora", "Change 2 Hora", "RowChanged 3 Codigo"}));
    // After a descriptor value is written, CarregaRegistro reloads the current row, Codigo, into
    // the editor and clears the changed flag.
    campos->Item("Codigo")->Valor = 7;
    g.CarregaRegistro();
    EXPECT_EQ(ed.texto, "7");
    EXPECT_FALSE(g.Houvealteracao());

    // A row naming no descriptor is the host's mistake: Config raises and keeps the old rows.
    g.Load = [&](cls_Grades &grades, std::shared_ptr<cls_Campos> &rc) {
        rc = campos;
        grades.Add(rt::Variant("Nada"));
    };
    // The unknown key makes Config raise rt::Error, and the three rows from before remain.
    EXPECT_THROW(g.Config(), rt::Error);
    EXPECT_EQ(g.Rows(), 3);
}

// Record kept in memory: fields in a map, with the automatic-number fields and the fields that
// refuse empty values listed in the two sets.
class RegistroFalso : public RegistroEdicao {
public:
    QMap<QString, rt::Variant> campos;
    QSet<QString> autoNumero, semVazio;
    bool TemCampo(const QString &n) const override { return campos.contains(n); }
    bool AutoNumero(const QString &n) const override { return autoNumero.contains(n); }
    bool PermiteVazio(const QString &n) const override { return !semVazio.contains(n); }
    void Define(const QString &n, const rt::Variant &v) override { campos[n] = v; }
};

// Each row is copied into the record field of the same name. "antes" stays for a Null Boolean, an
// automatic number, a long binary and a disconnected row; empty text becomes Null only where the
// field refuses empty values, and a Null Double is written as Null.
TEST(GradeParaRegistro, CopiaPorTipo)
{
    ctk_GradeB g;
    const struct { const char *nome; int tipo; rt::Variant valor; bool desconectado; const char *gravado; } casos[] = {
        {"Ativo", TipoBoolean, true, false, "Verdadeiro"},
        {"Bool", TipoBoolean, rt::Variant::null(), false, "antes"},
        {"Codigo", TipoLong, 5, false, "antes"},             // an automatic number
        {"Qtde", TipoLong, 7, false, "7"},
        {"Preco", TipoCurrency, rt::Variant(rt::Currency::fromRaw(12345)), false, "1,2345"},
        {"Fator", TipoDouble, rt::Variant::null(), false, "Null"},
        {"Foto", TipoLongBinary, "x", false, "antes"},
        {"Nome", TipoText, "", false, ""},
        {"Sigla", TipoText, "", false, "Null"},             // refuses empty text
        {"Obs", TipoMemo, "texto", false, "texto"},
        {"Data", TipoDate, rt::Variant(rt::OleDate::fromParts(2026, 1, 5)), false, "05/01/2026"},
        {"Livre", TipoText, "x", true, "antes"},
    };
    RegistroFalso r;
    for (const auto &c : casos) {
        // The last argument marks the row as disconnected; every field begins as "antes" so that
        // any field left alone shows.
        g.Add(c.nome, c.nome, c.tipo, 0, 0, 1, {}, {}, c.desconectado);
        r.campos[c.nome] = rt::Variant("antes");
    }
    // Values as the host stored them, through the grid.
    for (const auto &c : casos)
        g.DefineValor(rt::Variant(c.nome), c.valor);
    // This row is added after the record was filled, so TemCampo is false for it and the copy must
    // not create the field.
    g.Add("SemCampo", "SemCampo", TipoText);
    r.autoNumero << "Codigo";
    r.semVazio << "Sigla";
    GradeParaRegistro(g, r);
    for (const auto &c : casos)
        EXPECT_EQ(r.campos[c.nome].debugString(), c.gravado) << c.nome;
    EXPECT_FALSE(r.campos.contains("SemCampo"));
}

} // namespace
