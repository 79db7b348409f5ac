/*
 * Base window for the catalogues: a toolbar, an index tab holding a read-only list, a record tab,
 * and a record status control in the tab corner. Subclasses supply the table (AbreTabela) and the
 * fields, grid rows, list columns and record controls through the Monta and Registra hooks. Abre
 * wires those hooks into Load callbacks, opens the record set and configures Campos before the
 * grid, the list and the record controller, all of which read Campos.RegCampos. Leaving the index
 * tab positions the editable record set on the listed row by its primary key. Refresh only marks
 * the list, which is rebuilt when the index tab is shown again.
 */
#include "faturon/catalogues/janelacadastro.h"

#include "faturon/comum/comum.h"
#include "faturon/comum/errostexto.h"
#include "faturon/comum/posicionamento.h"
#include "faturon/controls/areautil.h"
#include "faturon/controls/botoes_qt.h"
#include "faturon/controls/campos_dao.h"
#include "faturon/controls/ctk_grade_qt.h"
#include "faturon/controls/lista_qt.h"
#include "faturon/controls/registro_qt.h"
#include "faturon/dao/dao_database.h"
#include "faturon/dao/dao_error.h"
#include "faturon/dao/dao_sqltexto.h"
#include "faturon/dao/dao_tabledef.h"
#include "faturon/dao/dao_types.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace faturon {

namespace {

// A key value written into a find criterion; the data layer binds the literal as a value.
QString criterioChave(const QString &campo, const rt::Variant &valor)
{
    // An empty or null key becomes "Campo Is Null", because "=" cannot match a null.
    if (valor.isNull() || valor.isEmpty())
        return campo + QStringLiteral(" Is Null");
    if (valor.type() == rt::Variant::String)
        return campo + u'=' + dao::TextoSql(valor.rawString());
    // A numeric key is written with 17 significant digits so that a double compares back exactly:
    // 12 gives "Codigo=12" and 1.5 gives "Codigo=1.5".
    return campo + u'=' + QString::number(valor.toDouble(), 'g', 17);
}

// A registered control the window owns: the controller must not delete it.
template <typename T>
std::shared_ptr<MembroRegistro> semPosse(T &membro)
{
    // This is the aliasing constructor with an empty owner: the pointer refers to membro but owns
    // nothing, so no release ever deletes it.
    return std::shared_ptr<MembroRegistro>(std::shared_ptr<void>(), &membro);
}

} // namespace

JanelaCadastro::JanelaCadastro(const QString &nome, const QString &titulo, QWidget *parent) : QWidget(parent)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    // The window is top-level even when it has a parent, and WA_DeleteOnClose destroys it once a
    // close is accepted.
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 4);
    l->setSpacing(2);
    Ferramentas = new BarraFerramentasQt(this);
    Ferramentas->setObjectName(QStringLiteral("Ferramentas"));
    Ferramentas->Click = [this](int indice) { ExecutaComando(indice); };
    l->addWidget(Ferramentas);

    Pastas = new QTabWidget(this);
    Pastas->setObjectName(QStringLiteral("Pastas"));
    Pastas->setContentsMargins(4, 0, 4, 0);
    l->addWidget(Pastas, 1);

    auto *indice = new QWidget;
    indice->setObjectName(QStringLiteral("Frame1"));
    auto *li = new QVBoxLayout(indice);
    Lista = new ListaRegistrosQt(TipoLista::Lista, indice);
    Lista->setObjectName(QStringLiteral("Lista"));
    lbl_Erro = new QLabel(QStringLiteral("Não foi possível abrir a tabela."), indice);
    lbl_Erro->setObjectName(QStringLiteral("lbl_Erro"));
    lbl_Erro->hide();
    li->addWidget(lbl_Erro);
    li->addWidget(Lista, 1);
    Pastas->addTab(indice, QStringLiteral("Índice"));

    auto *registro = new QWidget;
    registro->setObjectName(QStringLiteral("Frame2"));
    // The record tab stays empty until Abre calls MontaRegistro on it.
    Pastas->addTab(registro, QStringLiteral("Registro"));

    StatusRegistro = new ctk_RegistroQt(Pastas);
    Pastas->setCornerWidget(StatusRegistro, Qt::TopRightCorner);
    Registro().AccessError = [this](int &codigo) { ErroAcesso(codigo); };

    // m_pasta holds the previous tab, counted from 0. When antesDaTroca refuses, the tab is set
    // back, and m_trocando stops that programmatic change from re-entering this handler.
    connect(Pastas, &QTabWidget::currentChanged, this, [this](int nova) {
        if (m_trocando)
            return;
        if (!antesDaTroca(m_pasta)) {
            m_trocando = true;
            Pastas->setCurrentIndex(m_pasta);
            m_trocando = false;
            return;
        }
        m_pasta = nova;
        depoisDaTroca(nova);
    });
    // The window sees every key typed into it before its controls do.
    qApp->installEventFilter(this);
}

