/*
 * Builds and runs the preview window for one report: a toolbar for page navigation, zoom and
 * outputs, a gray background holding the page sheet and its scroll bars, and a printing panel
 * shown while pages go to an output. User actions, timer ticks and the engine's run events
 * (ConfigurarRelatorio, ConfigurarPagina, FinalizouPagina, Andamento and the rest) are passed to
 * the state object m_estado, which holds the run and output state. Small hooks such as executa,
 * iniciaSaida, imprimePagina and mostraBotoes forward to the engine or update the widgets. Page
 * size, margins and zoom go through CalculaZoom, whose layout sizes the sheet and sets the scroll
 * bars that position it. VisualizaExecucao binds an engine, lays out the form, starts the timer,
 * loops LoopRel while Repaginar holds, and ends with Descarrega.
 */
#include "paginex/preview/frm_visualizar.h"

#include "paginex/export/email.h"
#include "paginex/export/preferencias.h"
#include "paginex/model/unidades.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/pages/pintor.h"
#include "paginex/platform/textos.h"
#include "paginex/platform/utilitarios.h"
#include "paginex/platform/printer.h"
#include "paginex/preview/cscrollbars.h"
#include "paginex/preview/ctk_anmprn.h"
#include "paginex/preview/folhavisualizar.h"
#include "paginex/preview/frm_opcoes.h"
#include "paginex/preview/odometro.h"
#include "paginex/preview/salvarpaginas.h"
#include "paginex/preview/subclass.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

namespace pgx {

namespace {
// Application and section under which each preview preference in this file is read and written.
const QString kApp = QStringLiteral("paginex");
const QString kSecao = QStringLiteral("preview");
// Reads a numeric preview preference, passing the default as text, as in preferencia("zoom", "2").
int preferencia(const char *chave, const char *padrao)
{
    return LePreferenciaNumero(kApp, kSecao, QLatin1String(chave), QLatin1String(padrao));
}
// Returns the screen's available geometry, which leaves out the desktop panels, or the whole
// screen when that is empty. Returns an empty rect when the widget has no screen.
QRect areaDeTrabalho(const QWidget *w)
{
    const QScreen *tela = w->screen();
    if (!tela)
        return {};
    const QRect util = tela->availableGeometry();
    return util.isEmpty() ? tela->geometry() : util;
}
}

// Builds the widget tree in code and wires its signals, the timer, the system-command hook and the
// window flags taken from preferences. No geometry is set here. m_disposta stays false until
// AjustaForm, so resizeEvent and aplicaZoom do nothing before it runs.
frm_Visualizar::frm_Visualizar(QWidget *pai) : QWidget(pai)
{
    setObjectName(QStringLiteral("frm_Visualizar"));
    pnl_Barra = new QWidget(this);
    pnl_Barra->setObjectName(QStringLiteral("pnl_Barra"));
    auto *barra = new QHBoxLayout(pnl_Barra);
    barra->setContentsMargins(2, 2, 2, 2);
    barra->setSpacing(2);
    // Each tool button is made the same way. NoFocus keeps keyboard focus on the window, so
    // keyPressEvent keeps getting the navigation keys after a click.
    const auto botao = [&](const char *nome, QStyle::StandardPixmap icone) {
        auto *b = new QToolButton(pnl_Barra);
        b->setObjectName(QLatin1String(nome));
        b->setIcon(style()->standardIcon(icone));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        barra->addWidget(b);
        return b;
    };
    cmd_Primeira = botao("cmd_Primeira", QStyle::SP_MediaSkipBackward);
    cmd_Volta = botao("cmd_Volta", QStyle::SP_MediaSeekBackward);
    lbl_Page = new QLabel(pnl_Barra);
    lbl_Page->setObjectName(QStringLiteral("lbl_Page"));
    lbl_Page->setMinimumWidth(70);
    lbl_Page->setAlignment(Qt::AlignCenter);
    // The label is a click target: eventFilter swaps it for txt_Page so a page number can be
    // typed.
    lbl_Page->installEventFilter(this);
    barra->addWidget(lbl_Page);
    txt_Page = new QLineEdit(pnl_Barra);
    txt_Page->setObjectName(QStringLiteral("txt_Page"));
    txt_Page->setMaximumWidth(70);
    // Stays hidden until editaPagina shows it in place of lbl_Page.
    txt_Page->hide();
    txt_Page->installEventFilter(this);
    barra->addWidget(txt_Page);
    cmd_Continua = botao("cmd_Continua", QStyle::SP_MediaSeekForward);
    cmd_Ultima = botao("cmd_Ultima", QStyle::SP_MediaSkipForward);
    cmb_Zoom = new QComboBox(pnl_Barra);
    cmb_Zoom->setObjectName(QStringLiteral("cmb_Zoom"));
    cmb_Zoom->setEditable(true);
    cmb_Zoom->setInsertPolicy(QComboBox::NoInsert);
    // One item per kZoomLista value, then one more. setZoomIndice reads kZoomLista only below
    // kZoomAjuste, and setLinguaInterface retitles the item at kZoomAjuste, which is this appended
    // one.
    for (int z : kZoomLista)
        cmb_Zoom->addItem(QStringLiteral("%1%").arg(z));
    cmb_Zoom->addItem(QStringLiteral("Pg."));
    // Both the combo and its line edit are filtered, so Return applies the typed text and +/- step
    // the zoom. NoInsert keeps typed values out of the list.
    cmb_Zoom->installEventFilter(this);
    cmb_Zoom->lineEdit()->installEventFilter(this);
    barra->addWidget(cmb_Zoom);
    cmd_PropImp = botao("cmd_PropImp", QStyle::SP_FileDialogDetailedView);
    cmd_Imprimir = botao("cmd_Imprimir", QStyle::SP_DialogApplyButton);
    cmd_Salvar = botao("cmd_Salvar", QStyle::SP_DialogSaveButton);
    cmd_Email = botao("cmd_Email", QStyle::SP_MessageBoxInformation);
    cmd_Opcoes = botao("cmd_Opcoes", QStyle::SP_FileDialogContentsView);
    // Output waits for the run (print setup and Print are enabled when the page is set up, Save
    // and e-mail after the run); the export options are always at hand.
    for (QToolButton *b : {cmd_PropImp, cmd_Imprimir, cmd_Salvar, cmd_Email})
        b->setEnabled(false);
    cmd_Cancela = new QPushButton(pnl_Barra);
    cmd_Cancela->setObjectName(QStringLiteral("cmd_Cancela"));
    cmd_Cancela->setFocusPolicy(Qt::NoFocus);
    barra->addWidget(cmd_Cancela);
    // Stretch factor 1 gives this progress bar the rest of the toolbar's width. Odometro() drives
    // it.
    pnl_Odometro = new pgx::Odometro(pnl_Barra);
    pnl_Odometro->setObjectName(QStringLiteral("pnl_Odometro"));
    pnl_Odometro->setMinimumWidth(80);
    barra->addWidget(pnl_Odometro, 1);
    // Two-tone separator under the toolbar.
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the gray line and index 1 the white one. estica stacks them under the bar,
        // one pixel each.
        lne_Barra[i] = new QFrame(this);
        lne_Barra[i]->setObjectName(QStringLiteral("lne_Barra%1").arg(i));
        lne_Barra[i]->setAutoFillBackground(true);
        QPalette pal = lne_Barra[i]->palette();
        pal.setColor(QPalette::Window, i == 0 ? QColor(0x80, 0x80, 0x80) : Qt::white);
        lne_Barra[i]->setPalette(pal);
    }

