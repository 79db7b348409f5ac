#pragma once
// DispositivoPdf: a paint device whose pages become a PDF document. QPainter draws on it in
// device pixels at the chosen resolution (y down from the page's top); lines, rectangles,
// ellipses, paths, images and text become PDF operators, text as text with its font embedded.
// Glyph runs of PgxPintor come in through SuperficieGlifos, keeping their characters.
// The document is complete when the painter ends; the output is written as it goes.

#include "paginex/pages/pintor.h"

#include <QPaintDevice>
#include <QSizeF>
#include <QString>

#include <memory>

class QIODevice;

namespace pgx {

namespace pdf {
class MotorPintorPdf;
}

class DispositivoPdf : public QPaintDevice, public SuperficieGlifos {
public:
    // Pages of `pagina` points; `saida` must stay open until the painter ends.
    DispositivoPdf(QIODevice &saida, QSizeF pagina, int dpi);
    ~DispositivoPdf() override;

    void defineTitulo(const QString &titulo);
    void defineCriador(const QString &criador);
    // Ends the current page and starts the next one (the first page starts by itself).
    void novaPagina();
    // Why writing failed; empty when all went well.
    QString erro() const;

    QPaintEngine *paintEngine() const override;
    void desenhaGlifos(const Glifos &g) override;

protected:
    int metric(PaintDeviceMetric metrica) const override;

private:
    QSizeF m_pagina;
    int m_dpi;
    std::unique_ptr<pdf::MotorPintorPdf> m_motor;
};

} // namespace pgx
