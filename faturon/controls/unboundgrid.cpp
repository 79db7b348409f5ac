/*
 * Keeps the rows of an in-memory grid as a vector of LinhaGrid, each a vector of cells, and uses
 * row numbers as bookmarks. The grid's events (ReadData, AddData, WriteData, DeleteRow) turn
 * bookmarks into vector positions through numeroDaMarca. The key handlers steer the grid through
 * the GradeDados pointer, which Config(GradeDados&) sets and Config(int) clears. Config fixes the
 * column count and empties the rows, so it comes before any AddItem.
 */
#include "faturon/controls/unboundgrid.h"

#include "faturon/controls/filtroteclas.h"
#include "runtime/rterror.h"

namespace faturon {

// A negative column count gives an empty row, and the loop does not run.
LinhaGrid::LinhaGrid(int colunas)
    : m_celulas(std::size_t(std::max(colunas, 0)))
{
    for (int c = 0; c < colunas; ++c) {
        m_celulas[std::size_t(c)].Col = c;
        m_celulas[std::size_t(c)].Value = rt::Variant::null();
    }
}

CelulaGrid &LinhaGrid::Item(const QString &key)
{
    // For "3C" the final C, in either case, is stripped and "3" names column 3 if 0 ≤ 3 < Count. A
    // key like "C" or "xC" fails toInt and raises.
    if (key.endsWith(QLatin1Char('C'), Qt::CaseInsensitive)) {
        bool ok = false;
        const int col = key.left(key.size() - 1).toInt(&ok);
        if (ok && col >= 0 && col < Count())
            return m_celulas[std::size_t(col)];
    }
    throw rt::Error(rt::ErrIllegalCall);
}

BufferLinhasMemoria::BufferLinhasMemoria(int linhas, int colunas)
    : m_linhas(linhas), m_colunas(colunas),
      m_valores(std::size_t(linhas * colunas), rt::Variant::null()), m_marcas(std::size_t(linhas))
{
}

rt::Variant BufferLinhasMemoria::Value(int row, int col) const
{
    return m_valores.at(std::size_t(row * m_colunas + col));
}

void BufferLinhasMemoria::SetValue(int row, int col, const rt::Variant &v)
{
    m_valores.at(std::size_t(row * m_colunas + col)) = v;
}

void BufferLinhasMemoria::SetBookmark(int row, const rt::Variant &bookmark)
{
    m_marcas.at(std::size_t(row)) = bookmark;
}

void UnBoundGrid::Config(GradeDados &grade)
{
    // Config(int) resets m_grade, so the pointer is set only after it.
    Config(grade.ColumnCount());
    m_grade = &grade;
}

void UnBoundGrid::Config(int colunas)
{
    m_grade = nullptr;
    m_linhas.clear();
    // Colunas() is m_ultimaColuna + 1, so 0 columns gives -1 here.
    m_ultimaColuna = colunas - 1;
    m_colunas.assign(std::size_t(std::max(colunas, 0)), Coluna{});
}

int UnBoundGrid::AddItem(const std::vector<rt::Variant> &cols)
{
    LinhaGrid l(Colunas());
    // Values past the column count are ignored, and missing ones stay Null.
    for (int c = 0; c < Colunas() && c < int(cols.size()); ++c)
        l[c] = cols[std::size_t(c)];
    return Insere(std::move(l));
}

int UnBoundGrid::Insere(LinhaGrid linha)
{
    m_linhas.push_back(std::move(linha));
    return Rows() - 1;
}

void UnBoundGrid::Clear()
{
    while (!m_linhas.empty())
        m_linhas.pop_back();
    if (m_grade)
        m_grade->Refresh();
}

int UnBoundGrid::numeroDaMarca(const rt::Variant &marca, bool *ok)
{
    *ok = false;
    // A Null or Empty bookmark counts as not given. A value toLong cannot convert raises rt::Error
    // and also counts as not given, while "12" gives 12.
    if (marca.isNull() || marca.isEmpty())
        return 0;
    try {
        const int n = marca.toLong();
        *ok = true;
        return n;
    } catch (const rt::Error &) {
        return 0;
    }
}

void UnBoundGrid::ReadData(BufferLinhas &RowBuf, const rt::Variant &StartLocation, bool ReadPriorRows) const
{
    const int passo = ReadPriorRows ? -1 : 1;
    bool dada = false;
    const int inicio = numeroDaMarca(StartLocation, &dada);
    // Trace: with StartLocation "4", a forward read starts at row 5 and a backward read at row 3.
    // Without a bookmark, forward starts at row 0 and backward at RowBuf.RowCount()-1. With a
    // 10-row buffer, 7 rows and a forward read from "4", rows 5 and 6 are copied and RowCount
    // becomes 2.
    int row = dada ? inicio + passo : (ReadPriorRows ? RowBuf.RowCount() - 1 : 0);
    int copiadas = 0;
    for (int j = 0; j < RowBuf.RowCount() && row >= 0 && row < Rows(); ++j, row += passo) {
        const LinhaGrid &l = linha(row);
        for (int c = 0; c < Colunas(); ++c)
            RowBuf.SetValue(j, c, l[c]);
        // The bookmark is the row number as text, which numeroDaMarca reads back.
        RowBuf.SetBookmark(j, rt::Variant(QString::number(row)));
        ++copiadas;
    }
    RowBuf.SetRowCount(copiadas);
}

void UnBoundGrid::AddData(const BufferLinhas &RowBuf, rt::Variant &NewRowBookmark)
{
    // The bookmark is the index the appended row will get.
    NewRowBookmark = rt::Variant(Rows());
    LinhaGrid l(Colunas());
    for (int c = 0; c < Colunas(); ++c) {
        rt::Variant v = RowBuf.Value(0, c);
        // Null cells take the column default when a grid is attached.
        if (v.isNull() && m_grade)
            v = m_grade->DefaultValue(c);
        l[c] = v;
    }
    Insere(std::move(l));
}

void UnBoundGrid::WriteData(const BufferLinhas &RowBuf, const rt::Variant &WriteLocation)
{
    bool ok = false;
    int alvo = numeroDaMarca(WriteLocation, &ok);
    if (!ok)
        return;
    // The grid may hand over location 0 while another row is current: write that row.
    bool refresca = false;
    // The substitution happens only for location 0 while the grid's current row is above 0. The
    // grid is then refreshed, because a row other than the one it named changed.
    if (alvo == 0 && m_grade) {
        const int atual = m_grade->LinhaAtual();
        if (atual > 0) {
            alvo = atual;
            refresca = true;
        }
    }
    if (alvo < 0 || alvo >= Rows())
        return;
    LinhaGrid &l = linha(alvo);
    for (int c = 0; c < Colunas(); ++c) {
        const rt::Variant v = RowBuf.Value(0, c);
        // A Null in the buffer leaves the cell as it was.
        if (!v.isNull())
            l[c] = v;
    }
    if (refresca)
        m_grade->Refresh();
}

void UnBoundGrid::DeleteRow(const rt::Variant &Bookmark)
{
    bool ok = false;
    const int row = numeroDaMarca(Bookmark, &ok);
    if (ok && row >= 0 && row < Rows())
        m_linhas.erase(m_linhas.begin() + row);
}

void UnBoundGrid::KeyDown(int &KeyCode, int Shift)
{
    // Only Enter without modifiers and with a grid attached is handled; any other key passes
    // unchanged.
    if (KeyCode != 13 || Shift != 0 || !m_grade)
        return;
    KeyCode = 0;
    try {
        // Looks for the first unlocked column right of the current one. With current column 1,
        // column 2 locked and last column 4, the cursor goes to column 3.
        for (int c = m_grade->ColunaAtual() + 1; c <= m_ultimaColuna; ++c) {
            if (!m_grade->ColunaBloqueada(c)) {
                m_grade->DefineColunaAtual(c);
                return;
            }
        }
        m_grade->DefineColunaAtual(0);
        const int atual = m_grade->LinhaAtual();
        // The new-row line (-1) counts as the last row. On the last row, when adding is not
        // allowed, the cursor goes to the first visible row instead.
        const bool ultima = atual < 0 || atual >= Rows() - 1;
        if (!ultima || m_grade->PermiteIncluir())
            m_grade->DesceLinha();
        else
            m_grade->VaiPrimeiraLinhaVisivel();
    } catch (...) {
        m_grade->EncerraEdicao(); // a move the grid refuses ends the cell's editing; the key stays consumed
    }
}

void UnBoundGrid::KeyPress(int &KeyAscii)
{
    // Codes outside the UTF-16 range pass unfiltered.
    if (!m_grade || KeyAscii < 0 || KeyAscii > 0xFFFF)
        return;
    const int col = m_grade->ColunaAtual();
    if (col < 0 || col > m_ultimaColuna)
        return;
    const Coluna &c = m_colunas[std::size_t(col)];
    // The filter gets the character, the column's type and maximum length, and the editor's text
    // length and selected length. Its tecla replaces the key, and 0 drops it.
    const ResultadoFiltro r = FiltraTeclaCelula(char16_t(KeyAscii), c.editType, c.maxLen,
                                              int(m_grade->TextoCelula().size()), m_grade->SelecaoCelula());
    KeyAscii = r.tecla;
    if (r.beep && Beep)
        Beep();
}

} // namespace faturon
