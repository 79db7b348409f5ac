/*
 * Pure twip arithmetic on copies of rectangles: each function returns the new geometry and changes
 * nothing it receives.
 */
#include "faturon/comum/posicionamento.h"

#include <algorithm>

namespace faturon {

namespace {
constexpr int Margem = 60;          // between a control and its container's edge
constexpr int AlturaAbas = 360;     // the tabs' row above a tab strip's page
int positivo(int v) { return std::max(v, 0); }
} // namespace

Retangulo Centraliza(const Retangulo &janela, Tamanho tela)
{
    Retangulo r = janela;
    // These are integer halves. A 3000-wide window on a 9600-wide screen gets left 3300, and a
    // window larger than the screen gets a negative position.
    r.topo = (tela.altura - janela.altura) / 2;
    r.esquerda = (tela.largura - janela.largura) / 2;
    return r;
}

Retangulo PosicionaJanela(const Retangulo &janela, int modo, const Retangulo &area)
{
    Retangulo r = janela;
    switch (modo) {
    case 0: r = area; break;
    case 1: r.topo = area.topo; break;
    case 2: r.topo = area.base() - r.altura; break;
    case 3: r.esquerda = area.esquerda; break;
    case 4: r.esquerda = area.direita() - r.largura; break;
    default: break;
    }
    return r;
}

Retangulo Ancora(Tamanho interno, const Retangulo &controle, int marcas, int dx, int dy)
{
    Retangulo r = controle;
    if (marcas & AncoraLargura)
        r.largura = positivo(interno.largura - r.esquerda - Margem - dx);
    if (marcas & AncoraAltura)
        r.altura = positivo(interno.altura - r.topo - Margem - dy);
    if (marcas & AncoraEsquerda)
        r.esquerda = interno.largura - r.largura - Margem - dx;
    if (marcas & AncoraTopo)
        r.topo = interno.altura - r.altura - Margem - dy;
    return r;
}

Retangulo AjustaNoQuadro(Tamanho quadro, const Retangulo &controle)
{
    Retangulo r = controle;
    // The control's left serves as the margin on both sides and below, while its top stays as it
    // is.
    r.largura = positivo(quadro.largura - 2 * controle.esquerda);
    r.altura = positivo(quadro.altura - controle.topo - controle.esquerda);
    return r;
}

QuadroNaPasta AjustaNaPasta(const Retangulo &pasta, const Retangulo &quadro, bool centralizado)
{
    Retangulo r = quadro;
    if (!centralizado) {
        r.esquerda = pasta.esquerda + Margem;
        r.largura = positivo(pasta.largura - 2 * Margem);
        r.topo = pasta.topo + AlturaAbas;
        r.altura = positivo(pasta.altura - AlturaAbas - Margem);   // side margin below too
        return {r, false};
    }
    // Example: a page at left 0 and width 5000 with a frame of width 4000 gives left 60 + (5000 -
    // 120 - 4000) / 2 = 500. The border stays, since 1000 > 180.
    r.esquerda = pasta.esquerda + Margem + (pasta.largura - 2 * Margem - quadro.largura) / 2;
    r.topo = pasta.topo + AlturaAbas + (pasta.altura - AlturaAbas - Margem - quadro.altura) / 2;
    return {r, pasta.largura - quadro.largura > 180};
}

} // namespace faturon
