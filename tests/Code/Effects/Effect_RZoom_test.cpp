// The rotozoomer on the headless device: its camera's distance and roll, the frame of delay
// in the distance, and the first frame seen from the far side of the square.

#include <gtest/gtest.h>

#include "Code/Effects/Effect_RZoom.h"
#include "Tools/showrun/EffectRunner.h"
#include "tests/Code/Effects/EffectPictures.h"

namespace {

using effect_testing::MeanDifference;

struct RZoomRun {
    EffectRunner runner;
    Effect_RZoom* effect = nullptr;

    RZoomRun() {
        EXPECT_EQ(runner.Open(), S_OK);
        effect = new Effect_RZoom;
        EXPECT_EQ(runner.Start(effect), S_OK);
    }
    ArgbImage Frame(float t) {
        ArgbImage image;
        EXPECT_EQ(runner.Refresh(t), S_OK);
        EXPECT_EQ(runner.ReadTexture(&image), S_OK);
        return image;
    }
};

TEST(RotozoomerCamera, DistanceAndRollAreTriangleWavesOfTheShowTime) {
    RZoomRun run;
    EXPECT_FLOAT_EQ(run.effect->m_fEyeDistance, -1.0f) << "before the first frame";
    struct Case {
        float t, distance, roll;
    };
    const Case cases[] = {
        {0.0f, 16.0f, 6.28f},  {1.5f, 1.0f, 3.28f},   {3.0f, 16.0f, 0.28f},
        {0.75f, 8.5f, 4.78f},  {6.28f, 13.2f, 6.28f}, {9.0f, 16.0f, 0.84f},
    };
    for (const Case& c : cases) {
        run.Frame(c.t);
        EXPECT_NEAR(run.effect->m_fEyeDistance, c.distance, 1e-3f) << "t = " << c.t;
        EXPECT_NEAR(run.effect->m_fRollAngle, c.roll, 1e-3f) << "t = " << c.t;
    }
}

TEST(RotozoomerFrames, TheViewUsesTheDistanceOfThePreviousFrame) {
    // Both frames are drawn at t = 0 with the same roll; only the distance carried over from
    // the frame before differs (16 against 1), and with it the picture.
    RZoomRun far, near;
    far.Frame(0.0f);
    const ArgbImage fromFar = far.Frame(0.0f);
    near.Frame(1.5f);
    const ArgbImage fromNear = near.Frame(0.0f);
    near.Frame(1.5f);
    near.Frame(0.0f);
    const ArgbImage again = near.Frame(0.0f);  // the previous call was at t = 0: distance 16
    EXPECT_GT(MeanDifference(fromFar, fromNear), 10.0);
    EXPECT_LT(MeanDifference(fromFar, again), 1.0);
}

TEST(RotozoomerFrames, FirstFrameLooksFromTheOtherSideAtDistanceOne) {
    // Distance -1 puts the camera behind the square: the same view as from distance 1,
    // mirrored left to right (the roll of 6.28 is within a hair of a whole turn).
    RZoomRun first, front;
    const ArgbImage behind = first.Frame(0.0f);
    front.Frame(1.5f);
    const ArgbImage fromFront = front.Frame(0.0f);
    const double mirrored = MeanDifference(behind, fromFront, [](UINT x, UINT y, UINT& bx, UINT& by) {
        bx = 255 - x;
        by = y;
        return true;
    });
    EXPECT_LT(mirrored, 6.0);
    EXPECT_GT(MeanDifference(behind, fromFront), mirrored + 5.0) << "the two views are not simply the same";
}

}  // namespace