JanelaCadastro::~JanelaCadastro()
{
    qApp->removeEventFilter(this);
    fecha();
    // The grid's view lets go of the grid while the grid still exists.
    delete VisaoGrade;
}

ctk_Registro &JanelaCadastro::Registro() { return StatusRegistro->Registro(); }

// Tabs are counted from 1 here, while QTabWidget counts from 0.
QWidget *JanelaCadastro::Frame(int i) const { return Pastas->widget(i - 1); }

int JanelaCadastro::PastaAtual() const { return Pastas->currentIndex() + 1; }

int JanelaCadastro::AdicionaPasta(QWidget *frame, const QString &titulo)
{
    return Pastas->addTab(frame, titulo) + 1;
}

void JanelaCadastro::DefineTamanhoMinimo(QSize twips)
{
    // Integer division, so each pixel size is rounded down.
    setMinimumSize(twips.width() / TwipsPorPixel, twips.height() / TwipsPorPixel);
}

void JanelaCadastro::MontaCampos(cls_Campos &campos)
{
    // By default every field of the opened record set becomes a field, in table order.
    CarregaCampos(m_rs.Fields(), campos);
}

void JanelaCadastro::MontaRegistro(QWidget *frame)
{
    auto *l = new QVBoxLayout(frame);
    VisaoGrade = new VisaoGradeQt(*m_grade, frame);
    VisaoGrade->setObjectName(QStringLiteral("Grade"));
    l->addWidget(VisaoGrade);
}

void JanelaCadastro::RegistraControles(cls_Registro &registro)
{
    // The grid is registered only when MontaRegistro built a grid view; subclasses with their own
    // record layout skip it.
    if (VisaoGrade)
        registro.Add(m_grade);
    registro.Add(semPosse(Lista->Lista()));
}

void JanelaCadastro::ConfiguraRegistro()
{
    if (VisaoGrade)
        m_grade->Config();
}

void JanelaCadastro::Abre()
{
    // The list starts clean; a Refresh received later marks it for rebuilding.
    m_reconstroiLista = false;
    AjustaBarra();
    // A 9600×7200 twip window is centred in the usable area, but never made smaller than the
    // minimum size.
    const Retangulo janela = Centraliza({0, 0, 9600 / TwipsPorPixel, 7200 / TwipsPorPixel},
                                        {AreaUtil(this).width(), AreaUtil(this).height()});
    setGeometry(AreaUtil(this).left() + janela.esquerda, AreaUtil(this).top() + janela.topo,
                std::max(janela.largura, minimumWidth()), std::max(janela.altura, minimumHeight()));
    MontaRegistro(Frame(2));

    Campos.Load = [this](cls_Campos &c) { MontaCampos(c); };
    m_grade->Load = [this](cls_Grades &g, std::shared_ptr<cls_Campos> &c) {
        c = Campos.RegCampos();
        MontaGrade(g);
    };
    ListaRegistros &lista = Lista->Lista();
    lista.Load = [this](cls_Listas &l, std::shared_ptr<cls_Campos> &c) {
        c = Campos.RegCampos();
        MontaLista(l);
        // Building the list's columns also reopens its record set copy, so every list Load
        // rebuilds the index.
        constroiLista();
    };
    lista.Refresh = [this] { m_reconstroiLista = true; };
    Registro().Load = [this](cls_Registro &r, std::shared_ptr<cls_Campos> &c) {
        c = Campos.RegCampos();
        RegistraControles(r);
    };

    // When the table cannot be opened, the error label replaces the list and the tabs are
    // disabled. ativa and ExecutaComando then offer and do nothing.
    if (!abreRecordset()) {
        lbl_Erro->show();
        Lista->hide();
        Pastas->setEnabled(false);
    } else {
        // Campos is configured first, because the grid, list and record Load callbacks all read
        // Campos.RegCampos.
        Campos.Config();
        ConfiguraRegistro();
        lista.BuscaRegistro = true;
        Lista->DefineBuscaRegistro(true);
        lista.Config();
        Registro().Config(m_rs);
        Registro().CarregaRegistro(m_rs);
    }
    Pastas->setCurrentIndex(0);
    m_aberta = true;
    ativa();
}

