// The point tunnel on the headless device: every second call draws, starting with the second,
// and the rings stream on by the time since the last drawn frame.

#include <gtest/gtest.h>

#include "Code/Effects/Effect_PointTunnel.h"
#include "tests/Code/Effects/EffectPixels.h"

namespace {

// Before every call the whole target is painted this opaque green, so any pixel still green
// afterwards was not drawn over.
constexpr D3DCOLOR kMarker = 0xFF00FF00;

struct Census {
    int marker = 0, background = 0, white = 0;
};

// Counts exact green, exact white and near-black-blue pixels, comparing RGB only; if the read
// fails every count stays 0.
Census Count(EffectRunner& runner) {
    ArgbImage image;
    Census census;
    if (FAILED(runner.ReadTexture(&image))) return census;
    for (UINT y = 0; y < image.height; ++y) {
        for (UINT x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.At(x, y) & 0xFFFFFF;
            if (p == 0x00FF00) ++census.marker;
            if (p == 0xFFFFFF) ++census.white;
            if (p >= 0x000008 && p <= 0x000010) ++census.background;  // 0x0F in five bits
        }
    }
    return census;
}

TEST(EffectPointTunnel, DrawsEverySecondCallStartingWithTheSecond) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    auto* tunnel = new Effect_PointTunnel;
    ASSERT_EQ(runner.Start(tunnel), S_OK);

    struct Step {
        float time;
        bool drawn;
    };
    // Calls alternate skip and draw: the first, third and fifth return without drawing, the second
    // and fourth draw.
    const Step steps[] = {{0.5f, false}, {1.0f, true}, {1.1f, false}, {1.2f, true}, {1.3f, false}};
    for (const Step& step : steps) {
        ASSERT_EQ(FillTarget(runner, kMarker), S_OK);
        // Ring 20's depth from before the call lets a skipped call be checked for leaving the
        // rings still.
        const float ring20 = tunnel->m_rings[20].z;
        ASSERT_EQ(runner.Refresh(step.time), S_OK);
        const Census census = Count(runner);
        if (step.drawn) {
            EXPECT_EQ(census.marker, 0) << "at " << step.time;
            EXPECT_GT(census.background, 256 * 256 / 2) << "black-blue background at " << step.time;
            EXPECT_GT(census.white, 200) << "white points at " << step.time;
        } else {
            EXPECT_EQ(census.marker, 256 * 256) << "nothing drawn at " << step.time;
            EXPECT_EQ(tunnel->m_rings[20].z, ring20) << "nothing moved at " << step.time;
        }
        if (step.time == 1.0f) {
            // The skipped call did not count: the rings moved by 80 units a second since 0.
            EXPECT_FLOAT_EQ(tunnel->m_rings[20].z, -200.0f + 80.0f);
            EXPECT_FLOAT_EQ(tunnel->m_rings[1].z, -10.0f + 80.0f - 900.0f) << "passed 0: sent back";
            EXPECT_FLOAT_EQ(tunnel->m_rings[1].x, 30.0f * tunnel->Sine(65.0f));
            EXPECT_FLOAT_EQ(tunnel->m_rings[1].y, 24.0f * tunnel->Sine(75.0f));
            EXPECT_FLOAT_EQ(tunnel->m_rings[0].z, -900.0f + 80.0f) << "0 itself counts as passed";
        }
    }
}

TEST(EffectPointTunnel, ALateFirstFrameSendsRingsBackOnlyOnceAFrame) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    auto* tunnel = new Effect_PointTunnel;
    ASSERT_EQ(runner.Start(tunnel), S_OK);
    // The skipped call at 19.9 s does not advance anything, so the call at 20.0 s moves the rings
    // by 20 s x 80 = 1600 units at once.
    ASSERT_EQ(runner.Refresh(19.9f), S_OK);
    ASSERT_EQ(runner.Refresh(20.0f), S_OK);
    // Ring 0 starts at 0: 0 + 1600 = 1600, then 900 is taken off once, leaving 700, still past 0.
    // Ring 89 goes -890 + 1600 - 900 = -190.
    EXPECT_FLOAT_EQ(tunnel->m_rings[0].z, 1600.0f - 900.0f) << "far behind the camera still";
    EXPECT_FLOAT_EQ(tunnel->m_rings[89].z, -890.0f + 1600.0f - 900.0f);
    ASSERT_EQ(runner.Refresh(20.1f), S_OK);
    ASSERT_EQ(runner.Refresh(20.2f), S_OK);
    // The next drawn call comes 0.2 s after the last one: 700 + 0.2 x 80 = 716, which is past 0
    // and is sent back 900 once more.
    EXPECT_NEAR(tunnel->m_rings[0].z, 700.0f + 16.0f - 900.0f, 1e-3f);
}

}  // namespace
