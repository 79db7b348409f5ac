/*
 * Builds the order window in code: the kind buttons and price-table combo, the header boxes with
 * their lookup buttons, two grids bound to the model's item and service tables, the footer with
 * the total and buttons, and the menus. Edits flow one way into ModeloPedido (Digita, EscolheTipo,
 * EscolheTabelaPreco and the grids' AntesDeAtualizar rules), and mostraCabecalho copies the model
 * back into the widgets with m_mostrando set, so those copies are not fed back as typing. The
 * event filter passes each key typed in a box through FiltraEntradaCaixa and validates a box when
 * focus leaves it. The constructor opens the tables before the first NovoPedido, and closing asks
 * the model before encerra detaches it, closes the other windows and databases and emits
 * descarregado.
 */
#include "faturon/orders/frm_pedido.h"

#include "faturon/comum/ajuda.h"
#include "faturon/comum/arquivoini.h"
#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/comum/errostexto.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/comum/posicionamento.h"
#include "faturon/comum/version.h"
#include "faturon/controls/areautil.h"
#include "faturon/controls/campos.h"
#include "faturon/controls/frm_listapesquisa.h"
#include "faturon/controls/unboundgrid_qt.h"
#include "faturon/orders/frm_consulta.h"
#include "faturon/startup/espera.h"
#include "faturon/startup/frm_configuracao.h"
#include "faturon/startup/frm_msg.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWindowStateChangeEvent>

namespace faturon {

namespace {

// Windows of the running phase, unloaded in this order when the order window unloads.
constexpr std::array<const char *, 12> janelasDoPrograma = {
    "frm_Clientes", "frm_ListaPesquisa", "frm_Msg", "frm_Dados", "frm_Consulta", "frm_ImprimeNF",
    "frm_Objetos", "rlt_Faturon", "frm_Condicoes", "frm_Produtos", "frm_Estados", "frm_CFOP",
};

// The outer loop runs over the names, so windows unload in the list's order. Every top-level
// widget with that name except `exceto` is closed and then deleted from the event loop. A name
// with no open window is skipped.
void descarregaJanelas(QWidget *exceto)
{
    for (const char *nome : janelasDoPrograma) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != exceto && w->objectName() == QLatin1String(nome)) {
                w->close();
                w->deleteLater();
            }
        }
    }
}

// Builds a synthetic Tab press and sends it straight to the widget, so Enter behaves like Tab. The
// event also passes through this window's filter; it carries no text and is not Enter, so
// teclaNaCaixa lets it through to the widget's own focus handling.
void enviaTab(QWidget *w)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(w, &tab);
}

// Both the main Return key and the keypad Enter count.
bool ehEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Titles are read as UTF-8 because they carry accents; format names are Latin-1. The flag is
// passed on as the third member of ColunaGrade.
std::vector<ColunaGrade> colunas(std::initializer_list<std::tuple<const char *, const char *, bool>> c)
{
    std::vector<ColunaGrade> r;
    for (const auto &[titulo, formato, bloqueada] : c)
        r.push_back({QString::fromUtf8(titulo), QString::fromLatin1(formato), bloqueada});
    return r;
}

// Editing starts on any key, a double click or the edit key. Rows are the font height plus 6
// pixels, and ajustaGrades sizes the grids from that height. Tab key navigation is off, so Tab
// leaves the grid instead of walking its cells, matching the tab order set in criaCabecalho.
QTableView *criaGrade(QWidget *pai, const char *nome)
{
    auto *v = new QTableView(pai);
    v->setObjectName(QString::fromLatin1(nome));
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
    v->setTabKeyNavigation(false);
    return v;
}

} // namespace

// The order of steps matters: the menus must exist before the ISS setting is read into
// mnu_ImpostosServicos. abreTabelas then gives the model its sources, and only after that can
// NovoPedido run. The wait cursor set here is restored at the end.
frm_Pedido::frm_Pedido(QWidget *parent) : QMainWindow(parent), m_tabelas(Ajustes.Empresa)
{
    setObjectName(QStringLiteral("frm_Pedido"));
    setWindowTitle(tituloPrograma());
    setAttribute(Qt::WA_DeleteOnClose);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    auto *area = new QWidget(this);
    setCentralWidget(area);
    criaCabecalho(area);
    criaGrades();
    criaMenus();
    // The design size is the smallest the window gets.
    setMinimumSize(area->sizeHint().expandedTo(QSize(780, 520)));

    // An invalid rectangle leaves the window at its default geometry.
    const QRect util = AreaUtil(this);
    if (util.isValid())
        setGeometry(util);
    // The menu check mirrors the stored ISSPedido setting, with 1 passed as the default. The
    // model's flag is copied from the check before the first order is totalled.
    mnu_ImpostosServicos->setChecked(LeIni(QStringLiteral("Faturon"), QStringLiteral("ISSPedido"), 1) == QLatin1String("1"));
    m_modelo.Pedido.ImpostosServicosNoTotal = mnu_ImpostosServicos->isChecked();
    abreTabelas();
    NovoPedido();
    QApplication::restoreOverrideCursor();
}