bool JanelaCadastro::abreRecordset()
{
    try {
        // A previous record set is closed before it is replaced, both on refresh and on reopen.
        if (m_rs.IsValid())
            m_rs.Close();
        m_rs = AbreTabela();
        return m_rs.IsValid();
    } catch (const rt::Error &) {
        // Any failure leaves an invalid record set, which the callers read as "not open".
        m_rs = {};
        return false;
    }
}

void JanelaCadastro::constroiLista()
{
    try {
        // The list works on a read-only dynaset copy of the editable record set, so moving through
        // the index never moves or edits m_rs.
        dao::Recordset copia = m_rs.OpenRecordset(dao::dbOpenDynaset, dao::dbReadOnly);
        Lista->Lista().DefineRecordset(copia);
        // The list receives the new copy before the old one is closed, so it never holds a closed
        // cursor.
        if (m_rsLista.IsValid())
            m_rsLista.Close();
        m_rsLista = copia;
        ListaReconstruida();
    } catch (const rt::Error &e) {
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível criar o Índice"));
    }
}

QStringList JanelaCadastro::CamposChave() const
{
    // A table record set names its table. For a query, the first field's source table is used,
    // such as Produtos for "SELECT * FROM Produtos ...".
    QString tabela = m_rs.Type() == dao::dbOpenTable ? m_rs.Name() : QString();
    if (tabela.isEmpty() && m_rs.Fields().Count() > 0)
        tabela = m_rs.Fields()[0].SourceTable();
    QStringList chaves;
    const dao::Collection<dao::TableDef> tabelas = m_rs.Parent().TableDefs();
    // Without a table definition there are no key fields, and Posiciona then reports that there is
    // no current record.
    if (!tabelas.Contains(tabela))
        return chaves;
    for (const dao::Index &ix : tabelas[tabela].Indexes()) {
        if (ix.Primary()) {
            for (const dao::Field &f : ix.Fields())
                chaves << f.Name();
        }
    }
    return chaves;
}

void JanelaCadastro::Posiciona(dao::Recordset &rs, const dao::Recordset &lista)
{
    const QStringList chaves = CamposChave();
    if (chaves.isEmpty())
        throw dao::DaoError(dao::ErrSemRegistroCorrente, dao::descricaoErroMotor(dao::ErrSemRegistroCorrente));
    std::vector<rt::Variant> valores;
    for (const QString &c : chaves)
        valores.push_back(lista.Value(c));
    // A table record set seeks on its current index with the key values in order. Others get a
    // find criterion such as "Codigo=12 And Item Is Null".
    if (rs.Type() == dao::dbOpenTable) {
        rs.Seek(QStringLiteral("="), valores);
    } else {
        QStringList criterio;
        for (std::size_t i = 0; i < valores.size(); ++i)
            criterio << criterioChave(chaves[int(i)], valores[i]);
        rs.FindFirst(criterio.join(QStringLiteral(" And ")));
    }
    // A listed row that is no longer in the editable record set surfaces as "no current record".
    if (rs.NoMatch())
        throw dao::DaoError(dao::ErrSemRegistroCorrente, dao::descricaoErroMotor(dao::ErrSemRegistroCorrente));
}

bool JanelaCadastro::antesDaTroca(int pastaAtual)
{
    // pastaAtual counts from 0; SaiDaPasta counts from 1.
    if (pastaAtual != 0)
        return SaiDaPasta(pastaAtual + 1);
    try {
        // A new record left without changes gives way to the listed one.
        if (m_rs.EditMode() != dao::dbEditNone)
            m_rs.CancelUpdate();
        // A list cursor off either end means an empty index. Then a new record is opened, or the
        // change of tab is refused when the subclass forbids that.
        if (m_rsLista.IsValid() && !m_rsLista.Bof() && !m_rsLista.Eof()) {
            Posiciona(m_rs, m_rsLista);
        } else {
            if (!NovoComIndiceVazio())
                return false;
            m_rs.AddNew();
        }
        Registro().CarregaRegistro(m_rs);
    } catch (const rt::Error &e) {
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível posicionar o registro."));
        return false;
    }
    return true;
}

bool JanelaCadastro::SaiDaPasta(int pasta)
{
    (void)pasta;
    // The tab may be left only when the record controller does not cancel. Its CancelaComando
    // decides whether pending edits block the change.
    return !Registro().CancelaComando(m_rs);
}