    // Parent of the sheet and the scroll bars. Its event filter turns wheel turns into scrolling
    // and resizes into a new zoom layout.
    pic_Fundo = new QWidget(this);
    pic_Fundo->setObjectName(QStringLiteral("pic_Fundo"));
    pic_Fundo->setAutoFillBackground(true);
    QPalette pal = pic_Fundo->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    pic_Fundo->setPalette(pal);
    pic_Fundo->installEventFilter(this);
    m_barras = new cScrollBars(this);
    // The sheet gets conteudoFolha as a callback, not a copy, so each call reads the current page,
    // margins and run state.
    pic_Visualizar = new FolhaVisualizar([this] { return conteudoFolha(); }, *m_barras, [this] { posicionaFolha(); }, pic_Fundo);
    pic_Visualizar->setObjectName(QStringLiteral("pic_Visualizar"));
    pic_Visualizar->installEventFilter(this);
    // The bars after the picture, so that they lie over it.
    m_barras->Create(pic_Fundo);
    // Any change or scroll of either bar moves the sheet. posicionaFolha subtracts the bars'
    // values from its position.
    m_barras->eventos().Change = [this](EBarra) { posicionaFolha(); };
    m_barras->eventos().Scroll = [this](EBarra) { posicionaFolha(); };

    // The printing panel: animation, progress of the job, message and its cancel button.
    pic_Impressao = new QFrame(this);
    pic_Impressao->setObjectName(QStringLiteral("pic_Impressao"));
    pic_Impressao->setFrameShape(QFrame::StyledPanel);
    pic_Impressao->setAutoFillBackground(true);
    auto *painel = new QVBoxLayout(pic_Impressao);
    auto *linha = new QHBoxLayout;
    Anm_Impressora = new ctk_AnmPrn(pic_Impressao);
    Anm_Impressora->setObjectName(QStringLiteral("Anm_Impressora"));
    linha->addWidget(Anm_Impressora);
    lbl_Msg = new QLabel(pic_Impressao);
    lbl_Msg->setObjectName(QStringLiteral("lbl_Msg"));
    lbl_Msg->setMinimumWidth(220);
    linha->addWidget(lbl_Msg, 1);
    painel->addLayout(linha);
    // Progress of the output job, driven by AndamentoImpressao.
    odm_Arquivo = new pgx::Odometro(pic_Impressao);
    odm_Arquivo->setObjectName(QStringLiteral("odm_Arquivo"));
    painel->addWidget(odm_Arquivo);
    cmd_CancelaImpressao = new QPushButton(pic_Impressao);
    cmd_CancelaImpressao->setObjectName(QStringLiteral("cmd_CancelaImpressao"));
    painel->addWidget(cmd_CancelaImpressao, 0, Qt::AlignRight);
    // Gives the panel its final size now, because AjustaForm and centraPainel place it by
    // pic_Impressao->size().
    pic_Impressao->adjustSize();
    pic_Impressao->hide();

    // The buttons rely on vaiParaPagina's range check. For example, cmd_Volta on page 1 asks for
    // page 0 and is refused.
    connect(cmd_Primeira, &QToolButton::clicked, this, [this] { vaiParaPagina(1); });
    connect(cmd_Volta, &QToolButton::clicked, this, [this] { vaiParaPagina(m_pagina - 1); });
    connect(cmd_Continua, &QToolButton::clicked, this, [this] { vaiParaPagina(m_pagina + 1); });
    connect(cmd_Ultima, &QToolButton::clicked, this, [this] { vaiParaPagina(ultimaPagina()); });
    connect(cmb_Zoom, &QComboBox::activated, this, [this](int i) { setZoomIndice(i); });
    // Both cancel buttons go through m_estado rather than acting on the engine directly.
    connect(cmd_Cancela, &QPushButton::clicked, this, [this] { m_estado.fecha(); });
    connect(cmd_CancelaImpressao, &QPushButton::clicked, this, [this] { m_estado.cancela(); });
    connect(cmd_Imprimir, &QToolButton::clicked, this, [this] { imprimir(); });
    connect(cmd_Salvar, &QToolButton::clicked, this, [this] { salvar(); });
    connect(cmd_Email, &QToolButton::clicked, this, [this] { email(); });
    connect(cmd_Opcoes, &QToolButton::clicked, this, [this] { opcoes(); });
    connect(cmd_PropImp, &QToolButton::clicked, this, [this] { configurarImpressao(); });
    // Single-shot, 100 ms: agendaExecucao starts it, and aoTemporizador hands the one tick to
    // m_estado.
    tmr.setInterval(100);
    tmr.setSingleShot(true);
    connect(&tmr, &QTimer::timeout, this, [this] { aoTemporizador(); });