frm_Pedido::~frm_Pedido() = default;

void frm_Pedido::criaCabecalho(QWidget *area)
{
    auto *g = new QGridLayout(area);
    auto *tipos = new QHBoxLayout;
    // Button i stands for TipoPedido(i), and mostraCabecalho indexes opt_Tipo by Pedido.Tipo, so
    // kinds stay within 0..2. A click changes the kind in the model and then redraws the whole
    // header from it.
    for (int i = 0; i < 3; ++i) {
        opt_Tipo[std::size_t(i)] = new QRadioButton(LegendaTipoPedido(TipoPedido(i)), area);
        opt_Tipo[std::size_t(i)]->setObjectName(QStringLiteral("opt_Tipo%1").arg(i));
        opt_Tipo[std::size_t(i)]->installEventFilter(this);
        connect(opt_Tipo[std::size_t(i)], &QRadioButton::clicked, this, [this, i] {
            m_modelo.EscolheTipo(TipoPedido(i));
            mostraCabecalho();
        });
        tipos->addWidget(opt_Tipo[std::size_t(i)]);
    }
    tipos->addStretch();
    tipos->addWidget(new QLabel(QStringLiteral("Tabela de Preço"), area));
    cmb_Tipo = new QComboBox(area);
    cmb_Tipo->setObjectName(QStringLiteral("cmb_Tipo"));
    cmb_Tipo->setMinimumContentsLength(14);
    cmb_Tipo->installEventFilter(this);
    // clear, addItems and setCurrentIndex in mostraCabecalho also emit this signal (clear emits
    // -1). The m_mostrando guard keeps those emissions from being sent back to the model as a
    // choice.
    connect(cmb_Tipo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_mostrando)
            m_modelo.EscolheTabelaPreco(i);
    });
    tipos->addWidget(cmb_Tipo);
    lblEmissao = new QLabel(area);
    lblEmissao->setObjectName(QStringLiteral("lblEmissao"));
    lblEmissao->setMinimumWidth(90);
    lblEmissao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tipos->addWidget(lblEmissao);
    g->addLayout(tipos, 0, 0, 1, 8);

    // Where each box goes: row, column (label, box and button), columns the box spans.
    static const struct { int caixa, linha, coluna, largura; } posicoes[] = {
        {CaixaCliente, 1, 0, 3}, {CaixaVendedor, 1, 4, 3}, {CaixaTransportadora, 2, 0, 3},
        {CaixaCentroCusto, 2, 4, 3}, {CaixaCondicao, 3, 0, 1}, {CaixaDocumento, 3, 2, 1},
        {CaixaCFOP, 3, 4, 1}, {CaixaDesconto, 4, 0, 1}, {CaixaISS, 4, 2, 1}, {CaixaICMS, 4, 4, 1},
        {CaixaIPI, 4, 6, 1},
    };
    // Indexed by box number, so each entry must stay aligned with the box constants. A button is
    // created only when the box's definition has pesquisa >= 0, and its name is taken from this
    // slot.
    static const char *botoes[CaixasPedido] = {"cmd_Condicao", "cmd_Transportadora", "cmd_Cliente", "cmd_Vendedor",
                                               nullptr, nullptr, nullptr, nullptr, nullptr, "cmd_CFOP", nullptr,
                                               "cmd_CentroCusto"};
    for (const auto &p : posicoes) {
        const DefinicaoCaixa &d = DefinicaoDaCaixa(p.caixa);
        auto *t = new QLineEdit(area);
        // The object name carries the box number, and txt_Observacoes uses the same pattern with
        // 10.
        t->setObjectName(QStringLiteral("txt_Campos%1").arg(p.caixa));
        if (d.tamanhoMaximo > 0)
            t->setMaxLength(d.tamanhoMaximo);
        // Everything that enters a box passes its filter: no context-menu paste, no drops.
        t->setContextMenuPolicy(Qt::NoContextMenu);
        t->setAcceptDrops(false);
        t->installEventFilter(this);
        // textChanged fires for typing and for setText alike. The m_mostrando guard drops the
        // second kind, so only user edits reach Digita.
        connect(t, &QLineEdit::textChanged, this, [this, c = p.caixa](const QString &texto) {
            if (!m_mostrando)
                m_modelo.Digita(c, texto);
        });
        // The observations slot is never filled here and stays null. mostraCabecalho and
        // eventFilter both skip null slots.
        txt_Campos[std::size_t(p.caixa)] = t;
        auto *rotulo = new QLabel(QString::fromUtf8(d.rotulo), area);
        rotulo->setBuddy(t);
        g->addWidget(rotulo, p.linha, p.coluna);
        auto *linha = new QHBoxLayout;
        linha->setSpacing(1);
        linha->addWidget(t, 1);
        if (d.pesquisa >= 0) {
            auto *b = new QToolButton(area);
            b->setObjectName(QString::fromLatin1(botoes[p.caixa]));
            b->setText(QStringLiteral("▼"));
            b->setFocusPolicy(Qt::NoFocus);
            b->setToolTip(QStringLiteral("Abre a lista de pesquisa (Alt+Seta para baixo)"));
            connect(b, &QToolButton::clicked, this, [this, c = p.caixa] { pesquisa(c); });
            cmd_Pesquisa[std::size_t(p.caixa)] = b;
            linha->addWidget(b);
        }
        // Wide boxes span two grid columns and the others span one. For example, the customer box
        // (row 1, column 0) has its label in column 0 and its box in columns 1-2, and the seller
        // box has its label in column 4 and its box in columns 5-6.
        g->addLayout(linha, p.linha, p.coluna + 1, 1, p.largura == 3 ? 2 : 1);
    }
    // Tab moves focus instead of inserting a tab character. The height fits two text lines plus 12
    // pixels.
    txt_Observacoes = new QPlainTextEdit(area);
    txt_Observacoes->setObjectName(QStringLiteral("txt_Campos10"));
    txt_Observacoes->setTabChangesFocus(true);
    txt_Observacoes->setFixedHeight(txt_Observacoes->fontMetrics().height() * 2 + 12);
    connect(txt_Observacoes, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_mostrando)
            m_modelo.Digita(CaixaObservacoes, txt_Observacoes->toPlainText());
    });
    g->addWidget(new QLabel(QStringLiteral("Observações"), area), 5, 0);
    g->addWidget(txt_Observacoes, 5, 1, 1, 7);

    // Data that posting and the invoice read, not shown.
    for (QLabel **l : {&lblNomeCliente, &lblTelefone, &lbl_Vendedor}) {
        *l = new QLabel(area);
        (*l)->hide();
    }
    lblNomeCliente->setObjectName(QStringLiteral("lblNomeCliente"));
    lblTelefone->setObjectName(QStringLiteral("lblTelefone"));
    lbl_Vendedor->setObjectName(QStringLiteral("lbl_Vendedor"));

    dbgItens = criaGrade(area, "dbgItens");
    dbgServicos = criaGrade(area, "dbgServicos");
    g->addWidget(new QLabel(QStringLiteral("Itens do Pedido"), area), 6, 0, 1, 8);
    g->addWidget(dbgItens, 7, 0, 1, 8);
    g->addWidget(new QLabel(QStringLiteral("Serviços Diversos"), area), 8, 0, 1, 8);
    g->addWidget(dbgServicos, 9, 0, 1, 8);
    // Only the items grid's row absorbs extra height. Columns 1, 3, 5 and 7 are the box columns,
    // so the boxes share the extra width.
    g->setRowStretch(7, 1);
    for (int c : {1, 3, 5, 7})
        g->setColumnStretch(c, 1);

    auto *rodape = new QHBoxLayout;
    cmd_Novo = new QPushButton(QStringLiteral("&Novo / Cancelar"), area);
    cmd_Novo->setObjectName(QStringLiteral("cmd_Novo"));
    cmd_Novo->setToolTip(QStringLiteral("Abre um novo pedido ou cancela o pedido atual"));
    connect(cmd_Novo, &QPushButton::clicked, this, &frm_Pedido::novo);
    cmd_Gravar = new QPushButton(QStringLiteral("Gravar"), area);
    cmd_Gravar->setObjectName(QStringLiteral("cmd_Gravar"));
    cmd_Gravar->setToolTip(QStringLiteral("Grava o pedido atual"));
    connect(cmd_Gravar, &QPushButton::clicked, this, &frm_Pedido::grava);
    rodape->addWidget(cmd_Novo);
    rodape->addWidget(cmd_Gravar);
    rodape->addStretch();
    auto *rotuloTotal = new QLabel(QStringLiteral("Total:"), area);
    rodape->addWidget(rotuloTotal);
    lblTotal = new QLabel(area);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setMinimumWidth(140);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal->setFrameShape(QFrame::Panel);
    lblTotal->setFrameShadow(QFrame::Sunken);
    QFont f = lblTotal->font();
    f.setBold(true);
    // The total is shown bold at 1.4 times the base point size.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lblTotal->setFont(f);
    rodape->addWidget(lblTotal);
    g->addLayout(rodape, 10, 0, 1, 8);

    // Tab order: kind, price table, the boxes as a user fills an order, the grids, the buttons.
    QList<QWidget *> ordem = {opt_Tipo[0], opt_Tipo[1], opt_Tipo[2], cmb_Tipo};
    for (int c : {CaixaCliente, CaixaVendedor, CaixaTransportadora, CaixaCentroCusto, CaixaCondicao, CaixaDocumento,
                  CaixaCFOP, CaixaDesconto, CaixaISS, CaixaICMS, CaixaIPI})
        ordem << txt_Campos[std::size_t(c)];
    ordem << txt_Observacoes << dbgItens << dbgServicos << cmd_Novo << cmd_Gravar;
    // Each widget is chained to the one before it. With 4 + 11 + 5 = 20 widgets this makes 19
    // setTabOrder calls.
    for (qsizetype i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
}