void JanelaCadastro::depoisDaTroca(int pasta)
{
    // A Refresh that arrived while another tab was shown is applied here, on return to the index.
    if (pasta == 0 && m_reconstroiLista) {
        m_reconstroiLista = false;
        constroiLista();
    }
    Ferramentas->Barra().DefineIconesEdicao(IconesEdicao(pasta + 1));
    Ferramentas->Reset();
}

void JanelaCadastro::AjustaBarra()
{
    BarraFerramentas &b = Ferramentas->Barra();
    b.TipoBarra = 1;
    b.IndiceIcones = 1;
    Ferramentas->show();
    Ferramentas->Reset();
}

void JanelaCadastro::ativa()
{
    BarraFerramentas &b = Ferramentas->Barra();
    const bool habilitada = Pastas->isEnabled();
    // Without an open table, neither moves nor edits are offered.
    b.DefineIconesPosicionamento(habilitada ? -1 : 0);
    b.DefineIconesEdicao(habilitada ? IconesEdicao(PastaAtual()) : 0);
    Ferramentas->Reset();
}

void JanelaCadastro::ExecutaComando(int Botao)
{
    if (!Pastas->isEnabled())
        return;
    switch (Botao) {
    case CmdNovo: Registro().NovoRegistro(m_rs); break;
    case CmdGravar: Registro().GravaRegistro(m_rs); break;
    case CmdExcluir: Registro().EliminaRegistro(m_rs); break;
    case CmdCancelar: Registro().CancelaRegistro(m_rs); break;
    case CmdAtualizar:
        // Refresh acts only on the index tab: it reopens the table and rebuilds the list.
        if (PastaAtual() == 1 && abreRecordset())
            constroiLista();
        break;
    case CmdPrimeiro: case CmdAnterior: case CmdProximo: case CmdUltimo:
        // On the index tab the moves walk the list; on other tabs they move the editable record
        // set.
        if (PastaAtual() == 1)
            Lista->Lista().MovimentaRegistro(Botao);
        else
            Registro().MovimentaRegistro(m_rs, Botao);
        break;
    default: break;
    }
}

void JanelaCadastro::ErroAcesso(int &codigo)
{
    (void)codigo;
    // An access error on the record tab puts focus back into the grid's editor.
    if (PastaAtual() == 2 && VisaoGrade)
        VisaoGrade->Editor->Caixa()->setFocus();
}

bool JanelaCadastro::eventFilter(QObject *objeto, QEvent *evento)
{
    // Shortcuts are checked first, for any object, and a recognised shortcut is consumed.
    if (const int comando = ComandoDoAtalhoNaJanela(this, objeto, evento)) {
        ExecutaComando(comando);
        return true;
    }
    if (evento->type() != QEvent::KeyPress || !objeto->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(objeto);
    // The filter sees the whole application's events, so keys typed into other windows are left
    // alone.
    if (w != this && !isAncestorOf(w))
        return false;
    const QString texto = static_cast<QKeyEvent *>(evento)->text();
    // Only a single printable character (code 32 or above) can be swallowed, and only when
    // FiltraTeclaCadastro returns 0. Backspace, Enter and other control keys always pass through.
    return texto.size() == 1 && texto[0].unicode() >= 32 && FiltraTeclaCadastro(texto[0].unicode()) == 0;
}

bool JanelaCadastro::event(QEvent *evento)
{
    // Each activation after Abre restores this window's toolbar icons.
    if (evento->type() == QEvent::WindowActivate && m_aberta)
        ativa();
    return QWidget::event(evento);
}

void JanelaCadastro::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    MaximizaNaAreaUtil(this, evento);
}

void JanelaCadastro::closeEvent(QCloseEvent *evento)
{
    bool cancel = false;
    // Confirmation is asked only when a table is open; a cancelled confirmation keeps the window
    // open.
    if (m_rs.IsValid())
        ConfirmaFechamento(Registro(), cancel);
    if (cancel) {
        evento->ignore();
        return;
    }
    fecha();
    evento->accept();
}

void JanelaCadastro::fecha()
{
    // Called from both closeEvent and the destructor; m_fechada makes the second call a no-op.
    if (m_fechada)
        return;
    m_fechada = true;
    // The list drops its cursor before its copy is closed, and that copy is closed before the
    // record set it was opened from.
    Lista->Lista().DefineRecordset({});
    if (m_rsLista.IsValid())
        m_rsLista.Close();
    if (m_rs.IsValid())
        m_rs.Close();
}

} // namespace faturon
