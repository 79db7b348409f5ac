#include "faturon/invoice/frm_imprimenf.h"

#include "faturon/comum/configuracao.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/controls/ctk_grade_qt.h"
#include "faturon/controls/unboundgrid_qt.h"
#include "faturon/invoice/dadosnf.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace faturon {

namespace {

// The design size, which is also the smallest the window gets.
constexpr int LarguraProjeto = 760, AlturaProjeto = 560;

// The items grid: caption, display format, and the edit type and length of what may be typed.
struct ColunaItem {
    const char *titulo;
    const char *formato;
    int tipo;
    int tamanho;
    const char *produto;   // the product line's column; "" for none
    const char *servico;   // the service line's column; "" for none
};
constexpr ColunaItem ColunasItens[] = {
    {"Qtde", "Fixed", TipoDouble, 8, "Quantidade", "Quantidade"},
    {"Código", "", TipoText, 20, "Produto", ""},
    {"Descrição", "", 0, 0, "Descricao", "Descricao"},
    {"Valor Unitário", "Standard", TipoCurrency, 15, "UnitDesc", "Unitario"},
    {"Serviço", "", TipoCurrency, 15, "UnitServ", ""},
    {"Total", "", 0, 0, "Total", "Total"},
    {"% ICMS", "", TipoDouble, 6, "ItensEstoque.AliquotaICMS", ""},
    {"% IPI", "", TipoDouble, 6, "ItensEstoque.AliquotaIPI", ""},
    {"% ISS", "", TipoDouble, 6, "ItensEstoque.AliquotaISS", "AliquotaISS"},
};

rt::Variant colunaItem(const ItemNF &item, const char *nome)
{
    if (!*nome)
        return rt::Variant(QString());
    try {
        return item.Coluna(QString::fromLatin1(nome));
    } catch (const rt::Error &) {
        return rt::Variant::null();
    }
}

QCheckBox *caixa(const char *nome, const QString &texto, QWidget *pai)
{
    auto *c = new QCheckBox(texto, pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

} // namespace

frm_ImprimeNF::frm_ImprimeNF(QWidget *dono)
    : QWidget(dono, Qt::Window), m_nota(std::make_unique<NotaFiscal>(LeLayoutNF()))
{
    setObjectName(QStringLiteral("frm_ImprimeNF"));
    setWindowTitle(QStringLiteral("Impressão da Nota Fiscal"));
    setMinimumSize(LarguraProjeto, AlturaProjeto);
    m_nota->NaturezaCFOP = NaturezaCFOPNF;

    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Documento:"), this));
    lbl_Documento = new QLabel(QStringLiteral("0000000000"), this);
    lbl_Documento->setObjectName(QStringLiteral("lbl_Documento"));
    topo->addWidget(lbl_Documento);
    topo->addStretch(1);
    auto *lblNota = new QLabel(QStringLiteral("Sequência:"), this);
    topo->addWidget(lblNota);
    cmb_Notas = new QComboBox(this);
    cmb_Notas->setObjectName(QStringLiteral("cmb_Notas"));
    cmb_Notas->setMinimumContentsLength(12);
    lblNota->setBuddy(cmb_Notas);
    topo->addWidget(cmb_Notas);
    layout->addLayout(topo);

    Pastas = new QTabWidget(this);
    Pastas->setObjectName(QStringLiteral("Pastas"));
    layout->addWidget(Pastas, 1);
    const auto quadro = [this](const QString &titulo) {
        auto *f = new QWidget(Pastas);
        f->setObjectName(QStringLiteral("Frame%1").arg(Pastas->count()));
        auto *l = new QVBoxLayout(f);
        l->setContentsMargins(4, 4, 4, 4);
        Pastas->addTab(f, titulo);
        return l;
    };
    const auto grade = [this](GradeNF g, QVBoxLayout *l, const char *nome) {
        auto logica = std::make_unique<GradeNotaFiscal>(*m_nota, g);
        logica->Change = [this](GradeNF, int) { reexibe(); };
        auto *visao = new VisaoGradeQt(*logica, l->parentWidget());
        visao->setObjectName(QString::fromLatin1(nome));
        l->addWidget(visao, 1);
        Grades[std::size_t(g)] = visao;
        m_grades.push_back(std::move(logica));
    };
    grade(GradeNF::Geral, quadro(QStringLiteral("Geral / Destinatário")), "Geral");
    grade(GradeNF::Fatura, quadro(QStringLiteral("Dados da Fatura")), "Fatura");

    QVBoxLayout *produtos = quadro(QStringLiteral("Dados dos Produtos"));
    produtos->addWidget(new QLabel(QStringLiteral("Itens do Pedido"), produtos->parentWidget()));
    dbgItens = new QTableView(produtos->parentWidget());
    dbgItens->setObjectName(QStringLiteral("dbgItens"));
    std::vector<ColunaGrade> colunas;
    m_itens.Config(int(std::size(ColunasItens)));
    for (int c = 0; c < int(std::size(ColunasItens)); ++c) {
        const ColunaItem &d = ColunasItens[c];
        colunas.push_back({QString::fromUtf8(d.titulo), QString::fromLatin1(d.formato)});
        m_itens.SetEditType(c, d.tipo);
        m_itens.SetMaxLenght(c, d.tamanho);
    }
    m_modeloItens = new UnBoundGridModel(m_itens, std::move(colunas), dbgItens);
    // The lines are shown to be looked at and corrected on screen; the printing reads the order.
    m_modeloItens->PermiteIncluir = false;
    new GradeTabela(dbgItens, m_modeloItens);
    dbgItens->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    dbgItens->horizontalHeader()->setMinimumSectionSize(40);
    produtos->addWidget(dbgItens, 1);

    QVBoxLayout *calculos = quadro(QStringLiteral("Cálculo de Impostos"));
    grade(GradeNF::Calculos, calculos, "Calculos");
    chk_ISS = caixa("chk_ISS", QStringLiteral("Incluir valor do ISS no valor Total"), calculos->parentWidget());
    chk_ICMS = caixa("chk_ICMS", QStringLiteral("Incluir o valor do IPI na base do ICMS"), calculos->parentWidget());
    for (QCheckBox *c : {chk_ISS, chk_ICMS})
        calculos->addWidget(c, 0, Qt::AlignRight);
    grade(GradeNF::Transporte, quadro(QStringLiteral("Transporte")), "Transporte");
    grade(GradeNF::Outros, quadro(QStringLiteral("Outros")), "Outros");

    auto *base = new QHBoxLayout;
    chk_Visualizar = caixa("chk_Visualizar", QStringLiteral("Visualizar antes de Imprimir"), this);
    chk_SalvarOutros = caixa("chk_SalvarOutros", QStringLiteral("Salvar pasta Outros ao Fechar"), this);
    base->addWidget(chk_Visualizar);
    base->addWidget(chk_SalvarOutros);
    base->addStretch(1);
    cmd_Imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    cmd_Imprimir->setObjectName(QStringLiteral("cmd_Imprimir"));
    cmd_Imprimir->setEnabled(false);   // until an order is loaded
    cmd_Cancelar = new QPushButton(QStringLiteral("Fechar"), this);
    cmd_Cancelar->setObjectName(QStringLiteral("cmd_Cancelar"));
    base->addWidget(cmd_Imprimir);
    base->addWidget(cmd_Cancelar);
    layout->addLayout(base);

    // The saved choices; setting a box from here is no click, so nothing is written back.
    const EscolhasNF escolhas = LeEscolhasNF();
    chk_Visualizar->setChecked(escolhas.Visualizar);
    chk_SalvarOutros->setChecked(escolhas.SalvarOutros);
    chk_ISS->setChecked(escolhas.Opcoes.ISSNoTotal);
    chk_ICMS->setChecked(escolhas.Opcoes.IPINaBaseICMS);
    m_nota->DefineOpcoes(escolhas.Opcoes);

    connect(chk_ISS, &QCheckBox::clicked, this, [this] { opcaoClicada(chk_ISS, QStringLiteral("ISS")); });
    connect(chk_ICMS, &QCheckBox::clicked, this, [this] { opcaoClicada(chk_ICMS, QStringLiteral("ICMS")); });
    connect(chk_Visualizar, &QCheckBox::clicked, this, [this] { opcaoClicada(chk_Visualizar, QStringLiteral("VisualizarNota")); });
    connect(chk_SalvarOutros, &QCheckBox::clicked, this, [this] { opcaoClicada(chk_SalvarOutros, QStringLiteral("SalvarOutros")); });
    connect(cmb_Notas, &QComboBox::activated, this, &frm_ImprimeNF::selecionaPagina);
    connect(cmd_Imprimir, &QPushButton::clicked, this, &frm_ImprimeNF::Imprime);
    connect(cmd_Cancelar, &QPushButton::clicked, this, &QWidget::close);
    // Ctrl+Tab and Ctrl+Page Down (with Shift, Page Up) turn the tabs from anywhere in the
    // window, the items grid included, which would take Tab for itself.
    const std::pair<QKeySequence, int> teclasPasta[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1}, {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1}, {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    for (const auto &[sequencia, passo] : teclasPasta)
        connect(new QShortcut(sequencia, this), &QShortcut::activated, this, [this, passo = passo] {
            Pastas->setCurrentIndex((Pastas->currentIndex() + passo + Pastas->count()) % Pastas->count());
        });

    resize(LarguraProjeto, AlturaProjeto);
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    for (const auto &g : m_grades)
        g->Config();
    focaPasta();
}

frm_ImprimeNF::~frm_ImprimeNF()
{
    // The tabs' views use the grids' logic and the item rows, which are members: they go first.
    delete Pastas;
}

bool frm_ImprimeNF::Pedido(std::int32_t codigo)
{
    DadosNF dados;
    QString erro;
    if (!LeDadosNF(codigo, dados, erro)) {
        mensageiro().erro(erro);
        return false;
    }
    if (isVisible())
        encerraPedido();
    const int porNota = dados.ItensPorNota;
    m_nota->Carrega(std::move(dados), ProximoNumeroNF(porNota));
    m_codigo = codigo;
    cmd_Imprimir->setEnabled(true);
    cmb_Notas->clear();
    for (const PaginaNF &p : m_nota->Paginas())
        cmb_Notas->addItem(p.Nome);
    cmb_Notas->setCurrentIndex(m_nota->Pagina());
    lbl_Documento->setText(m_nota->Dados().Pedido.Documento);
    mostraPagina();
    return true;
}

void frm_ImprimeNF::selecionaPagina(int k)
{
    if (!m_codigo || k == m_nota->Pagina())
        return;
    confirmaEdicoes();
    m_nota->SelecionaPagina(k);
    mostraPagina();
}

// The selected page in every control: its lines in the items grid, the five grids from their
// first row.
void frm_ImprimeNF::mostraPagina()
{
    m_itens.Clear();
    const int k = m_nota->Pagina();
    if (k >= 0 && k < int(m_nota->Paginas().size())) {
        const PaginaNF &p = m_nota->Paginas()[std::size_t(k)];
        for (int i = p.Primeiro; i < p.Primeiro + p.Quantidade; ++i) {
            const ItemNFValores *item = m_nota->Item(i);
            if (!item)
                break;
            std::vector<rt::Variant> valores;
            for (const ColunaItem &c : ColunasItens)
                valores.push_back(colunaItem(*item, item->LinhaProduto() ? c.produto : c.servico));
            m_itens.AddItem(valores);
        }
    }
    m_modeloItens->Recarrega();
    dbgItens->resizeColumnsToContents();
    // A grid's editor takes the focus when it loads; the user's place stays where it was.
    const QPointer<QWidget> foco = QApplication::focusWidget();
    for (const auto &g : m_grades)
        g->Config();
    if (foco && foco->isVisible())
        foco->setFocus(Qt::OtherFocusReason);
    else
        focaPasta();
}

void frm_ImprimeNF::focaPasta()
{
    for (VisaoGradeQt *v : Grades)
        if (v->parentWidget() == Pastas->currentWidget()) {
            v->Editor->Caixa()->setFocus(Qt::OtherFocusReason);
            return;
        }
    dbgItens->setFocus(Qt::OtherFocusReason);
}

// An edit may change rows of other grids too (the invoice number moves the bill's number).
void frm_ImprimeNF::reexibe()
{
    for (const auto &g : m_grades)
        g->Reexibe();
}

void frm_ImprimeNF::confirmaEdicoes()
{
    for (const auto &g : m_grades)
        g->Commit();
}

void frm_ImprimeNF::opcaoClicada(QCheckBox *caixa, const QString &chave)
{
    // A choice that cannot be saved still holds for this window; only its next opening forgets it.
    GravaEscolhaNF(chave, caixa->isChecked());
    if (caixa != chk_ISS && caixa != chk_ICMS)
        return;
    // The page is calculated again; what was typed into it is lost.
    m_nota->DefineOpcoes({chk_ISS->isChecked(), chk_ICMS->isChecked()});
    mostraPagina();
}

bool frm_ImprimeNF::Imprime()
{
    if (!m_codigo)
        return false;
    confirmaEdicoes();
    QString erro;
    if (!VerificaNumeroNF(*m_nota, erro)) {
        mensageiro().erro(erro + QStringLiteral(" A nota não foi impressa."));
        return false;
    }
    const std::vector<RegistroLayoutNF> layout = LeLayoutNF(&erro);
    SaidaNF saida{SaidaNF::Impressora, Ajustes.ImpressoraNF};
    if (!ArquivoSaida.isEmpty())
        saida = {SaidaNF::Arquivo, ArquivoSaida};
    else if (chk_Visualizar->isChecked())
        saida = {SaidaNF::Visualizacao, {}};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool impressa = m_impressao.Imprime(*m_nota, layout, saida, erro);
    QApplication::restoreOverrideCursor();
    if (!impressa) {
        mensageiro().erro(erro);
        return false;
    }
    // The number is the order's as soon as it is on paper: a later failure must not free it.
    if (!GravaNumeroNF(*m_nota, erro)) {
        mensageiro().erro(QStringLiteral("A nota fiscal foi impressa, mas o número não foi gravado no pedido. ") + erro);
        return false;
    }
    return true;
}

// The order's CFOP and invoice number, and the Outros tab when so chosen; each failure is told.
void frm_ImprimeNF::encerraPedido()
{
    if (!m_codigo)
        return;
    confirmaEdicoes();
    QString erro;
    if (!GravaNumeroNF(*m_nota, erro))
        mensageiro().erro(erro);
    if (chk_SalvarOutros->isChecked() && !GravaOutrosNF(*m_nota, erro))
        mensageiro().erro(erro);
}

void frm_ImprimeNF::closeEvent(QCloseEvent *evento)
{
    encerraPedido();
    // Hidden, not destroyed: the grids and the choices serve the next order.
    evento->accept();
}

frm_ImprimeNF *MostraNotaFiscal(QWidget *dono, std::int32_t codigo)
{
    static QPointer<frm_ImprimeNF> janela;
    if (!janela)
        janela = new frm_ImprimeNF(dono);
    else if (janela->parentWidget() != dono)
        janela->setParent(dono, Qt::Window);
    if (!janela->Pedido(codigo))
        return nullptr;
    janela->show();
    janela->raise();
    janela->activateWindow();
    return janela;
}

} // namespace faturon
