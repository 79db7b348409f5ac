/*
 * Lays out and draws the full-screen splash. A fixed 520×300 block holds the painted logo, a red
 * rule, the caption label and ten square frames. Problem lines are painted straight onto the
 * window under that block. linha and limpa change the line list and call dispoe, and resize and
 * move events call it too. dispoe asks DispoeSplash where the block and the lines go, from the
 * screen's work area and the height the lines need at the chosen width. paintEvent then draws the
 * lines one under another inside that rectangle, clipping what does not fit.
 */
#include "faturon/startup/frm_splash.h"

#include "faturon/comum/version.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace faturon {

namespace {

constexpr int LarguraPic = 520;
constexpr int AlturaPic = 300;
const QColor vermelho(0xC0, 0x10, 0x10);
constexpr int Margem = 16;            // between the lines and the work area's edges
constexpr int LarguraLinhas = 760;    // wide enough for a path without too many breaks
// The same flags are used to measure in alturaLinhas and to draw in paintEvent, so the measured
// height matches the drawn one.
constexpr int FlagsLinha = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont fonteLinhas() { return QFont(QStringLiteral("Liberation Sans"), 11); }

// The logo: the program's name over a small drawn invoice.
class Logo final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A sheet with a folded corner and ruled lines.
        const QRectF folha(24, 20, 96, 124);
        QPainterPath contorno;
        contorno.moveTo(folha.topLeft());
        contorno.lineTo(folha.right() - 24, folha.top());
        contorno.lineTo(folha.right(), folha.top() + 24);
        contorno.lineTo(folha.bottomRight());
        contorno.lineTo(folha.bottomLeft());
        contorno.closeSubpath();
        p.setPen(QPen(vermelho, 3));
        p.setBrush(Qt::white);
        p.drawPath(contorno);
        p.setPen(QPen(QColor(0x90, 0x90, 0x90), 2));
        // Five rules 16 pixels apart, starting 44 pixels below the sheet's top. The last rule is
        // 30 pixels shorter.
        for (int i = 0; i < 5; ++i)
            p.drawLine(QPointF(folha.left() + 14, folha.top() + 44 + i * 16),
                       QPointF(folha.right() - 14 - (i == 4 ? 30 : 0), folha.top() + 44 + i * 16));
        p.setPen(vermelho);
        QFont titulo(QStringLiteral("Liberation Sans"), 40, QFont::Bold);
        p.setFont(titulo);
        p.drawText(QRectF(140, 24, width() - 150, 70), Qt::AlignLeft | Qt::AlignVCenter, tituloPrograma());
        QFont sub(QStringLiteral("Liberation Sans"), 12);
        p.setFont(sub);
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawText(QRectF(144, 96, width() - 150, 48), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("Pedidos e Notas Fiscais\nVersão ") + versaoPrograma());
    }
};

} // namespace

frm_Splash::frm_Splash(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frm_Splash"));
    // The white Window colour plus automatic background fill paint the background, so paintEvent
    // only has to add the lines.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    pic = new QWidget(this);
    pic->setObjectName(QStringLiteral("pic"));
    pic->setFixedSize(LarguraPic, AlturaPic);
    auto *logo = new Logo(pic);
    logo->setGeometry(0, 0, LarguraPic, 160);
    auto *separador = new QFrame(pic);
    separador->setGeometry(20, 172, LarguraPic - 40, 3);
    separador->setStyleSheet(QStringLiteral("background: #c01010;"));
    lbl_Info = new QLabel(pic);
    lbl_Info->setObjectName(QStringLiteral("lbl_Info"));
    lbl_Info->setGeometry(20, 190, LarguraPic - 40, 28);
    lbl_Info->setFont(QFont(QStringLiteral("Liberation Sans"), 11));
    const int lado = 18, espaco = 10;
    // Ten 18-pixel squares with nine 10-pixel gaps take 270 pixels, so the row starts at (520 −
    // 270) / 2 = 125.
    const int inicio = (LarguraPic - (10 * lado + 9 * espaco)) / 2;
    for (int i = 0; i < 10; ++i) {
        shp[size_t(i)] = new QFrame(pic);
        shp[size_t(i)]->setObjectName(QStringLiteral("shp%1").arg(i));
        shp[size_t(i)]->setGeometry(inicio + i * (lado + espaco), 236, lado, lado);
        pintaQuadro(i, false);
    }

    // The window covers the whole primary screen, panels included. dispoe keeps the contents
    // inside the work area.
    if (QScreen *tela = QGuiApplication::primaryScreen())
        setGeometry(tela->geometry());
}

