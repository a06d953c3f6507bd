// The zoom: which pictures it shows with which alpha and scale, the pictures themselves at
// the two ends of its swing, and no jump where one picture hands over to the next.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Code/Effects/Effect_Zoom.h"
#include "Tools/showrun/EffectRunner.h"
#include "tests/Code/Effects/EffectPictures.h"

namespace {

using effect_testing::BlockDifference;
using effect_testing::Remap;
using effect_testing::StorePicture;

TEST(ZoomStep, PicturesAlphaAndScaleFollowTheTriangleWave) {
    struct Case {
        float t, z;
        int outer, inner;
        DWORD alpha;
        float scale;
    };
    const Case cases[] = {
        {0.0f, 11.0f, 11, 12, 0, 0.5f},       // mzoom_14 under a transparent mzoom_13
        {22.0f, 0.0f, 0, 1, 0, 0.5f},         // the widest view, mzoom_25
        {44.0f, 11.0f, 11, 12, 0, 0.5f},      // and round again
        {11.0f, 5.5f, 5, 6, 106, 0.70710677f},
        {33.0f, 5.5f, 5, 6, 106, 0.70710677f},  // the way back up passes the same point
        {21.9f, 0.05f, 0, 1, 9, 0.5176323f},
    };
    for (const Case& c : cases) {
        const Effect_Zoom::Step step = Effect_Zoom::StepAt(c.t);
        EXPECT_NEAR(step.z, c.z, 1e-4f) << "t = " << c.t;
        EXPECT_EQ(step.outer, c.outer) << "t = " << c.t;
        EXPECT_EQ(step.inner, c.inner) << "t = " << c.t;
        EXPECT_EQ(step.alpha, c.alpha) << "t = " << c.t;
        EXPECT_NEAR(step.scale, c.scale, 1e-4f) << "t = " << c.t;
    }
}

struct ZoomRun {
    EffectRunner runner;
    Effect_Zoom* effect = nullptr;

    ZoomRun() {
        EXPECT_EQ(runner.Open(), S_OK);
        effect = new Effect_Zoom;
        EXPECT_EQ(runner.Start(effect), S_OK);
    }
    ArgbImage Frame(float t) {
        ArgbImage image;
        EXPECT_EQ(runner.Refresh(t), S_OK);
        EXPECT_EQ(runner.ReadTexture(&image), S_OK);
        return image;
    }
};

// The quads carry the picture's first row at the bottom of the target.
double DifferenceFromPicture(const ArgbImage& frame, const char* name) {
    const ArgbImage flipped = Remap(StorePicture(name), 256, 256, [](UINT x, UINT y, UINT& px, UINT& py) {
        px = x;
        py = 255 - y;
        return true;
    });
    return BlockDifference(frame, flipped);
}

TEST(ZoomFrames, EndsOfTheSwingShowOnePictureAtItsOwnSize) {
    ZoomRun run;
    const ArgbImage start = run.Frame(0.0f);
    EXPECT_LT(DifferenceFromPicture(start, "MZOOM_14.JPG"), 4.5);
    EXPECT_GT(DifferenceFromPicture(start, "MZOOM_15.JPG"), 10.0);
    const ArgbImage widest = run.Frame(22.0f);
    EXPECT_LT(DifferenceFromPicture(widest, "MZOOM_25.JPG"), 4.5);
    // The shared matrix keeps the last scale and nothing else.
    EXPECT_FLOAT_EQ(Effect_Zoom::s_ZoomMatrix._11, 0.5f);
    EXPECT_FLOAT_EQ(Effect_Zoom::s_ZoomMatrix._22, 0.5f);
    EXPECT_FLOAT_EQ(Effect_Zoom::s_ZoomMatrix._33, 1.0f);
    EXPECT_FLOAT_EQ(Effect_Zoom::s_ZoomMatrix._41, 0.0f);
}

TEST(ZoomFrames, NoJumpWhereOnePictureHandsOverToTheNext) {
    // z = n is reached at t = 22 - 2n on the way in. Just below, picture n - 1 is at nearly
    // twice its size with picture n nearly opaque over it; just above, picture n is at its
    // own size: the screen must look the same. Half a step further on it has moved visibly.
    {
        ZoomRun earlier;  // a zoom that drew before leaves the shared matrix scaled
        earlier.Frame(0.0f);
    }
    ZoomRun run;
    for (int n : {2, 6, 10}) {
        const float at = 22.0f - 2.0f * static_cast<float>(n);
        const ArgbImage below = run.Frame(at + 0.01f);
        const ArgbImage above = run.Frame(at - 0.01f);
        const ArgbImage onward = run.Frame(at - 1.0f);
        const double jump = BlockDifference(below, above);
        EXPECT_LT(jump, 3.0) << "n = " << n;
        EXPECT_GT(BlockDifference(above, onward), jump + 6.0) << "n = " << n;
    }
}

}  // namespace
