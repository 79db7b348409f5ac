/*
 * DispositivoPdf reports the page's size and resolution and forwards everything else to
 * MotorPintorPdf. MotorPintorPdf turns painter calls into content-stream text for the current page
 * and hands pages, fonts, images and hatch patterns to a DocumentoPdf. A stack of Grafico records
 * follows every q and Q written, so colour, width, dash, cap and join operators go out only when
 * they change. Clips are kept in device coordinates inside a q … Q of their own, and each
 * transformed drawing opens and closes its own. The constructor opens the first page, novaPagina
 * closes one and opens the next, and end closes the last one and finishes the document.
 */
#include "paginex/pages/pdf_dispositivo.h"

#include "paginex/pages/pdf_fonte_p.h"
#include "paginex/pages/pdf_motor_p.h"

#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QGlyphRun>
#include <QTextItem>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace pgx {

// ---- DispositivoPdf ----

DispositivoPdf::DispositivoPdf(QIODevice &saida, QSizeF pagina, int dpi)
    : m_pagina(pagina), m_dpi(dpi), m_motor(std::make_unique<pdf::MotorPintorPdf>(saida, pagina, dpi))
{
}

DispositivoPdf::~DispositivoPdf() = default;

void DispositivoPdf::defineTitulo(const QString &titulo) { m_motor->titulo = titulo; }
void DispositivoPdf::defineCriador(const QString &criador) { m_motor->criador = criador; }
void DispositivoPdf::novaPagina() { m_motor->novaPagina(); }
QString DispositivoPdf::erro() const { return m_motor->erro(); }
QPaintEngine *DispositivoPdf::paintEngine() const { return m_motor.get(); }
void DispositivoPdf::desenhaGlifos(const Glifos &g) { m_motor->desenhaGlifos(g); }

// Sizes in points become pixels at m_dpi: a page 595.28 pt wide at 600 dpi is qRound(4960.7) =
// 4961 pixels and qRound(210.0) = 210 mm.
int DispositivoPdf::metric(PaintDeviceMetric metrica) const
{
    switch (metrica) {
    case PdmWidth: return qRound(m_pagina.width() * m_dpi / 72.0);
    case PdmHeight: return qRound(m_pagina.height() * m_dpi / 72.0);
    case PdmWidthMM: return qRound(m_pagina.width() * 25.4 / 72.0);
    case PdmHeightMM: return qRound(m_pagina.height() * 25.4 / 72.0);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return m_dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    }
    return 0;
}

} // namespace pgx

