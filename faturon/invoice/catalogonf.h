#pragma once
// The invoice field catalogue: every number that a printed invoice layout may place, where its
// value comes from, and ValorCampoNF, which answers the text of a number from the invoice
// window's five field grids and the order item the report stands on. A pure function of those
// values, so the layout editor and the printing can ask it without the window.

#include "runtime/variant.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <span>
#include <vector>

namespace faturon {

// One row of an invoice field grid as the catalogue reads it.
struct LinhaGradeNF {
    QString Nome;
    int Tipo = 10;           // data type code (4 long, 5 currency, 7 double, 8 date, 10 text, 12 memo, 22 time)
    QString Formato;         // display format; empty = the value's plain text
    rt::Variant Valor = rt::Variant::null();
    // How the invoice window shows and edits the row.
    QString Descricao;       // caption
    int Tamanho = 0;         // maximum length of a text
    bool SomenteLeitura = false;
    bool Maiusculas = false;
    int Linhas = 1;          // more than 1: a multi-line box
};

// The rows of one field grid, in order; a name selects the first row of that name.
class ValoresGradeNF {
public:
    LinhaGradeNF &Add(const QString &nome, int tipo, const QString &formato = {},
                      const rt::Variant &valor = rt::Variant::null());
    const LinhaGradeNF *Linha(const QString &nome) const;
    LinhaGradeNF *Linha(const QString &nome);
    const std::vector<LinhaGradeNF> &Linhas() const { return m_linhas; }
    void Clear() { m_linhas.clear(); }

private:
    std::vector<LinhaGradeNF> m_linhas;
};

enum class GradeNF { Geral, Fatura, Calculos, Transporte, Outros };

// The five grids of the invoice window.
struct GradesNF {
    ValoresGradeNF Geral, Fatura, Calculos, Transporte, Outros;

    const ValoresGradeNF &Grade(GradeNF g) const;
    ValoresGradeNF &Grade(GradeNF g);
};

// The order item being printed: a product line (the order's stock lines joined with their
// products) or a service line.
class ItemNF {
public:
    virtual ~ItemNF() = default;
    virtual bool LinhaProduto() const = 0;
    // The value of a column by name (qualified names such as "ItensEstoque.AliquotaIPI" as the
    // joined record names them); raises rt::Error when there is no such column.
    virtual rt::Variant Coluna(const QString &nome) const = 0;
};

// An item held as plain values; column names compare without regard to case.
class ItemNFValores : public ItemNF {
public:
    explicit ItemNFValores(bool linhaProduto) : m_produto(linhaProduto) {}
    ItemNFValores &Define(const QString &nome, const rt::Variant &valor);
    bool LinhaProduto() const override { return m_produto; }
    rt::Variant Coluna(const QString &nome) const override;

private:
    bool m_produto;
    QHash<QString, rt::Variant> m_colunas;
};

// Where a catalogued number takes its value from.
enum class FonteCampoNF {
    Vazio,        // assigned, always empty
    Constante,    // the text in `Linha`
    Grade,        // row `Linha` of grid `Grade`, formatted with the row's own format
    Item,         // column `Linha` of a product line, `LinhaServico` of a service line
};

// How the value is derived from the source.
enum class RegraCampoNF {
    Valor,              // the value itself
    ComReducaoICMS,     // only while the ICMS base has a reduction (Calculos PercReducao > 0)
    IPIDaLinha,         // the IPI of the product line, after the order's discount
};

struct CampoCatalogoNF {
    int Numero;
    FonteCampoNF Fonte;
    GradeNF Grade;
    QStringView Linha;          // row, constant text or product column
    QStringView LinhaServico;   // service column; empty = "" on a service line
    QStringView Formato;        // for grid rows the format the row is built with
    RegraCampoNF Regra = RegraCampoNF::Valor;
};

// Numbers 1 to 84 in order; 85 to 100 are unassigned, and 101 and above are the Outros rows
// "User1", "User2", ... (number − 100).
std::span<const CampoCatalogoNF> CatalogoNF();
// The entry of a number 1..84, or nullptr.
const CampoCatalogoNF *CampoNF(int numero);
// First number of the user's own fields.
inline constexpr int PrimeiroCampoUsuarioNF = 101;
// Whether the catalogue gives the number a meaning (1..84 or 101 and above).
bool CampoConhecidoNF(int numero);

// The leading whole number of a report field's `Campo` text (leading blanks skipped; "7x"
// gives 7; text without a leading number, or a number out of range, gives 0).
int NumeroCampoNF(const QString &campo);

// The value printed for a field number: a text, or Empty when nothing prints. `item` is the
// item the report stands on (nullptr when there is none). Never raises.
rt::Variant ValorCampoNF(const QString &campo, const GradesNF &grades, const ItemNF *item);

} // namespace faturon
