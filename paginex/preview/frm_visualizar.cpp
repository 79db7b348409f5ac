#include "paginex/preview/frm_visualizar.h"

#include "paginex/pages/pgxfile.h"
#include "paginex/pages/pintor.h"
#include "paginex/platform/textos.h"
#include "paginex/platform/utilitarios.h"
#include "paginex/preview/cscrollbars.h"
#include "paginex/preview/odometro.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace pgx {

namespace {
constexpr double kTpp = 15;   // screen twips per pixel
const QString kApp = QStringLiteral("paginex");
const QString kSecao = QStringLiteral("preview");
int preferencia(const char *chave, const char *padrao)
{
    return LePreferenciaNumero(kApp, kSecao, QLatin1String(chave), QLatin1String(padrao));
}
}

// The page picture: background, margin guides, the page's items, the outline.
class FolhaVisualizar : public QWidget {
public:
    explicit FolhaVisualizar(frm_Visualizar &janela, QWidget *pai) : QWidget(pai), m_janela(janela)
    {
        setCursor(Qt::OpenHandCursor);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QSize base = m_janela.m_paginaPx;
        if (base.isEmpty())
            return;
        p.scale(double(width()) / base.width(), double(height()) / base.height());
        const QColor azul(0, 0, 255), azulClaro(0xE0, 0xE0, 0xFF);
        const QRect pagina(0, 0, base.width() - 1, base.height() - 1);
        p.fillRect(pagina, Qt::white);
        p.fillRect(pagina, QBrush(azulClaro, Qt::FDiagPattern));
        const auto px = [](double t) { return int(std::lround(t / kTpp)); };
        const int esq = std::max(1, px(m_janela.m_margens[0])), sup = std::max(1, px(m_janela.m_margens[2]));
        const int dir = px(m_janela.m_margens[1]) <= 1 ? base.width() - 2 : base.width() - px(m_janela.m_margens[1]);
        const int inf = px(m_janela.m_margens[3]) <= 1 ? base.height() - 2 : base.height() - px(m_janela.m_margens[3]);
        p.setPen(azulClaro);
        p.setBrush(Qt::white);
        p.drawRect(QRect(QPoint(esq, sup), QPoint(dir, inf)));
        p.setBrush(Qt::NoBrush);
        PgxPintor pintor(p, kTpp, kTpp);
        m_janela.m_arquivo.PrintPage(pintor, m_janela.m_pagina, false);
        pintor.descarrega();
        p.setPen(azul);
        p.setBrush(Qt::NoBrush);
        p.drawRect(pagina);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        setCursor(Qt::ClosedHandCursor);
        m_janela.m_arrasto = e->globalPosition().toPoint();
        m_janela.m_valorArrastoH = m_janela.m_barras->Value(barHorizontal);
        m_janela.m_valorArrastoV = m_janela.m_barras->Value(barVertical);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        const QPoint d = m_janela.m_arrasto - e->globalPosition().toPoint();
        if (m_janela.m_barras->Visible(barHorizontal))
            m_janela.m_barras->setValue(barHorizontal, m_janela.m_valorArrastoH + d.x());
        if (m_janela.m_barras->Visible(barVertical))
            m_janela.m_barras->setValue(barVertical, m_janela.m_valorArrastoV + d.y());
        m_janela.posicionaFolha();
    }
    void mouseReleaseEvent(QMouseEvent *) override { setCursor(Qt::OpenHandCursor); }

private:
    frm_Visualizar &m_janela;
};