    // Load: the window's own hook for the system commands and the permissions it applies.
    m_gancho = new SubClass(this);
    // System events for the window reach comandoSistema, which can set cancelar to stop them.
    m_gancho->NewMessage = [this](QWidget *, QEvent *e, bool &cancelar) { comandoSistema(e, cancelar); };
    m_gancho->SubClassHwnd(this, true);
    // Each permission is on only when its preference reads exactly 1. By default maximize, move
    // and resize are allowed and minimize is not.
    m_permissoes = (preferencia("maximize", "1") == 1 ? pjMaximizar : 0)
                   | (preferencia("minimize", "0") == 1 ? pjMinimizar : 0)
                   | (preferencia("move", "1") == 1 ? pjMover : 0)
                   | (preferencia("resize", "1") == 1 ? pjRedimensionar : 0);
    // Title, system menu and close are always present. The maximize and minimize buttons appear
    // only when permitted.
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_permissoes & pjMaximizar)
        flags |= Qt::WindowMaximizeButtonHint;
    if (m_permissoes & pjMinimizar)
        flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);

    // Integer division gives a minimum of 532 by 331 pixels. AjustaForm lifts this to 0,0 in
    // printer-only mode.
    setMinimumSize(7980 / 15, 4965 / 15);
    // setLinguaInterface skips a repeat of m_lingua, so these texts are set only if m_lingua
    // starts out other than 0.
    setLinguaInterface(0);
    setFocusPolicy(Qt::StrongFocus);
}

// The order matters: the hook is removed and the signals cut before the engine loses its pointer
// to this window.
frm_Visualizar::~frm_Visualizar()
{
    // The hook and the child widgets' signals call into this window: they must not reach it
    // while QWidget's destructor tears the children down.
    m_gancho->SubClassHwnd(this, false);
    for (QObject *filho : findChildren<QObject *>())
        filho->disconnect(this);
    // Leaves the engine with no view pointing at the destroyed window.
    if (m_engine)
        m_engine->setVisualizacao(nullptr);
}

// The old engine is detached only when a different one arrives, so setting the same engine twice
// keeps it attached. Passing nullptr detaches it without attaching anything.
void frm_Visualizar::setEngine(PgxEngine *engine)
{
    if (m_engine && m_engine != engine)
        m_engine->setVisualizacao(nullptr);
    m_engine = engine;
    if (m_engine)
        m_engine->setVisualizacao(this);
}

// Every page query in the window goes through here and gets nullptr when there is no engine.
PgxFile *frm_Visualizar::arquivo() const { return m_engine ? m_engine->ArquivoTmp() : nullptr; }

QWidget *frm_Visualizar::folha() const { return pic_Visualizar; }

// The margins go out in the order setMargens stores them: left, right, top, bottom.
FolhaVisualizar::Conteudo frm_Visualizar::conteudoFolha() const
{
    FolhaVisualizar::Conteudo c;
    // Nothing to show before the layout, nor while the pages go to an output.
    if (m_disposta && !m_estado.imprimindo())
        c.arquivo = arquivo();
    c.pagina = m_pagina;
    c.base = m_paginaPx;
    c.esquerda = m_margens[0], c.direita = m_margens[1], c.superior = m_margens[2], c.inferior = m_margens[3];
    return c;
}

// Gives 0 with no file. Then the forward buttons are disabled and vaiParaPagina refuses every
// page.
qint32 frm_Visualizar::ultimaPagina() const
{
    const PgxFile *a = arquivo();
    return a ? a->LastPage() : 0;
}

// Rebuilds the Qt translation object and resets each tooltip and caption from its text id for the
// new language.
void frm_Visualizar::setLinguaInterface(int lingua)
{
    if (lingua == m_lingua)
        return;
    m_lingua = lingua;
    m_traducaoQt = std::make_unique<TraducaoQt>(lingua);
    cmd_Volta->setToolTip(Texto(2010, lingua));
    cmd_Continua->setToolTip(Texto(2020, lingua));
    cmd_Ultima->setToolTip(Texto(2030, lingua));
    cmd_Primeira->setToolTip(Texto(2040, lingua));
    cmd_Imprimir->setToolTip(Texto(2050, lingua));
    cmd_Salvar->setToolTip(Texto(2070, lingua));
    cmd_PropImp->setToolTip(Texto(2100, lingua));
    cmd_Opcoes->setToolTip(Texto(2420, lingua));
    cmd_Email->setToolTip(Texto(2440, lingua));
    cmd_Cancela->setText(Texto(2340, lingua));
    cmd_CancelaImpressao->setText(Texto(2060, lingua));
    cmd_CancelaImpressao->setToolTip(Texto(2150, lingua));
    lbl_Msg->setText(Texto(2160, lingua));
    cmb_Zoom->setItemText(kZoomAjuste, Texto(2080, lingua));
    cmb_Zoom->setToolTip(Texto(2090, lingua));
    // After the fit entry is renamed, selecting it again makes the editable field show the new
    // text when fit zoom is in use.
    if (m_zoomIndice == kZoomAjuste)
        cmb_Zoom->setCurrentIndex(kZoomAjuste);
}

// Shows the current printer's device name, then " -> " and the report title. With no printer the
// title starts with " -> ".
void frm_Visualizar::setTitulo(const QString &titulo)
{
    const Printer *p = printers().current();
    setWindowTitle((p ? p->deviceName() : QString()) + QStringLiteral(" -> ") + titulo);
}

// Stored left, right, top, bottom. conteudoFolha reads them back in that order.
void frm_Visualizar::setMargens(double esquerda, double direita, double superior, double inferior)
{
    m_margens[0] = esquerda, m_margens[1] = direita, m_margens[2] = superior, m_margens[3] = inferior;
}

// Rounds each side from twips to whole pixels through kTwipsPorPixel and goes back to page 1. The
// label stays blank until atualizaNavegacao fills it. The zoom is recomputed, which does nothing
// before AjustaForm.
void frm_Visualizar::setPagina(QSizeF twips)
{
    m_paginaTwips = twips;
    m_paginaPx = QSize(int(std::lround(twips.width() / kTwipsPorPixel)), int(std::lround(twips.height() / kTwipsPorPixel)));
    m_pagina = 1;
    lbl_Page->clear();
    aplicaZoom();
}

