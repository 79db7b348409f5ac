#pragma once
// PgxPintor: draws stored page items on any QPainter surface (preview page, image, printer, PDF).
// The painter works in device pixels; `tppX`/`tppY` are the surface's twips per pixel. Texts are
// laid out in whole device pixels the way the page was measured: rectangle from the twips box,
// auto size, background, borders, then aligned, justified, vertically aligned or rotated text.

#include "paginex/pages/pgxfile.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QRawFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace pgx {

// The installed family that stands for a font name of the report: Arial, Times New Roman and
// Courier New (and their usual relatives) map to their metric twins, others pass unchanged.
QString FamiliaDaFonte(const QString &nome);

// A surface that takes glyph runs with their characters. A paint engine receives a drawn glyph
// run as bare glyphs, so a surface that keeps text as text (PDF) takes the runs here instead.
class SuperficieGlifos {
public:
    struct Glifos {
        const QRawFont &fonte;
        QColor cor;
        const quint32 *indices;
        const QPointF *posicoes;   // relative to `origem`, the baseline's start
        int n;
        QStringView texto;         // one character per glyph
        QPointF origem;
        bool sublinhado, riscado;
    };
    // Draws with the painter's current clip and transform.
    virtual void desenhaGlifos(const Glifos &g) = 0;

protected:
    ~SuperficieGlifos() = default;
};

class PgxPintor : public PgxDispositivo {
public:
    // Fonts follow the resolution of the painter's device.
    PgxPintor(QPainter &painter, double tppX, double tppY, bool impressora = false);
    ~PgxPintor() override;

    bool ehImpressora() const override { return m_impressora; }
    void desenha(const PgxItem &item, const QString &texto, const PgxFile &pagina) override;
    // The box in twips (relative to the printable area) that an auto-sized text takes here.
    QRect medeAutoTamanho(const PgxItem &item, const QString &texto, const PgxFile &pagina) override;
    // Plain one-line texts of one font and colour are drawn together, in one glyph run; this
    // draws what is pending. Call it before drawing anything else with the painter or starting a
    // new page (the destructor calls it too).
    void descarrega();

    // One line of the line layout: its text, the spaces it counts as breaks, the free space left
    // (pixels) and whether it ends its paragraph.
    struct Linha {
        QString texto;
        int quebras = 0;
        int livre = 0;
        bool fimParagrafo = false;
    };
    // Breaks `texto` into the lines that fit `largura` × `altura` pixels (dropped lines are not
    // returned). `hifen` lets words break after a hyphen (justified text).
    static std::vector<Linha> quebraLinhas(const QString &texto, const QFontMetrics &fm, int largura,
                                           int altura, bool wordWrap, bool hifen);

private:
    void texto(const PgxItem &item, const QString &texto, const PgxFile &pagina);
    void linha(const PgxItem &item, const PgxFile &pagina);
    void forma(const PgxItem &item, const PgxFile &pagina);
    void figura(const PgxItem &item, const QString &arquivo, const PgxFile &pagina);
    // Selects the item's font; the metrics are those of the surface.
    const QFontMetrics &fonte(const PgxItem &item, const PgxFile &pagina);
    QRect retangulo(const PgxItem &item, const PgxFile &pagina) const;
    QRect autoTamanho(const PgxItem &item, const QString &texto, QRect r, const QFontMetrics &fm) const;
    void layoutLinhas(const PgxItem &item, const QString &texto, const QRect &r, const QFontMetrics &fm);
    void rotacionado(const PgxItem &item, const QString &texto, const QRect &r, const QFontMetrics &fm);
    void caneta(qint32 drawStyle, int drawWidth, qint32 cor);
    // The tab stop distance to hand to Qt so that stops fall every 80 screen pixels (15 twips
    // each) at any resolution, in measuring and in drawing alike.
    int tabulacao(const QFontMetrics &fm) const;

    QPainter &m_p;
    QPaintDevice *m_dispositivo;
    SuperficieGlifos *m_superficie;
    double m_tppX, m_tppY;
    bool m_impressora;
    mutable double m_escalaTab = 0;   // how much Qt enlarges a tab stop distance on this device
    // The last font: pages repeat the same few fonts item after item.
    struct ChaveFonte {
        QString nome;
        qint16 tamanho = -1, negrito = 0, italico = 0, riscado = 0, sublinhado = 0;
        bool operator==(const ChaveFonte &) const = default;
    };
    // The fonts of the page with their metrics and glyph source; pages use a handful.
    struct FonteCache {
        ChaveFonte chave;
        QFont fonte;
        QFontMetrics fm;
        QRawFont bruta;
        // Of fm, asked for every line of text.
        int altura = 0, ascendente = 0;
    };
    std::vector<FonteCache> m_fontes;
    FonteCache *m_atual = nullptr;
    // One line of plain text drawn from its glyphs (no shaping: fast); false when a character
    // has no glyph in the font, so that the general path with font fallback draws it.
    bool linhaRapida(const QString &texto, const QRect &r, qint32 alinhamento, qint32 cor);
    // Draws glyphs placed at `origem` + their positions, with the font's decorations.
    void glifos(const FonteCache &fonte, qint32 cor, const QList<quint32> &indices, const QList<QPointF> &posicoes,
                QStringView texto, QPointF origem);
    QList<quint32> m_glifos;
    QList<QPointF> m_avancos;
    // The pending glyphs: font, colour, glyphs and their positions on the surface.
    FonteCache *m_loteFonte = nullptr;
    qint32 m_loteCor = 0;
    QList<quint32> m_loteGlifos;
    QList<QPointF> m_lotePosicoes;
    QString m_loteTexto;   // only for a glyph surface
};

} // namespace pgx

namespace pgx {

// The paper of the store's pages in twips: the recorded paper, or A4 portrait when none was set.
QSizeF TamanhoDaPagina(const PgxFile &arquivo);

// Page `pagina` drawn on a white image at `dpi` (96 = the screen's 15 twips per pixel), the
// paper's full size, items offset by the store's MLeft/MTop. A null image when the page does
// not exist. `forcar` leaves out the items that are not printed.
QImage ImagemDaPagina(PgxFile &arquivo, qint32 pagina, int dpi = 96, bool forcar = false);

} // namespace pgx
