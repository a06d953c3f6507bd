// The texture flow: the picture at its own size at t = 0, moved 51 texels a second along
// both axes, and back where it started after 256/51 seconds.

#include <gtest/gtest.h>

#include "Code/Effects/Effect_Flow.h"
#include "Tools/showrun/EffectRunner.h"
#include "tests/Code/Effects/EffectPictures.h"

namespace {

using effect_testing::MeanDifference;

TEST(FlowFrames, ScrollsDiagonallyAndRepeatsEveryPicture) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(new Effect_Flow), S_OK);
    auto frame = [&](float t) {
        ArgbImage image;
        EXPECT_EQ(runner.Refresh(t), S_OK);
        EXPECT_EQ(runner.ReadTexture(&image), S_OK);
        return image;
    };
    const ArgbImage start = frame(0.0f);
    const ArgbImage picture = effect_testing::StorePicture("EFFECT_TEXTURE_FLOW.JPG");
    EXPECT_LT(MeanDifference(start, picture), 3.0) << "one texel to a pixel, upright";

    // After one second everything has moved 51 pixels right and down, wrapping round.
    const ArgbImage later = frame(1.0f);
    const double moved = MeanDifference(later, start, [](UINT x, UINT y, UINT& sx, UINT& sy) {
        sx = (x + 256 - 51) % 256;
        sy = (y + 256 - 51) % 256;
        return true;
    });
    EXPECT_LT(moved, 3.0);
    EXPECT_GT(MeanDifference(later, start), moved + 10.0);

    EXPECT_LT(MeanDifference(frame(256.0f / 51.0f), start), 3.0);
}

}  // namespace
