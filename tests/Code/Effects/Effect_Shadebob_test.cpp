// The shadebob on the headless device: when it updates, where its first bob appears and how
// its colours cycle when the bytes wrap around.

#include <gtest/gtest.h>

#include "Code/Effects/Effect_Shadebob.h"
#include "tests/Code/Effects/EffectPixels.h"

namespace {

constexpr D3DCOLOR kMarker = 0xFF00FF00;

// The middle pixel of canvas texel (column, row): each texel covers 4 x 4 pixels.
Rgb Texel(EffectRunner& runner, int column, int row) {
    return ReadPixel(runner, static_cast<UINT>(4 * column + 2), static_cast<UINT>(4 * row + 2));
}

TEST(EffectShadebob, FirstBobShowsAtTheSecondUpdateAndBytesWrapAround) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    auto* bob = new Effect_Shadebob;
    ASSERT_EQ(runner.Start(bob), S_OK);

    // The first bob's corner is (24, 24), so its peak (shape value 4, stamped as 8) lands on
    // texel (31, 31). Put 254 there and elsewhere, away from the bob.
    int x = 0, y = 0;
    Effect_Shadebob::BobPosition(1, &x, &y);
    ASSERT_EQ(x, 24);
    ASSERT_EQ(y, 24);
    bob->m_canvas[31][31] = 254;
    bob->m_canvas[50][10] = 254;

    struct Step {
        float time;
        int updates;  // updates done after this refresh
        bool drawn;
    };
    // At most one update per 0.008 s; a refresh that is too soon draws nothing.
    const Step steps[] = {{0.005f, 0, false}, {0.01f, 1, true}, {0.015f, 1, false}, {0.02f, 2, true}};
    for (const Step& step : steps) {
        ASSERT_EQ(FillTarget(runner, kMarker), S_OK);
        ASSERT_EQ(runner.Refresh(step.time), S_OK);
        EXPECT_EQ(bob->m_nStep, step.updates) << "at " << step.time;
        const Rgb corner = ReadPixel(runner, 0, 0);
        EXPECT_EQ(static_cast<bool>(Near(corner, {0, 255, 0})), !step.drawn) << "at " << step.time;
        if (step.time == 0.01f) {
            // The texture shows the canvas before this update's bob: black but for the 254s.
            EXPECT_TRUE(Near(corner, {0, 0, 0}));
            EXPECT_TRUE(Near(Texel(runner, 31, 31), {255, 255, 252}));
            EXPECT_TRUE(Near(Texel(runner, 28, 28), {0, 0, 0})) << "no bob yet";
        }
    }
    // Second update: the first bob is visible. 254 + 8 wrapped round to 6, a dark red; the
    // bob's other texels are red in proportion to its shape; 254 away from it stays white.
    EXPECT_TRUE(Near(Texel(runner, 31, 31), {18, 0, 0}));
    EXPECT_TRUE(Near(Texel(runner, 32, 31), {24, 0, 0})) << "shape 4, stamped as 8";
    EXPECT_TRUE(Near(Texel(runner, 26, 30), {6, 0, 0})) << "shape 1, stamped as 2";
    EXPECT_TRUE(Near(Texel(runner, 24, 24), {0, 0, 0})) << "outside the bob's shape";
    EXPECT_TRUE(Near(Texel(runner, 10, 50), {255, 255, 252}));
}

}  // namespace
