/*
 * Provides a modeless editor for the Empresas rows of one Tipo, used for both customers and
 * carriers. DefineTipoCadastro opens the record set `m_rs` for a kind. mostra copies the current
 * row into the grid, novo fills the grid with the table's default values, and grava writes the
 * grid back as an added or edited row. `m_novo` marks an unsaved new row, `m_alterado` marks a
 * user edit since the row was shown, and `m_mostrando` silences the grid's Change callback while
 * the code itself fills the grid. Closing asks before losing changes and emits `fechada` once,
 * with the kind and whether anything was saved or deleted.
 */
#include "faturon/catalogues/frm_clientes.h"

#include "faturon/catalogues/regrascadastros.h"
#include "faturon/comum/bases.h"
#include "faturon/comum/comum.h"
#include "faturon/comum/errostexto.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/controls/areautil.h"
#include "faturon/controls/botoes_qt.h"
#include "faturon/controls/ctk_grade_dao.h"
#include "faturon/controls/ctk_grade_qt.h"
#include "faturon/controls/frm_listapesquisa.h"
#include "faturon/dao/dao_database.h"
#include "faturon/dao/dao_tabledef.h"
#include "faturon/dao/dao_types.h"
#include "runtime/rterror.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace faturon {

namespace {

struct LinhaCliente {
    const char *campo;
    const char *legenda;   // null: the column's name
    int edicao;
};

// The grid's rows in order; the address rows 6–10 are copied into the billing rows 13–17.
const LinhaCliente linhasCliente[] = {
    {"RazaoSocial", "Razão Social", EdicaoGradeTexto},
    {"NomeFantasia", "Nome Fantasia", EdicaoGradeTexto},
    {"RamoAtividade", "Ramo de Atividade", EdicaoGradeTexto},
    {"CGC", "CNPJ/CPF", EdicaoGradeTexto},
    {"IE", "IE/RG", EdicaoGradeTexto},
    {"IM", "Inscr. Municipal", EdicaoGradeTexto},
    {"Endereco", "Endereço", EdicaoGradeTexto},
    {"Bairro", nullptr, EdicaoGradeTexto},
    {"Cidade", nullptr, EdicaoGradeTexto},
    {"Estado", nullptr, EdicaoGradeMaiusculas},
    {"CEP", nullptr, EdicaoGradeMascara},
    {"Fone", nullptr, EdicaoGradeTexto},
    {"Fax", nullptr, EdicaoGradeTexto},
    {"EnderecoC", "End. de Cobrança", EdicaoGradeTexto},
    {"BairroC", "Bairro de Cobrança", EdicaoGradeTexto},
    {"CidadeC", "Cidade de Cobrança", EdicaoGradeTexto},
    {"EstadoC", "Estado de Cobrança", EdicaoGradeMaiusculas},
    {"CEPC", "CEP de Cobrança", EdicaoGradeMascara},
    {"Contato", nullptr, EdicaoGradeTexto},
    {"Depto", "Departamento", EdicaoGradeTexto},
    {"FoneContato", "Fone do Contato", EdicaoGradeTexto},
    {"FaxContato", "Fax do Contato", EdicaoGradeTexto},
    {"CelularContato", "Celular do Contato", EdicaoGradeTexto},
    {"DiaAniversario", "Dia Aniversário", EdicaoGradeTexto},
    {"MesAniversario", "Mês Aniversário", EdicaoGradeTexto},
    {"Obs", nullptr, EdicaoGradeMemo},
};
// Rows 6–10 (Endereco to CEP) map to rows 13–17 (EnderecoC to CEPC) by adding 7. For example,
// Cidade at row 8 copies into CidadeC at row 15.
constexpr int PrimeiraEndereco = 6, UltimaEndereco = 10, DistanciaCobranca = 7;
constexpr int IconesClientes = 1 | 2 | 8;   // new, save, cancel: customers are deleted by Ctrl+E only

// Returns true when the set is open and holds at least one row; an empty set is both Bof and Eof.
bool ocupado(const dao::Recordset &rs) { return rs.IsValid() && !(rs.Bof() && rs.Eof()); }

} // namespace

