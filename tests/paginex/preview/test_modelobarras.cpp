/*
 * Checks the scroll-bar model of two bars: Max stays the bar's end when the page size changes,
 * values are held within Min..Max, each real change fires Change once, Rola turns scroll requests
 * into moves, and Roda turns wheel deltas into vertical scrolls through the MouseWheel handler.
 */
#include "paginex/preview/modelobarras.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace pgx;

// A vertical bar 0..100 with page 10 and step 1, standing at 50, recording its events.
class Barras : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.setMin(barVertical, 0);
        m.setMax(barVertical, 100);
        m.setLargeChange(barVertical, 10);
        m.setValue(barVertical, 50);
        // The handlers record which bar fired, so tests can count events.
        m.Change = [this](EBarra b) { mudancas.push_back(b); };
        m.Scroll = [this](EBarra b) { rolagens.push_back(b); };
    }
    ModeloBarras m;
    std::vector<EBarra> mudancas;
    std::vector<EBarra> rolagens;
};

TEST_F(Barras, RangeKeptAsEndAndPage)
{
    EXPECT_EQ(m.Max(barVertical), 100);
    m.setLargeChange(barVertical, 25); // the end moves with the page: Max stays
    EXPECT_EQ(m.Max(barVertical), 100);
    EXPECT_EQ(m.LargeChange(barVertical), 25);
    m.setMin(barVertical, 20);
    EXPECT_EQ(m.Min(barVertical), 20);
    EXPECT_EQ(m.Max(barVertical), 100);
    EXPECT_EQ(m.SmallChange(barHorizontal), 1);
}

TEST_F(Barras, ValueIsLimitedAndReportedOnce)
{
    // 60 fires, the repeated 60 does not, 500 is held to 100 and -7 to 0: three changes, ending at
    // 0.
    m.setValue(barVertical, 60);
    m.setValue(barVertical, 60);
    m.setValue(barVertical, 500);
    m.setValue(barVertical, -7);
    EXPECT_EQ(m.Value(barVertical), 0);
    EXPECT_EQ(mudancas.size(), 3u);
}

TEST_F(Barras, ScrollRequests)
{
    struct Caso {
        PedidoRolagem pedido;
        std::int32_t esperado;
        bool muda;
    } casos[] = {
        {rolLinhaAcima, 49, true},     {rolLinhaAbaixo, 51, true}, {rolPaginaAcima, 40, true},
        {rolPaginaAbaixo, 60, true},   {rolPosicaoPolegar, 50, false},
        {rolArrastaPolegar, 77, true}, {rolInicio, 0, true},       {rolFim, 100, true},
        {rolFimRolagem, 50, false},
    };
    for (const Caso &c : casos) {
        m.setValue(barVertical, 50);
        mudancas.clear();
        m.Rola(barVertical, c.pedido, 77);
        EXPECT_EQ(m.Value(barVertical), c.esperado) << c.pedido;
        EXPECT_EQ(mudancas.size(), c.muda ? 1u : 0u) << c.pedido;
    }
    EXPECT_EQ(rolagens, std::vector<EBarra>{barVertical}); // only the thumb drag
}

TEST_F(Barras, EdgesDoNotMoveOrReport)
{
    m.setValue(barVertical, 0);
    mudancas.clear();
    m.Rola(barVertical, rolLinhaAcima);
    m.Rola(barVertical, rolPaginaAcima);
    EXPECT_EQ(m.Value(barVertical), 0);
    m.setValue(barVertical, 100);
    mudancas.clear();
    m.Rola(barVertical, rolLinhaAbaixo);
    EXPECT_EQ(m.Value(barVertical), 100);
    EXPECT_TRUE(mudancas.empty());
}

TEST_F(Barras, EndOfScrollReportsAPositionMovedSilently)
{
    m.setMax(barVertical, 30); // the position is pulled back to 30 without an event
    EXPECT_EQ(m.Value(barVertical), 30);
    mudancas.clear();
    // The first end-of-scroll reports the silent move to 30; the second finds nothing new.
    m.Rola(barVertical, rolFimRolagem);
    m.Rola(barVertical, rolFimRolagem);
    EXPECT_EQ(mudancas.size(), 1u);
}

TEST_F(Barras, WheelScrollsTheVerticalBar)
{
    m.setSmallChange(barVertical, 10);
    m.setMax(barVertical, 1000);
    m.setLinhasDaRoda(3);
    int barraVista = -1;
    std::int32_t quantidadeVista = 0;
    m.MouseWheel = [&](int &barra, std::int32_t &quantidade) {
        barraVista = barra;
        quantidadeVista = quantidade;
    };
    // One notch of -120 at three lines of 10 is 30, so 50 becomes 80 and the handler sees 30.
    EXPECT_TRUE(m.Roda(-120)); // one notch toward the user
    EXPECT_EQ(barraVista, barVertical);
    EXPECT_EQ(quantidadeVista, 30);
    EXPECT_EQ(m.Value(barVertical), 80);
    // +240 is two notches up: 80 - 60 = 20.
    EXPECT_TRUE(m.Roda(240));
    EXPECT_EQ(m.Value(barVertical), 20);

    // A fine wheel adds up to whole notches.
    EXPECT_FALSE(m.Roda(-60));
    EXPECT_EQ(m.Value(barVertical), 20);
    // Two half notches add up to a whole one: 20 + 30 = 50.
    EXPECT_TRUE(m.Roda(-60));
    EXPECT_EQ(m.Value(barVertical), 50);

    // The handler may cancel the move; a hidden bar does not take it.
    m.MouseWheel = [](int &, std::int32_t &quantidade) { quantidade = 0; };
    // A handler that sets the amount to 0 cancels the move, and Roda returns false.
    EXPECT_FALSE(m.Roda(-120));
    m.MouseWheel = nullptr;
    m.setVisible(barVertical, false);
    EXPECT_FALSE(m.Roda(-120));
    EXPECT_EQ(m.Value(barVertical), 50);
}

} // namespace
