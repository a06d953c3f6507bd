// The program in steps as its hosts drive it: the second the finished loading picture stays
// is measured on the clock the show reads, however the host waits, and a run's last step
// gives the program's exit status.

#include <gtest/gtest.h>

#include "Code/BSP/d3d_main.h"
#include "Code/BSP/qx_Bsp.h"
#include "Platform/common/VirtualClock.h"

namespace {

class HoldStepTest : public ::testing::Test {
protected:
    void SetUp() override { ClockUseVirtual(5000); }
    void TearDown() override { ClockUseReal(); }
};

// A browser page calls the step on each animation frame until it is done.
TEST_F(HoldStepTest, HoldsForOneSecondFromTheFirstStep) {
    StepResult step = HoldStep();
    EXPECT_TRUE(step.IsMore());
    EXPECT_EQ(step.waitMs, 1000u);
    ClockAdvanceVirtual(400);
    step = HoldStep();
    EXPECT_TRUE(step.IsMore());
    EXPECT_EQ(step.waitMs, 600u) << "what is left of the second";
    ClockAdvanceVirtual(599);
    EXPECT_TRUE(HoldStep().IsMore());
    ClockAdvanceVirtual(1);
    EXPECT_TRUE(HoldStep().IsDone());
    EXPECT_TRUE(HoldStep().IsMore()) << "after it ended, the next step begins a new hold";
    ClockAdvanceVirtual(1000);
    EXPECT_TRUE(HoldStep().IsDone());
}

// The native program sleeps for what the step asks: one sleep of a second, on the clock the
// show reads (a virtual clock's sleep advances it).
TEST_F(HoldStepTest, TheNativeLoopSleepsTheSecondOnce) {
    const DWORD start = timeGetTime();
    int sleeps = 0;
    for (StepResult step = HoldStep(); step.IsMore(); step = HoldStep()) {
        ASSERT_LT(++sleeps, 10);
        Sleep(step.waitMs);
    }
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(timeGetTime() - start, kLoadedPictureHoldMs);
}

TEST(ExitStatus, FollowsTheLastStep) {
    EXPECT_EQ(ExitStatus(StepResult::More()), kExitPending);
    EXPECT_EQ(ExitStatus(StepResult::More(250)), kExitPending);
    EXPECT_EQ(ExitStatus(StepResult::Done()), kExitShown);
    EXPECT_EQ(ExitStatus(StepResult::Failed(E_FAIL)), kExitFailure);
    EXPECT_EQ(ExitStatus(StepResult::Failed(D3DERR_DEVICELOST)), kExitFailure);
}

// A page plays the show again in the same process: the second run starts as a new process
// would, with a level as constructed and the main loop's switches at their first values,
// whatever the run before left.
TEST(StartProgram, ARunAfterTheFirstStartsAfresh) {
    char noSwitches[] = "";
    ShowFiles files;
    ASSERT_EQ(StartProgram(noSwitches, files), kExitPending);
    g_level.m_bDrawEverything = true;
    g_level.m_camera.m_fTime = 321.0f;
    g_quit = 1;
    g_solid_fill = 0;
    ASSERT_EQ(StartProgram(noSwitches, files), kExitPending);
    EXPECT_FALSE(g_level.m_bDrawEverything);
    EXPECT_EQ(g_level.m_camera.m_fTime, 0.0f);
    EXPECT_FALSE(g_level.IsFinished());
    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_solid_fill, 1);
}

}  // namespace
