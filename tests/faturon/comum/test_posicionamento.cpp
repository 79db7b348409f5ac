/*
 * Checks the geometry helpers that place windows and controls in twips. They centre a window on a
 * screen, apply the positioning modes over a work area and convert pixels to twips. They also
 * anchor a control to its window's inner size and fit a control into a frame or a tab folder. Each
 * call returns a new rectangle or result, so each case is one call compared with one expected
 * value.
 */
#include "faturon/comum/posicionamento.h"

#include <gtest/gtest.h>

using namespace faturon;

namespace {

// Worked: (28800 - 4801) / 2 = 11999.5 gives 11999, and (16200 - 3001) / 2 gives 6599. The
// window's own position is ignored.
TEST(Centraliza, IntegerHalvesTruncatedTowardZero)
{
    EXPECT_EQ(Centraliza({5, 7, 4801, 3001}, {28800, 16200}), (Retangulo{11999, 6599, 4801, 3001}));
    // Larger than the screen: negative halves, truncated toward zero.
    EXPECT_EQ(Centraliza({0, 0, 30001, 16201}, {28800, 16200}), (Retangulo{-600, 0, 30001, 16201}));
}

// Mode 0 fills the area. Mode 1 puts the window at the area's top and mode 3 at its left. Mode 2
// aligns to the bottom: 300 + 15600 - 4000 = 11900. Mode 4 aligns to the right: 150 + 28650 - 6000
// = 22800. Other modes leave the window unchanged.
TEST(PosicionaJanela, Modes)
{
    const Retangulo area{150, 300, 28650, 15600};   // work area, task bar on the left and top
    const Retangulo j{1000, 2000, 6000, 4000};
    EXPECT_EQ(PosicionaJanela(j, 0, area), area);
    EXPECT_EQ(PosicionaJanela(j, 1, area), (Retangulo{1000, 300, 6000, 4000}));
    EXPECT_EQ(PosicionaJanela(j, 2, area), (Retangulo{1000, 11900, 6000, 4000}));
    EXPECT_EQ(PosicionaJanela(j, 3, area), (Retangulo{150, 2000, 6000, 4000}));
    EXPECT_EQ(PosicionaJanela(j, 4, area), (Retangulo{22800, 2000, 6000, 4000}));
    for (int outro : {-1, 5, 99})
        EXPECT_EQ(PosicionaJanela(j, outro, area), j);
    // Fifteen twips per pixel: 10 × 15 = 150 and 1920 × 15 = 28800.
    EXPECT_EQ(pixelsParaTwips({10, 20, 1920, 1040}), (Retangulo{150, 300, 28800, 15600}));
}

// A 60-twip margin applies, plus the first extra argument for horizontal marks and the second for
// vertical ones. Width: 9000 - 120 - 60 = 8820. Height: 6000 - 240 - 60 - 100 = 5600. Left: 9000 -
// 1000 - 60 - 200 = 7740. Top: 6000 - 500 - 60 = 5440.
TEST(Ancora, MarksInOrderWithMargin)
{
    const Tamanho interno{9000, 6000};
    const Retangulo c{120, 240, 1000, 500};
    EXPECT_EQ(Ancora(interno, c, AncoraLargura), (Retangulo{120, 240, 8820, 500}));
    EXPECT_EQ(Ancora(interno, c, AncoraAltura, 0, 100), (Retangulo{120, 240, 1000, 5600}));
    EXPECT_EQ(Ancora(interno, c, AncoraEsquerda, 200), (Retangulo{7740, 240, 1000, 500}));
    EXPECT_EQ(Ancora(interno, c, AncoraTopo), (Retangulo{120, 5440, 1000, 500}));
    // Width first, then left from the new width: the control keeps its left.
    EXPECT_EQ(Ancora(interno, c, AncoraLargura | AncoraEsquerda | AncoraAltura | AncoraTopo),
              (Retangulo{120, 240, 8820, 5700}));
    EXPECT_EQ(Ancora(interno, c, 0), c);
    // A window smaller than the control's position gives an empty size, not a negative one.
    EXPECT_EQ(Ancora({100, 100}, c, AncoraLargura | AncoraAltura), (Retangulo{120, 240, 0, 0}));
}

// The control keeps its position and grows to leave 120 twips right and below: 5000 - 120 - 120 =
// 4760 and 3000 - 240 - 120 = 2640. Too small a frame clamps the size to 0.
TEST(AjustaNoQuadro, ControlFillsFrame)
{
    EXPECT_EQ(AjustaNoQuadro({5000, 3000}, {120, 240, 10, 10}), (Retangulo{120, 240, 4760, 2640}));
    EXPECT_EQ(AjustaNoQuadro({100, 100}, {120, 240, 10, 10}), (Retangulo{120, 240, 0, 0}));
}

// Stretched, the frame is the folder inset by 60 on left, right and bottom and by 360 on top,
// giving 7880 by 4580. Centred, the control keeps its size within that frame with truncated
// halves: (7880 - 3001) / 2 = 2439 and (4580 - 2001) / 2 = 1289.
TEST(AjustaNaPasta, StretchedOrCentred)
{
    const Retangulo pasta{100, 200, 8000, 5000};
    auto r = AjustaNaPasta(pasta, {500, 900, 3000, 2000}, false);
    EXPECT_EQ(r.quadro, (Retangulo{160, 560, 7880, 4580}));
    EXPECT_FALSE(r.borda);

    r = AjustaNaPasta(pasta, {500, 900, 3001, 2001}, true);
    EXPECT_EQ(r.quadro, (Retangulo{100 + 60 + 2439, 200 + 360 + 1289, 3001, 2001}));
    EXPECT_TRUE(r.borda);

    r = AjustaNaPasta(pasta, {0, 0, 7820, 2000}, true);   // exactly 180 wider: no border
    EXPECT_FALSE(r.borda);
    // One twip beyond that limit turns the border on.
    EXPECT_TRUE(AjustaNaPasta(pasta, {0, 0, 7819, 2000}, true).borda);
}

} // namespace
