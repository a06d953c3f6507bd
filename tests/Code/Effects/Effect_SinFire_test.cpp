// The sine fire: the ribbon's wave, the five flames' offsets, and flames on screen.

#include <gtest/gtest.h>

#include <cmath>

#include "Code/Effects/Effect_SinFire.h"
#include "Tools/showrun/EffectRunner.h"
#include "tests/Code/Effects/EffectPictures.h"

namespace {

TEST(SinFireFrames, CopiesAreOffsetAndTheWaveRunsAlongTheRibbon) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    auto* fire = new Effect_SinFire;
    ASSERT_EQ(runner.Start(fire), S_OK);
    ASSERT_NE(Effect_SinFire::s_pFireTexture, nullptr);
    const float t = 3.7f;
    ASSERT_EQ(runner.Refresh(t), S_OK);

    const Effect_SinFire::Vertex& g00 = fire->m_pGrid[0];
    EXPECT_FLOAT_EQ(g00.x, -480.0f);
    // y = (30 r - 30) * 2 + 80 S(3 d), z = c / 30 * S(7 d) * 150, with d = x - 45 t.
    const float d = -480.0f - 45.0f * t;
    EXPECT_FLOAT_EQ(g00.y, -60.0f + 80.0f * fire->S(3.0f * d));
    EXPECT_FLOAT_EQ(g00.z, 0.0f);
    const Effect_SinFire::Vertex& g129 = fire->m_pGrid[30 + 29];
    const float d29 = 448.0f - 45.0f * t;
    EXPECT_NEAR(g129.z, 29.0f / 30.0f * fire->S(7.0f * d29) * 150.0f, 1e-3f);

    // Copy k starts at vertex 174 k with the offset ((sine[10 k] + 1) 100, sin(100 k + t/2) 450, 33 k).
    for (int k = 0; k < Effect_SinFire::kCopies; ++k) {
        const Effect_SinFire::Vertex& first = fire->m_pTriangles[174 * k];
        EXPECT_NEAR(first.x, g00.x + (fire->m_fSine[10 * k] + 1.0f) * 100.0f, 1e-3f) << "copy " << k;
        EXPECT_NEAR(first.y, g00.y + std::sin(100.0f * static_cast<float>(k) + t / 2.0f) * 450.0f, 1e-2f);
        EXPECT_NEAR(first.z, g00.z + 33.0f * static_cast<float>(k), 1e-3f);
    }
    EXPECT_NEAR(fire->m_pTriangles[0].x, -380.0f, 1e-3f) << "copy 0 is moved by (100, sin(t/2) 450, 0)";

    ArgbImage image;
    ASSERT_EQ(runner.ReadTexture(&image), S_OK);
    // Flames: plenty of red, more red than blue.
    double red = 0, blue = 0;
    for (std::uint32_t p : image.pixels) {
        red += effect_testing::Channel(p, 16);
        blue += effect_testing::Channel(p, 0);
    }
    EXPECT_GT(red / static_cast<double>(image.pixels.size()), 20.0);
    EXPECT_GT(red, 2.0 * blue);
}

}  // namespace
