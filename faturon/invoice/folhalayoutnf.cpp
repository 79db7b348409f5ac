/*
 * A widget that draws the invoice sheet with each layout field as a box holding a sample value, so
 * fields can be picked and inspected. MostraLayout builds the sheet with MontaFolhaNF and caches
 * one sample text per field in m_valores, index-aligned with m_folha.Campos. Painting, hit-testing
 * and tooltips all rely on that alignment. Geometry stays in millimetres and is converted at draw
 * time by a scale k in pixels per mm; on screen an offset also centres the sheet. Imagem reuses
 * the same drawing at a given dpi, and a click selects a field and emits CodigoClicado.
 */
#include "faturon/invoice/folhalayoutnf.h"

#include "runtime/rterror.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace faturon {

namespace {

constexpr int Borda = 6;   // pixels around the sheet
const QColor CorCaixa(48, 96, 192), CorAviso(200, 30, 30), CorSelecao(230, 120, 0);

QString textoDe(const rt::Variant &v)
{
    try {
        return v.isNull() || v.isEmpty() ? QString() : v.toString();
    } catch (const rt::Error &) {
        return {};
    }
}

} // namespace

FolhaLayoutNF::FolhaLayoutNF(QWidget *pai) : QWidget(pai)
{
    // paintEvent fills every pixel itself, background first, so Qt need not clear the widget
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FolhaLayoutNF::MostraLayout(const std::vector<RegistroLayoutNF> &layout)
{
    m_folha = MontaFolhaNF(layout);
    const NotaFiscal amostra = NotaAmostraNF(layout);
    m_valores.clear();
    for (const CampoFolhaNF &c : m_folha.Campos)
        m_valores.push_back(textoDe(ValorCampoNF(QString::number(c.Numero), amostra.Grades(), c.Item ? amostra.Item(0) : nullptr)));
    update();
}

void FolhaLayoutNF::SelecionaCodigo(int codigo)
{
    const bool existe = std::any_of(m_folha.Campos.begin(), m_folha.Campos.end(), [codigo](const CampoFolhaNF &c) { return c.Codigo == codigo; });
    // A code with no field on the sheet clears the selection to 0. A repaint happens only when the
    // selection changes.
    const int novo = existe ? codigo : 0;
    if (novo != m_selecionado) {
        m_selecionado = novo;
        update();
    }
}

double FolhaLayoutNF::escala() const
{
    // The largest scale at which the whole sheet fits inside the Borda margin on both axes, never
    // below 0.1 pixel per mm.
    return std::max(0.1, std::min((width() - 2.0 * Borda) / LarguraFolhaNF, (height() - 2.0 * Borda) / AlturaFolhaNF));
}

QPointF FolhaLayoutNF::origem() const
{
    const double k = escala();
    // Centres the sheet: half the leftover width and height on each side.
    return {(width() - LarguraFolhaNF * k) / 2, (height() - AlturaFolhaNF * k) / 2};
}

QRectF FolhaLayoutNF::Retangulo(int codigo) const
{
    const double k = escala();
    for (const CampoFolhaNF &c : m_folha.Campos)
        if (c.Codigo == codigo && desenhado(c))
            return QRectF(c.Caixa.topLeft() * k, c.Caixa.size() * k).translated(origem());
    // An empty rectangle when the code has no field or its field is not drawn.
    return {};
}

const CampoFolhaNF *FolhaLayoutNF::campoEm(QPointF ponto) const
{
    const double k = escala();
    // Converts the widget point to millimetres. Among drawn boxes containing it, the one with the
    // smallest area wins, so a small field inside a larger one stays clickable.
    const QPointF mm = (ponto - origem()) / k;
    const CampoFolhaNF *achado = nullptr;
    for (const CampoFolhaNF &c : m_folha.Campos)
        if (desenhado(c) && c.Caixa.contains(mm)
            && (!achado || c.Caixa.width() * c.Caixa.height() < achado->Caixa.width() * achado->Caixa.height()))
            achado = &c;
    return achado;
}

void FolhaLayoutNF::desenha(QPainter &p, double k) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF folha(0, 0, LarguraFolhaNF * k, AlturaFolhaNF * k);
    p.fillRect(folha, Qt::white);
    // The item band is shaded from the header height down by one item line.
    p.fillRect(QRectF(0, m_folha.Cabecalho * k, folha.width(), m_folha.LinhaItem * k), QColor(255, 246, 214));
    p.setPen(QPen(Qt::darkGray, 0));
    p.drawRect(folha.adjusted(0, 0, -1, -1));

    QFont numero(QString::fromLatin1(FontePadraoNF));
    // About 2.2 mm tall, but never under 6 pixels, so tags stay readable at small scales.
    numero.setPixelSize(std::max(6, int(std::lround(2.2 * k))));
    numero.setBold(true);
    const auto desenhaCampo = [&](std::size_t i) {
        const CampoFolhaNF &c = m_folha.Campos[i];
        const QRectF r(c.Caixa.topLeft() * k, c.Caixa.size() * k);
        const bool selecionado = c.Codigo == m_selecionado;
        const QColor cor = selecionado ? CorSelecao : !c.Avisos.isEmpty() ? CorAviso : CorCaixa;
        p.fillRect(r, selecionado ? QColor(255, 220, 160) : QColor(232, 240, 255));

        // The number in a tag at the top left, the value beside it in the field's own font.
        p.setFont(numero);
        const QString n = QString::number(c.Numero);
        const QRectF etiqueta(r.topLeft(), QSizeF(p.fontMetrics().horizontalAdvance(n) + 2, p.fontMetrics().height()));
        p.fillRect(etiqueta.intersected(r), cor);
        p.setPen(Qt::white);
        p.drawText(etiqueta.intersected(r), Qt::AlignCenter, n);

        QFont fonte(c.Fonte);
        // Points to millimetres is pts × 25.4 / 72, then times k: 10 pt is about 3.53 mm, so about
        // 7 pixels at k = 2.
        fonte.setPixelSize(std::max(1, int(std::lround(c.Pontos * 25.4 / 72 * k))));
        p.setFont(fonte);
        p.setPen(c.Visivel ? Qt::black : Qt::gray);
        const int alinhamento = c.Alinhamento == 1 ? Qt::AlignRight : c.Alinhamento == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        // Wraps words only when the box is tall enough for two lines of the field's font.
        const bool quebra = r.height() >= 2 * p.fontMetrics().height();
        p.save();
        p.setClipRect(r);
        // The value starts right of the number tag and is clipped to the box.
        p.drawText(r.adjusted(etiqueta.width() + 1, 0, -1, 0), alinhamento | Qt::AlignTop | (quebra ? Qt::TextWordWrap : 0),
                   m_valores[i]);
        p.restore();

        p.setPen(QPen(cor, selecionado ? 2 : 1, c.Visivel ? Qt::SolidLine : Qt::DashLine));
        p.drawRect(r);
    };
    // The selected field last, above any box it overlaps.
    std::size_t selecionado = m_folha.Campos.size();
    // Every drawn field except the selected one is painted in order; the selected one is painted
    // after the loop.
    for (std::size_t i = 0; i < m_folha.Campos.size(); ++i)
        if (m_folha.Campos[i].Codigo == m_selecionado)
            selecionado = i;
        else if (desenhado(m_folha.Campos[i]))
            desenhaCampo(i);
    if (selecionado < m_folha.Campos.size())
        desenhaCampo(selecionado);
    p.restore();
}