void frm_Pedido::criaGrades()
{
    // The grid model edits m_modelo.Pedido.Itens directly. The third flag in each column entry
    // marks Descrição, Em Estoque and Total.
    m_itens = new UnBoundGridModel(m_modelo.Pedido.Itens,
                                   colunas({{"Qtde", "Fixed", false}, {"Código", "", false}, {"Descrição", "", true},
                                            {"Em Estoque", "", true}, {"Valor Unitário", "Standard", false},
                                            {"Serviço", "Standard", false}, {"% ICMS", "Fixed", false},
                                            {"% IPI", "Fixed", false}, {"% ISS", "Fixed", false},
                                            {"Total", "Standard", true}}),
                                   this);
    // Runs before a cell is stored: the model first refreshes its document from the header, then
    // the item rule decides. Any result other than Aceito rejects the edit.
    m_itens->AntesDeAtualizar = [this](LinhaGrid &l, int col, const rt::Variant &v) {
        m_modelo.AtualizaDocumento();
        return m_modelo.Pedido.RegraItem(l, col, v) == ResultadoRegra::Aceito;
    };
    m_servicos = new UnBoundGridModel(m_modelo.Pedido.Servicos,
                                      colunas({{"Qtde", "Fixed", false}, {"Descrição", "", false},
                                               {"Valor Unitário", "Standard", false}, {"% ISS", "Fixed", false},
                                               {"Total", "Standard", true}}),
                                      this);
    m_servicos->AntesDeAtualizar = [this](LinhaGrid &l, int col, const rt::Variant &v) {
        m_modelo.AtualizaDocumento();
        return m_modelo.Pedido.RegraServico(l, col, v) == ResultadoRegra::Aceito;
    };
    // GradeTabela ties each view to its grid model.
    m_gradeItens = new GradeTabela(dbgItens, m_itens);
    m_gradeServicos = new GradeTabela(dbgServicos, m_servicos);
    // Any change in either grid recomputes the total and resizes the grids, because the service
    // grid's height follows its row count.
    for (UnBoundGridModel *m : {m_itens, m_servicos})
        connect(m, &UnBoundGridModel::Alterado, this, [this] {
            CalculaTotais();
            ajustaGrades();
        });
    dbgItens->horizontalHeader()->setSectionResizeMode(ItemDescricao, QHeaderView::Stretch);
    dbgServicos->horizontalHeader()->setSectionResizeMode(ServicoDescricao, QHeaderView::Stretch);
    // Only the items grid is filtered, for Alt+Down and Ctrl+Del.
    dbgItens->installEventFilter(this);
}

