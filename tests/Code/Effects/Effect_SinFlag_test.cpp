// The sine flag: the table look-up with its 8-bit wrap, the still pole and swinging free
// edge, the triangle list it builds, and the flag on screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Code/Effects/Effect_SinFlag.h"
#include "Tools/showrun/EffectRunner.h"
#include "tests/Code/Effects/EffectPictures.h"

namespace {

TEST(SinFlagTable, LookUpTruncatesAndWrapsToEightBits) {
    Effect_SinFlag flag;
    EXPECT_FLOAT_EQ(flag.m_fSine[0], 0.0f);
    EXPECT_NEAR(flag.m_fSine[64], std::sin(64.0f * 6.24f / 255.0f), 1e-5f);
    struct Case {
        float a;
        int entry;
    };
    for (const Case& c : {Case{-0.5f, 0}, Case{-1.5f, 255}, Case{0.99f, 0}, Case{256.7f, 0}, Case{513.2f, 1},
                          Case{-257.0f, 255}}) {
        EXPECT_EQ(flag.S(c.a), flag.m_fSine[c.entry]) << "S(" << c.a << ")";
    }
}

TEST(SinFlagFrames, PoleStaysStillAndTheFreeEdgeSwings) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    auto* flag = new Effect_SinFlag;
    ASSERT_EQ(runner.Start(flag), S_OK);
    float widest = 0.0f;
    for (float t : {0.0f, 0.37f, 1.0f, 2.5f, 7.3f, 100.1f}) {
        ASSERT_EQ(runner.Refresh(t), S_OK);
        for (int r = 0; r < Effect_SinFlag::kRows; ++r) {
            EXPECT_EQ(flag->m_pGrid[r * Effect_SinFlag::kColumns].z, 0.0f) << "t = " << t;
            const float edge = flag->m_pGrid[r * Effect_SinFlag::kColumns + 29].z;
            EXPECT_LE(std::fabs(edge), 29.0f / 30.0f * 7.0f + 1e-4f);
            widest = std::max(widest, std::fabs(edge));
        }
    }
    EXPECT_GT(widest, 3.0f);
    // The list copies whole grid vertices: the last of the 522 built is g(3, 28).
    const Effect_SinFlag::Vertex& last = flag->m_pTriangles[521];
    const Effect_SinFlag::Vertex& g328 = flag->m_pGrid[3 * 30 + 28];
    EXPECT_EQ(last.x, g328.x);
    EXPECT_EQ(last.z, g328.z);
    EXPECT_EQ(last.v, g328.v);
}

TEST(SinFlagFrames, TheFlagFillsTheMiddleOfTheScreen) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(new Effect_SinFlag), S_OK);
    ASSERT_EQ(runner.Refresh(0.0f), S_OK);
    ArgbImage image;
    ASSERT_EQ(runner.ReadTexture(&image), S_OK);
    // About 80 units from a flag 58 units wide: it covers the middle, the corners stay black.
    EXPECT_GT(effect_testing::MeanLevel(image, 96, 96, 160, 160), 40.0);
    EXPECT_LT(effect_testing::MeanLevel(image, 0, 0, 16, 16), 1.0);
    EXPECT_LT(effect_testing::MeanLevel(image, 240, 0, 256, 16), 1.0);
}

}  // namespace
