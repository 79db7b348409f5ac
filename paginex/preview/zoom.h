#pragma once
// The preview's zoom arithmetic, apart from the window: the size of the page picture, the
// scroll steps and which scroll bars a zoom needs in a given viewport.

#include <QSize>
#include <QString>

namespace pgx {

// The zoom list: "50%", "75%", "100%", "125%", "150%", "200%" and the fit entry (index 6).
inline constexpr int kZoomLista[] = {50, 75, 100, 125, 150, 200};
inline constexpr int kZoomAjuste = 6;
inline constexpr int kZoomMin = 10, kZoomMax = 800;

// A typed zoom: its number ("%" and spaces ignored); text that is not a number reads as 100;
// limited to 10..800.
int ZoomDoTexto(const QString &texto);

struct LayoutZoom {
    QSize figura;              // page picture in screen pixels
    int passoPequeno = 10, passoGrande = 200;
    bool barraH = false, barraV = false;
    int maxH = 0, maxV = 0;    // scroll ranges (0..max)
    int deslocamentoH = 0;     // left offset when the picture is centred (no horizontal bar)
};

// `indice` is the list entry (0..6) or -1 for a typed `percentual`. `pagina` is the page at
// 100 % in screen pixels, `viewport` the visible area, `barra` the scroll bars' thickness.
LayoutZoom CalculaZoom(int indice, int percentual, QSize pagina, QSize viewport, int barra);

} // namespace pgx
