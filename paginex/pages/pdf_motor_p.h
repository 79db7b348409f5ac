#pragma once
// The paint engine of DispositivoPdf: turns QPainter's calls into the content streams of the
// pages. Coordinates stay device pixels; each page starts with the matrix from pixels (y down)
// to points (y up). The painter's transform wraps each drawing in q … cm … Q; the clip is the
// outermost q … Q of the page, reopened whenever it changes.

#include "paginex/pages/pdf_documento_p.h"
#include "paginex/pages/pintor.h"

#include <QBrush>
#include <QFont>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <vector>

namespace pgx::pdf {

class MotorPintorPdf final : public QPaintEngine {
public:
    MotorPintorPdf(QIODevice &saida, QSizeF pagina, int dpi);
    ~MotorPintorPdf() override;

    QString titulo, criador;
    void novaPagina();
    QString erro() const;
    void desenhaGlifos(const SuperficieGlifos::Glifos &g);

    bool begin(QPaintDevice *dispositivo) override;
    bool end() override;
    void updateState(const QPaintEngineState &estado) override;
    void drawRects(const QRectF *rects, int n) override;
    void drawLines(const QLineF *linhas, int n) override;
    void drawEllipse(const QRectF &r) override;
    void drawPath(const QPainterPath &caminho) override;
    void drawPolygon(const QPointF *pontos, int n, PolygonDrawMode modo) override;
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override;
    void drawImage(const QRectF &r, const QImage &imagem, const QRectF &sr, Qt::ImageConversionFlags flags) override;
    void drawTextItem(const QPointF &p, const QTextItem &item) override;
    Type type() const override { return QPaintEngine::User; }
    // The QRect, QLine and QPoint variants reach the ones above through QPaintEngine.

private:
    // What the content stream has set, so that unchanged values are not written again; one
    // level per open q.
    struct Grafico {
        QRgb preenchimento = 1, traco = 1;   // 1: not known (real colours are opaque)
        double largura = -1;
        QByteArray tracejado = "?";
        int ponta = -1, juncao = -1;
    };
    struct Recorte {
        QPainterPath caminho;
        QRectF retangulo;
        bool ehRetangulo = false;
        bool operator==(const Recorte &o) const
        {
            return ehRetangulo == o.ehRetangulo && (ehRetangulo ? retangulo == o.retangulo : caminho == o.caminho);
        }
    };

    void iniciaPagina();
    void terminaPagina();
    void q();
    void Q();
    // Opens q … cm for a transform that is not the identity; true when it did.
    bool abreTransformacao();
    void corPreenchimento(const QColor &c);
    void corTraco(const QColor &c);
    void caneta(const QPen &pen, bool fundo);
    // Fills and strokes the path written into m_caminho with the current pen and brush.
    void pinta(bool fechado, bool parOuImpar);
    void escreveCaminho(const QPainterPath &caminho);
    void recorta(const QPainterPath &caminho, Qt::ClipOperation op, const QRect *retangulo = nullptr);
    void aplicaRecorte();
    void glifos(const QRawFont &bruta, const QColor &cor, const quint32 *indices, const QPointF *posicoes, int n,
                QStringView texto, QPointF origem);

    DocumentoPdf m_doc;
    int m_dpi;
    bool m_terminado = false;
    TextoPdf m_pagina;    // the current page's operators
    TextoPdf m_caminho;   // the path being painted
    std::vector<Grafico> m_graficos;

    QPen m_pen;
    QBrush m_brush;
    QTransform m_transformacao;
    std::vector<Recorte> m_recortes;   // intersected, device coordinates
    std::vector<Recorte> m_recortesEscritos;
    bool m_recorteLigado = false;
    bool m_recorteAberto = false;
};

} // namespace pgx::pdf
