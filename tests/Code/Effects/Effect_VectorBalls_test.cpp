// The vector balls on the headless device: the sprites' size by distance and the rotation's
// single reduction.

#include "Code/Effects/Effect_VectorBalls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "GeometryProbes.h"
#include "Tools/showrun/EffectRunner.h"

namespace {

// Length of the run of drawn pixels through (128, 128) along a row or a column.
int RunThroughCentre(const ArgbImage& image, bool horizontal) {
    auto drawn = [&](int i) {
        const UINT x = horizontal ? static_cast<UINT>(i) : 128u, y = horizontal ? 128u : static_cast<UINT>(i);
        return !probes::Near(image.At(x, y), 0, 6);
    };
    if (!drawn(128)) return 0;
    int lo = 128, hi = 128;
    while (lo > 0 && drawn(lo - 1)) --lo;
    while (hi < 255 && drawn(hi + 1)) ++hi;
    return hi - lo + 1;
}

TEST(VectorBalls, NearestBallIsSizedByItsDistance) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(new Effect_VectorBalls), S_OK);
    // Unrotated, the centre column's nearest ball sits 8 units from the eye and hides the ones
    // behind it: 256 / (2 * 8) = 16 pixels across.
    ASSERT_EQ(runner.Refresh(0.0f), S_OK);
    ArgbImage image;
    ASSERT_EQ(runner.ReadTexture(&image), S_OK);
    EXPECT_NEAR(RunThroughCentre(image, true), 16, 2);
    EXPECT_NEAR(RunThroughCentre(image, false), 16, 2);
}

TEST(VectorBalls, AnglePastTwoTurnsDrawsLikeTheSameAngleOneTurnLess) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(new Effect_VectorBalls), S_OK);
    // t = 8 pi + 1: a = 4 pi + 0.5, reduced once to 2 pi + 0.5, the same picture as a = 0.5.
    ArgbImage late, early;
    ASSERT_EQ(runner.Refresh(8.0f * 3.14159265f + 1.0f), S_OK);
    ASSERT_EQ(runner.ReadTexture(&late), S_OK);
    ASSERT_EQ(runner.Refresh(1.0f), S_OK);
    ASSERT_EQ(runner.ReadTexture(&early), S_OK);
    int differing = 0;
    for (std::size_t i = 0; i < late.pixels.size(); ++i) differing += !probes::Near(late.pixels[i], early.pixels[i], 12);
    EXPECT_LT(differing, 200) << "of 65536";
    // And the cube does turn: a quarter second later the picture has moved.
    ArgbImage turned;
    ASSERT_EQ(runner.Refresh(1.5f), S_OK);
    ASSERT_EQ(runner.ReadTexture(&turned), S_OK);
    differing = 0;
    for (std::size_t i = 0; i < turned.pixels.size(); ++i) differing += !probes::Near(turned.pixels[i], early.pixels[i], 12);
    EXPECT_GT(differing, 1000);
}

}  // namespace