// ---- Layout ----

void frm_Visualizar::geometriaPropria(const QRect &g)
{
    // Records g as the allowed geometry that comandoSistema restores when a move or resize is
    // refused. Clearing m_recusada allows a fresh refusal.
    m_geometriaPermitida = g;
    m_recusada = QRect();
    if (!(m_permissoes & pjRedimensionar) && !m_estado.soImpressora())
        setFixedSize(g.size());   // the window manager offers no resizing at all
    setGeometry(g);
}

void frm_Visualizar::AjustaForm(bool Impressora)
{
    m_estado.setSoImpressora(Impressora);
    if (Impressora) {
        pnl_Barra->hide();
        pic_Fundo->hide();
        for (QFrame *l : lne_Barra)
            l->hide();
        setMinimumSize(0, 0);
        pic_Impressao->move(0, 0);
        pic_Impressao->show();
        // The window takes the panel's size, centered in the work area. setFixedSize then pins it
        // whatever the resize permission is.
        QRect g(QPoint(0, 0), pic_Impressao->size());
        g.moveCenter(areaDeTrabalho(this).center());
        geometriaPropria(g);
        setFixedSize(g.size());
        Anm_Impressora->setAnimar(true);
        // Printer-only mode ends here: the zoom and navigation are never set up, and estica and
        // centraPainel return early.
        m_disposta = true;
        return;
    }
    // The saved placement when it fits on the screen; else the desktop's work area.
    const QRect salva(preferencia("left", "0"), preferencia("top", "0"), preferencia("width", "0"), preferencia("height", "0"));
    if (const QScreen *tela = screen()) {
        const QRect inteira = tela->geometry();
        if (salva.width() > 0 && salva.height() > 0 && salva.left() >= 0 && salva.top() >= 0
            && salva.left() + salva.width() <= inteira.width() && salva.top() + salva.height() <= inteira.height())
            geometriaPropria(salva);
        else
            geometriaPropria(areaDeTrabalho(this));
    }
    pic_Impressao->hide();
    // The saved zoom index is clamped to 0..kZoomAjuste, with index 2 as the default.
    m_zoomSalvo = std::clamp(preferencia("zoom", "2"), 0, kZoomAjuste);
    m_disposta = true;
    // estica sizes pic_Fundo before setZoomIndice, because CalculaZoom lays out within
    // pic_Fundo->size().
    estica();
    setZoomIndice(m_zoomSalvo);
    atualizaNavegacao();
}

void frm_Visualizar::estica()
{
    if (m_estado.soImpressora())
        return;
    // For example, a 600-pixel-high window with a 30-pixel bar puts the lines at y 30 and 31, and
    // pic_Fundo at y 32 with height 568. Resizing pic_Fundo triggers aplicaZoom through the event
    // filter.
    const int alturaBarra = pnl_Barra->sizeHint().height();
    pnl_Barra->setGeometry(0, 0, width(), alturaBarra);
    lne_Barra[0]->setGeometry(0, alturaBarra, width(), 1);
    lne_Barra[1]->setGeometry(0, alturaBarra + 1, width(), 1);
    pic_Fundo->setGeometry(0, alturaBarra + 2, width(), height() - alturaBarra - 2);
    centraPainel();
}

void frm_Visualizar::centraPainel()
{
    if (m_estado.soImpressora())
        return;
    // Centers the panel in the window. In printer-only mode the panel is the whole window and
    // stays at 0,0.
    QRect r(QPoint(0, 0), pic_Impressao->size());
    r.moveCenter(rect().center());
    pic_Impressao->move(r.topLeft());
}

void frm_Visualizar::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Resizes while minimized or before layout are ignored, so the toolbar keeps its last
    // geometry.
    if (isMinimized() || !m_disposta)
        return;
    estica();
}

// ---- The run and the outputs, as the state asks ----

void frm_Visualizar::aoTemporizador()
{
    // Ticks that arrive with no engine bound are dropped.
    if (m_engine)
        m_estado.temporizador();
}

// VisualizaExecucao calls this once per pass of its Repaginar loop.
void frm_Visualizar::LoopRel() { m_estado.esperaExecucao(); }

void frm_Visualizar::LoopEspera() { m_estado.aposExecucao(); }

// QTimer::start restarts a running timer, so a second call before the timeout pushes the single
// tick back.
void frm_Visualizar::agendaExecucao() { tmr.start(); }

// Clears the printer output and start-event settings before Reset, so the next run goes to the
// screen.
void frm_Visualizar::preparaRepeticao()
{
    m_engine->SaidaImpressora = false;
    m_engine->EventoIniciar = 0;
    m_engine->Reset();
}

void frm_Visualizar::executa() { m_engine->AtivarRelatorio(); }

void frm_Visualizar::processaMensagens() { ProcessaMensagens(true); }

bool frm_Visualizar::visivel() const { return isVisible(); }

// With no engine nothing is permitted. Otherwise the engine's print and save settings, its formula
// use and the last page are returned.
SaidasPermitidas frm_Visualizar::permitidas() const
{
    if (!m_engine)
        return {};
    return {m_engine->Ajustes.Imprimir, m_engine->Ajustes.Salvar, m_engine->UsouFormula(), ultimaPagina()};
}

// Page 1 when there is no engine.
qint32 frm_Visualizar::primeiraPagina() const { return m_engine ? m_engine->PaginaDe() : 1; }

// Without an engine no output starts, and cancelar is left untouched.
bool frm_Visualizar::iniciaSaida(bool &cancelar) { return m_engine && m_engine->IniciaImpressao(cancelar); }

void frm_Visualizar::finalizaSaida(qint32 desde)
{
    if (m_engine)
        m_engine->FinalizaImpressao(desde);
}

bool frm_Visualizar::imprimePagina(qint32 pagina, bool &cancelar)
{
    return m_engine && m_engine->ImprimePagina(pagina, cancelar);
}