void frm_Pedido::criaMenus()
{
    QMenu *opr = menuBar()->addMenu(QStringLiteral("&Operação"));
    opr->setObjectName(QStringLiteral("mnu_Opr"));
    mnu_Novo = opr->addAction(QStringLiteral("No&vo / Cancelar Pedido"));
    mnu_Novo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // Does nothing while the button is disabled. Moving focus to the button first makes the
    // current box lose focus, so its FocusOut validation (m_modelo.Sai) and any posted events run
    // before novo.
    connect(mnu_Novo, &QAction::triggered, this, [this] {
        if (!cmd_Novo->isEnabled())
            return;
        cmd_Novo->setFocus();
        QApplication::processEvents();
        novo();
    });
    mnu_Gravar = opr->addAction(QStringLiteral("&Gravar Pedido"));
    mnu_Gravar->setShortcut(QKeySequence(Qt::Key_F5));
    // The same sequence as Novo, so the box being typed is validated before the order is saved.
    connect(mnu_Gravar, &QAction::triggered, this, [this] {
        if (!cmd_Gravar->isEnabled())
            return;
        cmd_Gravar->setFocus();
        QApplication::processEvents();
        grava();
    });
    opr->addSeparator();
    mnu_Clientes = opr->addAction(QStringLiteral("Cadastro de &Clientes..."));
    mnu_Transportadoras = opr->addAction(QStringLiteral("Cadastro de &Transportadoras..."));
    mnu_Consulta = opr->addAction(QStringLiteral("Co&nsulta de Pedidos..."));
    connect(mnu_Consulta, &QAction::triggered, this, &frm_Pedido::consulta);
    opr->addSeparator();
    mnu_ImpostosServicos = opr->addAction(QStringLiteral("Incluir &Impostos de Serviços no Total"));
    mnu_ImpostosServicos->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    mnu_ImpostosServicos->setCheckable(true);
    // The choice is written to the ini at once as "1" or "0", and the total is recomputed with the
    // new flag.
    connect(mnu_ImpostosServicos, &QAction::triggered, this, [this](bool marcado) {
        GravaIni(QStringLiteral("Faturon"), QStringLiteral("ISSPedido"), marcado ? QStringLiteral("1") : QStringLiteral("0"));
        m_modelo.Pedido.ImpostosServicosNoTotal = marcado;
        CalculaTotais();
    });
    opr->addSeparator();
    mnu_Sair = opr->addAction(QStringLiteral("&Sair"));
    // close goes through closeEvent, so the discard question is still asked.
    connect(mnu_Sair, &QAction::triggered, this, &QWidget::close);

    QMenu *cad = menuBar()->addMenu(QStringLiteral("&Configuração"));
    cad->setObjectName(QStringLiteral("mnu_Cad"));
    mnu_Condicoes = cad->addAction(QStringLiteral("Condições de Pa&gamento..."));
    mnu_SituacaoTributaria = cad->addAction(QStringLiteral("Situação Tributária dos &Produtos..."));
    mnu_BancoDados = cad->addAction(QStringLiteral("Banco de &Dados..."));
    connect(mnu_BancoDados, &QAction::triggered, this, &frm_Pedido::bancoDeDados);
    mnu_NotaFiscal = cad->addAction(QStringLiteral("Configuração da Nota &Fiscal..."));
    mnu_Aliquotas = cad->addAction(QStringLiteral("&Aliquotas de ICMS por Estado..."));
    mnu_CFOP = cad->addAction(QStringLiteral("&Tabela do CFOP..."));
    cad->addSeparator();
    mnu_Sobre = cad->addAction(QStringLiteral("Sobre o &Sistema..."));
    connect(mnu_Sobre, &QAction::triggered, this, [this] { frm_About(this).exec(); });
    // The catalogue windows and the invoice layout are opened by the program (LigaMenusCadastros).
}