QImage FolhaLayoutNF::Imagem(double dpi) const
{
    // Pixels per millimetre at the given dpi: 254 dpi gives k = 10.
    const double k = dpi / 25.4;
    QImage imagem(QSize(int(std::ceil(LarguraFolhaNF * k)), int(std::ceil(AlturaFolhaNF * k))), QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    desenha(p, k);
    return imagem;
}

void FolhaLayoutNF::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    p.translate(origem());
    desenha(p, escala());
}

void FolhaLayoutNF::mousePressEvent(QMouseEvent *evento)
{
    if (evento->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(evento);
    // Only a left click on a field selects it; a click on an empty part of the sheet leaves the
    // selection unchanged.
    if (const CampoFolhaNF *c = campoEm(evento->position())) {
        const int codigo = c->Codigo;
        SelecionaCodigo(codigo);
        emit CodigoClicado(codigo);
    }
}

bool FolhaLayoutNF::event(QEvent *evento)
{
    if (evento->type() != QEvent::ToolTip)
        return QWidget::event(evento);
    auto *ajuda = static_cast<QHelpEvent *>(evento);
    const CampoFolhaNF *c = campoEm(ajuda->pos());
    // Over no field, any shown tooltip is hidden and the event still counts as handled.
    if (!c) {
        QToolTip::hideText();
        evento->ignore();
        return true;
    }
    // The index comes from pointer difference, which is valid because campoEm returns a pointer
    // into m_folha.Campos.
    const std::size_t i = std::size_t(c - m_folha.Campos.data());
    QStringList linhas{QStringLiteral("%1 — %2").arg(c->Numero).arg(c->Descricao)};
    if (!m_valores[i].isEmpty())
        linhas << m_valores[i];
    linhas << c->Avisos;
    QToolTip::showText(ajuda->globalPos(), linhas.join(QLatin1Char('\n')), this);
    return true;
}

QSize FolhaLayoutNF::sizeHint() const
{
    // Prefers 2 pixels per millimetre plus the margin; the minimum hint below allows half a pixel
    // per millimetre.
    return {int(LarguraFolhaNF * 2) + 2 * Borda, int(AlturaFolhaNF * 2) + 2 * Borda};
}

QSize FolhaLayoutNF::minimumSizeHint() const
{
    return {int(LarguraFolhaNF / 2) + 2 * Borda, int(AlturaFolhaNF / 2) + 2 * Borda};
}

} // namespace faturon
