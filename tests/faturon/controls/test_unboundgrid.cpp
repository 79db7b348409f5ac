// Unbound grid rows: reading, adding, writing and deleting rows; key filters and Enter.
#include "faturon/controls/campos.h"
#include "faturon/controls/unboundgrid.h"

#include <gtest/gtest.h>

using namespace faturon;

namespace {

// Fake grid: each override reads or writes a public field, and the counters record how often the
// grid was moved down, sent to its first visible row or refreshed.
class GradeFalsa : public GradeDados {
public:
    int colunas = 3, coluna = 0, linha = 0;
    bool permiteIncluir = false;
    std::vector<bool> bloqueadas = std::vector<bool>(3, false);
    std::vector<rt::Variant> padroes = std::vector<rt::Variant>(3, rt::Variant::null());
    QString textoCelula;
    int selecao = 0, desceu = 0, primeiraVisivel = 0, refresh = 0;

    int ColumnCount() const override { return colunas; }
    rt::Variant DefaultValue(int col) const override { return padroes[std::size_t(col)]; }
    bool ColunaBloqueada(int col) const override { return bloqueadas[std::size_t(col)]; }
    int ColunaAtual() const override { return coluna; }
    void DefineColunaAtual(int col) override { coluna = col; }
    int LinhaAtual() const override { return linha; }
    bool PermiteIncluir() const override { return permiteIncluir; }
    void DesceLinha() override { ++desceu; }
    void VaiPrimeiraLinhaVisivel() override { ++primeiraVisivel; }
    void Refresh() override { ++refresh; }
    void EncerraEdicao() override {}
    QString TextoCelula() const override { return textoCelula; }
    int SelecaoCelula() const override { return selecao; }
};

class Grade : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ten rows, row i holding i, "item i" and i*1.5.
        g.Config(grade);
        for (int i = 0; i < 10; ++i)
            g.AddItem({rt::Variant(i), rt::Variant(QStringLiteral("item %1").arg(i)), rt::Variant(i * 1.5)});
    }
    GradeFalsa grade;
    UnBoundGrid g;
};

TEST_F(Grade, LinhasECelulas)
{
    EXPECT_EQ(g.Rows(), 10);
    EXPECT_EQ(g.Value(3, 1).toString(), QStringLiteral("item 3"));
    // Item counts rows from 1, so Item(4) is row 3; a cell can be found by a key such as "1C" for
    // column 1 or by column number.
    EXPECT_EQ(g.Item(4).Item(QStringLiteral("1C")).Value.toString(), QStringLiteral("item 3"));
    EXPECT_EQ(g.Item(4).Item(2).Col, 2);
    g.SetValue(3, 1, rt::Variant("mudado"));
    EXPECT_EQ(g.Value(3, 1).toString(), QStringLiteral("mudado"));
    // A short array leaves the missing cells Null.
    const int n = g.AddItem({rt::Variant(99)});
    EXPECT_EQ(n, 10);
    EXPECT_TRUE(g.Value(10, 2).isNull());
}

TEST_F(Grade, LeituraPelaGrade)
{
    // Ten rows asked from after row 7: rows 8 and 9 exist.
    BufferLinhasMemoria buf(10, 3);
    // Bookmarks are row numbers as text; reading forward after row 7 fills only 2 of the buffer's
    // 10 rows, rows 8 and 9.
    g.ReadData(buf, rt::Variant("7"), false);
    ASSERT_EQ(buf.RowCount(), 2);
    EXPECT_EQ(buf.Value(0, 0).toLong(), 8);
    EXPECT_EQ(buf.Bookmark(1).toString(), QStringLiteral("9"));

    BufferLinhasMemoria primeiras(4, 3);
    // A Null bookmark starts at row 0.
    g.ReadData(primeiras, rt::Variant::null(), false);
    EXPECT_EQ(primeiras.RowCount(), 4);
    EXPECT_EQ(primeiras.Value(3, 0).toLong(), 3);

    BufferLinhasMemoria anteriores(5, 3);
    // Reading backwards from row 2 gives row 1, then row 0.
    g.ReadData(anteriores, rt::Variant("2"), true);
    ASSERT_EQ(anteriores.RowCount(), 2);
    EXPECT_EQ(anteriores.Value(0, 0).toLong(), 1);
    EXPECT_EQ(anteriores.Value(1, 0).toLong(), 0);
}

