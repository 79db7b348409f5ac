// The record toolbar's availability and painting, its Ctrl shortcuts, and a picture button's
// frame raised and pressed.

#include "faturon/controls/botoes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace faturon;

namespace {

// Wraps a type-1 toolbar whose paint hook records each repainted index. The list is cleared after
// Reset, so each test sees only what its own calls repaint.
struct Barra {
    Barra()
    {
        b.PintaCelula = [this](int i) { pintadas.push_back(i); };
        b.TipoBarra = 1;
        b.Reset();
        pintadas.clear();
    }
    std::vector<int> habilitados() const
    {
        std::vector<int> h;
        for (int i = 0; i < BarraFerramentas::NumIndices; ++i)
            if (b.Habilitado(i))
                h.push_back(i);
        return h;
    }
    BarraFerramentas b;
    std::vector<int> pintadas;
};

// Bit n of either mask stands for icon n + 1, and each mask reads only its own group: edit bits 0
// to 3 and positioning bits 5 to 8. So edit 8 enables icon 4, positioning 0x60 enables icons 6 and
// 7, and 0x1f0 and 0x1f fall wholly in the other group. EstadoPintado has one character per index,
// blank where no icon exists.
TEST(BarraFerramentas, MasksEnableTheirIconsAndRepaintOnlyChangedCells)
{
    const struct {
        int tipoBarra, edicao, posicionamento;
        std::vector<int> habilitados;
        const char *estado;
    } casos[] = {
        {1, 5, 0, {1, 3}, " 1010 0000    "},
        {1, -1, 0, {1, 2, 3, 4}, " 1111 0000    "},
        {1, 0, -1, {6, 7, 8, 9}, " 0000 1111    "},
        {1, 8, 0x60, {4, 6, 7}, " 0001 1100    "},
        {1, 0x1f0, 0x1f, {}, " 0000 0000    "},     // bits of the other group do nothing
        {2, -1, -1, {}, " 0000 0000    "},         // masks act only on bar type 1
    };
    for (const auto &c : casos) {
        Barra t;
        t.b.TipoBarra = c.tipoBarra;
        t.b.DefineIconesEdicao(c.edicao);
        t.b.DefineIconesPosicionamento(c.posicionamento);
        EXPECT_EQ(t.habilitados(), c.habilitados) << c.edicao << ' ' << c.posicionamento;
        EXPECT_EQ(t.b.EstadoPintado(), QString::fromLatin1(c.estado));
        EXPECT_EQ(t.pintadas, c.habilitados) << "only the cells that changed are painted";
        t.pintadas.clear();
        t.b.DefineIconesEdicao(c.edicao);
        t.b.DefineIconesPosicionamento(c.posicionamento);
        EXPECT_TRUE(t.pintadas.empty()) << "the same masks again paint nothing";
    }
}

// Reset repaints every icon regardless of state. Pressing an unavailable or missing icon is
// refused without painting, and Solta then returns 0. A press and its release each repaint the
// cell once, and Solta returns the released index.
TEST(BarraFerramentas, ResetPaintsEveryIconAndPressingNeedsAnAvailableIcon)
{
    Barra t;
    t.b.DefineIconesEdicao(1);
    t.pintadas.clear();
    t.b.Reset();
    EXPECT_EQ(t.pintadas, (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9}));

    t.pintadas.clear();
    EXPECT_FALSE(t.b.Pressiona(2));
    EXPECT_FALSE(t.b.Pressiona(5)) << "no icon";
    EXPECT_EQ(t.b.Solta(), 0);
    EXPECT_TRUE(t.pintadas.empty());
    ASSERT_TRUE(t.b.Pressiona(1));
    EXPECT_EQ(t.b.AparenciaDe(1), Aparencia::Pressionada);
    EXPECT_EQ(t.b.Solta(), 1);
    EXPECT_EQ(t.b.AparenciaDe(1), Aparencia::Normal);
    EXPECT_EQ(t.b.AparenciaDe(2), Aparencia::Desabilitada);
    EXPECT_EQ(t.pintadas, (std::vector<int>{1, 1}));
}

