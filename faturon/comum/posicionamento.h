#pragma once
// Placement arithmetic of windows and controls, in twips. The window classes feed these with
// their geometry and apply the result; sizes that would come out negative become 0.

namespace faturon {

constexpr int TwipsPorPixel = 15;   // fixed 96 dpi screen

struct Retangulo {
    int esquerda = 0;
    int topo = 0;
    int largura = 0;
    int altura = 0;
    constexpr int direita() const { return esquerda + largura; }
    constexpr int base() const { return topo + altura; }
    constexpr bool operator==(const Retangulo &) const = default;
};

struct Tamanho {
    int largura = 0;
    int altura = 0;
};

constexpr Retangulo pixelsParaTwips(const Retangulo &r)
{
    return {r.esquerda * TwipsPorPixel, r.topo * TwipsPorPixel, r.largura * TwipsPorPixel,
            r.altura * TwipsPorPixel};
}

// Centres the window on a screen of the given size.
Retangulo Centraliza(const Retangulo &janela, Tamanho tela);

// Placement in the desktop work area: 0 fill it; 1 top edge at its top; 2 bottom edge at its
// bottom; 3 left edge at its left; 4 right edge at its right; other modes leave the window.
Retangulo PosicionaJanela(const Retangulo &janela, int modo, const Retangulo &areaUtil);

// Anchors of a control to its window's inner area, applied in this order with a 60-twip margin.
enum MarcaAncora : int {
    AncoraEsquerda = 1,   // left follows the right edge
    AncoraTopo = 2,       // top follows the bottom edge
    AncoraLargura = 4,    // width stretches to the right edge
    AncoraAltura = 8,     // height stretches to the bottom edge
};
Retangulo Ancora(Tamanho interno, const Retangulo &controle, int marcas, int dx = 0, int dy = 0);

// Fills a frame with a control, keeping the control's left as margin on the sides and bottom.
Retangulo AjustaNoQuadro(Tamanho quadro, const Retangulo &controle);

struct QuadroNaPasta {
    Retangulo quadro;
    bool borda;   // whether the frame keeps a single border
};
// Places a frame in a tab strip's page: stretched to the page (border removed), or centred in
// it (border only when the strip is more than 180 twips wider than the frame).
QuadroNaPasta AjustaNaPasta(const Retangulo &pasta, const Retangulo &quadro, bool centralizado);

} // namespace faturon