TEST_F(Grade, InclusaoAlteracaoEExclusao)
{
    grade.padroes[2] = rt::Variant(7.0);
    BufferLinhasMemoria nova(1, 3);
    nova.SetValue(0, 0, rt::Variant(42));
    rt::Variant marca;
    // The new row's bookmark comes back in marca.
    g.AddData(nova, marca);
    EXPECT_EQ(marca.toLong(), 10);
    EXPECT_EQ(g.Rows(), 11);
    EXPECT_EQ(g.Value(10, 2).toDouble(), 7.0);   // the empty cell took the column's default
    EXPECT_TRUE(g.Value(10, 1).isNull());

    BufferLinhasMemoria alterada(1, 3);
    alterada.SetValue(0, 1, rt::Variant("novo"));
    g.WriteData(alterada, rt::Variant("5"));
    EXPECT_EQ(g.Value(5, 1).toString(), QStringLiteral("novo"));
    EXPECT_EQ(g.Value(5, 0).toLong(), 5);   // Null in the buffer leaves the cell alone

    // Location 0 while another row is current: that row is written and the grid refreshed.
    grade.linha = 6;
    // With location 0, the grid's current row 6 is written instead of row 0, and the grid is
    // refreshed once.
    g.WriteData(alterada, rt::Variant("0"));
    EXPECT_EQ(g.Value(6, 1).toString(), QStringLiteral("novo"));
    EXPECT_EQ(g.Value(0, 1).toString(), QStringLiteral("item 0"));
    EXPECT_EQ(grade.refresh, 1);

    // Bookmark "2" removes row 2, and rows 3 to 10 move up one.
    g.DeleteRow(rt::Variant("2"));
    EXPECT_EQ(g.Rows(), 10);
    EXPECT_EQ(g.Value(2, 0).toLong(), 3);   // the later rows moved up
    g.Clear();
    EXPECT_EQ(g.Rows(), 0);
}

TEST_F(Grade, FiltroDeTeclasPorTipo)
{
    int beeps = 0;
    g.Beep = [&] { ++beeps; };
    g.SetEditType(0, TipoCurrency);
    g.SetEditType(1, TipoText);
    g.SetMaxLenght(1, 5);
    g.SetEditType(2, TipoLong);
    // Column 0 is currency, 1 is text of up to 5 characters and 2 is long; esperado 0 means the
    // key is refused; the filter goes by grade.coluna, the current column.
    struct { int col; char16_t tecla; const char *texto; int selecao; char16_t esperado; } casos[] = {
        {0, u'.', "", 0, u','},
        {0, u'7', "", 0, u'7'},
        {0, u'a', "", 0, 0},
        {1, u'\'', "", 0, 0},
        {1, u'"', "", 0, 0},
        {1, u'|', "", 0, 0},
        {1, u'x', "abcd", 0, u'x'},
        {1, u'x', "abcde", 0, 0},     // full
        {1, u'x', "abcde", 2, u'x'},  // full, but typing over a selection
        {2, u'-', "", 0, 0},
        {2, u'5', "", 0, u'5'},
        {2, 8, "", 0, 8},             // backspace passes
    };
    int recusadas = 0;
    for (const auto &c : casos) {
        grade.coluna = c.col;
        grade.textoCelula = QString::fromUtf8(c.texto);
        grade.selecao = c.selecao;
        int k = c.tecla;
        g.KeyPress(k);
        EXPECT_EQ(k, c.esperado) << "col " << c.col << " tecla " << int(c.tecla);
        // Each refused key beeps once, so beeps must match this count.
        recusadas += (k == 0);
    }
    EXPECT_EQ(beeps, recusadas);
    int enter = 13;
    g.KeyPress(enter);
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(beeps, recusadas);   // Enter is dropped silently
}

TEST_F(Grade, EnterAvancaColunasELinhas)
{
    grade.bloqueadas[1] = true;
    int k = 13;
    // No Shift; Enter from column 0 skips the locked column 1.
    g.KeyDown(k, 0);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(grade.coluna, 2);   // the locked column is passed over

    grade.linha = 3;
    k = 13;
    // From column 2, the last, on row 3: back to column 0 and one row down.
    g.KeyDown(k, 0);
    EXPECT_EQ(grade.coluna, 0);
    EXPECT_EQ(grade.desceu, 1);

    // Last editable column of the last row, no new rows allowed: back to the first visible row.
    grade.coluna = 2;
    grade.linha = 9;
    k = 13;
    // Row 9 is the last of the ten rows; with no new rows allowed, the grid returns to its first
    // visible row instead of moving down.
    g.KeyDown(k, 0);
    EXPECT_EQ(grade.primeiraVisivel, 1);
    EXPECT_EQ(grade.desceu, 1);
    grade.permiteIncluir = true;
    grade.coluna = 2;
    k = 13;
    g.KeyDown(k, 0);
    // With new rows allowed, Enter on the last row moves down.
    EXPECT_EQ(grade.desceu, 2);

    k = 13;
    // Shift leaves the key untouched for the grid.
    g.KeyDown(k, 1);   // with Shift: not ours
    EXPECT_EQ(k, 13);
}

} // namespace
