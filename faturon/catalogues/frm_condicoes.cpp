/*
 * Maintains payment conditions and their instalments through the shared catalogue window. A
 * condition's code, description and discount are bound text boxes, and the rules in
 * PreparaCondicao check and adjust them before each save. The instalments are a separate read-only
 * list. It is re-queried by atualizaParcelas whenever the condition record moves or an instalment
 * is added or removed. Instalments are written straight to the database through the rule helpers,
 * so they need a condition that is already stored: codigoGravado gives no code for a new record,
 * and then both buttons stay disabled.
 */
#include "faturon/catalogues/frm_condicoes.h"

#include "faturon/catalogues/regrascadastros.h"
#include "faturon/comum/bases.h"
#include "faturon/comum/errostexto.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/controls/botoes.h"
#include "faturon/controls/caixa_qt.h"
#include "faturon/controls/campos_dao.h"
#include "faturon/controls/lista_qt.h"
#include "faturon/dao/dao_database.h"
#include "faturon/dao/dao_tabledef.h"
#include "faturon/dao/dao_types.h"
#include "runtime/rterror.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace faturon {

frm_Condicoes::frm_Condicoes(QWidget *parent)
    : JanelaCadastro(QStringLiteral("frm_Condicoes"), QStringLiteral("Condições de Pagamento"), parent),
      m_caixas(std::make_shared<ctk_Caixa>())
{
    // The size is in twips; DefineTamanhoMinimo divides it into pixels.
    DefineTamanhoMinimo({5295, 5310});
    lbl_Erro->setText(QStringLiteral("Não foi possível abrir a tabela de condições de pagamento"));
    m_caixas->Beep = [] { QApplication::beep(); };
    m_vinculo = new VinculoCaixasQt(*m_caixas, this);
    // Every reposition of the condition record re-reads its instalments, so the list and the
    // buttons always follow the record shown.
    Registro().AfterReposition = [this] { atualizaParcelas(); };
    Registro().BeforeSave = [this](bool &Cancel) {
        cls_Campos &c = *Campos.RegCampos();
        DadosCondicao d{c.Item("Codigo")->Valor, c.Item("Descricao")->Valor, c.Item("Valor")->Valor,
                        c.Item("TipoValor")->Valor, c.Item("Tipo")->Valor};
        // PreparaCondicao receives the stored code, or none for a new record, and may rewrite the
        // values in d. A message means the save is refused and the record stays in edit.
        if (const auto m = PreparaCondicao(dbEstoque, d, codigoGravado())) {
            mensageiro().erro(*m, windowTitle());
            Cancel = true;
            return;
        }
        // Only the four values PreparaCondicao may have adjusted are copied back; the description
        // is saved as typed.
        c.Item("Codigo")->Valor = d.Codigo;
        c.Item("Valor")->Valor = d.Valor;
        c.Item("TipoValor")->Valor = d.TipoValor;
        c.Item("Tipo")->Valor = d.Tipo;
    };
}

frm_Condicoes::~frm_Condicoes()
{
    // Gives the instalment list an empty record set so that it drops its cursor on ItensCondicao
    // before the window goes away.
    Parcelas->Lista().DefineRecordset({});
}

dao::Recordset frm_Condicoes::AbreTabela()
{
    dao::Recordset rs = dbEstoque.OpenRecordset(QStringLiteral("Condicoes"), dao::dbOpenTable);
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    return rs;
}

void frm_Condicoes::MontaCampos(cls_Campos &campos)
{
    // Captions are set after the base has loaded the table's fields, because Item only finds
    // fields that exist by then.
    JanelaCadastro::MontaCampos(campos);
    campos.Item("Codigo")->Descricao = QStringLiteral("Código");
    campos.Item("Descricao")->Descricao = QStringLiteral("Descrição");
}

void frm_Condicoes::MontaLista(cls_Listas &listas)
{
    listas.Add(rt::Variant(QStringLiteral("Codigo")), 6, AlinhaDireita);
    listas.Add(rt::Variant(QStringLiteral("Descricao")), 30, AlinhaEsquerda);
}