DisposicaoSplash DispoeSplash(const QRect &janela, const QRect &areaUtil, const QSize &pic,
                              const std::function<int(int)> &alturaLinhas)
{
    DisposicaoSplash d;
    // The block is first centred on the window. In a 1920×1080 window the 520×300 block goes to
    // (700, 390).
    d.pic = QPoint((janela.width() - pic.width()) / 2, (janela.height() - pic.height()) / 2);
    // The width is at least the block's and at least 760, but no more than the work area less both
    // margins. A 1920-wide area gives min(1888, 760) = 760. This cap keeps the clamp below valid,
    // because its lower bound never exceeds its upper bound.
    const int largura = std::min(areaUtil.width() - 2 * Margem, std::max(pic.width(), LarguraLinhas));
    const int altura = alturaLinhas(largura);
    // With no lines, or no room, the block stays centred and linhas stays an empty rectangle.
    if (altura <= 0 || largura <= 0)
        return d;
    // base is the first row the lines must not reach. A work area whose bottom row is 1039 gives
    // 1040 − 16 = 1024.
    const int base = areaUtil.bottom() + 1 - Margem;
    const int falta = d.pic.y() + pic.height() + altura - base;
    if (falta > 0)
        d.pic.setY(std::max(areaUtil.top() + Margem, d.pic.y() - falta));
    const int topo = d.pic.y() + pic.height();
    // The lines are centred under the block but pushed inside the side margins. For example, 700 +
    // (520 − 760) / 2 = 580.
    const int esquerda = std::clamp(d.pic.x() + (pic.width() - largura) / 2, areaUtil.left() + Margem,
                                    areaUtil.right() + 1 - Margem - largura);
    // The height is limited to base. It becomes 0 when the block itself already reaches past base.
    d.linhas = QRect(esquerda, topo, largura, std::max(0, std::min(altura, base - topo)));
    return d;
}

void frm_Splash::dispoe()
{
    QRect util = rect();
    if (QScreen *tela = screen())
        util &= tela->availableGeometry().translated(-geometry().topLeft());
    const DisposicaoSplash d = DispoeSplash(rect(), util, pic->size(), [this](int l) { return alturaLinhas(l); });
    pic->move(d.pic);
    m_areaLinhas = d.linhas;
    update();
}

int frm_Splash::alturaLinhas(int largura) const
{
    const QFontMetrics fm(fonteLinhas());
    int altura = 0;
    for (const QString &l : m_linhas)
        altura += fm.boundingRect(QRect(0, 0, largura, 1 << 20), FlagsLinha, l).height();
    return altura;
}

void frm_Splash::resizeEvent(QResizeEvent *)
{
    dispoe();
}

void frm_Splash::moveEvent(QMoveEvent *)
{
    dispoe();
}

void frm_Splash::paintEvent(QPaintEvent *)
{
    if (m_linhas.isEmpty() || m_areaLinhas.isEmpty())
        return;
    QPainter p(this);
    // The clip cuts off whatever lies below the area DispoeSplash allowed.
    p.setClipRect(m_areaLinhas);
    p.setFont(fonteLinhas());
    p.setPen(Qt::black);
    QRect resto = m_areaLinhas;
    for (const QString &l : m_linhas) {
        QRect usado;
        p.drawText(resto, FlagsLinha, l, &usado);
        // Each line starts right below the height actually used by the previous one.
        resto.setTop(resto.top() + usado.height());
    }
}

void frm_Splash::linha(const QString &texto)
{
    m_linhas << texto;
    // A new line changes the height needed, which can move the block up.
    dispoe();
}

void frm_Splash::limpa()
{
    m_linhas.clear();
    dispoe();
}

void frm_Splash::defineInfo(const QString &texto)
{
    lbl_Info->setText(texto);
}

void frm_Splash::pintaQuadro(int indice, bool preenchido)
{
    // Out-of-range indices are ignored.
    if (indice < 0 || indice >= int(shp.size()))
        return;
    shp[size_t(indice)]->setStyleSheet(preenchido ? QStringLiteral("background: #c01010; border: 1px solid #c01010;")
                                                  : QStringLiteral("background: white; border: 1px solid #c01010;"));
}

} // namespace faturon