void frm_Visualizar::cancelaSaida()
{
    if (m_engine)
        m_engine->CancelaImpressao();
}

// Returns true whenever the engine has a printing message, even in silent mode, where no dialog is
// shown. The wait cursor is restored first so it is not left over the message box.
bool frm_Visualizar::avisaFalha()
{
    if (!m_engine || m_engine->MensagemImpressao().isEmpty())
        return false;
    if (!m_engine->Ajustes.ModoSilencioso) {
        restauraCursor();
        QMessageBox::information(this, windowTitle(), m_engine->MensagemImpressao());
    }
    return true;
}

// Closing after printing is on unless the preference is set to something other than 1.
bool frm_Visualizar::fechaAposImprimir() const { return preferencia("autoclose", "1") == 1; }

// E-mail follows the save flag because email() saves the pages through salvaComo before sending
// them.
void frm_Visualizar::mostraBotoes()
{
    const BotoesSaida &b = m_estado.botoes();
    cmd_Imprimir->setEnabled(b.imprimir);
    cmd_Salvar->setEnabled(b.salvar);
    cmd_Email->setEnabled(b.salvar);
    cmd_PropImp->setEnabled(b.configurar);
}

// Navigation is refreshed on each finished page. The sheet is repainted only when the page on view
// is the last one: viewing page 1 while page 5 finishes changes only the label, to 1/5.
void frm_Visualizar::paginaPronta()
{
    atualizaNavegacao();
    if (m_pagina == ultimaPagina())
        pic_Visualizar->update();
}

void frm_Visualizar::execucaoPronta(bool repintar)
{
    if (repintar)
        pic_Visualizar->update();
    atualizaNavegacao();
}

// Stops the timer first so no tick reaches m_estado during unloading. A typed zoom (index -1) is
// never saved, and a listed one only when it differs from the loaded index. Placement is saved
// only for a visible, non-printer-only window.
void frm_Visualizar::Descarrega()
{
    tmr.stop();
    if (m_disposta && !m_estado.soImpressora() && isVisible()) {
        if (m_zoomIndice >= 0 && m_zoomIndice != m_zoomSalvo)
            GravaPreferencia(kApp, kSecao, QStringLiteral("zoom"), QString::number(m_zoomIndice));
        const QRect g = geometry();
        GravaPreferencia(kApp, kSecao, QStringLiteral("left"), QString::number(g.left()));
        GravaPreferencia(kApp, kSecao, QStringLiteral("top"), QString::number(g.top()));
        GravaPreferencia(kApp, kSecao, QStringLiteral("width"), QString::number(g.width()));
        GravaPreferencia(kApp, kSecao, QStringLiteral("height"), QString::number(g.height()));
    }
    m_gancho->SubClassHwnd(this, false);
    m_estado.descarrega();
}

void frm_Visualizar::closeEvent(QCloseEvent *e)
{
    // The close box only asks (the report control unloads the window when its loop ends), and
    // not at all while an output or a dialog is in progress.
    e->ignore();
    // No close happens here: m_estado decides, and Descarrega runs only at the end of
    // VisualizaExecucao.
    m_estado.caixaDeFechar();
}

// ---- Run events ----

void frm_Visualizar::ConfigurarRelatorio(std::int16_t IdiomaInterface)
{
    // The engine's printer-output flag goes to the state first. The language is applied even with
    // no engine.
    if (m_engine) {
        m_estado.configurarRelatorio(m_engine->SaidaImpressora);
        setTitulo(m_engine->Ajustes.Titulo);
    }
    setLinguaInterface(IdiomaInterface);
}

// The page size comes from the current printer's width and height, else from the loaded file, else
// the previous size stays. Then the state is told the page is set.
void frm_Visualizar::ConfigurarPagina(double MargemEsq, double MargemDir, double MargemSup, double MargemInf)
{
    const Printer *p = printers().current();
    const PgxFile *a = arquivo();
    setMargens(MargemEsq, MargemDir, MargemSup, MargemInf);
    setPagina(p ? QSizeF(p->width(), p->height()) : a ? TamanhoDaPagina(*a) : m_paginaTwips);
    m_estado.configurarPagina();
}

// The page number is not used. Both flags are passed to the state, which may change them.
void frm_Visualizar::FinalizouPagina(std::int32_t, bool &Impressora, bool &Cancelar)
{
    m_estado.finalizouPagina(Impressora, Cancelar);
}

void frm_Visualizar::IniciarImpressao(std::int16_t) { m_estado.iniciarImpressao(); }

// While printing, the message reads text 2170, then ": " and the page. For example, page 3 of the
// second copy adds " (2)". The copy number appears only above 1.
void frm_Visualizar::Andamento(bool &Cancelar, bool &Reiniciar, std::int32_t &NumeroPagina)
{
    if (m_estado.imprimindo() && NumeroPagina > 0) {
        QString msg = Texto(2170, m_lingua) + QStringLiteral(": ") + QString::number(NumeroPagina);
        if (m_engine && m_engine->CopiaAtual() > 1)
            msg += QStringLiteral(" (%1)").arg(m_engine->CopiaAtual());
        lbl_Msg->setText(msg);
    }
    m_estado.andamento(Cancelar, Reiniciar);
}

// Pending messages are handled first, so a click on the cancel button registers during a long job.
// Avanca steps by 1 whatever Incremento is, and other actions are ignored.
void frm_Visualizar::AndamentoImpressao(bool &Cancelar, std::int32_t Acao, std::int32_t Incremento)
{
    ProcessaMensagens(false);
    switch (static_cast<AcaoOdometro>(Acao)) {
    case AcaoOdometro::Inicia: odm_Arquivo->setMin(0); odm_Arquivo->setMax(Incremento); odm_Arquivo->setValue(0); break;
    case AcaoOdometro::Avanca: odm_Arquivo->Increment(1); break;
    case AcaoOdometro::Posicao: odm_Arquivo->setValue(Incremento); break;
    default: break;
    }
    Cancelar = m_estado.cancelamentoPedido();
}