namespace pgx::pdf {

namespace {

// Solid shades that stand for the dense fill patterns (share of the colour over white).
QColor tomDenso(const QColor &c, Qt::BrushStyle estilo)
{
    // Indexed from Dense1Pattern, so Dense1 keeps 94% of the colour and Dense7 keeps 6%; pinta
    // calls this only for Dense1 to Dense7. Black under Dense4 (k = 0.5) gives lround(127.5) = 128
    // per channel.
    static constexpr double cobertura[] = {0.94, 0.88, 0.63, 0.5, 0.37, 0.12, 0.06};
    const double k = cobertura[estilo - Qt::Dense1Pattern];
    const auto mistura = [k](int v) { return int(std::lround(v * k + 255 * (1 - k))); };
    return QColor(mistura(c.red()), mistura(c.green()), mistura(c.blue()));
}

// Styles without a hatch return false, and pinta then fills them with a plain colour.
bool hachura(Qt::BrushStyle estilo, Hachura &h)
{
    switch (estilo) {
    case Qt::HorPattern: h = Hachura::Horizontal; return true;
    case Qt::VerPattern: h = Hachura::Vertical; return true;
    case Qt::CrossPattern: h = Hachura::Cruz; return true;
    case Qt::BDiagPattern: h = Hachura::DiagonalSobe; return true;
    case Qt::FDiagPattern: h = Hachura::DiagonalDesce; return true;
    case Qt::DiagCrossPattern: h = Hachura::DiagonalCruz; return true;
    default: return false;
    }
}

// Each channel is written as a fraction with 3 decimals; a red of 128 is written 0.502.
TextoPdf &cor(TextoPdf &t, const QColor &c)
{
    return t.numero(c.red() / 255.0, 3).numero(c.green() / 255.0, 3).numero(c.blue() / 255.0, 3);
}

} // namespace

// The perspective feature is left out, since abreTransformacao writes only the six affine entries
// of a transform. The first page is opened here, so a document drawn without novaPagina has one
// page.
MotorPintorPdf::MotorPintorPdf(QIODevice &saida, QSizeF pagina, int dpi)
    : QPaintEngine(PaintEngineFeatures(AllFeatures) & ~PaintEngineFeatures(PerspectiveTransform)), m_doc(saida, pagina), m_dpi(dpi)
{
    m_pagina.b.reserve(1 << 16);
    iniciaPagina();
}

MotorPintorPdf::~MotorPintorPdf() = default;

QString MotorPintorPdf::erro() const { return m_doc.erro(); }

bool MotorPintorPdf::begin(QPaintDevice *)
{
    // One painter per document: the document ends with it.
    return !m_terminado;
}

// Can be called twice: only the first call writes the last page and the closing objects, and both
// calls report whether the document failed.
bool MotorPintorPdf::end()
{
    if (!m_terminado) {
        terminaPagina();
        m_doc.finaliza(titulo, criador);
        m_terminado = true;
    }
    return !m_doc.falhou();
}

void MotorPintorPdf::novaPagina()
{
    // After end there is no open page to close, so nothing is written.
    if (m_terminado)
        return;
    terminaPagina();
    iniciaPagina();
}

void MotorPintorPdf::iniciaPagina()
{
    // The Grafico stack restarts at one default record, as PDF's graphics state does at each page,
    // so a colour or width cached on the previous page cannot suppress an operator here.
    m_pagina.clear();
    m_graficos.assign(1, Grafico{});
    // Device pixels with y down to points with y up.
    const double escala = 72.0 / m_dpi;
    // At 600 dpi the scale is 0.12: pixel (1000, 500) lands at (120, H − 60) in points, where H is
    // the page height.
    m_pagina.numero(escala, 6) << "0 0 ";
    m_pagina.numero(-escala, 6) << "0 ";
    m_pagina.numero(m_doc.tamanhoPagina().height(), 3) << "cm\n";
    // The new page has no clip q yet; aplicaRecorte opens one when a clip is still in force from
    // the previous page.
    m_recorteAberto = false;
    aplicaRecorte();
}

void MotorPintorPdf::terminaPagina()
{
    // The clip's q has to be closed before the content goes to the document.
    if (m_recorteAberto)
        Q();
    m_doc.pagina(m_pagina.b);
}

void MotorPintorPdf::q()
{
    m_pagina << "q\n";
    // q pushes a copy of the current record and Q pops it, so whatever a q … Q changes is
    // forgotten with it, as it is in PDF.
    m_graficos.push_back(m_graficos.back());
}

void MotorPintorPdf::Q()
{
    m_pagina << "Q\n";
    m_graficos.pop_back();
}

bool MotorPintorPdf::abreTransformacao()
{
    // Returns whether a q was opened; each caller closes it with Q after drawing. For the identity
    // nothing is written at all.
    if (m_transformacao.isIdentity())
        return false;
    q();
    const QTransform &t = m_transformacao;
    m_pagina.numero(t.m11(), 6).numero(t.m12(), 6).numero(t.m21(), 6).numero(t.m22(), 6);
    m_pagina.numero(t.dx(), 3).numero(t.dy(), 3) << "cm\n";
    return true;
}

void MotorPintorPdf::corPreenchimento(const QColor &c)
{
    // Compared without alpha, so colours that differ only in alpha write nothing new.
    const QRgb rgb = c.rgb();
    if (m_graficos.back().preenchimento == rgb)
        return;
    cor(m_pagina, c) << "rg\n";
    m_graficos.back().preenchimento = rgb;
}

void MotorPintorPdf::corTraco(const QColor &c)
{
    const QRgb rgb = c.rgb();
    if (m_graficos.back().traco == rgb)
        return;
    cor(m_pagina, c) << "RG\n";
    m_graficos.back().traco = rgb;
}

void MotorPintorPdf::caneta(const QPen &pen, bool fundo)
{
    Grafico &g = m_graficos.back();
    // With fundo, the pen's path is stroked in the background brush's colour and, below, with no
    // dash.
    corTraco(fundo ? state->backgroundBrush().color() : pen.color());
    // A cosmetic pen is the thinnest line the output device draws.
    const bool cosmetica = pen.isCosmetic();
    const double largura = cosmetica ? 0 : pen.widthF();
    if (g.largura != largura) {
        m_pagina.numero(largura) << "w\n";
        g.largura = largura;
    }
    TextoPdf tracos;
    tracos << '[';
    if (!fundo && pen.style() != Qt::SolidLine) {
        // Dashes in units of the pen's width; a cosmetic pen's in screen pixels, so that the
        // pattern shows on paper as it does on the screen.
        const double unidade = cosmetica ? m_dpi / 96.0 : std::max(largura, 1.0);
        // A cosmetic pen's unit is 6.25 device pixels at 600 dpi. A pen 3 wide turns Qt's DashLine
        // pattern {4, 2} into [12 6] 0 d.
        for (qreal d : pen.dashPattern())
            tracos.numero(d * unidade);
        tracos << "] ";
        tracos.numero(pen.dashOffset() * unidade);
    } else {
        tracos << "] 0 ";
    }
    // The dash array is compared as written text, so an unchanged pattern writes no d operator.
    if (g.tracejado != tracos.b) {
        m_pagina << tracos.b << "d\n";
        g.tracejado = tracos.b;
    }
    // Flat, round and square caps are PDF caps 0, 1 and 2; miter, round and bevel joins are joins
    // 0, 1 and 2, and any other join falls to 0.
    const int ponta = pen.capStyle() == Qt::RoundCap ? 1 : pen.capStyle() == Qt::SquareCap ? 2 : 0;
    if (g.ponta != ponta) {
        m_pagina.inteiro(ponta) << "J\n";
        g.ponta = ponta;
    }
    const int juncao = pen.joinStyle() == Qt::RoundJoin ? 1 : pen.joinStyle() == Qt::BevelJoin ? 2 : 0;
    if (g.juncao != juncao) {
        m_pagina.inteiro(juncao) << "j\n";
        g.juncao = juncao;
    }
}

void MotorPintorPdf::pinta(bool preenche, bool parOuImpar)
{
    // Fully transparent pens and brushes draw nothing; for any other alpha, only the RGB reaches
    // the PDF.
    const bool traco = m_pen.style() != Qt::NoPen && m_pen.color().alpha() > 0;
    const Qt::BrushStyle estilo = m_brush.style();
    preenche = preenche && estilo != Qt::NoBrush && m_brush.color().alpha() > 0;
    if (!traco && !preenche)
        return;
    const bool transformado = abreTransformacao();
    // An opaque background shows behind hatches and between dashes.
    const bool opaco = state->backgroundMode() == Qt::OpaqueMode;
    const bool tracejado = m_pen.style() != Qt::SolidLine;
    const char *preencher = parOuImpar ? "f*\n" : "f\n";
    bool tracado = false;
    if (preenche) {
        Hachura h;
        if (hachura(estilo, h)) {
            if (opaco) {
                corPreenchimento(state->backgroundBrush().color());
                // The background is filled first so that the hatch lines lie over it.
                m_pagina << m_caminho.b << preencher;
            }
            // The hatch goes out as an uncoloured tiling pattern in the /Hachura colour space. The
            // brush colour is given as its components, followed by the pattern's name, /P1 to /P6.
            const int padrao = m_doc.padrao(h);
            m_pagina << "/Hachura cs ";
            cor(m_pagina, m_brush.color()) << "/P";
            m_pagina.inteiro(padrao) << "scn\n";
            // A QRgb of 1 has a zero alpha byte, which c.rgb() never returns. The next
            // corPreenchimento therefore writes rg again, since scn replaced the fill colour.
            m_graficos.back().preenchimento = 1;
            m_pagina << m_caminho.b << preencher;
        } else {
            // Gradients and textures show as their colour.
            const bool denso = estilo >= Qt::Dense1Pattern && estilo <= Qt::Dense7Pattern;
            corPreenchimento(denso ? tomDenso(m_brush.color(), estilo) : m_brush.color());
            // Fill and stroke together with B, except for a dashed pen over an opaque background.
            // That case needs two strokes, so it is left to the stroke code below.
            if (traco && !(opaco && tracejado)) {
                caneta(m_pen, false);
                m_pagina << m_caminho.b << (parOuImpar ? "B*\n" : "B\n");
                tracado = true;
            } else {
                m_pagina << m_caminho.b << preencher;
            }
        }
    }
    if (traco && !tracado) {
        // The gaps come from a first, solid stroke in the background colour; the dashed stroke is
        // then drawn over it.
        if (opaco && tracejado) {
            caneta(m_pen, true);
            m_pagina << m_caminho.b << "S\n";
        }
        caneta(m_pen, false);
        m_pagina << m_caminho.b << "S\n";
    }
    // Closes the transform's q so that the next call starts from the page's matrix.
    if (transformado)
        Q();
}

void MotorPintorPdf::escreveCaminho(const QPainterPath &caminho)
{
    // Subpaths that end where they began are closed, so that their corners join.
    int inicio = -1;
    // Example: addRect gives a move to (0,0) and lines to (10,0), (10,10), (0,10) and (0,0). The
    // last point equals the first, so h is written and the corner at (0,0) is joined rather than
    // capped.
    const auto fecha = [&](int fim) {
        if (inicio >= 0 && fim > inicio && QPointF(caminho.elementAt(fim)) == QPointF(caminho.elementAt(inicio)))
            m_caminho << "h\n";
    };
    const int n = caminho.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element &e = caminho.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            fecha(i - 1);
            inicio = i;
            m_caminho.numero(e.x).numero(e.y) << "m\n";
            break;
        case QPainterPath::LineToElement:
            m_caminho.numero(e.x).numero(e.y) << "l\n";
            break;
        case QPainterPath::CurveToElement:
            // A curve takes the two data elements after it as second control point and end point,
            // and i skips them. A curve element without both is dropped.
            if (i + 2 < n) {
                const QPainterPath::Element &c2 = caminho.elementAt(i + 1), &p = caminho.elementAt(i + 2);
                m_caminho.numero(e.x).numero(e.y).numero(c2.x).numero(c2.y).numero(p.x).numero(p.y) << "c\n";
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    // The last subpath has no move after it, so it is checked here.
    fecha(n - 1);
}

void MotorPintorPdf::recorta(const QPainterPath &caminho, Qt::ClipOperation op, const QRect *retangulo)
{
    // NoClip forgets every clip and turns clipping off.
    if (op == Qt::NoClip) {
        m_recortes.clear();
        m_recorteLigado = false;
        return;
    }
    Recorte novo;
    // For a transform of scale and translation at most, mapRect gives the exact mapped rectangle;
    // rotation or shear needs the rectangle as a path. Clips are stored already transformed
    // because they are written outside any transform's q.
    if (retangulo && m_transformacao.type() <= QTransform::TxScale) {
        novo.ehRetangulo = true;
        novo.retangulo = m_transformacao.mapRect(QRectF(*retangulo));
    } else if (retangulo) {
        QPainterPath p;
        p.addRect(QRectF(*retangulo));
        novo.caminho = m_transformacao.map(p);
    } else {
        novo.caminho = m_transformacao.map(caminho);
    }
    // ReplaceClip, or an intersection while clipping is off, starts a new list. Otherwise each
    // clip is appended, and the PDF intersects them in order.
    if (op == Qt::ReplaceClip || !m_recorteLigado)
        m_recortes.clear();
    // The painter may hand the same clip again; intersecting with it changes nothing.
    if (m_recortes.empty() || !(m_recortes.back() == novo))
        m_recortes.push_back(std::move(novo));
    m_recorteLigado = true;
}

void MotorPintorPdf::aplicaRecorte()
{
    const bool recortar = m_recorteLigado && !m_recortes.empty();
    if (!recortar && !m_recorteAberto)
        return;
    // Nothing has changed since the last write, so the open clip stays.
    if (recortar && m_recorteAberto && m_recortes == m_recortesEscritos)
        return;
    // A clip only narrows inside its q … Q: a new one starts from the page's state.
    if (m_recorteAberto) {
        // The clip's q is the only one open here, since every transform and image q closes within
        // its own drawing call.
        Q();
        m_recorteAberto = false;
    }
    if (!recortar)
        return;
    q();
    // Each clip is intersected with the ones before it; W n clips without painting.
    for (const Recorte &r : m_recortes) {
        if (r.ehRetangulo) {
            m_pagina.numero(r.retangulo.x()).numero(r.retangulo.y()).numero(r.retangulo.width()).numero(r.retangulo.height())
                << "re W n\n";
        } else if (r.caminho.isEmpty()) {
            // Clipping needs a path: an empty clip is an empty rectangle.
            m_pagina << "0 0 0 0 re W n\n";
        } else {
            m_caminho.clear();
            escreveCaminho(r.caminho);
            m_pagina << m_caminho.b << (r.caminho.fillRule() == Qt::OddEvenFill ? "W* n\n" : "W n\n");
        }
    }
    m_recorteAberto = true;
    // Kept so that the next call can compare against what is on the page.
    m_recortesEscritos = m_recortes;
}

void MotorPintorPdf::updateState(const QPaintEngineState &estado)
{
    const QPaintEngine::DirtyFlags f = estado.state();
    if (f & DirtyPen)
        m_pen = estado.pen();
    if (f & DirtyBrush)
        m_brush = estado.brush();
    // The transform first: a clip is given in the coordinates of the transform sent with it.
    if (f & DirtyTransform)
        m_transformacao = estado.transform();
    bool recorte = false;
    if (f & DirtyClipPath) {
        recorta(estado.clipPath(), estado.clipOperation());
        recorte = true;
    }
    if (f & DirtyClipRegion) {
        const QRegion regiao = estado.clipRegion();
        // A region of one rectangle is kept as a rectangle; a region of several becomes one path
        // of rectangles.
        if (regiao.rectCount() == 1) {
            const QRect r = regiao.boundingRect();
            recorta({}, estado.clipOperation(), &r);
        } else {
            QPainterPath p;
            for (const QRect &r : regiao)
                p.addRect(QRectF(r));
            recorta(p, estado.clipOperation());
        }
        recorte = true;
    }
    if (f & DirtyClipEnabled) {
        m_recorteLigado = estado.isClipEnabled();
        recorte = true;
    }
    // aplicaRecorte runs once, after all the clip changes of this update, and only when one
    // arrived.
    if (recorte)
        aplicaRecorte();
}

void MotorPintorPdf::drawRects(const QRectF *rects, int n)
{
    m_caminho.clear();
    // All rectangles form one path, filled and stroked by a single operator.
    for (int i = 0; i < n; ++i)
        m_caminho.numero(rects[i].x()).numero(rects[i].y()).numero(rects[i].width()).numero(rects[i].height()) << "re\n";
    pinta(true, false);
}

void MotorPintorPdf::drawLines(const QLineF *linhas, int n)
{
    m_caminho.clear();
    for (int i = 0; i < n; ++i) {
        m_caminho.numero(linhas[i].x1()).numero(linhas[i].y1()) << "m ";
        m_caminho.numero(linhas[i].x2()).numero(linhas[i].y2()) << "l\n";
    }
    // Lines are only stroked, never filled.
    pinta(false, false);
}

void MotorPintorPdf::drawEllipse(const QRectF &r)
{
    QPainterPath p;
    p.addEllipse(r);
    drawPath(p);
}

void MotorPintorPdf::drawPath(const QPainterPath &caminho)
{
    m_caminho.clear();
    escreveCaminho(caminho);
    pinta(true, caminho.fillRule() == Qt::OddEvenFill);
}

void MotorPintorPdf::drawPolygon(const QPointF *pontos, int n, PolygonDrawMode modo)
{
    // Fewer than two points make no line.
    if (n < 2)
        return;
    m_caminho.clear();
    m_caminho.numero(pontos[0].x()).numero(pontos[0].y()) << "m\n";
    for (int i = 1; i < n; ++i)
        m_caminho.numero(pontos[i].x()).numero(pontos[i].y()) << "l\n";
    // Polylines are neither closed nor filled. OddEvenMode fills with f*, and the other modes fill
    // with f.
    const bool poligono = modo != PolylineMode;
    if (poligono)
        m_caminho << "h\n";
    pinta(poligono, modo == OddEvenMode);
}

void MotorPintorPdf::drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr)
{
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
}

void MotorPintorPdf::drawImage(const QRectF &r, const QImage &imagem, const QRectF &sr, Qt::ImageConversionFlags)
{
    // A source rectangle that covers the whole image avoids a copy; otherwise toAlignedRect takes
    // every pixel the rectangle touches.
    const QImage parte = sr == QRectF(imagem.rect()) ? imagem : imagem.copy(sr.toAlignedRect());
    if (parte.isNull() || r.isEmpty())
        return;
    // The image is added to the document before the q is written, so identical pictures share one
    // object.
    const int recurso = m_doc.imagem(parte);
    const bool transformado = abreTransformacao();
    // The image's unit square, its first row at the top of `r`.
    q();
    // The image occupies the unit square with its first row at y = 1. Scaling y by −height and
    // moving to y + height puts that row at r's top: r = (100, 200, 50, 30) gives 50 0 0 −30 100
    // 230 cm.
    m_pagina.numero(r.width(), 3) << "0 0 ";
    m_pagina.numero(-r.height(), 3).numero(r.x(), 3).numero(r.y() + r.height(), 3) << "cm /Im";
    m_pagina.inteiro(recurso) << "Do\n";
    Q();
    if (transformado)
        Q();
}

void MotorPintorPdf::drawTextItem(const QPointF &p, const QTextItem &item)
{
    // Text takes the pen's colour, so no pen means no text.
    if (m_pen.style() == Qt::NoPen)
        return;
    const QString texto = item.text();
    if (texto.isEmpty())
        return;
    // The item is shaped again on this device, as the painter shaped it: kerning, fallback
    // fonts for characters the font lacks, joining and direction. Each font's glyphs go out as
    // a run of their own.
    QTextLayout layout(texto, item.font(), paintDevice());
    QTextOption opcao(Qt::AlignLeft | Qt::AlignAbsolute);
    opcao.setWrapMode(QTextOption::NoWrap);
    opcao.setTextDirection(item.renderFlags() & QTextItem::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(opcao);
    layout.beginLayout();
    QTextLine linha = layout.createLine();
    if (linha.isValid())
        linha.setLineWidth(item.width());
    layout.endLayout();
    if (!linha.isValid())
        return;
    // Run positions are from the layout's top left; `p` is the start of the baseline.
    const QPointF origem = p - QPointF(0, linha.ascent());
    const QColor cor = m_pen.color();
    for (const QGlyphRun &run : linha.glyphRuns()) {
        const QRawFont bruta = run.rawFont();
        const QList<quint32> indices = run.glyphIndexes();
        const QList<QPointF> posicoes = run.positions();
        if (!bruta.isValid() || indices.isEmpty())
            continue;
        // No text is passed with a run's glyphs; instead, the item's whole text goes to the font
        // through mapeia.
        glifos(bruta, cor, indices.constData(), posicoes.constData(), int(indices.size()), {}, origem);
        m_doc.fonte(bruta).mapeia(texto);
    }
}

void MotorPintorPdf::glifos(const QRawFont &bruta, const QColor &cor, const quint32 *indices, const QPointF *posicoes,
                            int n, QStringView texto, QPointF origem)
{
    FontePdf &fonte = m_doc.fonte(bruta);
    const bool transformado = abreTransformacao();
    corPreenchimento(cor);
    if (!fonte.embutivel()) {
        // Not embeddable: the glyphs' outlines keep the look.
        QPainterPath contornos;
        for (int i = 0; i < n; ++i)
            if (indices[i] != 0)
                contornos.addPath(bruta.pathForGlyph(indices[i]).translated(origem + posicoes[i]));
        m_caminho.clear();
        escreveCaminho(contornos);
        m_pagina << m_caminho.b << "f\n";
        if (transformado)
            Q();
        return;
    }
    fonte.usa(indices, n, texto);
    // The size is in device pixels, the unit the page matrix leaves in force, so Tf and every
    // width below are in pixels too.
    const double tamanho = bruta.pixelSize();
    const double centesimosPorPixel = 100000 / tamanho;   // adjustments: thousandths of the em, 2 decimals
    // A faked bold fills and strokes the glyphs in the text's colour; a faked italic shears them.
    const FontePdf::Imitacao imitacao = fonte.imitacao(bruta);
    // A stroke of traco × size in the text's colour widens the glyphs, and rendering mode 2 fills
    // and strokes them.
    if (imitacao.traco > 0)
        caneta(QPen(cor, imitacao.traco * tamanho, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin), false);
    // The −1 turns the glyphs upright again under the page's flipped y; 0.21 shears them for a
    // faked italic.
    const char *matriz = imitacao.inclina ? "1 0 0.21 -1 " : "1 0 0 -1 ";
    m_pagina << "BT /F";
    m_pagina.inteiro(fonte.recurso()).numero(tamanho) << "Tf\n";
    if (imitacao.traco > 0)
        m_pagina << "2 Tr\n";
    // Glyphs on one baseline share a TJ; the gaps between where the font's widths leave the
    // pen and where a glyph goes are adjustments in thousandths of the em.
    double linha = std::numeric_limits<double>::quiet_NaN();
    double caneta = 0;
    bool hex = false;
    const auto fechaLinha = [&] {
        if (hex)
            m_pagina << '>';
        m_pagina << "] TJ\n";
        hex = false;
    };
    for (int i = 0; i < n; ++i) {
        const quint32 g = indices[i];
        if (g == 0)
            continue;   // the font has no glyph for the character
        const double x = origem.x() + posicoes[i].x(), y = origem.y() + posicoes[i].y();
        // A change of y opens a new text matrix and a new TJ array. The NaN start means the first
        // glyph always opens one.
        if (y != linha) {
            if (!std::isnan(linha))
                fechaLinha();
            m_pagina << matriz;
            m_pagina.numero(x).numero(y) << "Tm [";
            linha = y;
            caneta = x;
        }
        // Advances come rounded to 1/64 pixel: gaps that small are left to add up until they
        // reach a quarter of a device pixel (a hundredth of a millimetre at 600 dpi).
        if (std::abs(caneta - x) > 0.25) {
            // Example at a size of 100 pixels: a glyph 0.5 pixel right of the pen gives round(−0.5
            // × 1000) / 100 = −5. That moves the text 5/1000 em, 0.5 pixel, to the right, and
            // caneta then equals x.
            const double ajuste = std::round((caneta - x) * centesimosPorPixel) / 100;
            // A number ends a hex string, so the string is closed before it and reopened at the
            // next glyph.
            if (hex)
                m_pagina << '>';
            hex = false;
            m_pagina.numero(ajuste);
            caneta -= ajuste * tamanho / 1000;
        }
        if (!hex)
            m_pagina << '<';
        hex = true;
        // Each glyph is a two-byte code, written as its index in four hex digits.
        m_pagina.hex4(g);
        // The pen advances by the font's width in thousandths of the em: a width of 500 at 100
        // pixels moves it 50 pixels.
        caneta += fonte.largura(g) * tamanho / 1000;
    }
    if (!std::isnan(linha))
        fechaLinha();
    // The rendering mode outlives the text object.
    if (imitacao.traco > 0)
        m_pagina << "0 Tr\n";
    m_pagina << "ET\n";
    if (transformado)
        Q();
}

void MotorPintorPdf::desenhaGlifos(const SuperficieGlifos::Glifos &g)
{
    if (!isActive() || g.n <= 0)
        return;
    // The painter hands its pending changes (clip, transform) to the engine only when it draws.
    if (state && state->state())
        syncState();
    glifos(g.fonte, g.cor, g.indices, g.posicoes, g.n, g.texto, g.origem);
    if (!g.sublinhado && !g.riscado)
        return;
    // The lines run along the first baseline from the leftmost glyph to the end of the last.
    int ultimo = 0;
    double esquerda = g.posicoes[0].x();
    for (int i = 1; i < g.n; ++i) {
        esquerda = std::min(esquerda, g.posicoes[i].x());
        if (g.posicoes[i].x() > g.posicoes[ultimo].x())
            ultimo = i;
    }
    QPointF avanco;
    g.fonte.advancesForGlyphIndexes(&g.indices[ultimo], &avanco, 1, QRawFont::SeparateAdvances);
    const double largura = g.posicoes[ultimo].x() + avanco.x() - esquerda;
    const double base = g.origem.y() + g.posicoes[0].y(), espessura = g.fonte.lineThickness();
    m_caminho.clear();
    const auto faixa = [&](double y) {
        m_caminho.numero(g.origem.x() + esquerda).numero(y - espessura / 2).numero(largura).numero(espessura) << "re\n";
    };
    if (g.sublinhado)
        faixa(base + g.fonte.underlinePosition());
    if (g.riscado)
        faixa(base - g.fonte.ascent() / 3);
    // The glyphs' own q is already closed, so the bands open the transform again.
    const bool transformado = abreTransformacao();
    corPreenchimento(g.cor);
    m_pagina << m_caminho.b << "f\n";
    if (transformado)
        Q();
}

} // namespace pgx::pdf
