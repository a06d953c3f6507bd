// The texture flow: the picture at its own size at t = 0, moved 51 texels a second along
// both axes, and back where it started after 256/51 seconds.

#include <gtest/gtest.h>

#include "Code/Effects/Effect_Flow.h"
#include "Tools/showrun/EffectRunner.h"
#include "tests/Code/Effects/EffectPictures.h"

namespace {

using effect_testing::BlockDifference;
using effect_testing::Remap;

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
    EXPECT_LT(BlockDifference(start, picture), 4.0) << "one texel to a pixel, upright";

    // After one second everything has moved 51 pixels right and down, wrapping round.
    const ArgbImage later = frame(1.0f);
    const ArgbImage shifted = Remap(start, 256, 256, [](UINT x, UINT y, UINT& sx, UINT& sy) {
        sx = (x + 256 - 51) % 256;
        sy = (y + 256 - 51) % 256;
        return true;
    });
    const double moved = BlockDifference(later, shifted);
    EXPECT_LT(moved, 2.0);
    EXPECT_GT(BlockDifference(later, start), moved + 6.0);

    EXPECT_LT(BlockDifference(frame(256.0f / 51.0f), start), 1.0);
}

}  // namespace
