// The crossfade: its alpha sequence from a first call at t = 10, and what it draws at the
// two ends of a fade.

#include <gtest/gtest.h>

#include "Code/Effects/Effect_CrossFade.h"
#include "Tools/showrun/EffectRunner.h"
#include "tests/Code/Effects/EffectPictures.h"

namespace {


TEST(CrossFadeStep, AlphaFadesInHoldsFlipsAndFadesOut) {
    Effect_CrossFade fade;
    struct Case {
        float t;
        DWORD alpha;
        bool direction;
    };
    // The first call after a long time flips the direction: fading in from 0.
    const Case cases[] = {
        {10.0f, 0, false},
        {10.0f + 100.0f / 160.0f, 100, false},
        {10.0f + 255.0f / 160.0f, 255, false},
        {10.0f + 280.0f / 160.0f, 255, false},    // holding
        {10.0f + 299.0f / 160.0f, 255, false},    // still holding just before d = 300
        {10.0f + 301.0f / 160.0f, 255, true},     // flipped: fading out from 255
        {10.0f + 401.0f / 160.0f, 155, true},
        {10.0f + 580.0f / 160.0f, 0, true},       // faded out, holding
        {10.0f + 602.0f / 160.0f, 0, false},      // flipped again
    };
    for (const Case& c : cases) {
        fade.FadeStep(c.t);
        EXPECT_EQ(fade.m_nAlpha, c.alpha) << "t = " << c.t;
        EXPECT_EQ(fade.m_bFadeDirection, c.direction) << "t = " << c.t;
    }
}

TEST(CrossFadeFrames, LowerImageAloneThenUpperImageOverIt) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(new Effect_CrossFade), S_OK);
    const ArgbImage picture = effect_testing::StorePicture("QX_CROSSFADE.JPG");
    auto frame = [&](float t) {
        ArgbImage image;
        EXPECT_EQ(runner.Refresh(t), S_OK);
        EXPECT_EQ(runner.ReadTexture(&image), S_OK);
        return image;
    };
    // The quads cover the middle 90% (230 of 256 pixels); the picture's halves are 256 high.
    auto compareWithHalf = [&](const ArgbImage& image, UINT top) {
        auto place = [top](UINT x, UINT y, UINT& px, UINT& py) {
            if (x < 16 || x >= 240 || y < 16 || y >= 240) return false;
            px = static_cast<UINT>((static_cast<float>(x) + 0.5f - 12.8f) * 256.0f / 230.4f);
            py = top + static_cast<UINT>((static_cast<float>(y) + 0.5f - 12.8f) * 256.0f / 230.4f);
            return true;
        };
        // Only the inside of the quads is compared: the frame's border is blacked out too.
        const ArgbImage expected = effect_testing::Remap(picture, 256, 256, place);
        const ArgbImage inside = effect_testing::Remap(image, 256, 256, [](UINT x, UINT y, UINT& ix, UINT& iy) {
            ix = x;
            iy = y;
            return x >= 16 && x < 240 && y >= 16 && y < 240;
        });
        return effect_testing::BlockDifference(inside, expected);
    };
    const ArgbImage lower = frame(10.0f);  // alpha 0
    EXPECT_LT(compareWithHalf(lower, 256), 4.5);
    EXPECT_GT(compareWithHalf(lower, 0), 15.0);
    EXPECT_LT(effect_testing::MeanLevel(lower, 0, 0, 256, 10), 1.0) << "the border keeps the clear colour";
    const ArgbImage upper = frame(10.0f + 280.0f / 160.0f);  // alpha 255
    EXPECT_LT(compareWithHalf(upper, 0), 4.5);
}

}  // namespace
