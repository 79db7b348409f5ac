#pragma once
// Field grids: a record, or a set of loose values, edited as a two-column list (caption, value)
// with one editor above the list for the current row. ctk_GradeB keeps its own rows and
// values; ctk_Grade shows the field descriptors of a record controller. The logic works on the
// small ControleEditor interface; ctk_grade_qt.h gives it widgets and the keyboard.

#include "faturon/controls/campos.h"
#include "faturon/controls/filtroteclas.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace faturon {

// Edit kinds of a grid row and of the field editor.
enum TipoEdicaoGrade : int {
    EdicaoGradeTexto = 0,          // and any code not listed: plain text box
    EdicaoGradeSomenteLeitura = 1,
    EdicaoGradeMascara = 2,
    EdicaoGradeLista = 3,          // drop-down list of the row's choices
    EdicaoGradeMarca = 4,          // check box for a Boolean value
    EdicaoGradeMemo = 5,
    EdicaoGradeMaiusculas = 6,     // typed letters become capitals (ctk_GradeB only)
};

// Filters one character typed into the field editor. Enter is dropped without a beep (the grid
// moves on the key-down); other control characters pass; read-only refuses everything; kind 6
// of ctk_EdicaoB upper-cases; otherwise by data type: whole numbers take digits, decimal
// numbers digits, ",", "-" and a "." that becomes ","; dates digits, "/" and "-"; the time type
// (22 for ctk_EdicaoB, 200 for ctk_Edicao) digits and ":"; other types anything.
ResultadoFiltro FiltraTeclaEditor(char16_t tecla, int tipoEdicao, int tipoDado, bool edicaoB);

// What the editor logic needs of its widgets.
class ControleEditor {
public:
    virtual ~ControleEditor() = default;
    // Rebuilds the editor for an edit kind: shows `texto` (the list's choices for kind 3),
    // clears the changed flag, takes the focus and selects the whole text. `tamanhoMaximo` 0 is
    // unlimited.
    virtual void Prepara(int tipoEdicao, const QString &texto, int tamanhoMaximo, const QString &mascara,
                         const QStringList &lista) = 0;
    virtual QString Texto() const = 0;
    // Whether the user changed the text since Prepara (a masked box: whether the text differs
    // from the text it got).
    virtual bool Alterado() const = 0;
    virtual void Desfaz() = 0;   // undoes the typing (Esc)
};

// What a grid shows and edits of one row.
struct DefinicaoLinhaGrade {
    QString Descricao;
    int Tipo = TipoText;
    int Tamanho = 0;
    int TipoEdicao = EdicaoGradeTexto;
    QString Formato;
    QString Mascara;
    int LinhasCampo = 1;
    QStringList Lista;
};

// Grid keys handed to KeyDown.
enum TeclaGrade : int {
    TeclaEnter = 13, TeclaEsc = 27, TeclaPageUp = 33, TeclaPageDown = 34, TeclaCima = 38, TeclaBaixo = 40,
};

// The logic both grids share: current row, the editor of the current row, committing edits,
// keys and the changed flag. Rows are numbered from 0 here.
class GradeCampos : public MembroRegistro {
public:
    ~GradeCampos() override;

    void DefineEditor(ControleEditor *editor) { m_editor = editor; }
    // ctk_EdicaoB (kind 6, time type 22) or ctk_Edicao (time type 200).
    virtual bool EdicaoB() const = 0;

    virtual int Rows() const = 0;
    virtual DefinicaoLinhaGrade Definicao(int linha) const = 0;
    virtual rt::Variant ValorLinha(int linha) const = 0;

    int Row() const { return m_linha; }
    // Commits the edit of the row left, makes `linha` current and loads the editor.
    void MoveRow(int linha);
    // The row's value as shown in the value column: formatted, "" for Null.
    QString TextoExibido(int linha) const;
    // The caption above the editor: the current row's.
    QString Legenda() const;

    // A key typed into the editor: filtered by the current row (0 = dropped).
    void KeyPress(int &KeyAscii);
    // A key pressed in the editor without Shift, Ctrl or Alt; true when the grid used it.
    bool KeyDown(int KeyCode);
    // Takes the editor's pending edit into the current row. A text that is not a value of the
    // row's type (letters in a number, 31/02/2026, an amount out of range) is refused: the row
    // keeps its value, the editor shows it again and the beep sounds. False when refused.
    bool Commit();

    void CarregaRegistro() override;
    bool Houvealteracao() override;

    // The system beep (a window supplies it; tests count it).
    std::function<void()> Beep;
    // The view redraws row `linha`'s value; -1: every row and caption; -2: the current row
    // moved or its editor was reloaded (caption above the editor, selection, scrolling).
    std::function<void(int linha)> Exibe;

protected:
    // Stores a converted value; the grid then shows it and raises the change.
    virtual void GravaValor(int linha, const rt::Variant &valor) = 0;
    virtual void RaiseRowChanged(int linha) = 0;
    virtual void RaiseChange(int linha) = 0;

    // Sizes nothing (the view does), moves to row 0 or empties the editor, clears the flag.
    void ConfigBase();
    void CarregaEditor();
    void ValorAlterado(int linha);
    void exibe(int linha) const
    {
        if (Exibe)
            Exibe(linha);
    }

private:
    void beep() const
    {
        if (Beep)
            Beep();
    }

