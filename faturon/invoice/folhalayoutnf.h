#pragma once
// The sheet view of a company's invoice layout, for aligning it with a batch of pre-printed
// forms: the paper at its proportions, zoomed to fit, with every visible field as a box where it
// prints, showing its number and a made-up value in its own font and alignment; the item band
// shaded; a field whose stored values had to be brought into range outlined in red (its tooltip
// says why). The layout window keeps its record index and this view on the same field: it
// selects the field of its current record, and a click on a box reports that box's code.
//
// The placement is the printing's own (layoutnf.h), so what the view shows is what prints.

#include "faturon/invoice/layoutnf.h"

#include <QImage>
#include <QWidget>

#include <vector>

namespace faturon {

class FolhaLayoutNF : public QWidget {
    Q_OBJECT
public:
    explicit FolhaLayoutNF(QWidget *pai = nullptr);

    // Shows `layout` (LeLayoutNF) with the values of NotaAmostraNF; the selection is kept.
    void MostraLayout(const std::vector<RegistroLayoutNF> &layout);
    const FolhaNF &Folha() const { return m_folha; }

    // The field of layout record `codigo` is highlighted (drawn even when it does not print);
    // a code without a field selects nothing.
    void SelecionaCodigo(int codigo);
    int CodigoSelecionado() const { return m_selecionado; }

    // Where the field of `codigo` is drawn in the widget (empty when it is not drawn).
    QRectF Retangulo(int codigo) const;

    // The whole sheet at `dpi`, as the widget draws it.
    QImage Imagem(double dpi) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A click on a field's box (the smallest box under the pointer where boxes overlap).
    void CodigoClicado(int codigo);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    // Pixels per millimetre and the sheet's top-left corner in the widget.
    double escala() const;
    QPointF origem() const;
    void desenha(QPainter &p, double pxPorMm) const;
    bool desenhado(const CampoFolhaNF &c) const { return c.Visivel || c.Codigo == m_selecionado; }
    const CampoFolhaNF *campoEm(QPointF ponto) const;

    FolhaNF m_folha;
    std::vector<QString> m_valores;   // the made-up value of each field of m_folha.Campos
    int m_selecionado = 0;
};

} // namespace faturon
