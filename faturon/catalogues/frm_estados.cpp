/*
 * Two catalogue windows over tables of the stock database, each opened on its primary key.
 * frm_Estados keeps the per-state ICMS rates: before each reposition it locks the abbreviation and
 * name grid rows unless the record is new; before a save it normalises a new abbreviation and
 * validates through ValidaEstado; and it refuses every delete, both at the command and in
 * BeforeDelete. frm_CFOP only supplies captions, grid rows and list columns.
 */
#include "faturon/catalogues/frm_estados.h"

#include "faturon/catalogues/regrascadastros.h"
#include "faturon/comum/bases.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/controls/botoes.h"
#include "faturon/controls/lista.h"
#include "faturon/dao/dao_database.h"
#include "faturon/dao/dao_error.h"
#include "faturon/dao/dao_types.h"

#include <QLabel>

namespace faturon {

namespace {

// A table-type record set with an index set lets the base window find the listed row with Seek
// rather than with a find criterion.
dao::Recordset tabela(const QString &nome)
{
    dao::Recordset rs = dbEstoque.OpenRecordset(nome, dao::dbOpenTable);
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    return rs;
}

void legenda(cls_Campos &campos, const char *nome, const char *descricao)
{
    // A field that the table lacks is skipped, so a missing column leaves no caption rather than
    // failing.
    if (auto c = campos.Procura(rt::Variant(QString::fromLatin1(nome))))
        c->Descricao = QString::fromUtf8(descricao);
}

// MontaGrade adds one row per field in table order, so these numbers hold only while Sigla and
// Nome are the table's first two fields.
enum LinhaEstado { LinhaSigla = 1, LinhaNome = 2 };   // members of the grid's rows, from 1
constexpr int IconesSemExcluir = 1 | 2 | 8;             // new, save, cancel

} // namespace

frm_Estados::frm_Estados(QWidget *parent)
    : JanelaCadastro(QStringLiteral("frm_Estados"), QStringLiteral("Estados"), parent)
{
    DefineTamanhoMinimo({5010, 3405});
    lbl_Erro->setText(QStringLiteral("Não foi possível abrir a Tabela de Estados"));
    // The abbreviation and the name are typed only into a new state.
    Registro().BeforeReposition = [this] {
        // Rows count as new while adding, or when the cursor is off either end. That is the case
        // reached when an empty index opens a new record.
        const bool novo = RecordSet().EditMode() == dao::dbEditAdd || RecordSet().Bof() || RecordSet().Eof();
        for (int linha : {LinhaSigla, LinhaNome})
            Grade().RegGrades()->Item(linha)->TipoEdicao = novo ? EdicaoGradeTexto : EdicaoGradeSomenteLeitura;
    };
    Registro().BeforeSave = [this](bool &Cancel) {
        const bool novo = RecordSet().EditMode() == dao::dbEditAdd;
        cls_Campos &c = *Campos.RegCampos();
        cls_Campo &sigla = *c.Item("Sigla");
        if (novo)
            sigla.Valor = rt::Variant(TextoDoValor(sigla.Valor).trimmed().toUpper());
        // ValidaEstado checks the abbreviation and both rates; the novo flag lets it check a new
        // abbreviation against those already stored.
        if (const auto m = ValidaEstado(dbEstoque, sigla.Valor, c.Item("ICMS")->Valor,
                                        c.Item("ICMS_IE")->Valor, novo)) {
            mensageiro().erro(*m, windowTitle());
            Cancel = true;
        }
    };
    // A delete that arrives by any other route is still cancelled, with the same explanation.
    Registro().BeforeDelete = [this](bool &Cancel) {
        mensageiro().informacao(MensagemExclusaoEstado, windowTitle());
        Cancel = true;
    };
}

dao::Recordset frm_Estados::AbreTabela() { return tabela(QStringLiteral("Estados")); }

void frm_Estados::MontaCampos(cls_Campos &campos)
{
    JanelaCadastro::MontaCampos(campos);
    legenda(campos, "Nome", "Nome");
    legenda(campos, "ICMS_IE", "ICMS c/ IE");
}

void frm_Estados::MontaGrade(cls_Grades &grades)
{
    for (const auto &c : *Campos.RegCampos()) {
        auto g = grades.Add(rt::Variant(c->Nome));
        // Both rate rows use the "Fixed" format; every other field keeps the default.
        if (c->Nome == QLatin1String("ICMS") || c->Nome == QLatin1String("ICMS_IE"))
            g->Formato = QStringLiteral("Fixed");
    }
}

void frm_Estados::MontaLista(cls_Listas &listas)
{
    listas.Add(rt::Variant(QStringLiteral("Sigla")), 5, AlinhaCentro);
    listas.Add(rt::Variant(QStringLiteral("Nome")), 14, AlinhaEsquerda);
    listas.Add(rt::Variant(QStringLiteral("ICMS")), 6, AlinhaDireita)->Formato = QStringLiteral("Fixed");
    listas.Add(rt::Variant(QStringLiteral("ICMS_IE")), 8, AlinhaDireita)->Formato = QStringLiteral("Fixed");
}

// A state's rates are fiscal history of the orders already issued: no delete command.
void frm_Estados::ExecutaComando(int Botao)
{
    // Delete is dropped both from the toolbar and from the keyboard shortcut, because both routes
    // reach this override.
    if (Botao != CmdExcluir)
        JanelaCadastro::ExecutaComando(Botao);
}

// The index tab (1) shows no edit icons; the record tab offers everything except delete.
int frm_Estados::IconesEdicao(int pasta) const { return pasta == 1 ? 0 : IconesSemExcluir; }

frm_CFOP::frm_CFOP(QWidget *parent) : JanelaCadastro(QStringLiteral("frm_CFOP"), QStringLiteral("CFOP"), parent)
{
    DefineTamanhoMinimo({5010, 3405});
    lbl_Erro->setText(QStringLiteral("Não foi possível abrir a Tabela do CFOP"));
}

dao::Recordset frm_CFOP::AbreTabela() { return tabela(QStringLiteral("CFOP")); }

void frm_CFOP::MontaCampos(cls_Campos &campos)
{
    JanelaCadastro::MontaCampos(campos);
    legenda(campos, "Codigo", "CFOP");
    legenda(campos, "Descricao", "Descrição");
    legenda(campos, "DescNatureza", "Natureza Operação");
}

void frm_CFOP::MontaGrade(cls_Grades &grades)
{
    for (const auto &c : *Campos.RegCampos()) {
        auto g = grades.Add(rt::Variant(c->Nome));
        // The CFOP description gets a three-line cell in the grid.
        if (c->Nome == QLatin1String("Descricao"))
            g->LinhasCampo = 3;
    }
}

void frm_CFOP::MontaLista(cls_Listas &listas)
{
    listas.Add(rt::Variant(QStringLiteral("Codigo")), 5, AlinhaCentro);
    listas.Add(rt::Variant(QStringLiteral("DescNatureza")), 15, AlinhaEsquerda);
    listas.Add(rt::Variant(QStringLiteral("Descricao")), 65, AlinhaEsquerda);
}

} // namespace faturon