void frm_Condicoes::MontaRegistro(QWidget *frame)
{
    auto *l = new QVBoxLayout(frame);
    auto *caixas = new QFormLayout;
    const char *rotulos[] = {"Código:", "Descrição:", "Desconto percentual sobre o total:"};
    // txt_Campos has exactly three slots, matching the three captions in rotulos, so index i is
    // the same field in both arrays.
    for (std::size_t i = 0; i < txt_Campos.size(); ++i) {
        txt_Campos[i] = new QLineEdit(frame);
        txt_Campos[i]->setObjectName(QStringLiteral("txt_Campos%1").arg(i + 1));
        caixas->addRow(QString::fromUtf8(rotulos[i]), txt_Campos[i]);
    }
    // Each box is capped at the width of its widest expected text plus 12 pixels: seven digits for
    // the code, and "000.000,00" for the discount.
    txt_Campos[0]->setMaximumWidth(txt_Campos[0]->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    txt_Campos[2]->setMaximumWidth(txt_Campos[2]->fontMetrics().horizontalAdvance(QStringLiteral("000.000,00")) + 12);
    l->addLayout(caixas);
    l->addWidget(new QLabel(QStringLiteral("Definição das Parcelas"), frame));

    Parcelas = new ListaRegistrosQt(TipoLista::Lista, frame);
    Parcelas->setObjectName(QStringLiteral("Parcelas"));
    Parcelas->DefineBuscaRegistro(false);
    l->addWidget(Parcelas, 1);

    auto *botoes = new QHBoxLayout;
    cmd_Adicionar = new QPushButton(QStringLiteral("Adicionar"), frame);
    cmd_Adicionar->setObjectName(QStringLiteral("cmd_Adicionar"));
    cmd_Remover = new QPushButton(QStringLiteral("Remover"), frame);
    cmd_Remover->setObjectName(QStringLiteral("cmd_Remover"));
    // Both buttons start disabled; atualizaParcelas enables them once a stored condition is shown.
    cmd_Adicionar->setEnabled(false);
    cmd_Remover->setEnabled(false);
    botoes->addWidget(cmd_Adicionar);
    botoes->addWidget(cmd_Remover);
    botoes->addStretch(1);
    l->addLayout(botoes);
    connect(cmd_Adicionar, &QPushButton::clicked, this, &frm_Condicoes::adiciona);
    connect(cmd_Remover, &QPushButton::clicked, this, &frm_Condicoes::remove);

    // Enter moves code → description → discount → code.
    m_caixas->Load = [this](cls_Caixas &c, std::shared_ptr<cls_Campos> &campos) {
        campos = Campos.RegCampos();
        // The last argument is the box that Enter moves to, counted from 1.
        c.Add(m_vinculo->Controle(txt_Campos[0]), rt::Variant(QStringLiteral("Codigo")), EdicaoTexto, rt::Variant(2));
        c.Add(m_vinculo->Controle(txt_Campos[1]), rt::Variant(QStringLiteral("Descricao")), EdicaoTexto, rt::Variant(3));
        c.Add(m_vinculo->Controle(txt_Campos[2]), rt::Variant(QStringLiteral("Valor")), EdicaoTexto, rt::Variant(1))
            ->Formato = QStringLiteral("Standard");
    };

}

void frm_Condicoes::RegistraControles(cls_Registro &registro)
{
    // The boxes are registered ahead of the base's controls. Because this MontaRegistro builds no
    // VisaoGrade, the base then registers only the index list.
    registro.Add(m_caixas);
    JanelaCadastro::RegistraControles(registro);
}

void frm_Condicoes::ConfiguraRegistro()
{
    // This does not call the base, which would only configure the grid, and this window has none.
    m_caixas->Config();
    m_camposParcela = std::make_shared<cls_Campos>();
    // The instalment list takes its field descriptions from the ItensCondicao table definition,
    // not from the condition's record set.
    CarregaCampos(dbEstoque.TableDefs()[QStringLiteral("ItensCondicao")].Fields(), *m_camposParcela);
    m_camposParcela->Item("Item")->Descricao = QStringLiteral("Parcela nº");
    Parcelas->Lista().Load = [this](cls_Listas &l, std::shared_ptr<cls_Campos> &campos) {
        campos = m_camposParcela;
        l.Add(rt::Variant(QStringLiteral("Item")), 10, AlinhaCentro);
        l.Add(rt::Variant(QStringLiteral("Dias")), 15, AlinhaCentro);
    };
    Parcelas->Lista().BuscaRegistro = false;
    Parcelas->Lista().Config();
}

void frm_Condicoes::ErroAcesso(int &codigo)
{
    (void)codigo;
    // On the record tab (tab 2), an access error moves focus to the description box.
    if (PastaAtual() == 2)
        txt_Campos[1]->setFocus();
}

std::optional<int> frm_Condicoes::codigoGravado()
{
    dao::Recordset &rs = RecordSet();
    // Gives no code while a record is being added or the cursor is off either end, so adding and
    // removing instalments only ever target a stored row.
    if (!rs.IsValid() || rs.EditMode() == dao::dbEditAdd || rs.Bof() || rs.Eof())
        return std::nullopt;
    return int(rs.Value(QStringLiteral("Codigo")).toLong());
}

void frm_Condicoes::atualizaParcelas()
{
    const std::optional<int> codigo = codigoGravado();
    // A condition not yet saved has no instalments to show.
    const QString sql = codigo ? QStringLiteral("SELECT * FROM ItensCondicao WHERE Condicao=%1 ORDER BY Item").arg(*codigo)
                               : QStringLiteral("SELECT * FROM ItensCondicao WHERE Condicao IS Null");
    try {
        dao::Recordset itens = dbEstoque.OpenRecordset(sql, dao::dbOpenDynaset, dao::dbReadOnly);
        // Emptiness is read before the list takes the record set, so that Remover is offered only
        // when there is a row to remove.
        const bool vazia = itens.Bof() && itens.Eof();
        Parcelas->Lista().DefineRecordset(itens);
        cmd_Adicionar->setEnabled(codigo.has_value());
        cmd_Remover->setEnabled(codigo && !vazia);
    } catch (const rt::Error &e) {
        cmd_Adicionar->setEnabled(false);
        cmd_Remover->setEnabled(false);
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível acessar os itens da parcela"));
    }
}

void frm_Condicoes::adiciona()
{
    const std::optional<int> codigo = codigoGravado();
    if (!codigo)
        return;
    QString mensagem;
    // ProximaParcela decides whether another instalment may be added; when it refuses, its message
    // is shown as information and no input is asked for.
    if (!ProximaParcela(dbEstoque, *codigo, &mensagem)) {
        mensageiro().informacao(mensagem, windowTitle());
        return;
    }
    bool ok = false;
    const QString resposta = QInputDialog::getText(this, QStringLiteral("Adicionar Item de Parcela"),
                                                   QStringLiteral("Quantidade de Dias:"), QLineEdit::Normal, {}, &ok);
    // Closing or cancelling the dialog leaves ok false and adds nothing.
    if (!ok)
        return;
    const DiasParcela dias = LeDiasParcela(resposta);
    // An answer that LeDiasParcela marks Ignorada is dropped silently; one marked Recusada shows
    // its message.
    if (dias.estado == DiasParcela::Ignorada)
        return;
    if (dias.estado == DiasParcela::Recusada) {
        mensageiro().erro(dias.Mensagem, windowTitle());
        return;
    }
    try {
        AdicionaParcela(dbEstoque, *codigo, dias.Dias);
    } catch (const rt::Error &e) {
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível adicionar a parcela"));
    }
    // The list is re-read even when the insert failed, and then moves to its last row, where an
    // appended instalment lands.
    atualizaParcelas();
    Parcelas->Lista().MovimentaRegistro(CmdUltimo);
}

void frm_Condicoes::remove()
{
    const std::optional<int> codigo = codigoGravado();
    // Needs a stored condition and a confirmation. Only the highest-numbered instalment is
    // removed, so the numbering stays contiguous.
    if (!codigo || !mensageiro().pergunta(QStringLiteral("Excluir um item da parcela?"), windowTitle()))
        return;
    try {
        RemoveUltimaParcela(dbEstoque, *codigo);
    } catch (const rt::Error &e) {
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível excluir a parcela."));
    }
    atualizaParcelas();
    Parcelas->Lista().MovimentaRegistro(CmdUltimo);
}

} // namespace faturon
