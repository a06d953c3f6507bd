// The plan of a still, which the capture tool, the browser page and the show runner share:
// the moment, the warm-up before it, and the virtual clock's reading for a second of the show.

#include "Code/BSP/StillPlan.h"

#include <gtest/gtest.h>

namespace {

TEST(StillPlan, WarmsUpForTheSecondsBeforeTheMomentNeverBeforeTheStart) {
    const struct {
        float at, warmup;
        float wantAt, wantFrom;
        long wantFrames;
    } cases[] = {
        {5.0f, 3.0f, 5.0f, 2.0f, 90},           // the default: three seconds at 30 frames a second
        {42.5f, 3.0f, 42.5f, 39.5f, 90},        // a moment on a half second
        {320.0f, 60.0f, 320.0f, 260.0f, 1800},  // the longest warm-up asked for
        {1.0f, 3.0f, 1.0f, 0.0f, 30},           // near the start the warm-up begins at second 0
        {2.01f, 3.0f, 2.01f, 0.0f, 60},         // a part of a frame is not drawn
        {0.0f, 3.0f, 0.0f, 0.0f, 0},            // the first frame has nothing before it
        {-2.0f, 3.0f, 0.0f, 0.0f, 0},           // a page address may ask for a time before the show
        {10.0f, 0.0f, 10.0f, 10.0f, 0},         // no warm-up asked for
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.at << " after " << c.warmup << " s");
        const StillPlan plan = PlanStill(c.at, c.warmup);
        EXPECT_FLOAT_EQ(plan.at, c.wantAt);
        EXPECT_FLOAT_EQ(plan.from, c.wantFrom);
        EXPECT_EQ(plan.warmupFrames, c.wantFrames);
        if (plan.warmupFrames == 0) continue;
        EXPECT_FLOAT_EQ(plan.WarmupSeconds(0), plan.from);
        const float last = plan.WarmupSeconds(plan.warmupFrames - 1);
        EXPECT_LT(last, plan.at) << "every warm-up frame comes before the moment";
        EXPECT_GE(last, plan.at - 2.0f / StillPlan::kWarmupFps) << "the last one just before it";
        EXPECT_NEAR(plan.WarmupSeconds(1) - plan.WarmupSeconds(0), 1.0f / 30.0f, 1e-4f);
    }
    EXPECT_EQ(PlanStill(7.0f).warmupFrames, PlanStill(7.0f, 3.0f).warmupFrames)
        << "three seconds unless asked";
}

TEST(StillPlan, TheShowsSecondsAreReadOnTheVirtualClockFromTenSeconds) {
    const struct {
        float seconds;
        DWORD ms;
    } cases[] = {
        {0.0f, 10000},    {42.5f, 52500},        {320.0f, 330000}, {0.0004f, 10000},
        {0.0006f, 10001}, {1.0f / 30.0f, 10033},  // rounded to the nearest millisecond
        {-1.0f, 10000},                           // never before the show's start
    };
    for (const auto& c : cases) EXPECT_EQ(ShowClockMs(c.seconds), c.ms) << c.seconds << " s";
}

}  // namespace