    ControleEditor *m_editor = nullptr;
    int m_linha = 0;
    bool m_alterado = false;
};

// Converts the edited text of a row to its value; false when the text is refused (see Commit).
// Empty text gives Null. Decimal rows read "." as the decimal comma unless the text has a ","
// ("1.5" is one and a half, "1.234,56" keeps its thousands separator).
bool ConverteTextoLinha(const QString &texto, const DefinicaoLinhaGrade &def, bool edicaoB, rt::Variant *valor);

// One row of ctk_GradeB.
struct LinhaGradeB {
    QString Nome;
    QString Descricao;
    int LinhasCampo = 1;
    int TipoEdicao = EdicaoGradeTexto;
    int Tipo = TipoText;
    int Tamanho = 0;
    QString Formato;
    QString Mascara;
    rt::Variant Valor = rt::Variant::null();
    bool Desconectado = false;    // not tied to a record field
    QStringList Lista;            // choices of a drop-down row
};

class ctk_GradeB : public GradeCampos {
public:
    // Appends a row: a Memo row of kind 0 becomes a memo, a Boolean row of kind 0 a check
    // box, a masked row without format shows its mask as format; the value starts as Null.
    void Add(const QString &Nome, const QString &Descricao, int Tipo, int Tamanho = 0, int TipoEdicao = 0,
             int LinhasCampo = 1, const QString &Formato = {}, const QString &Mascara = {},
             bool Desconectado = false, const QStringList &Lista = {});
    void Clear();
    void Config();

    // The first row whose Nome equals `nome`, -1 when none.
    int Linha(const QString &nome) const;
    // A row by number or by name (-1 and unknown numbers give nullptr).
    const LinhaGradeB *Item(const rt::Variant &linha) const;
    const std::vector<LinhaGradeB> &Linhas() const { return m_linhas; }

    rt::Variant Valor(const rt::Variant &linha) const;
    // Writes a value: Null over Null or an equal value changes nothing; a value that is not
    // of the row's type is refused (false) and the row keeps its value.
    bool DefineValor(const rt::Variant &linha, const rt::Variant &valor);

    bool EdicaoB() const override { return true; }
    int Rows() const override { return int(m_linhas.size()); }
    DefinicaoLinhaGrade Definicao(int linha) const override;
    rt::Variant ValorLinha(int linha) const override;

    std::function<void(int Row)> RowChanged;
    std::function<void(int Row, const QString &Nome)> Change;

protected:
    void GravaValor(int linha, const rt::Variant &valor) override;
    void RaiseRowChanged(int linha) override;
    void RaiseChange(int linha) override;

private:
    int indice(const rt::Variant &linha) const;

    std::vector<LinhaGradeB> m_linhas;
};

// The grid bound to a record controller's descriptors: row n is member n + 1 of RegGrades,
// naming by Campo a descriptor of RegCampos that holds caption, type, size and value.
class ctk_Grade : public GradeCampos {
public:
    std::shared_ptr<cls_Campos> RegCampos;
    std::shared_ptr<cls_Grades> RegGrades() const { return m_grades; }

    // The host adds its rows and sets the descriptors here.
    std::function<void(cls_Grades &, std::shared_ptr<cls_Campos> &)> Load;
    // Rows numbered from 1.
    std::function<void(int Row, const ChaveColecao &Campo)> RowChanged;
    std::function<void(int Row, const ChaveColecao &Campo)> Change;

    // Rebuilds the rows; false, after telling the user, when there are no descriptors.
    bool Config();
    int CurrentRow() const { return Row() + 1; }
    ChaveColecao CurrentField() const;

    bool EdicaoB() const override { return false; }
    int Rows() const override { return m_grades ? m_grades->Count() : 0; }
    DefinicaoLinhaGrade Definicao(int linha) const override;
    rt::Variant ValorLinha(int linha) const override;

protected:
    void GravaValor(int linha, const rt::Variant &valor) override;
    void RaiseRowChanged(int linha) override;
    void RaiseChange(int linha) override;

private:
    cls_Campo &campo(int linha) const;

    std::shared_ptr<cls_Grades> m_grades = std::make_shared<cls_Grades>();
};

// The record being edited, as GradeParaRegistro writes it (ctk_grade_dao.h adapts the data
// layer's recordsets).
class RegistroEdicao {
public:
    virtual ~RegistroEdicao() = default;
    virtual bool TemCampo(const QString &nome) const = 0;
    virtual bool AutoNumero(const QString &nome) const = 0;
    virtual bool PermiteVazio(const QString &nome) const = 0;
    virtual void Define(const QString &nome, const rt::Variant &valor) = 0;
};

// Writes an edited value into the field `nome` of the record by the value's type code: binary
// types are skipped; Boolean only when the value is a Boolean; a 32-bit integer not into an
// automatic number; numeric types as given when numeric, else Null; an empty text becomes Null
// where the field refuses empty text; other types as they are.
void GravaValorCampo(RegistroEdicao &registro, const QString &nome, int tipo, const rt::Variant &valor);

// Copies every row of the grid into the field of the record named by the row's Nome, by the
// row's type (GravaValorCampo); disconnected rows and rows without a field are skipped.
void GradeParaRegistro(const ctk_GradeB &grade, RegistroEdicao &registro);

} // namespace faturon
