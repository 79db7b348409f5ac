// Record lists: ordering built from the columns' names, searches that find exactly the typed
// text, moves past the ends, and a failing source that is reported once and rolled back.

#include "faturon/controls/lista.h"
#include "lista_fixture.h"
#include "../../support/suporte_teste.h"

using namespace faturon;

namespace {

// Fixture for the record-list tests: `b` is the database whose Produtos table each test fills, and
// `msg` collects every message box the list shows. Tests check `msg` for an empty result, for a
// box count, or for a box's type, text and title.
class Lista : public ::testing::Test {
protected:
    // Columns Código, Descrição, Obs (Memo), NF (descending), Fixo (not sortable).
    void configura(ListaRegistros &l, const QString &fonte)
    {
        // Load runs inside Config. It builds the field set and one list column per field.
        // `listas.Add(i)` ties column i to the i-th field added, so column 2 is Descricao and
        // column 4 is CodigoNF.
        l.Load = [](cls_Listas &listas, std::shared_ptr<cls_Campos> &campos) {
            campos = std::make_shared<cls_Campos>();
            campos->Add(QStringLiteral("Código"), QStringLiteral("Codigo"), TipoLong);
            campos->Add(QStringLiteral("Descrição"), QStringLiteral("Descricao"), TipoText, 40);
            campos->Add(QStringLiteral("Obs"), QStringLiteral("Obs"), TipoMemo);
            campos->Add(QStringLiteral("NF"), QStringLiteral("CodigoNF"), TipoLong);
            campos->Add(QStringLiteral("Fixo"), QStringLiteral("Fixo"), TipoLong);
            for (int i = 1; i <= 5; ++i)
                listas.Add(i)->Ordenacao = i == 4 ? 2 : i == 5 ? 3 : 0;
        };
        // `fonte` is captured by value because Refresh outlives this call. `l` and `this` are
        // captured by reference, so the list must not outlive the fixture. Each click that
        // reorders calls Refresh again to reopen the source.
        l.Refresh = [&l, this, fonte] { l.DefineRecordset(b.db.OpenRecordset(fonte, dao::dbOpenDynaset)); };
        // Inside a void helper, ASSERT_TRUE returns only from configura. The calling test goes on
        // after a failed Config.
        ASSERT_TRUE(l.Config());
    }