void frm_Pedido::abreTabelas()
{
    // Every table that fails to open reports its error number and context through MostraErroBanco.
    const FalhaAbertura falha = [](int numero, const QString &contexto) { MostraErroBanco(numero, contexto); };
    m_tabelas.Abre(falha);
    // From here the model reads its lookups through m_tabelas and numbers documents through
    // m_numeracao, which this window owns. encerra clears these raw pointers before the tables
    // close.
    m_modelo.Fonte = &m_tabelas;
    m_modelo.Pedido.Catalogo = m_tabelas.Catalogo();
    m_modelo.Pedido.Empresa = LeAliquotasEmpresa(dbEstoque, Ajustes.Empresa);
    m_numeracao = std::make_unique<NumeracaoDocumentosDao>(dbEstoque);
    m_modelo.Numeracao = m_numeracao.get();
    m_modelo.CarregaTabelasPreco(LeTabelasPreco(dbEstoque, Ajustes.Empresa), Ajustes.LegendaPadrao);
}

void frm_Pedido::RefreshCliente(bool fechar)
{
    // The recordset is reopened, or closed when `fechar` is set. Failures go to MostraErroBanco.
    m_tabelas.RefreshCliente(fechar, [](int n, const QString &c) { MostraErroBanco(n, c); });
}

void frm_Pedido::RefreshTransportadora(bool fechar)
{
    m_tabelas.RefreshTransportadora(fechar, [](int n, const QString &c) { MostraErroBanco(n, c); });
}

// Once the model has revalidated the box, the header and the total are redrawn from it.
void frm_Pedido::RevalidaCaixa(int caixa)
{
    m_modelo.Revalida(caixa);
    mostraCabecalho();
    CalculaTotais();
}