// Traced hot spots: icon 1 covers x and y from 2 to 16, and icon 2 starts at x 18. x 17 and x 66
// fall in gaps, icon 6 starts at 68 and icon 9 ends at 130. y 1 lies above every cell.
TEST(BarraFerramentas, HotSpotsTooltipsAndShortcuts)
{
    const struct { QPoint ponto; int icone; } pontos[] = {
        {{2, 2}, 1}, {{16, 16}, 1}, {{17, 8}, 0}, {{18, 8}, 2}, {{66, 8}, 0}, {{68, 2}, 6}, {{130, 16}, 9}, {{131, 8}, 0}, {{8, 1}, 0},
    };
    for (const auto &p : pontos)
        EXPECT_EQ(BarraFerramentas::IconeEm(p.ponto), p.icone) << p.ponto.x() << ',' << p.ponto.y();
    EXPECT_EQ(BarraFerramentas::Dica(3), QStringLiteral("Excluir registro atual - Ctrl+E"));
    EXPECT_EQ(BarraFerramentas::Dica(9), QStringLiteral("Último registro - Ctrl+U"));
    EXPECT_TRUE(BarraFerramentas::Dica(5).isEmpty());

    // Letters match in either case. 'R' gives command 5, which has a shortcut but no icon or
    // tooltip; any other key gives 0.
    const struct { char letra; int comando; } atalhos[] = {
        {'N', 1}, {'g', 2}, {'E', 3}, {'x', 4}, {'R', 5}, {'P', 6}, {'a', 7}, {'O', 8}, {'U', 9}, {'C', 0}, {'1', 0},
    };
    for (const auto &a : atalhos)
        EXPECT_EQ(ComandoDoAtalho(QChar::fromLatin1(a.letra)), a.comando) << a.letra;
}

// Raised, every line is visible, with highlight on top and left and dark shadow on the outer
// edges. Pressed, top and left turn dark, the outer edges turn to highlight and the inner shadow
// lines are hidden. The picture also shifts one pixel right and down.
TEST(MolduraBotao, PressingSinksTheFrameAndMovesThePicture)
{
    const QSize tamanho(17, 15);
    const MolduraBotao alto = Moldura(tamanho, false), baixo = Moldura(tamanho, true);
    using M = MolduraBotao;
    const struct { int linha; QLine onde; CorMoldura alto, baixo; bool visivelBaixo; } casos[] = {
        {M::Topo, QLine(0, 0, 15, 0), CorMoldura::Realce, CorMoldura::SombraEscura, true},
        {M::Esquerda, QLine(0, 0, 0, 13), CorMoldura::Realce, CorMoldura::SombraEscura, true},
        {M::Base, QLine(1, 13, 15, 13), CorMoldura::Sombra, CorMoldura::Sombra, false},
        {M::Direita, QLine(15, 1, 15, 13), CorMoldura::Sombra, CorMoldura::Sombra, false},
        {M::BordaBase, QLine(0, 14, 16, 14), CorMoldura::SombraEscura, CorMoldura::Realce, true},
        {M::BordaDireita, QLine(16, 0, 16, 14), CorMoldura::SombraEscura, CorMoldura::Realce, true},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(alto.linhas[size_t(c.linha)].linha, c.onde) << c.linha;
        EXPECT_EQ(alto.linhas[size_t(c.linha)].cor, c.alto) << c.linha;
        EXPECT_TRUE(alto.linhas[size_t(c.linha)].visivel) << c.linha;
        EXPECT_EQ(baixo.linhas[size_t(c.linha)].cor, c.baixo) << c.linha;
        EXPECT_EQ(baixo.linhas[size_t(c.linha)].visivel, c.visivelBaixo) << c.linha;
    }
    EXPECT_EQ(alto.deslocamento, QPoint(0, 0));
    EXPECT_EQ(baixo.deslocamento, QPoint(1, 1));
}

} // namespace