frm_Clientes::frm_Clientes(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_Clientes"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *l = new QGridLayout(this);
    l->setContentsMargins(0, 0, 0, 4);
    Ferramentas = new BarraFerramentasQt(this);
    Ferramentas->setObjectName(QStringLiteral("Ferramentas"));
    // Toolbar indexes go straight to ExecutaComando, so they must be the Cmd codes it switches on.
    Ferramentas->Click = [this](int indice) { ExecutaComando(indice); };
    l->addWidget(Ferramentas, 0, 0, 1, 5);
    auto *rotulo = new QLabel(QStringLiteral("Código"), this);
    rotulo->setObjectName(QStringLiteral("lblCampo1"));
    txt_Codigo = new QLineEdit(this);
    txt_Codigo->setObjectName(QStringLiteral("txt_Campos0"));
    txt_Codigo->setAlignment(Qt::AlignRight);
    // Nine digits keep any typed code within std::int32_t when toInt parses it.
    txt_Codigo->setMaxLength(9);
    txt_Codigo->setFixedWidth(txt_Codigo->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    txt_Codigo->installEventFilter(this);
    cmd_Cliente = new QToolButton(this);
    cmd_Cliente->setObjectName(QStringLiteral("cmd_Cliente"));
    cmd_Cliente->setArrowType(Qt::DownArrow);
    cmd_Cliente->setFocusPolicy(Qt::NoFocus);
    connect(cmd_Cliente, &QToolButton::clicked, this, &frm_Clientes::pesquisa);
    lblNovo = new QLabel(QStringLiteral("(Novo)"), this);
    lblNovo->setObjectName(QStringLiteral("lblNovo"));
    lblNovo->hide();
    l->addWidget(rotulo, 1, 0);
    l->addWidget(txt_Codigo, 1, 1);
    l->addWidget(cmd_Cliente, 1, 2);
    l->addWidget(lblNovo, 1, 3);
    l->setColumnStretch(4, 1);
    VisaoGrade = new VisaoGradeQt(m_grade, this);
    VisaoGrade->setObjectName(QStringLiteral("Grade"));
    l->addWidget(VisaoGrade, 2, 0, 1, 5);
    l->setRowStretch(2, 1);

    m_grade.Beep = [] { QApplication::beep(); };
    // Every user edit marks the record changed. An edit to an address row is mirrored into its
    // billing row, with `m_mostrando` set so that the mirrored write neither counts as a second
    // edit nor re-enters this handler.
    m_grade.Change = [this](int linha, const QString &) {
        if (m_mostrando)
            return;
        m_alterado = true;
        if (linha >= PrimeiraEndereco && linha <= UltimaEndereco) {
            m_mostrando = true;
            m_grade.DefineValor(linha + DistanciaCobranca, m_grade.Valor(linha));
            m_mostrando = false;
        }
    };
    // The columns come from the table definition, so the grid is built before any kind is chosen.
    montaGrade();

    BarraFerramentas &b = Ferramentas->Barra();
    b.TipoBarra = 1;
    b.IndiceIcones = 1;
    b.DefineIconesEdicao(IconesClientes);
    b.DefineIconesPosicionamento(-1);
    Ferramentas->Reset();

    // The designed width, the work area's height; never smaller than designed.
    m_projeto = QSize(560, 520);
    setMinimumSize(m_projeto);
    const QRect util = AreaUtil(this);
    if (util.isValid())
        setGeometry(util.left(), util.top(), m_projeto.width(), std::max(util.height(), m_projeto.height()));
    // The filter is application-wide, so eventFilter sees events for every object and hands each
    // one to ComandoDoAtalhoNaJanela together with this window. It is removed in the destructor.
    qApp->installEventFilter(this);
}

frm_Clientes::~frm_Clientes()
{
    qApp->removeEventFilter(this);
    // fecha runs only once, so a window that is already closed does not close the record set
    // twice.
    fecha();
    delete VisaoGrade;   // the view lets go of the grid while the grid still exists
}

void frm_Clientes::montaGrade()
{
    m_grade.Clear();
    dao::Collection<dao::Field> colunas;
    // If the table definition cannot be read, the error is shown and every row falls back to text
    // with size 0.
    try {
        colunas = dbClientes.TableDefs()[QStringLiteral("Empresas")].Fields();
    } catch (const rt::Error &e) {
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível abrir a tabela de clientes"));
    }
    for (const LinhaCliente &l : linhasCliente) {
        const QString nome = QString::fromLatin1(l.campo);
        int tipo = TipoText, tamanho = 0;
        if (colunas.Contains(nome)) {
            tipo = colunas[nome].Type();
            tamanho = colunas[nome].Size();
        }
        const QString legenda = l.legenda ? QString::fromUtf8(l.legenda) : nome;
        const bool cep = l.edicao == EdicaoGradeMascara;
        // Memo rows pass 3 where the other rows pass 1. CEP rows get the mask and format strings,
        // and date columns get the Short Date format.
        m_grade.Add(nome, legenda, tipo, tamanho, l.edicao, l.edicao == EdicaoGradeMemo ? 3 : 1,
                    cep ? QStringLiteral("!@@@@@\\-@@@") : tipo == TipoDate ? QStringLiteral("Short Date") : QString(),
                    cep ? QStringLiteral("#####-###") : QString());
    }
    m_grade.Config();
}

void frm_Clientes::DefineTipoCadastro(int tipo)
{
    // The set is reopened only on a change of kind. Choosing the same entry again keeps the shown
    // record and any pending edit; the title is set either way.
    if (tipo != m_tipo) {
        m_tipo = tipo;
        abre();
    }
    setWindowTitle(tipo == CadastroClientes ? QStringLiteral("Cadastro de Clientes") : QStringLiteral("Cadastro de Transportadoras"));
}

void frm_Clientes::abre()
{
    try {
        if (m_rs.IsValid())
            m_rs.Close();
        m_rs = dbClientes.OpenRecordset(QStringLiteral("SELECT * FROM Empresas WHERE Tipo=%1 ORDER BY RazaoSocial").arg(m_tipo),
                                        dao::dbOpenDynaset);
    } catch (const rt::Error &e) {
        // An invalid set makes mostra, novo, grava and move return at once.
        m_rs = {};
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível abrir a tabela de clientes"));
        return;
    }
    // Carriers get no edit icons (-1); customers get new, save and cancel.
    Ferramentas->Barra().DefineIconesEdicao(m_tipo == CadastroTransportadoras ? -1 : IconesClientes);
    Ferramentas->Reset();
    // A kind with no rows starts straight in a new record with a proposed code.
    if (ocupado(m_rs))
        mostra();
    else
        novo(true);
}

void frm_Clientes::mostra()
{
    // On an empty set, or past either end, nothing is shown and the grid keeps its contents.
    if (!m_rs.IsValid() || m_rs.Bof() || m_rs.Eof())
        return;
    m_mostrando = true;
    for (int i = 0; i < m_grade.Rows(); ++i) {
        const QString &nome = m_grade.Linhas()[std::size_t(i)].Nome;
        rt::Variant valor = rt::Variant::null();
        try {
            valor = m_rs.Value(nome);
        } catch (const rt::Error &) {
            // A column the set cannot read shows this marker text instead of stopping the load.
            valor = rt::Variant(QStringLiteral("#ERRO#"));
        }
        // A value the row rejects is replaced by null, so no row keeps the previous record's
        // value.
        if (!m_grade.DefineValor(i, valor))
            m_grade.DefineValor(i, rt::Variant::null());
    }
    m_mostrando = false;
    m_grade.CarregaRegistro();
    // Clearing the modified flag keeps the FocusOut handler from treating this text as a typed
    // code.
    txt_Codigo->setText(TextoDoValor(m_rs.Value(QStringLiteral("Codigo"))));
    txt_Codigo->setModified(false);
    m_novo = false;
    m_alterado = false;
    lblNovo->hide();
}

bool frm_Clientes::acha(std::int32_t codigo)
{
    // On an empty or closed set no find is tried, and the caller sees not found.
    if (!ocupado(m_rs))
        return false;
    // A failed find keeps the current record.
    m_rs.FindFirst(QStringLiteral("Tipo=%1 And Codigo=%2").arg(m_tipo).arg(codigo));
    return !m_rs.NoMatch();
}

void frm_Clientes::PosicionaCliente(std::int32_t codigo)
{
    if (acha(codigo))
        mostra();
}

void frm_Clientes::novo(bool propoeCodigo)
{
    if (!m_rs.IsValid())
        return;
    // Only a visible box takes focus, because abre can call novo before the window is shown.
    if (txt_Codigo->isVisible())
        txt_Codigo->setFocus();
    if (propoeCodigo) {
        // 1 stays the proposal when ProximoCodigoCadastro throws.
        std::int32_t codigo = 1;
        try {
            codigo = ProximoCodigoCadastro(dbClientes, m_tipo);
        } catch (const rt::Error &) {
        }
        txt_Codigo->setText(QString::number(codigo));
        // The flag is left unmodified, so leaving the box keeps this code instead of looking it
        // up.
        txt_Codigo->setModified(false);
        // Taken meanwhile by another program of the suite: show it.
        if (acha(codigo)) {
            mostra();
            return;
        }
    }
    // The table's own defaults, as a new row gets them.
    m_mostrando = true;
    try {
        const dao::Collection<dao::Field> colunas = dbClientes.TableDefs()[QStringLiteral("Empresas")].Fields();
        for (int i = 0; i < m_grade.Rows(); ++i) {
            const QString &nome = m_grade.Linhas()[std::size_t(i)].Nome;
            const QString padrao = colunas.Contains(nome) ? colunas[nome].DefaultValue() : QString();
            QString texto = padrao;
            // A quoted default loses its quotes: a DefaultValue of "SP" becomes SP. A missing
            // default, or one the row rejects, leaves the row null.
            if (texto.size() >= 2 && texto.startsWith(u'"') && texto.endsWith(u'"'))
                texto = texto.mid(1, texto.size() - 2);
            if (texto.isEmpty() || !m_grade.DefineValor(i, rt::Variant(texto)))
                m_grade.DefineValor(i, rt::Variant::null());
        }
    } catch (const rt::Error &) {
        // Without the table definition every row starts empty.
        for (int i = 0; i < m_grade.Rows(); ++i)
            m_grade.DefineValor(i, rt::Variant::null());
    }
    m_mostrando = false;
    m_grade.CarregaRegistro();
    m_novo = true;
    m_alterado = false;
    lblNovo->show();
}

void frm_Clientes::grava()
{
    // When Commit returns false, nothing is read from the grid or written.
    if (!m_rs.IsValid() || !m_grade.Commit())
        return;
    // Reads a grid value by its column name, as text.
    const auto texto = [this](const char *campo) { return TextoDoValor(m_grade.Valor(rt::Variant(QString::fromLatin1(campo)))); };
    // When ValidaCliente returns a message, it is shown and nothing is written.
    if (const auto m = ValidaCliente(texto("Estado"), texto("EstadoC"))) {
        mensageiro().erro(*m, windowTitle());
        return;
    }
    bool numero = false;
    // An existing record keeps its stored code; the typed code is checked and written only for a
    // new one.
    const std::int32_t codigo = txt_Codigo->text().toInt(&numero);
    if (m_novo && (!numero || codigo <= 0)) {
        mensageiro().erro(QStringLiteral("O código deve ser um número maior que zero."), windowTitle());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (m_novo) {
            m_rs.AddNew();
            // Tipo and Codigo are set only on AddNew; GradeParaRegistro then copies the grid's
            // rows into the record.
            m_rs.SetValue(QStringLiteral("Tipo"), rt::Variant::fromInteger(std::int16_t(m_tipo)));
            m_rs.SetValue(QStringLiteral("Codigo"), rt::Variant(codigo));
        } else {
            m_rs.Edit();
        }
        GradeParaRegistro(m_grade, m_rs);
        m_rs.Update();
        // After Update the current row is still the one from before AddNew. Without this bookmark
        // move, mostra would show that row instead of the one just written.
        m_rs.SetBookmark(m_rs.LastModified());
        // `m_gravou` travels with `fechada`, so the order window revalidates the party it holds.
        m_gravou = true;
        mostra();
    } catch (const rt::Error &e) {
        try {
            // The pending AddNew or Edit is cancelled so the set is not left in edit mode. A
            // failure while cancelling is ignored, and the first error is the one reported.
            if (m_rs.EditMode() != dao::dbEditNone)
                m_rs.CancelUpdate();
        } catch (const rt::Error &) {
        }
        QApplication::restoreOverrideCursor();
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível gravar o registro"));
        return;
    }
    QApplication::restoreOverrideCursor();
}

void frm_Clientes::exclui()
{
    // An unsaved new row has nothing to delete, so it is turned away before the question is asked.
    if (m_novo || !mensageiro().pergunta(QStringLiteral("Tem certeza que deseja excluir esse registro?"), windowTitle()))
        return;
    if (!ocupado(m_rs) || m_rs.Bof() || m_rs.Eof())
        return;
    try {
        // The zero-based position is kept so the window can land near the deleted row after the
        // requery.
        const long posicao = m_rs.AbsolutePosition();
        // ExcluiCadastro receives only the kind and the code, not this set. That is why the set is
        // requeried afterwards to see the deletion. A returned message means the delete was
        // refused.
        if (const auto recusa = ExcluiCadastro(m_tipo, std::int32_t(m_rs.Value(QStringLiteral("Codigo")).toLong()))) {
            mensageiro().erro(*recusa, windowTitle());
            return;
        }
        m_gravou = true;
        // The next record takes the deleted one's place; the previous one when it was the last.
        m_rs.Requery();
        if (!ocupado(m_rs)) {
            novo(false);
            return;
        }
        m_rs.MoveLast();
        // MoveLast makes RecordCount exact. Deleting position 2 of 5 gives min(2, 3) = 2, the next
        // record; deleting the last, position 4, gives min(4, 3) = 3, the new last.
        m_rs.SetAbsolutePosition(std::min(posicao, m_rs.RecordCount() - 1));
        mostra();
    } catch (const rt::Error &e) {
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível eliminar o registro"));
    }
}

void frm_Clientes::move(int Botao)
{
    if (!ocupado(m_rs))
        return;
    try {
        switch (Botao) {
        case CmdPrimeiro: m_rs.MoveFirst(); break;
        case CmdUltimo: m_rs.MoveLast(); break;
        // A step before the first row or past the last is undone, so the set never rests on Bof or
        // Eof and the shown record stays.
        case CmdAnterior:
            m_rs.MovePrevious();
            if (m_rs.Bof()) {
                m_rs.MoveNext();
                return;
            }
            break;
        case CmdProximo:
            m_rs.MoveNext();
            if (m_rs.Eof()) {
                m_rs.MovePrevious();
                return;
            }
            break;
        default: return;
        }
        mostra();
    } catch (const rt::Error &e) {
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível posicionar o registro."));
    }
}

void frm_Clientes::ExecutaComando(int Botao)
{
    switch (Botao) {
    case CmdNovo: novo(true); break;
    case CmdGravar: grava(); break;
    case CmdExcluir: exclui(); break;
    case CmdCancelar:
        // Cancel reloads the current row, or starts a new record when there is none.
        if (ocupado(m_rs) && !m_rs.Bof() && !m_rs.Eof())
            mostra();
        else
            novo(true);
        break;
    case CmdPrimeiro: case CmdAnterior: case CmdProximo: case CmdUltimo: move(Botao); break;
    default: break;
    }
}

// Leaving the code box after typing a code shows that party; an unknown code brings the
// shown one back. A new record keeps the code typed.
void frm_Clientes::saiDoCodigo()
{
    if (!txt_Codigo->isModified() || m_novo) {
        txt_Codigo->setModified(false);
        return;
    }
    bool numero = false;
    const std::int32_t codigo = txt_Codigo->text().toInt(&numero);
    if (numero)
        acha(codigo);   // not found: the record set still stands on the record shown
    mostra();
}

void frm_Clientes::pesquisa()
{
    if (m_novo) {
        mensageiro().informacao(QStringLiteral("Você está entrando com um novo registro. Para pesquisar você "
                                               "deve primeiro gravar o novo registro ou cancelar a edição."),
                                windowTitle());
        return;
    }
    if (!ocupado(m_rs))
        return;
    // The shown code is saved before AbreLista moves the shared set.
    const std::int32_t mostrado = std::int32_t(m_rs.Value(QStringLiteral("Codigo")).toLong());
    txt_Codigo->setFocus();
    AbreLista(txt_Codigo, m_tipo == CadastroClientes ? 0 : 4, true, m_rs);
    // The list browsed the window's own record set: it stands again on the record shown, or on
    // the one chosen.
    bool numero = false;
    const std::int32_t escolhido = txt_Codigo->text().toInt(&numero);
    // If the chosen code is not a number or is not found, the set returns to the code shown
    // before.
    if (!(numero && acha(escolhido)))
        acha(mostrado);
    mostra();
}

bool frm_Clientes::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == txt_Codigo) {
        if (evento->type() == QEvent::FocusIn) {
            SelecionaTexto(txt_Codigo);
        } else if (evento->type() == QEvent::FocusOut) {
            saiDoCodigo();
        } else if (evento->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(evento);
            // Alt+Down opens the list, like the arrow button. Enter moves focus on, which also
            // runs saiDoCodigo through FocusOut.
            if (k->key() == Qt::Key_Down && k->modifiers() == Qt::AltModifier) {
                pesquisa();
                return true;
            }
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
            const QString t = k->text();
            // A printable key that FiltraTecla rejects for a long integer beeps and is dropped;
            // keys pressed with Ctrl pass on to the shortcut check.
            if (t.size() == 1 && t[0].unicode() >= 32 && !(k->modifiers() & Qt::ControlModifier)
                && FiltraTecla(t[0].unicode(), TipoLong).tecla == 0) {
                QApplication::beep();
                return true;
            }
        }
    }
    const int comando = ComandoDoAtalhoNaJanela(this, objeto, evento);
    // CmdAtualizar is not taken here, so its event passes on unhandled.
    if (comando && comando != CmdAtualizar) {
        ExecutaComando(comando);
        return true;
    }
    return false;
}

void frm_Clientes::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    MaximizaNaAreaUtil(this, evento);
}

void frm_Clientes::closeEvent(QCloseEvent *evento)
{
    m_grade.Commit();
    if (m_alterado
        && !mensageiro().pergunta(QStringLiteral("Houve alteração no registro. Se você fechar as alterações serão perdidas. "
                                                 "Deseja Continuar?"),
                                  windowTitle())) {
        // Answering no keeps the window open with its edit.
        evento->ignore();
        return;
    }
    // `fechada` is emitted only on the first close. fecha sets `m_fechada`, so the destructor's
    // call and any later close skip it.
    const bool jaFechada = m_fechada;
    fecha();
    evento->accept();
    if (!jaFechada)
        emit fechada(m_tipo, m_gravou);
}

void frm_Clientes::fecha()
{
    // Both the close event and the destructor call this, and it does its work only once.
    if (m_fechada)
        return;
    m_fechada = true;
    if (m_rs.IsValid())
        m_rs.Close();
}

} // namespace faturon