frm_Visualizar::frm_Visualizar(PgxFile &arquivo, QWidget *pai) : QWidget(pai), m_arquivo(arquivo)
{
    setObjectName(QStringLiteral("frm_Visualizar"));
    pnl_Barra = new QWidget(this);
    pnl_Barra->setObjectName(QStringLiteral("pnl_Barra"));
    auto *barra = new QHBoxLayout(pnl_Barra);
    barra->setContentsMargins(2, 2, 2, 2);
    barra->setSpacing(2);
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
    lbl_Page->installEventFilter(this);
    barra->addWidget(lbl_Page);
    txt_Page = new QLineEdit(pnl_Barra);
    txt_Page->setObjectName(QStringLiteral("txt_Page"));
    txt_Page->setMaximumWidth(70);
    txt_Page->hide();
    txt_Page->installEventFilter(this);
    barra->addWidget(txt_Page);
    cmd_Continua = botao("cmd_Continua", QStyle::SP_MediaSeekForward);
    cmd_Ultima = botao("cmd_Ultima", QStyle::SP_MediaSkipForward);
    cmb_Zoom = new QComboBox(pnl_Barra);
    cmb_Zoom->setObjectName(QStringLiteral("cmb_Zoom"));
    cmb_Zoom->setEditable(true);
    cmb_Zoom->setInsertPolicy(QComboBox::NoInsert);
    for (int z : kZoomLista)
        cmb_Zoom->addItem(QStringLiteral("%1%").arg(z));
    cmb_Zoom->addItem(QStringLiteral("Pg."));
    cmb_Zoom->installEventFilter(this);
    cmb_Zoom->lineEdit()->installEventFilter(this);
    barra->addWidget(cmb_Zoom);
    cmd_PropImp = botao("cmd_PropImp", QStyle::SP_FileDialogDetailedView);
    cmd_Imprimir = botao("cmd_Imprimir", QStyle::SP_DialogApplyButton);
    cmd_Salvar = botao("cmd_Salvar", QStyle::SP_DialogSaveButton);
    cmd_Email = botao("cmd_Email", QStyle::SP_MessageBoxInformation);
    cmd_Opcoes = botao("cmd_Opcoes", QStyle::SP_FileDialogContentsView);
    // Export, e-mail and the export options arrive with the exports.
    cmd_Email->setEnabled(false);
    cmd_Opcoes->setEnabled(false);
    cmd_Cancela = new QPushButton(pnl_Barra);
    cmd_Cancela->setObjectName(QStringLiteral("cmd_Cancela"));
    cmd_Cancela->setFocusPolicy(Qt::NoFocus);
    barra->addWidget(cmd_Cancela);
    pnl_Odometro = new pgx::Odometro(pnl_Barra);
    pnl_Odometro->setObjectName(QStringLiteral("pnl_Odometro"));
    pnl_Odometro->setMinimumWidth(80);
    barra->addWidget(pnl_Odometro, 1);

    pic_Fundo = new QWidget(this);
    pic_Fundo->setObjectName(QStringLiteral("pic_Fundo"));
    pic_Fundo->setAutoFillBackground(true);
    QPalette pal = pic_Fundo->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    pic_Fundo->setPalette(pal);
    pic_Fundo->installEventFilter(this);
    pic_Visualizar = new FolhaVisualizar(*this, pic_Fundo);
    pic_Visualizar->setObjectName(QStringLiteral("pic_Visualizar"));
    pic_Visualizar->installEventFilter(this);
    m_barras = new cScrollBars(this);
    m_barras->Create(pic_Fundo);
    m_barras->eventos().Change = [this](EBarra) { posicionaFolha(); };
    m_barras->eventos().Scroll = [this](EBarra) { posicionaFolha(); };

    connect(cmd_Primeira, &QToolButton::clicked, this, [this] { vaiParaPagina(1); });
    connect(cmd_Volta, &QToolButton::clicked, this, [this] { vaiParaPagina(m_pagina - 1); });
    connect(cmd_Continua, &QToolButton::clicked, this, [this] { vaiParaPagina(m_pagina + 1); });
    connect(cmd_Ultima, &QToolButton::clicked, this, [this] { vaiParaPagina(ultimaPagina()); });
    connect(cmb_Zoom, &QComboBox::activated, this, [this](int i) { setZoomIndice(i); });
    connect(cmd_Cancela, &QPushButton::clicked, this, [this] { m_cancelar = true; close(); });
    connect(cmd_Imprimir, &QToolButton::clicked, this, [this] {
        if (!Imprimir)
            return;
        Imprimir(*this);
        if (preferencia("autoclose", "1") == 1)
            close();
    });
    connect(cmd_Salvar, &QToolButton::clicked, this, [this] { if (Salvar) Salvar(*this); });
    connect(cmd_PropImp, &QToolButton::clicked, this, [this] { if (ConfigurarImpressao) ConfigurarImpressao(*this); });
    tmr.setInterval(100);
    tmr.setSingleShot(true);
    connect(&tmr, &QTimer::timeout, this, [this] { aoTemporizador(); });

    setMinimumSize(7980 / 15, 4965 / 15);
    setLinguaInterface(0);
    setFocusPolicy(Qt::StrongFocus);
}