void frm_Pedido::RefreshCentroCusto(bool fechar)
{
    m_tabelas.RefreshCentroCusto(fechar, [](int n, const QString &c) { MostraErroBanco(n, c); });
}

// The model is reset from Ajustes and both grid models reload from the new tables. The items grid
// and Gravar are enabled again, because grava disables them after a save.
void frm_Pedido::NovoPedido()
{
    m_modelo.NovoPedido(Ajustes);
    m_itens->Recarrega();
    m_servicos->Recarrega();
    dbgItens->setEnabled(true);
    cmd_Gravar->setEnabled(true);
    mostraCabecalho();
    ajustaGrades();
}

// m_mostrando stays set for the whole copy. Only boxes whose text differs are set, so unchanged
// boxes keep their cursor and selection. The combo is rebuilt only when its item count differs
// from the model's list.
void frm_Pedido::mostraCabecalho()
{
    m_mostrando = true;
    for (int c = 0; c < CaixasPedido; ++c)
        if (QLineEdit *t = txt_Campos[std::size_t(c)]; t && t->text() != m_modelo.Caixas[std::size_t(c)].Texto)
            t->setText(m_modelo.Caixas[std::size_t(c)].Texto);
    if (txt_Observacoes->toPlainText() != m_modelo.Caixas[CaixaObservacoes].Texto)
        txt_Observacoes->setPlainText(m_modelo.Caixas[CaixaObservacoes].Texto);
    opt_Tipo[std::size_t(m_modelo.Pedido.Tipo)]->setChecked(true);
    if (cmb_Tipo->count() != m_modelo.TabelasPreco.size()) {
        cmb_Tipo->clear();
        cmb_Tipo->addItems(m_modelo.TabelasPreco);
    }
    cmb_Tipo->setCurrentIndex(m_modelo.TabelaPreco);
    lblNomeCliente->setText(m_modelo.NomeCliente);
    lblTelefone->setText(m_modelo.TelefoneCliente);
    // The seller's commission travels as the "tag" property of a hidden label.
    lbl_Vendedor->setProperty("tag", m_modelo.ComissaoVendedor);
    lblTotal->setText(m_modelo.Total);
    lblEmissao->setText(m_modelo.Emissao);
    m_mostrando = false;
}

void frm_Pedido::CalculaTotais()
{
    m_modelo.CalculaTotais();
    lblTotal->setText(m_modelo.Total);
}

// For a grid of n rows the height is the header, plus n + 1 default rows, plus both frame widths.
void frm_Pedido::ajustaGrades()
{
    // The service grid grows with its rows up to five and the product grid takes the rest.
    const auto altura = [](QTableView *v, int linhas) {
        // For example, with a 24-pixel header, 20-pixel rows and 1-pixel frames, three services
        // give 24 + 20×4 + 2 = 106 pixels. Eight services are capped at five, giving 146.
        return v->horizontalHeader()->height() + v->verticalHeader()->defaultSectionSize() * (linhas + 1) + 2 * v->frameWidth();
    };
    dbgServicos->setFixedHeight(altura(dbgServicos, std::min(m_modelo.Pedido.Servicos.Rows(), 5)));
    dbgItens->setMinimumHeight(altura(dbgItens, 2));
}

bool frm_Pedido::eventFilter(QObject *objeto, QEvent *evento)
{
    // Alt+Down opens the product list only from the code column. Ctrl+Del is always consumed, and
    // it removes a row only when the current row is within the item rows; it is -1 when there is
    // no current cell. Other keys reach the grid.
    if (objeto == dbgItens && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() == Qt::Key_Down && k->modifiers() == Qt::AltModifier && dbgItens->currentIndex().column() == ItemCodigo) {
            pesquisaProduto();
            return true;
        }
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::ControlModifier) {
            const int linha = dbgItens->currentIndex().row();
            if (linha >= 0 && linha < m_modelo.Pedido.Itens.Rows())
                m_itens->removeRows(linha, 1);
            return true;
        }
        return false;
    }
    // Enter on the kind buttons or the price combo acts as Tab.
    if (evento->type() == QEvent::KeyPress && ehEnter(static_cast<QKeyEvent *>(evento))
        && (objeto == cmb_Tipo || std::find(opt_Tipo.begin(), opt_Tipo.end(), objeto) != opt_Tipo.end())) {
        enviaTab(static_cast<QWidget *>(objeto));
        return true;
    }
    // Objects that are not one of the line-edit boxes pass through untouched.
    const auto it = std::find(txt_Campos.begin(), txt_Campos.end(), objeto);
    if (it == txt_Campos.end() || !*it)
        return false;
    const int caixa = int(it - txt_Campos.begin());
    QLineEdit *t = *it;
    switch (evento->type()) {
    case QEvent::FocusIn:
        // Returns false so the box still handles its own focus event.
        SelecionaTexto(t);
        return false;
    case QEvent::FocusOut: {
        // Opening a lookup or another window is not leaving the box.
        const Qt::FocusReason r = static_cast<QFocusEvent *>(evento)->reason();
        if (r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason)
            return false;
        // Sai returns true when leaving changed the model. The header and the total are then
        // redrawn.
        if (m_modelo.Sai(caixa)) {
            mostraCabecalho();
            lblTotal->setText(m_modelo.Total);
        }
        return false;
    }
    case QEvent::KeyPress:
        return teclaNaCaixa(caixa, static_cast<QKeyEvent *>(evento));
    case QEvent::MouseButtonRelease:
        // The X11 selection would paste unfiltered.
        return static_cast<QMouseEvent *>(evento)->button() == Qt::MiddleButton;
    default:
        return false;
    }
}

