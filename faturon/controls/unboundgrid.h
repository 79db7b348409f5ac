#pragma once
// UnBoundGrid: the rows of an editable grid kept in memory. The grid asks for rows to show and
// hands over the rows the user adds, changes and deletes; the object also filters the keys
// typed into cells by the column's type and moves the cursor on Enter.

#include "runtime/variant.h"

#include <QString>
#include <functional>
#include <vector>

namespace faturon {

struct CelulaGrid {
    int Col = 0;
    rt::Variant Value;
};

// One row: one cell per column, keyed by the column number followed by "C" ("3C").
class LinhaGrid {
public:
    explicit LinhaGrid(int colunas = 0);

    int Count() const { return int(m_celulas.size()); }
    CelulaGrid &Item(int col) { return m_celulas.at(std::size_t(col)); }
    const CelulaGrid &Item(int col) const { return m_celulas.at(std::size_t(col)); }
    // By key ("3C"); raises 5 for a key that names no column.
    CelulaGrid &Item(const QString &key);
    static QString Chave(int col) { return QString::number(col) + QLatin1Char('C'); }

    rt::Variant &operator[](int col) { return m_celulas[std::size_t(col)].Value; }
    const rt::Variant &operator[](int col) const { return m_celulas[std::size_t(col)].Value; }

private:
    std::vector<CelulaGrid> m_celulas;
};

// The grid's row buffer of one read or write.
class BufferLinhas {
public:
    virtual ~BufferLinhas() = default;
    virtual int RowCount() const = 0;
    virtual void SetRowCount(int n) = 0;
    virtual rt::Variant Value(int row, int col) const = 0;
    virtual void SetValue(int row, int col, const rt::Variant &v) = 0;
    virtual void SetBookmark(int row, const rt::Variant &bookmark) = 0;
};

// A row buffer in memory (tests, and grids that exchange whole rows).
class BufferLinhasMemoria : public BufferLinhas {
public:
    BufferLinhasMemoria(int linhas, int colunas);
    int RowCount() const override { return m_linhas; }
    void SetRowCount(int n) override { m_linhas = n; }
    rt::Variant Value(int row, int col) const override;
    void SetValue(int row, int col, const rt::Variant &v) override;
    void SetBookmark(int row, const rt::Variant &bookmark) override;
    rt::Variant Bookmark(int row) const { return m_marcas.at(std::size_t(row)); }

private:
    int m_linhas, m_colunas;
    std::vector<rt::Variant> m_valores, m_marcas;
};

// What the row object needs of the grid control it serves.
class GradeDados {
public:
    virtual ~GradeDados() = default;
    virtual int ColumnCount() const = 0;
    virtual rt::Variant DefaultValue(int col) const = 0;
    virtual bool ColunaBloqueada(int col) const = 0;
    virtual int ColunaAtual() const = 0;
    virtual void DefineColunaAtual(int col) = 0;
    // Current row number, or -1 on the grid's new-row line.
    virtual int LinhaAtual() const = 0;
    virtual bool PermiteIncluir() const = 0;
    virtual void DesceLinha() = 0;                  // as a Down-arrow keystroke
    virtual void VaiPrimeiraLinhaVisivel() = 0;
    virtual void Refresh() = 0;
    virtual void EncerraEdicao() = 0;
    // Text and selected length of the cell being edited.
    virtual QString TextoCelula() const = 0;
    virtual int SelecaoCelula() const = 0;
};

class UnBoundGrid {
public:
    // Binds the grid and takes its column count; no rows.
    void Config(GradeDados &grade);
    // Rows without a grid (documents held in memory); a grid may be attached later.
    void Config(int colunas);
    void AnexaGrade(GradeDados *grade) { m_grade = grade; }
    GradeDados *Grade() const { return m_grade; }

    int Rows() const { return int(m_linhas.size()); }
    int Colunas() const { return m_ultimaColuna + 1; }

    void SetEditType(int col, int tipo) { m_colunas.at(std::size_t(col)).editType = tipo; }
    void SetMaxLenght(int col, int n) { m_colunas.at(std::size_t(col)).maxLen = n; }
    int EditType(int col) const { return m_colunas.at(std::size_t(col)).editType; }
    int MaxLenght(int col) const { return m_colunas.at(std::size_t(col)).maxLen; }

    // Appends a row from values of columns 0..last (missing ones Null); returns its number.
    int AddItem(const std::vector<rt::Variant> &cols);
    const rt::Variant &Value(int row, int col) const { return linha(row)[col]; }
    void SetValue(int row, int col, const rt::Variant &v) { linha(row)[col] = v; }
    // The row counting from 1, as the original collection did.
    LinhaGrid &Item(int index) { return m_linhas.at(std::size_t(index - 1)); }
    const LinhaGrid &Item(int index) const { return m_linhas.at(std::size_t(index - 1)); }
    LinhaGrid &Linha(int row) { return linha(row); }
    const LinhaGrid &Linha(int row) const { return linha(row); }
    auto begin() const { return m_linhas.cbegin(); }
    auto end() const { return m_linhas.cend(); }
    // A new row of Null cells, not yet in the collection.
    LinhaGrid NovaLinha() const { return LinhaGrid(Colunas()); }
    int Insere(LinhaGrid linha);
    void Clear();

    // Grid event handlers.
    void ReadData(BufferLinhas &RowBuf, const rt::Variant &StartLocation, bool ReadPriorRows) const;
    void AddData(const BufferLinhas &RowBuf, rt::Variant &NewRowBookmark);
    void WriteData(const BufferLinhas &RowBuf, const rt::Variant &WriteLocation);
    void DeleteRow(const rt::Variant &Bookmark);
    // Enter (13) without modifiers moves to the next unlocked column, or to column 0 of the
    // next row; the key is consumed (KeyCode 0).
    void KeyDown(int &KeyCode, int Shift);
    // Filters a key typed into the current cell (0 = dropped, with a beep through `Beep`).
    void KeyPress(int &KeyAscii);
    std::function<void()> Beep;

private:
    struct Coluna {
        int editType = 0;
        int maxLen = 0;
    };

    LinhaGrid &linha(int row) { return m_linhas.at(std::size_t(row)); }
    const LinhaGrid &linha(int row) const { return m_linhas.at(std::size_t(row)); }
    static int numeroDaMarca(const rt::Variant &marca, bool *ok);

    std::vector<LinhaGrid> m_linhas;
    std::vector<Coluna> m_colunas;
    int m_ultimaColuna = -1;
    GradeDados *m_grade = nullptr;
};

} // namespace faturon