frm_Visualizar::~frm_Visualizar() = default;

QWidget *frm_Visualizar::folha() const { return pic_Visualizar; }

qint32 frm_Visualizar::ultimaPagina() const { return m_arquivo.LastPage(); }

void frm_Visualizar::setLinguaInterface(int lingua)
{
    if (lingua == m_lingua)
        return;
    m_lingua = lingua;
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
    cmb_Zoom->setItemText(kZoomAjuste, Texto(2080, lingua));
    cmb_Zoom->setToolTip(Texto(2090, lingua));
    if (m_zoomIndice == kZoomAjuste)
        cmb_Zoom->setCurrentIndex(kZoomAjuste);
}

void frm_Visualizar::setTitulo(const QString &impressora, const QString &titulo)
{
    setWindowTitle(impressora + QStringLiteral(" -> ") + titulo);
}

void frm_Visualizar::setPagina(QSizeF twips, double esq, double dir, double sup, double inf)
{
    m_paginaTwips = twips;
    m_paginaPx = QSize(int(std::lround(twips.width() / kTpp)), int(std::lround(twips.height() / kTpp)));
    m_margens[0] = esq, m_margens[1] = dir, m_margens[2] = sup, m_margens[3] = inf;
    m_pagina = 1;
    lbl_Page->clear();
    aplicaZoom();
}

void frm_Visualizar::AjustaForm()
{
    // The saved placement when it fits on the screen; else the desktop's work area.
    const QRect salva(preferencia("left", "0"), preferencia("top", "0"), preferencia("width", "0"), preferencia("height", "0"));
    if (const QScreen *tela = screen()) {
        const QRect inteira = tela->geometry();
        if (salva.width() > 0 && salva.height() > 0 && salva.left() >= 0 && salva.top() >= 0
            && salva.left() + salva.width() <= inteira.width() && salva.top() + salva.height() <= inteira.height())
            setGeometry(salva);
        else
            setGeometry(tela->availableGeometry());
    }
    m_zoomSalvo = std::clamp(preferencia("zoom", "2"), 0, kZoomAjuste);
    m_disposta = true;
    setZoomIndice(m_zoomSalvo);
    atualizaNavegacao();
    m_terminou = !Executar;
    if (Executar)
        tmr.start();
}

void frm_Visualizar::aoTemporizador()
{
    m_terminou = false;
    if (Executar)
        Executar();
    TerminouExecucao();
}

void frm_Visualizar::TerminouExecucao()
{
    m_terminou = true;
    atualizaNavegacao();
    pic_Visualizar->update();
}

void frm_Visualizar::FinalizouPagina(qint32, bool &cancelar)
{
    atualizaNavegacao();
    if (m_pagina == ultimaPagina())
        pic_Visualizar->update();
    QApplication::processEvents();
    cancelar = m_cancelar;
}

void frm_Visualizar::Odometro(qint32 acao, qint32 incremento)
{
    switch (acao) {
    case 0: pnl_Odometro->setMin(0); pnl_Odometro->setMax(incremento); pnl_Odometro->setValue(0); break;
    case 1: pnl_Odometro->setValue(std::min(pnl_Odometro->Max(), pnl_Odometro->Value() + incremento)); break;
    case 2: pnl_Odometro->setValue(pnl_Odometro->Max()); break;
    case 3: pnl_Odometro->setMax(incremento); break;
    case 4: pnl_Odometro->setValue(incremento); break;
    default: break;
    }
}

bool frm_Visualizar::vaiParaPagina(qint32 n)
{
    if (n < 1 || n > ultimaPagina())
        return false;
    if (n != m_pagina) {
        m_pagina = n;
        pic_Visualizar->update();
    }
    atualizaNavegacao();
    return true;
}

