#include "faturon/startup/frm_splash.h"

#include "faturon/version.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace faturon {

namespace {

constexpr int LarguraPic = 520;
constexpr int AlturaPic = 300;
const QColor vermelho(0xC0, 0x10, 0x10);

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
    const int inicio = (LarguraPic - (10 * lado + 9 * espaco)) / 2;
    for (int i = 0; i < 10; ++i) {
        shp[size_t(i)] = new QFrame(pic);
        shp[size_t(i)]->setObjectName(QStringLiteral("shp%1").arg(i));
        shp[size_t(i)]->setGeometry(inicio + i * (lado + espaco), 236, lado, lado);
        pintaQuadro(i, false);
    }

    if (QScreen *tela = QGuiApplication::primaryScreen())
        setGeometry(tela->geometry());
}

void frm_Splash::resizeEvent(QResizeEvent *)
{
    pic->move((width() - pic->width()) / 2, (height() - pic->height()) / 2);
}

void frm_Splash::paintEvent(QPaintEvent *)
{
    if (m_linhas.isEmpty())
        return;
    QPainter p(this);
    p.setPen(Qt::black);
    const int altura = p.fontMetrics().lineSpacing();
    int y = altura;
    for (const QString &l : m_linhas) {
        p.drawText(4, y, l);
        y += altura;
    }
}

void frm_Splash::linha(const QString &texto)
{
    m_linhas << texto;
    update();
}

void frm_Splash::limpa()
{
    m_linhas.clear();
    update();
}

void frm_Splash::defineInfo(const QString &texto)
{
    lbl_Info->setText(texto);
}

void frm_Splash::pintaQuadro(int indice, bool preenchido)
{
    if (indice < 0 || indice >= int(shp.size()))
        return;
    shp[size_t(indice)]->setStyleSheet(preenchido ? QStringLiteral("background: #c01010; border: 1px solid #c01010;")
                                                  : QStringLiteral("background: white; border: 1px solid #c01010;"));
}

} // namespace faturon