bool frm_Pedido::teclaNaCaixa(int caixa, QKeyEvent *k)
{
    QLineEdit *t = txt_Campos[std::size_t(caixa)];
    // Enter acts as Tab, and the resulting FocusOut validates the box.
    if (ehEnter(k)) {
        enviaTab(t);
        return true;
    }
    // Alt+Down is consumed even in a box with no lookup.
    if (k->key() == Qt::Key_Down && k->modifiers() == Qt::AltModifier) {
        if (DefinicaoDaCaixa(caixa).pesquisa >= 0)
            pesquisa(caixa);
        return true;
    }
    // Only a paste or a single printable character without Ctrl or Alt is filtered. Every other
    // key, such as Backspace, Delete or the arrows, goes to the box unfiltered.
    QString inserido;
    if (k->matches(QKeySequence::Paste))
        inserido = QApplication::clipboard()->text();
    else if (k->text().size() == 1 && k->text().at(0).unicode() >= 32
             && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        inserido = k->text();
    else
        return false;
    // The filter sees where the insertion starts and how many selected characters it replaces. For
    // example, with "12345", the cursor at 2 and no selection, typing "9" calls it with start 2
    // and length 0.
    const int inicio = t->hasSelectedText() ? t->selectionStart() : t->cursorPosition();
    bool recusou = false;
    const std::optional<QString> aceito =
        FiltraEntradaCaixa(caixa, t->text(), inicio, int(t->selectedText().size()), inserido, &recusou);
    if (recusou)
        QApplication::beep();
    // A null or empty result inserts nothing, but the key is still consumed. A typed character
    // returned unchanged is left for QLineEdit to insert; any other accepted text, including a
    // paste, is inserted in place of the selection.
    if (aceito && !aceito->isEmpty()) {
        if (*aceito == inserido && !k->matches(QKeySequence::Paste))
            return false;   // the box types it itself
        t->insert(*aceito);
    }
    return true;
}

void frm_Pedido::pesquisa(int caixa)
{
    const dao::Recordset *rs = nullptr;
    // Only these boxes have a recordset of their own; any other lookup gets an empty Recordset.
    switch (caixa) {
    case CaixaCondicao: rs = &m_tabelas.Condicoes; break;
    case CaixaTransportadora: rs = &m_tabelas.Transportadoras; break;
    case CaixaCliente: rs = &m_tabelas.Clientes; break;
    case CaixaVendedor: rs = &m_tabelas.Vendedores; break;
    case CaixaCentroCusto: rs = &m_tabelas.CentrosCusto; break;
    default: break;
    }
    QLineEdit *t = txt_Campos[std::size_t(caixa)];
    AbreLista(t, DefinicaoDaCaixa(caixa).pesquisa, false, rs ? *rs : dao::Recordset());
    activateWindow();
    // ValorRetorno is read as soon as AbreLista returns; null means nothing was chosen.
    if (ValorRetorno.isNull())
        return;
    // The code as if typed, then a Tab: leaving the box validates it. Should the focus not
    // move (the window not yet active again), the box is validated all the same.
    t->setFocus();
    t->setText(TextoDoValor(ValorRetorno));
    enviaTab(t);
    if (m_modelo.Sai(caixa))
        mostraCabecalho();
}

void frm_Pedido::pesquisaProduto()
{
    // Focusing the grid ends a cell edit in progress. The target is then moved to the code column
    // of the same row.
    QModelIndex celula = dbgItens->currentIndex();
    dbgItens->setFocus();   // leaves a cell being typed
    celula = m_itens->index(celula.row(), ItemCodigo);
    const QRect r = dbgItens->visualRect(celula);
    // The position is just below the code cell, in global pixels converted to twips, the unit that
    // Config takes.
    const QPoint p = dbgItens->viewport()->mapToGlobal(r.bottomLeft()) * TwipsPorPixel;
    FrmListaPesquisa &lista = FrmListaPesquisa::Instancia();
    dao::Recordset produtos;
    try {
        // The company number is placed into the query as a number.
        produtos = dbEstoque.OpenRecordset(
            QStringLiteral("SELECT * FROM Produtos WHERE Empresa=%1 ORDER BY Codigo").arg(Ajustes.Empresa), dao::dbOpenSnapshot);
    } catch (const rt::Error &) {
        // The list opens its own query.
    }
    lista.DefineRecordset(produtos);
    lista.Config(this, PesquisaProdutos, r.height() * TwipsPorPixel, p.x(), p.y());
    dbgItens->setFocus();
    // An invalid cell (no current row) or no choice writes nothing. Otherwise the chosen code goes
    // into the cell through the grid model's setData.
    if (!ValorRetorno.isNull() && celula.isValid())
        m_itens->setData(celula, TextoDoValor(ValorRetorno));
}

void frm_Pedido::novo()
{
    // If the user declines to discard the current order, the window keeps it.
    if (!m_modelo.ConfirmaDescarte(ModeloPedido::PerguntaNovo))
        return;
    NovoPedido();
    // The customer box gets focus only when the window is visible.
    if (isVisible())
        txt_Campos[CaixaCliente]->setFocus();
}

void frm_Pedido::grava()
{
    m_modelo.AtualizaDocumento();
    const ResultadoGravacao r = GravaPedidoNaJanela(this, m_gravacao, m_modelo.Pedido, impressao);
    // On any result other than Gravado the order stays editable as it was.
    if (r.estado != ResultadoGravacao::Gravado)
        return;
    m_modelo.MarcaGravado(r.Emissao);
    // After a save the grid and Gravar stay disabled until NovoPedido enables them again.
    dbgItens->setEnabled(false);
    cmd_Gravar->setEnabled(false);
    lblEmissao->setText(m_modelo.Emissao);
}

void frm_Pedido::bancoDeDados()
{
    if (!m_modelo.PodeAbrirConfiguracao())
        return;
    frm_Configuracao(this).exec();
    // The restart runs only when the new settings were applied and a restart function is set.
    if (!ConfiguracaoAplicada() || !reinicia)
        return;
    // The restart unloads this window, so it must not run while this handler is on the stack:
    // it starts from the event loop, and the window takes no more commands meanwhile.
    setEnabled(false);
    // The timer uses qApp as its context, so the call does not depend on this window's lifetime.
    QTimer::singleShot(0, qApp, reinicia);
}

void frm_Pedido::consulta()
{
    // One query window: a second choice brings it forward.
    if (!m_consulta)
        m_consulta = new frm_Consulta(this, impressao, [this] { return mnu_ImpostosServicos->isChecked(); });
    m_consulta->show();
    m_consulta->raise();
    m_consulta->activateWindow();
}

void frm_Pedido::keyPressEvent(QKeyEvent *event)
{
    // F1 without modifiers opens help; every other key goes to the base class.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        AbreAjuda();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frm_Pedido::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The base class handles the change first; the window is then fitted to the usable area as
    // needed.
    MaximizaNaAreaUtil(this, event);
}

void frm_Pedido::descarrega()
{
    // closeEvent skips the question when this flag is set.
    m_semPergunta = true;
    close();
}

void frm_Pedido::closeEvent(QCloseEvent *event)
{
    // When the user declines, the close is ignored and the window stays. Otherwise encerra runs,
    // and WA_DeleteOnClose deletes the window after acceptance.
    if (!m_semPergunta && !m_modelo.ConfirmaDescarte(ModeloPedido::PerguntaSair)) {
        event->ignore();
        return;
    }
    encerra();
    event->accept();
}

void frm_Pedido::encerra()
{
    // The guard makes the end sequence run once, even if several closes reach it.
    if (m_encerrado)
        return;
    m_encerrado = true;
    // The other windows unload first, while the tables are still open. The model's pointers are
    // then cleared before the recordsets and databases close, so the model points at nothing
    // closed.
    descarregaJanelas(this);
    m_modelo.Pedido.Catalogo = nullptr;
    m_modelo.Fonte = nullptr;
    m_modelo.Numeracao = nullptr;
    m_tabelas.Fecha();
    FechaBases();
    emit descarregado();
}

} // namespace faturon