void frm_Visualizar::atualizaNavegacao()
{
    const qint32 ultima = ultimaPagina();
    cmd_Volta->setEnabled(m_pagina > 1);
    cmd_Primeira->setEnabled(m_pagina > 1);
    cmd_Continua->setEnabled(m_pagina < ultima);
    cmd_Ultima->setEnabled(m_pagina < ultima);
    cmd_Imprimir->setEnabled(ultima > 0);
    cmd_Salvar->setEnabled(m_terminou && ultima > 0);
    lbl_Page->setText(QStringLiteral("%1/%2").arg(m_pagina).arg(ultima));
}

void frm_Visualizar::setZoomIndice(int indice)
{
    m_zoomIndice = std::clamp(indice, 0, kZoomAjuste);
    if (m_zoomIndice < kZoomAjuste)
        m_zoomPercentual = kZoomLista[m_zoomIndice];
    cmb_Zoom->setCurrentIndex(m_zoomIndice);
    aplicaZoom();
}

void frm_Visualizar::setZoomTexto(const QString &texto)
{
    m_zoomIndice = -1;
    m_zoomPercentual = ZoomDoTexto(texto);
    cmb_Zoom->setEditText(QStringLiteral("%1%").arg(m_zoomPercentual));
    cmb_Zoom->lineEdit()->selectAll();
    aplicaZoom();
}

void frm_Visualizar::zoomPasso(int delta)
{
    const int p = (m_zoomIndice == kZoomAjuste && !m_paginaPx.isEmpty())
                      ? m_layout.figura.width() * 100 / m_paginaPx.width()
                      : m_zoomPercentual;
    const int novo = p + delta;
    if (novo >= kZoomMin && novo <= kZoomMax)
        setZoomTexto(QString::number(novo));
}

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

void frm_Visualizar::posicionaFolha()
{
    const int h = m_barras->Visible(barHorizontal) ? m_barras->Value(barHorizontal) : 0;
    const int v = m_barras->Visible(barVertical) ? m_barras->Value(barVertical) : 0;
    pic_Visualizar->move(m_layout.deslocamentoH - h + 6, 6 - v);
}

void frm_Visualizar::rola(int barra, int delta)
{
    const EBarra b = barra == 0 ? barHorizontal : barVertical;
    if (!m_barras->Visible(b))
        return;
    m_barras->setValue(b, std::clamp(m_barras->Value(b) + delta, m_barras->Min(b), m_barras->Max(b)));
    posicionaFolha();
}

void frm_Visualizar::editaPagina()
{
    txt_Page->setText(QString::number(m_pagina));
    lbl_Page->hide();
    txt_Page->show();
    txt_Page->setFocus();
    txt_Page->selectAll();
}

void frm_Visualizar::fimEdicaoPagina()
{
    if (!txt_Page->isVisible())
        return;
    txt_Page->hide();
    lbl_Page->show();
    vaiParaPagina(txt_Page->text().trimmed().toInt());
    setFocus();
}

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
    case Qt::Key_Escape: m_cancelar = true; close(); return;
    default: QWidget::keyPressEvent(e);
    }
}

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

void frm_Visualizar::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const int alturaBarra = pnl_Barra->sizeHint().height();
    pnl_Barra->setGeometry(0, 0, width(), alturaBarra);
    pic_Fundo->setGeometry(0, alturaBarra + 2, width(), height() - alturaBarra - 2);
}

void frm_Visualizar::closeEvent(QCloseEvent *e)
{
    m_cancelar = true;
    tmr.stop();
    if (m_disposta) {
        if (m_zoomIndice >= 0 && m_zoomIndice != m_zoomSalvo)
            GravaPreferencia(kApp, kSecao, QStringLiteral("zoom"), QString::number(m_zoomIndice));
        const QRect g = geometry();
        GravaPreferencia(kApp, kSecao, QStringLiteral("left"), QString::number(g.left()));
        GravaPreferencia(kApp, kSecao, QStringLiteral("top"), QString::number(g.top()));
        GravaPreferencia(kApp, kSecao, QStringLiteral("width"), QString::number(g.width()));
        GravaPreferencia(kApp, kSecao, QStringLiteral("height"), QString::number(g.height()));
    }
    e->accept();
}

} // namespace pgx