void frm_Visualizar::CancelarImpressao(bool Reiniciar) { m_estado.cancelarImpressao(Reiniciar); }

// Avanca adds Incremento but never passes Max: at value 95 of 100, an increment of 10 gives 100.
void frm_Visualizar::Odometro(AcaoOdometro Acao, std::int32_t Incremento)
{
    switch (Acao) {
    case AcaoOdometro::Inicia: pnl_Odometro->setMin(0); pnl_Odometro->setMax(Incremento); pnl_Odometro->setValue(0); break;
    case AcaoOdometro::Avanca: pnl_Odometro->setValue(std::min(pnl_Odometro->Max(), pnl_Odometro->Value() + Incremento)); break;
    case AcaoOdometro::Completa: pnl_Odometro->setValue(pnl_Odometro->Max()); break;
    case AcaoOdometro::Total: pnl_Odometro->setMax(Incremento); break;
    case AcaoOdometro::Posicao: pnl_Odometro->setValue(Incremento); break;
    }
}

// ---- Print, save, print setup ----

void frm_Visualizar::habilitaControles(bool sim)
{
    // Disables the whole toolbar and the sheet area while an output runs. The printing panel, a
    // separate child, stays usable.
    pnl_Barra->setEnabled(sim);
    pic_Fundo->setEnabled(sim);
}

// m_cursorEspera keeps the override cursor's push and pop balanced, so mostraPainel called twice
// still needs only one restore.
void frm_Visualizar::restauraCursor()
{
    if (m_cursorEspera)
        QApplication::restoreOverrideCursor();
    m_cursorEspera = false;
}

// Shows the centered panel over everything with the starting message and the animation, under one
// wait cursor.
void frm_Visualizar::mostraPainel(bool disco)
{
    if (!m_cursorEspera)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorEspera = true;
    Anm_Impressora->setComDisco(disco);
    lbl_Msg->setText(Texto(2160, m_lingua));
    centraPainel();
    pic_Impressao->show();
    pic_Impressao->raise();
    Anm_Impressora->setAnimar(true);
    habilitaControles(false);
}

// The cursor is not restored here; restauraCursor does that separately. Pending messages are
// handled before the sheet repaints.
void frm_Visualizar::escondePainel()
{
    Anm_Impressora->setAnimar(false);
    pic_Impressao->hide();
    habilitaControles(true);
    ProcessaMensagens(false);
    pic_Visualizar->update();
}

// SaveToFile is cleared so the output the state runs is not a file save.
void frm_Visualizar::imprimir()
{
    if (!m_engine || m_estado.modal())
        return;
    m_engine->ArquivoTmp()->SaveToFile = false;
    m_estado.saida(false);
}

// The dialog-open flag is set around the file chooser, as around each dialog in this file. An
// empty name means the user cancelled.
void frm_Visualizar::salvar()
{
    if (!m_engine || m_estado.modal())
        return;
    PgxFile &a = *m_engine->ArquivoTmp();
    m_estado.setDialogoAberto(true);
    const QString nome = EscolheArquivoParaSalvar(a, this, m_lingua);
    m_estado.setDialogoAberto(false);
    if (!nome.isEmpty())
        salvaComo(nome);
}

// Success needs no engine message, no cancel request and an existing first file in the export
// list: for "a.pdf|b.pdf" only a.pdf is checked. Silent mode and SaveToFile are restored whatever
// the result.
bool frm_Visualizar::salvaComo(const QString &nome)
{
    PgxFile &a = *m_engine->ArquivoTmp();
    // A failure is told once, by the window, rather than also by the store.
    const bool silencioso = a.ModoSilencioso;
    a.ModoSilencioso = true;
    a.QPGFileName = nome;
    a.SaveToFile = true;
    m_estado.saida(true);
    a.SaveToFile = false;
    a.ModoSilencioso = silencioso;
    return m_engine->MensagemImpressao().isEmpty() && !m_estado.cancelamentoPedido()
        && QFileInfo::exists(a.ExportFileList().section(u'|', 0, 0));
}