    // Rows inserted without codes get Codigo 1, 2, 3… in insertion order, as the Qt view test
    // shows with row 299 reading 300.
    teste::BancoLista b;
    MensageiroTeste msg;
};

// Each case uses a fresh list. It checks the reopened recordset's SQL, the order label and the
// search column. Some cases worth tracing: {2, 2} leaves Descricao only once. {3, 5} hits the Memo
// and the unsortable column and changes nothing. A bare "Produtos" becomes "SELECT * FROM
// [Produtos]".
TEST_F(Lista, HeaderClicksBuildTheOrderFromColumnNames)
{
    b.insere({"Cravo", "alface", "Batata"});
    const struct {
        TipoLista tipo;
        const char *fonte;
        bool acumula;
        std::vector<int> cliques;   // 1-based columns; 0 = "reinicia ordem" on column 4
        const char *sql;
        const char *rotulo;
    } casos[] = {
        {TipoLista::Lista, "SELECT * FROM Produtos", true, {2, 1},
         "SELECT * FROM Produtos ORDER BY [Descricao], [Codigo]", " Ordem = Descrição, Código"},
        {TipoLista::Lista, "SELECT * FROM Produtos", true, {2, 2},
         "SELECT * FROM Produtos ORDER BY [Descricao]", " Ordem = Descrição"},
        {TipoLista::Lista, "SELECT * FROM Produtos", true, {3, 5}, "SELECT * FROM Produtos", ""},
        {TipoLista::Lista, "Produtos", true, {4}, "SELECT * FROM [Produtos] ORDER BY [CodigoNF] DESC", " Ordem = NF"},
        // A name that merely begins like an ordered one is not taken as ordered.
        {TipoLista::Lista, "SELECT * FROM Produtos ORDER BY CodigoNF", true, {1},
         "SELECT * FROM Produtos ORDER BY CodigoNF, [Codigo]", " Ordem = Código"},
        // "order by" inside a text is not the ORDER BY.
        {TipoLista::Lista, "SELECT * FROM Produtos WHERE Descricao <> 'x order by y'", true, {2},
         "SELECT * FROM Produtos WHERE Descricao <> 'x order by y' ORDER BY [Descricao]", " Ordem = Descrição"},
        // Without accumulation the second click starts over (and switches accumulation on).
        {TipoLista::Lista, "SELECT * FROM Produtos", false, {2, 1}, "SELECT * FROM Produtos ORDER BY [Codigo]", " Ordem = Código"},
        {TipoLista::Lista, "SELECT * FROM Produtos", false, {2, 1, 2}, "SELECT * FROM Produtos ORDER BY [Descricao]", " Ordem = Descrição"},
        {TipoLista::Lista, "SELECT * FROM Produtos", false, {2, 1, 2, 1},
         "SELECT * FROM Produtos ORDER BY [Descricao], [Codigo]", " Ordem = Descrição, Código"},
        {TipoLista::Lista, "SELECT * FROM Produtos", true, {2, 1, 0}, "SELECT * FROM Produtos ORDER BY [CodigoNF] DESC", " Ordem = NF"},
        {TipoLista::ListaB, "SELECT * FROM Produtos ORDER BY Codigo", false, {2, 1}, "SELECT * FROM Produtos ORDER BY [Codigo]", ""},
        {TipoLista::ListaPrivate, "SELECT * FROM Produtos", true, {2, 4}, "SELECT * FROM Produtos ORDER BY [CodigoNF] DESC", ""},
    };
    for (const auto &c : casos) {
        ListaRegistros l(c.tipo);
        l.AcumulaOrdem = c.acumula;
        const QString fonte = QString::fromUtf8(c.fonte);
        // ListaB gets its columns from code, not from Load. For this kind and for ListaPrivate the
        // expected order label is empty.
        if (c.tipo == TipoLista::ListaB) {
            for (const char *n : {"Codigo", "Descricao", "Obs", "CodigoNF"})
                l.Add(QString::fromUtf8(n), QString::fromUtf8(n), n[0] == 'O' ? TipoMemo : n[0] == 'D' ? TipoText : TipoLong);
            l.Refresh = [&] { l.DefineRecordset(b.db.OpenRecordset(fonte, dao::dbOpenDynaset)); };
            ASSERT_TRUE(l.Config());
        } else {
            configura(l, fonte);
        }
        const dao::Recordset doHost = l.RegRecordset();
        std::vector<int> cabecalhos;
        l.HeadClick = [&](int col) { cabecalhos.push_back(col); };
        for (int col : c.cliques)
            col ? l.ClicaCabecalho(col) : l.ReiniciaOrdem(4);
        EXPECT_EQ(l.RegRecordset().Name(), QString::fromUtf8(c.sql)) << c.fonte;
        EXPECT_EQ(l.RotuloOrdem(), QString::fromUtf8(c.rotulo)) << c.fonte;
        // The search column follows the last clicked column, or 4 after a reset. For example, {2,
        // 1} leaves it at 1.
        EXPECT_EQ(l.CampoBusca, c.cliques.back() ? c.cliques.back() : 4);
        EXPECT_TRUE(doHost.IsValid()) << "the host's recordset stays open";
    }
    EXPECT_TRUE(msg.caixas.empty());
}

// Sorting by Descrição ignores case and accents. "Ábaco" sorts with the a's, and "Cravo" comes
// last despite its capital.
TEST_F(Lista, TheNewOrderIsTheRowsOrderWithPortugueseLetters)
{
    b.insere({"Cravo", "alface", "Ábaco", "batata"});
    ListaRegistros l;
    configura(l, QStringLiteral("SELECT * FROM Produtos"));
    l.ClicaCabecalho(2);
    QStringList r;
    // The loop walks the list's own recordset from its current first row to Eof.
    for (dao::Recordset rs = l.RegRecordset(); !rs.Eof(); rs.MoveNext())
        r << rs.Value(QStringLiteral("Descricao")).toString();
    EXPECT_EQ(r.join(u'|'), QStringLiteral("Ábaco|alface|batata|Cravo"));
}

TEST_F(Lista, AFailingSourceIsReportedOnceRolledBackAndTheListStaysUsable)
{
    b.insere({"b", "a"});
    ListaRegistros l;
    l.AcumulaOrdem = true;
    configura(l, QStringLiteral("SELECT * FROM Produtos"));
    // With accumulation on, this first click leaves "ORDER BY [Codigo]". That is the state the
    // failure must roll back to.
    l.ClicaCabecalho(1);
    // Pointing column 2 at a field the table lacks makes the next reopen fail.
    l.Coluna(2).Nome = QStringLiteral("Sumido");   // the table lost that field
    l.ClicaCabecalho(2);
    ASSERT_EQ(msg.caixas.size(), 1u);
    EXPECT_EQ(msg.caixas[0].tipo, 'E');
    EXPECT_TRUE(msg.caixas[0].texto.startsWith(QStringLiteral("Impossível acessar os dados.\r"))) << msg.caixas[0].texto.toStdString();
    // After the failure, both the SQL and the label are back to the state after the first click.
    EXPECT_EQ(l.RegRecordset().Name(), QStringLiteral("SELECT * FROM Produtos ORDER BY [Codigo]"));
    EXPECT_EQ(l.RotuloOrdem(), QStringLiteral(" Ordem = Código"));
    l.ClicaCabecalho(2);
    EXPECT_EQ(msg.caixas.size(), 1u) << "reported once";
    l.ClicaCabecalho(4);
    // A working column is still appended after Codigo, with its own DESC.
    EXPECT_EQ(l.RegRecordset().Name(), QStringLiteral("SELECT * FROM Produtos ORDER BY [Codigo], [CodigoNF] DESC"));
    // "b" was inserted first and got Codigo 1, so ordering by Codigo puts it on the first row.
    EXPECT_EQ(l.RegRecordset().Value(QStringLiteral("Descricao")).toString(), QStringLiteral("b"));
}

TEST_F(Lista, SearchFindsExactlyTheTypedText)
{
    // These descriptions hold quotes and the pattern characters % * [ ] # _. With the explicit
    // codes, the Codigo order differs from insertion order.
    b.insere({"O'Brien", "OBrien", "50%", "500", "a*b", "axb", "[x]", "x", "#1", "11", "_", "a", "Ação", "João da Silva"},
             {120, 1234, 512, 12, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15});
    ListaRegistros l;
    configura(l, QStringLiteral("SELECT * FROM Produtos ORDER BY Codigo"));
    // Every match in order: find first, then next until none is left.
    auto achados = [&](int col, int busca, const char *texto) {
        l.CampoBusca = col;
        l.Busca = busca;
        l.TextoBusca = QString::fromUtf8(texto);
        // Cleared so that a box left by the previous case does not stop the loop before its first
        // read.
        msg.caixas.clear();
        QStringList r;
        l.Localiza(0);
        while (msg.caixas.empty()) {
            r << l.RegRecordset().Value(QStringLiteral("Descricao")).toString();
            l.Localiza(2);
        }
        return r.join(u'|');
    };
    // Each pattern character must match only itself: "a*b" misses "axb", "[x]" misses "x", "#1"
    // misses "11", "_" misses "a", and "50%" misses "500". Case and accents are ignored: "acao"
    // finds "Ação".
    const struct { int col, busca; const char *texto, *esperado; } casos[] = {
        {2, Contem, "O'Brien", "O'Brien"},
        {2, ComecaCom, "50%", "50%"},
        {2, Contem, "a*b", "a*b"},
        {2, Contem, "[x]", "[x]"},
        {2, TerminaCom, "#1", "#1"},
        {2, Contem, "_", "_"},
        {2, ComecaCom, "JOÃO", "João da Silva"},
        {2, Contem, "acao", "Ação"},
        {2, TerminaCom, "SILVA", "João da Silva"},
        {1, ComecaCom, "12", "500|O'Brien|OBrien"},          // 12, 120, 1234
        {1, TerminaCom, "2", "500|50%"},                     // 12, 512
        {2, Contem, "zzz", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(achados(c.col, c.busca, c.texto).toStdString(), c.esperado) << c.texto;
}

TEST_F(Lista, NoMatchKeepsTheRowAndTellsWithTheListsTitle)
{
    b.insere({"a", "b"});
    for (TipoLista tipo : {TipoLista::Lista, TipoLista::ListaB}) {
        ListaRegistros l(tipo);
        if (tipo == TipoLista::ListaB) {
            l.Add(QStringLiteral("Descricao"), QStringLiteral("Descrição"), TipoText);
            l.Refresh = [&] { l.DefineRecordset(b.db.OpenRecordset(QStringLiteral("Produtos"), dao::dbOpenTable)); };
            l.Config();
            l.CampoBusca = 1;
        } else {
            configura(l, QStringLiteral("SELECT * FROM Produtos"));
            l.CampoBusca = 2;
        }
        // Button 3 (ListaB) and button 9 (Lista) go to the last row, which is row 1 of the two.
        l.MovimentaRegistro(tipo == TipoLista::ListaB ? 3 : 9);
        l.TextoBusca = QStringLiteral("zz");
        int focos = 0;
        l.FocaBusca = [&] { ++focos; };
        msg.caixas.clear();
        l.Localiza(0);
        ASSERT_EQ(msg.caixas.size(), 1u);
        EXPECT_EQ(msg.caixas[0].texto, QStringLiteral("Registro não encontrado !"));
        EXPECT_EQ(msg.caixas[0].titulo, tipo == TipoLista::ListaB ? QStringLiteral("Lista de Pesquisa") : QStringLiteral("Localizar Registro"));
        // A failed search leaves the record where it was.
        EXPECT_EQ(l.LinhaAtual(), 1);
        // After the not-found box, focus goes back to the search once through FocaBusca.
        EXPECT_EQ(focos, 1);
    }
}

TEST_F(Lista, MovesPastTheEndsKeepThePositionAndTell)
{
    b.insere({"a", "b", "c"});
    // Lista moves with buttons 6 to 9: first, previous, next, last. ListaB uses 0 to 3 in the same
    // order. {6, 8, 8} therefore reaches row 2 without a box.
    const struct { TipoLista tipo; std::vector<int> botoes; long linha; const char *texto, *titulo; } casos[] = {
        {TipoLista::Lista, {6, 7}, 0, "Não há registros anteriores!", "Registro"},
        {TipoLista::Lista, {9, 8}, 2, "Não há registros posteriores!", "Registro"},
        {TipoLista::Lista, {6, 8, 8}, 2, "", ""},
        {TipoLista::ListaPrivate, {9, 7, 6}, 0, "", ""},
        {TipoLista::ListaB, {0, 1}, 0, "Não há registros anteriores!", "Lista de Pesquisa"},
        {TipoLista::ListaB, {3, 2}, 2, "Não há registros posteriores!", "Lista de Pesquisa"},
    };
    for (const auto &c : casos) {
        ListaRegistros l(c.tipo);
        l.Add(QStringLiteral("Descricao"), QStringLiteral("D"), TipoText);
        // The recordset is set directly, without Config or Load.
        l.DefineRecordset(b.db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos ORDER BY Codigo"), dao::dbOpenDynaset));
        int reposicoes = 0;
        l.Reposition = [&] { ++reposicoes; };
        msg.caixas.clear();
        for (int botao : c.botoes)
            l.MovimentaRegistro(botao);
        EXPECT_EQ(l.LinhaAtual(), c.linha);
        // Reposition fires once per button, even when the move is refused.
        EXPECT_EQ(reposicoes, int(c.botoes.size()));
        EXPECT_EQ(msg.caixas.empty() ? QString() : msg.caixas[0].texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(msg.caixas.empty() ? QString() : msg.caixas[0].titulo, QString::fromUtf8(c.titulo));
    }
}

TEST_F(Lista, SearchTextKeysOfTheCodeBuiltList)
{
    b.insere({"alfa", "beta", "gama"});
    ListaRegistros l(TipoLista::ListaB);
    l.Add(QStringLiteral("Descricao"), QStringLiteral("Descrição"), TipoText);
    l.DefineRecordset(b.db.OpenRecordset(QStringLiteral("Produtos"), dao::dbOpenTable));
    std::vector<int> passadas;
    l.KeyPress = [&](int &k) { passadas.push_back(k); };
    l.TextoBusca = QStringLiteral("ga");
    // TextoAlterado marks the search text as changed. Only then does Enter (13) search and get
    // zeroed, so the first Enter never reaches KeyPress.
    l.TextoAlterado = true;
    int k = 13;
    l.TeclaDigitada(k);                          // searches, swallowed
    EXPECT_EQ(k, 0);
    EXPECT_EQ(l.LinhaAtual(), 2);
    k = 13;
    // With the text unchanged, Enter is passed on to KeyPress like any other key.
    l.TeclaDigitada(k);                          // unchanged text: the host's Enter
    k = 'x';
    l.TeclaDigitada(k);
    EXPECT_EQ(passadas, (std::vector<int>{13, 'x'}));
    EXPECT_TRUE(l.TeclaBaixada(ListaRegistros::TeclaAcima));
    EXPECT_EQ(l.LinhaAtual(), 1);
    EXPECT_TRUE(l.TeclaBaixada(ListaRegistros::TeclaAbaixo));
    EXPECT_EQ(l.LinhaAtual(), 2);
    // Key codes other than the up and down constants are not handled and return false.
    EXPECT_FALSE(l.TeclaBaixada(37));
    EXPECT_EQ(l.RegRecordset().Type(), dao::dbOpenSnapshot) << "a table recordset is listed from a snapshot";
}

} // namespace
