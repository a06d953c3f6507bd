// The copper bars on the headless device: where the bars are, their shading, and which bar
// lies on top where two overlap.

#include <gtest/gtest.h>

#include "Code/Effects/Effect_Copper.h"
#include "tests/Code/Effects/EffectPixels.h"

namespace {

TEST(EffectCopper, BarsSitWhereTheirSwingPutsThemAndLaterBarsCoverEarlierOnes) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(new Effect_Copper), S_OK);

    // Row r of the 256-row target shows clip-space y = 1 - (r + 0.5) / 128.
    struct Case {
        float time;
        UINT row;
        Rgb expected;
        const char* what;
    };
    const Case cases[] = {
        {0.0f, 0, {0, 0, 0}, "black above the bars"},
        {0.0f, 12, {46, 255, 46}, "green towards the green bar's top edge"},
        {0.0f, 25, {255, 255, 255}, "the green bar's middle line at y 0.8"},
        {0.0f, 60, {0, 0, 0}, "black between green and blue"},
        {0.0f, 84, {255, 255, 255}, "the blue bar's middle line at 0.8 cos 24"},
        {0.0f, 140, {0, 0, 0}, "black between blue and red"},
        {0.0f, 193, {255, 255, 255}, "the red bar's middle line at 0.8 cos 48"},
        {0.0f, 255, {0, 0, 0}, "black below the bars"},
        // Red's middle line 0.1 above blue's: blue's middle line is covered by red.
        {0.363f, 48, {255, 53, 53}, "red over blue"},
        // Blue's middle line 0.1 above green's: green's middle line is covered by blue.
        {0.718f, 220, {46, 46, 255}, "blue over green"},
    };
    ArgbImage image;
    float drawnAt = -1.0f;
    for (const Case& c : cases) {
        if (c.time != drawnAt) {
            ASSERT_EQ(runner.Refresh(c.time), S_OK);
            ASSERT_EQ(runner.ReadTexture(&image), S_OK);
            drawnAt = c.time;
        }
        for (UINT x : {0u, 128u, 255u}) {
            EXPECT_TRUE(Near(ColourAt(image, x, c.row), c.expected, 24)) << c.what << " at x " << x;
        }
    }
}

}  // namespace
