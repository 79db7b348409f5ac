/*
 * Edits the fiscal columns of the current company's products through the shared catalogue window.
 * The record set is a dynaset filtered by company and sorted by description, so finding a listed
 * row uses a key criterion rather than Seek. Creation and deletion are blocked both in the
 * commands and in the icons. BeforeSave remembers the code being saved, and ListaReconstruida uses
 * it to return the rebuilt index to that product.
 */
#include "faturon/catalogues/frm_produtos.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/controls/botoes.h"
#include "faturon/controls/lista_qt.h"
#include "faturon/dao/dao_database.h"
#include "faturon/dao/dao_sqltexto.h"
#include "faturon/dao/dao_types.h"

#include <QLabel>
#include <QTabWidget>

namespace faturon {

namespace {

// Save and cancel; the same bit values appear in the other windows' icon sets.
constexpr int IconesGravarCancelar = 2 | 8;

struct Linha {
    const char *campo;
    bool editavel;
    const char *formato;
};

} // namespace

frm_Produtos::frm_Produtos(QWidget *parent)
    : JanelaCadastro(QStringLiteral("frm_Produtos"), QStringLiteral("Dados Adicionais dos Produtos"), parent),
      m_unitario(QStringLiteral("Unitario%1").arg(Ajustes.LegendaUnitario >= 1 && Ajustes.LegendaUnitario <= 6 ? Ajustes.LegendaUnitario : 1))
{
    DefineTamanhoMinimo({6450, 4875});
    // Tab index 1 is the record tab, renamed for products.
    Pastas->setTabText(1, QStringLiteral("Produto"));
    lbl_Erro->setText(QStringLiteral("Não foi possível abrir o Cadastro de Produtos"));
    // The code is kept as text even when the save then fails; Cancel is left untouched.
    Registro().BeforeSave = [this](bool &) { m_codigoGravado = TextoDoValor(Campos.RegCampos()->Item("Codigo")->Valor); };
}

dao::Recordset frm_Produtos::AbreTabela()
{
    return dbEstoque.OpenRecordset(QStringLiteral("SELECT * FROM Produtos WHERE Empresa=%1 ORDER BY Descricao").arg(Ajustes.Empresa),
                                   dao::dbOpenDynaset);
}

void frm_Produtos::MontaCampos(cls_Campos &campos)
{
    JanelaCadastro::MontaCampos(campos);
    const std::pair<QString, const char *> legendas[] = {
        {QStringLiteral("Codigo"), "Código"},
        {QStringLiteral("Descricao"), "Descrição"},
        {QStringLiteral("SituacaoTrib"), "Situação Tributária"},
        {QStringLiteral("Localizacao"), "Localização"},
        {QStringLiteral("ClasseFiscal"), "Class. Fiscal"},
        {QStringLiteral("AliquotaICMS"), "Alíquota ICMS(%)"},
        {QStringLiteral("AliquotaISS"), "Alíquota ISS(%)"},
        {QStringLiteral("AliquotaIPI"), "Alíquota IPI(%)"},
        {QStringLiteral("ValorServico"), "Valor em Serviços"},
        {m_unitario, "Unitário"},
        {QStringLiteral("ReducaoICMS"), "Redução Base ICMS(%)"},
    };
    // Procura skips legends for fields the query did not return, including a price column that the
    // table lacks.
    for (const auto &[campo, legenda] : legendas) {
        if (auto c = campos.Procura(rt::Variant(campo)))
            c->Descricao = QString::fromUtf8(legenda);
    }
}

void frm_Produtos::MontaGrade(cls_Grades &grades)
{
    // The grid rows follow this order, not the table's. The identifying fields (code, description,
    // group, location) are read-only here.
    const Linha linhas[] = {
        {"SituacaoTrib", true, ""},       {"AliquotaICMS", true, "Fixed"}, {"AliquotaISS", true, "Fixed"},
        {"AliquotaIPI", true, "Fixed"},   {"ValorServico", true, "Standard"}, {"ReducaoICMS", true, "Fixed"},
        {"Codigo", false, ""},            {"Descricao", false, ""},        {"Unidade", true, ""},
        {"Grupo", false, ""},             {"Localizacao", false, ""},      {"ClasseFiscal", true, "!@@@@\\.@@\\.@@@@"},
    };
    for (const Linha &l : linhas) {
        auto g = grades.Add(rt::Variant(QString::fromLatin1(l.campo)), l.editavel ? EdicaoGradeTexto : EdicaoGradeSomenteLeitura);
        g->Formato = QString::fromLatin1(l.formato);
    }
    // The chosen price column is always last and read-only.
    grades.Add(rt::Variant(m_unitario), EdicaoGradeSomenteLeitura)->Formato = QStringLiteral("Standard");
}

void frm_Produtos::MontaLista(cls_Listas &listas)
{
    const struct {
        const char *campo;
        int largura, alinhamento;
        const char *formato;
    } colunas[] = {
        {"Codigo", 13, AlinhaEsquerda, ""},         {"Descricao", 26, AlinhaEsquerda, ""},
        {"Unidade", 8, AlinhaCentro, ""},           {nullptr, 8, AlinhaDireita, "Standard"},
        {"SituacaoTrib", 7, AlinhaCentro, ""},      {"AliquotaICMS", 12, AlinhaDireita, "Fixed"},
        {"AliquotaISS", 12, AlinhaDireita, "Fixed"}, {"AliquotaIPI", 12, AlinhaDireita, "Fixed"},
        {"ValorServico", 12, AlinhaDireita, "Standard"}, {"ReducaoICMS", 20, AlinhaDireita, "Fixed"},
    };
    for (const auto &c : colunas) {
        // The null entry stands for the settings' price column, placed fourth after Unidade.
        const QString campo = c.campo ? QString::fromLatin1(c.campo) : m_unitario;
        listas.Add(rt::Variant(campo), c.largura, c.alinhamento)->Formato = QString::fromLatin1(c.formato);
    }
}

void frm_Produtos::ExecutaComando(int Botao)
{
    // New and delete are ignored from every route; the others go to the base.
    if (Botao != CmdNovo && Botao != CmdExcluir)
        JanelaCadastro::ExecutaComando(Botao);
}

int frm_Produtos::IconesEdicao(int pasta) const { return pasta == 1 ? 0 : IconesGravarCancelar; }

void frm_Produtos::ListaReconstruida()
{
    // Nothing has been saved yet, so the list keeps its own position.
    if (m_codigoGravado.isEmpty())
        return;
    dao::Recordset lista = RecordSetLista();   // shares the list's cursor
    // TextoSql turns the saved code into a literal for the criterion. m_codigoGravado is never
    // cleared, so every later rebuild also seeks the last product saved.
    lista.FindFirst(QStringLiteral("Codigo=") + dao::TextoSql(m_codigoGravado));
    // AvisaReposicao is called only when the product is still listed, so the list is told about a
    // move that really happened.
    if (!lista.NoMatch())
        Lista->Lista().AvisaReposicao();
}

} // namespace faturon