// Only Yes goes on: No and Cancel both stop. Without a title, the subject falls back to text 2440.
// The attachments are read before the previous file name is restored, and that name is restored
// even when the save failed.
void frm_Visualizar::email()
{
    if (!m_engine || m_estado.modal())
        return;
    const PreferenciasExportacao pref = PreferenciasExportacao::Le();
    if (pref.emailConfirma) {
        m_estado.setDialogoAberto(true);
        const auto resposta = QMessageBox::question(this, windowTitle(), Texto(2470, m_lingua),
                                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        m_estado.setDialogoAberto(false);
        if (resposta != QMessageBox::Yes)
            return;
    }
    // The files go to a private folder, never to a predictable name in a shared one.
    const QString pasta = PastaParaEmail();
    if (pasta.isEmpty())
        return;
    PgxFile &a = *m_engine->ArquivoTmp();
    const QString anterior = a.QPGFileName;
    QString assunto = m_engine->Ajustes.Titulo.trimmed();
    if (assunto.isEmpty())
        assunto = Texto(2440, m_lingua);
    const bool salvo = salvaComo(pasta + NomeValido(assunto) + u'.' + pref.emailTipo);
    const QStringList anexos = a.ExportFileList().split(u'|');
    a.QPGFileName = anterior;
    if (!salvo)
        return;
    QString erro;
    if (!EnviaEmail(anexos, assunto, m_lingua, erro)) {
        restauraCursor();
        QMessageBox::warning(this, windowTitle(), erro);
    }
}

// Needs no engine, only that no output or dialog is running.
void frm_Visualizar::opcoes()
{
    if (m_estado.modal())
        return;
    m_estado.setDialogoAberto(true);
    MostraOpcoes(this, m_lingua);
    m_estado.setDialogoAberto(false);
}

// The dialog may change pagina, and -1 means only the current page. A paper change on a prepared
// engine is handed to the state, and the page range is left alone.
void frm_Visualizar::configurarImpressao()
{
    if (!m_engine || m_estado.modal())
        return;
    m_estado.setDialogoAberto(true);
    qint32 pagina = m_pagina;
    const bool ok = m_engine->DialogoImpressora(this, pagina);
    m_estado.setDialogoAberto(false);
    if (!ok)
        return;
    if (m_engine->AlterouPapel() && m_engine->Preparado()) {
        m_estado.papelMudou();
        return;
    }
    m_estado.setSoPaginaAtual(pagina == -1);
    if (m_estado.soPaginaAtual()) {
        m_engine->setPaginaDe(m_pagina);
        m_engine->Ajustes.PaginaFinal = m_pagina;
    }
}

// ---- Navigation and zoom ----

bool frm_Visualizar::vaiParaPagina(qint32 n)
{
    // Out-of-range pages are refused, with no change. The same page causes no repaint but still
    // resyncs the engine's range and the buttons.
    if (n < 1 || n > ultimaPagina())
        return false;
    if (n != m_pagina) {
        m_pagina = n;
        pic_Visualizar->update();
    }
    // In current-page-only mode the engine's first and last page follow the page on view.
    if (m_estado.soPaginaAtual() && m_engine) {
        m_engine->setPaginaDe(n);
        m_engine->Ajustes.PaginaFinal = n;
    }
    atualizaNavegacao();
    return true;
}

// When there are no pages the label keeps its old text; otherwise it shows, for example, "3/10".
void frm_Visualizar::atualizaNavegacao()
{
    const qint32 ultima = ultimaPagina();
    cmd_Volta->setEnabled(m_pagina > 1);
    cmd_Primeira->setEnabled(m_pagina > 1);
    cmd_Continua->setEnabled(m_pagina < ultima);
    cmd_Ultima->setEnabled(m_pagina < ultima);
    if (ultima > 0)
        lbl_Page->setText(QStringLiteral("%1/%2").arg(m_pagina).arg(ultima));
}

// At the fit index m_zoomPercentual keeps its last value, which zoomPasso does not use while
// fitting.
void frm_Visualizar::setZoomIndice(int indice)
{
    m_zoomIndice = std::clamp(indice, 0, kZoomAjuste);
    if (m_zoomIndice < kZoomAjuste)
        m_zoomPercentual = kZoomLista[m_zoomIndice];
    cmb_Zoom->setCurrentIndex(m_zoomIndice);
    aplicaZoom();
}

// Index -1 marks a typed zoom. ZoomDoTexto's result is written back with a % sign and selected,
// ready for the next typing.
void frm_Visualizar::setZoomTexto(const QString &texto)
{
    m_zoomIndice = -1;
    m_zoomPercentual = ZoomDoTexto(texto);
    cmb_Zoom->setEditText(QStringLiteral("%1%").arg(m_zoomPercentual));
    cmb_Zoom->lineEdit()->selectAll();
    aplicaZoom();
}

// While fitting, the step starts from the drawn width: a 450-pixel figure of a 900-pixel page
// gives 50, so +10 asks for 60. Results outside kZoomMin..kZoomMax are ignored.
void frm_Visualizar::zoomPasso(int delta)
{
    const int p = (m_zoomIndice == kZoomAjuste && !m_paginaPx.isEmpty())
                      ? m_layout.figura.width() * 100 / m_paginaPx.width()
                      : m_zoomPercentual;
    const int novo = p + delta;
    if (novo >= kZoomMin && novo <= kZoomMax)
        setZoomTexto(QString::number(novo));
}

// The scroll bar thickness lets CalculaZoom allow room for the bars. Ranges and steps are set on
// every call, but the scroll goes back to 0,0 only when the figure size changed, so a resize that
// keeps the size keeps the view.
void frm_Visualizar::aplicaZoom()
{
    if (!m_disposta)
        return;
    const int espessura = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize antes = m_layout.figura;
    m_layout = CalculaZoom(m_zoomIndice, m_zoomPercentual, m_paginaPx, pic_Fundo->size(), espessura);
    m_barras->setVisible(barHorizontal, m_layout.barraH);
    m_barras->setVisible(barVertical, m_layout.barraV);
    for (EBarra b : {barHorizontal, barVertical}) {
        m_barras->setMin(b, 0);
        m_barras->setMax(b, b == barHorizontal ? m_layout.maxH : m_layout.maxV);
        m_barras->setSmallChange(b, m_layout.passoPequeno);
        m_barras->setLargeChange(b, m_layout.passoGrande);
    }
    if (antes != m_layout.figura) {
        pic_Visualizar->resize(m_layout.figura);
        m_barras->setValue(barHorizontal, 0);
        m_barras->setValue(barVertical, 0);
        pic_Visualizar->update();
    }
    posicionaFolha();
}

// A 6-pixel margin on each axis, and a hidden bar counts as 0: with deslocamentoH 40 and no
// scrolling the sheet sits at x 46.
void frm_Visualizar::posicionaFolha()
{
    const int h = m_barras->Visible(barHorizontal) ? m_barras->Value(barHorizontal) : 0;
    const int v = m_barras->Visible(barVertical) ? m_barras->Value(barVertical) : 0;
    pic_Visualizar->move(m_layout.deslocamentoH - h + 6, 6 - v);
}

// Barra 0 is horizontal and any other value vertical. A hidden bar ignores the request, and the
// new value is clamped to the bar's range.
void frm_Visualizar::rola(int barra, int delta)
{
    const EBarra b = barra == 0 ? barHorizontal : barVertical;
    if (!m_barras->Visible(b))
        return;
    m_barras->setValue(b, std::clamp(m_barras->Value(b) + delta, m_barras->Min(b), m_barras->Max(b)));
    posicionaFolha();
}

// The field starts with the current page, all selected, so typing replaces it.
void frm_Visualizar::editaPagina()
{
    txt_Page->setText(QString::number(m_pagina));
    lbl_Page->hide();
    txt_Page->show();
    txt_Page->setFocus();
    txt_Page->selectAll();
}

// hide() can send the focus-out that calls here again. The visibility check stops that second
// pass. Text that is not a number gives 0, which vaiParaPagina refuses.
void frm_Visualizar::fimEdicaoPagina()
{
    if (!txt_Page->isVisible())
        return;
    txt_Page->hide();
    lbl_Page->show();
    vaiParaPagina(txt_Page->text().trimmed().toInt());
    setFocus();
}

// Shift with an arrow changes page, and only when the matching button is enabled. A bare arrow
// scrolls by the small step. Keys not listed go to QWidget.
void frm_Visualizar::keyPressEvent(QKeyEvent *e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_P: editaPagina(); return;
    case Qt::Key_Right:
        if (shift) { if (cmd_Continua->isEnabled()) vaiParaPagina(m_pagina + 1); }
        else rola(0, m_layout.passoPequeno);
        return;
    case Qt::Key_Left:
        if (shift) { if (cmd_Volta->isEnabled()) vaiParaPagina(m_pagina - 1); }
        else rola(0, -m_layout.passoPequeno);
        return;
    case Qt::Key_Down:
        if (shift) { if (cmd_Ultima->isEnabled()) vaiParaPagina(ultimaPagina()); }
        else rola(1, m_layout.passoPequeno);
        return;
    case Qt::Key_Up:
        if (shift) { if (cmd_Primeira->isEnabled()) vaiParaPagina(1); }
        else rola(1, -m_layout.passoPequeno);
        return;
    case Qt::Key_PageDown: rola(1, m_layout.passoGrande); return;
    case Qt::Key_PageUp: rola(1, -m_layout.passoGrande); return;
    case Qt::Key_Plus: zoomPasso(10); return;
    case Qt::Key_Minus: zoomPasso(-10); return;
    case Qt::Key_Escape: m_estado.fecha(); return;
    default: QWidget::keyPressEvent(e);
    }
}

