/*
 * Checks the progress gauge helpers: the fraction of min..max reached, its percent text, and the
 * filled width.
 */
#include "paginex/preview/modeloodometro.h"

#include <gtest/gtest.h>

namespace {

using namespace pgx;

TEST(Odometro, FractionAndText)
{
    const struct {
        double min, max, valor;
        const char *texto;
    } casos[] = {
        {0, 100, 0, "0%"},     {0, 100, 50, "50%"},    {5, 5, 0, "100%"},
        {0, 1000, 995, "99%"}, {0, 1000, 999, "99%"},  {0, 1000, 1000, "100%"},
        {0, 100, 250, "100%"}, {0, 1000, 125, "13%"},  {0, 100, -10, "-10%"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TextoOdometro(FracaoOdometro(c.min, c.max, c.valor)), QString::fromLatin1(c.texto))
            << c.valor << " of " << c.min << ".." << c.max;
}

TEST(Odometro, FilledWidth)
{
    EXPECT_EQ(LarguraPreenchida(0.5, 101), 50);
    EXPECT_EQ(LarguraPreenchida(1, 80), 80);
    EXPECT_EQ(LarguraPreenchida(-0.2, 80), 0);
}

} // namespace
