// The rotozoomer on the headless device: its camera's distance and roll, the frame of delay
// in the distance, and the first frame seen from the far side of the square.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Code/Effects/Effect_RZoom.h"
#include "Tools/showrun/EffectRunner.h"
#include "tests/Code/Effects/EffectPictures.h"

namespace {

using effect_testing::BlockDifference;
using effect_testing::Remap;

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

// The frames a fresh rotozoomer draws at the given times, in order. One device at a time.
std::vector<ArgbImage> Frames(std::initializer_list<float> times) {
    RZoomRun run;
    std::vector<ArgbImage> frames;
    for (float t : times) frames.push_back(run.Frame(t));
    return frames;
}

TEST(RotozoomerFrames, TheViewUsesTheDistanceOfThePreviousFrame) {
    // Frames drawn at t = 0 with the same roll; only the distance carried over from the
    // frame before differs (16 after a frame at t = 0, 1 after one at t = 1.5).
    const std::vector<ArgbImage> a = Frames({0.0f, 0.0f});
    const std::vector<ArgbImage> b = Frames({1.5f, 0.0f, 0.0f});
    EXPECT_GT(BlockDifference(a[1], b[1]), 10.0);
    EXPECT_LT(BlockDifference(a[1], b[2]), 0.5);
}

TEST(RotozoomerFrames, FirstFrameLooksFromTheOtherSideAtDistanceOne) {
    // Distance -1 puts the camera behind the square: the same view as from distance 1,
    // mirrored left to right (the roll of 6.28 is within a hair of a whole turn) ...
    const std::vector<ArgbImage> first = Frames({0.0f, 0.0f});
    const ArgbImage& behind = first[0];
    const ArgbImage fromFront = Frames({1.5f, 0.0f})[1];
    const ArgbImage mirror = Remap(fromFront, 256, 256, [](UINT x, UINT y, UINT& mx, UINT& my) {
        mx = 255 - x;
        my = y;
        return true;
    });
    const double mirrored = BlockDifference(behind, mirror);
    EXPECT_LT(mirrored, 3.0);
    // and not the distance of 16 that the same call computes for the next frame.
    EXPECT_GT(BlockDifference(behind, first[1]), mirrored + 5.0);
}

}  // namespace