// A wheel notch is 120 units: one notch down (-120) gives passos -1 and scrolls the vertical bar
// by three small steps. Smaller deltas from fine-grained devices round to 0. A resize of pic_Fundo
// redoes the zoom and is not consumed.
bool frm_Visualizar::eventFilter(QObject *o, QEvent *e)
{
    if (o == lbl_Page && e->type() == QEvent::MouseButtonPress) {
        editaPagina();
        return true;
    }
    if (o == txt_Page) {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                fimEdicaoPagina();
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            fimEdicaoPagina();
        }
    }
    if ((o == cmb_Zoom || o == cmb_Zoom->lineEdit()) && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            setZoomTexto(cmb_Zoom->currentText());
            return true;
        }
        if (k == Qt::Key_Plus || k == Qt::Key_Minus) {
            zoomPasso(k == Qt::Key_Plus ? 10 : -10);
            return true;
        }
    }
    if ((o == pic_Fundo || o == pic_Visualizar) && e->type() == QEvent::Wheel) {
        const auto *w = static_cast<QWheelEvent *>(e);
        const int passos = w->angleDelta().y() / 120;
        rola(1, -passos * 3 * m_layout.passoPequeno);
        return true;
    }
    if (o == pic_Fundo && e->type() == QEvent::Resize)
        aplicaZoom();
    return QWidget::eventFilter(o, e);
}


// ---- Window system commands ----

void frm_Visualizar::comandoSistema(QEvent *e, bool &cancelar)
{
    // Minimizing is undone while an output or dialog runs, or when it is not permitted. Maximizing
    // is replaced by the work-area geometry, and only when permitted, not modal and not coming
    // from a minimized state.
    switch (e->type()) {
    case QEvent::WindowStateChange: {
        const Qt::WindowStates antes = static_cast<QWindowStateChangeEvent *>(e)->oldState();
        const Qt::WindowStates agora = windowState();
        if ((agora & Qt::WindowMinimized) && !(antes & Qt::WindowMinimized)
            && (m_estado.modal() || !(m_permissoes & pjMinimizar))) {
            setWindowState(antes);
            cancelar = true;
        } else if ((agora & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !(antes & Qt::WindowMaximized)) {
            // The window maximizes itself over the work area, leaving the desktop's panels visible.
            setWindowState(antes & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
            if (!m_estado.modal() && (m_permissoes & pjMaximizar) && !(antes & Qt::WindowMinimized))
                geometriaPropria(areaDeTrabalho(this));
            cancelar = true;
        }
        break;
    }
    case QEvent::Move:
    case QEvent::Resize: {
        const bool modal = m_estado.modal();
        const bool recusa = e->type() == QEvent::Move ? (modal || !(m_permissoes & pjMover))
                                                      : (modal || !(m_permissoes & pjRedimensionar));
        const QRect g = geometry();
        // A null allowed geometry means geometriaPropria has not run yet, so any change is let
        // through.
        if (m_geometriaPermitida.isNull() || g == m_geometriaPermitida)
            break;
        // A change is undone once; a window manager that insists on it (keeping the title bar
        // on screen, say) is given its way rather than fought in a loop.
        if (recusa && g != m_recusada) {
            m_recusada = g;
            setGeometry(m_geometriaPermitida);
        } else {
            // An accepted change, or one the window manager repeats, becomes the new allowed
            // geometry.
            m_geometriaPermitida = g;
        }
        break;
    }
    default:
        break;
    }
}

// ---- The window's life for one report ----

void VisualizaExecucao(PgxEngine &engine, bool impressora)
{
    // The window lives on the stack for one report. An unprepared engine means a loaded page file,
    // so paper, margins and title are set here. In silent mode the window is never shown, but the
    // loop still runs.
    frm_Visualizar janela;
    janela.setEngine(&engine);
    if (!engine.Preparado()) {
        // A loaded page file: no run announces its paper and margins.
        const PgxFile &a = *engine.ArquivoTmp();
        const PgxFile::Papel &papel = a.papel();
        janela.setMargens(papel.MarginLeft, papel.MarginRight, papel.MarginTop, papel.MarginBottom);
        janela.setPagina(TamanhoDaPagina(a));
        janela.setTitulo(engine.Ajustes.Titulo);
    }
    janela.AjustaForm(impressora);
    if (!engine.Ajustes.ModoSilencioso)
        janela.show();
    janela.IniciaTemporizador();
    do
        janela.LoopRel();
    while (janela.Repaginar());
    janela.Descarrega();
}

} // namespace pgx
