
/*
 * Checks the clock hooks: in virtual mode, timeGetTime, GetTickCount and Sleep follow a caller-set
 * counter that wraps at 32 bits, and in real mode time moves forward across a real sleep.
 */
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include "Platform/common/VirtualClock.h"

TEST(Clock, VirtualTimeIsOwnedByTheCaller) {
    ClockUseVirtual(5000);
    EXPECT_TRUE(ClockIsVirtual());
    EXPECT_EQ(timeGetTime(), 5000u);
    ClockAdvanceVirtual(16);
    EXPECT_EQ(timeGetTime(), 5016u);
    EXPECT_EQ(GetTickCount(), 5016u);
    Sleep(1000);  // passes virtual time instead of blocking
    EXPECT_EQ(timeGetTime(), 6016u);
    // 0xFFFFFFF0 + 0x20 is 0x1_00000010, which wraps to 0x10 in 32 bits.
    ClockSetVirtual(0xFFFFFFF0u);
    ClockAdvanceVirtual(0x20);
    EXPECT_EQ(timeGetTime(), 0x10u) << "32-bit tick counts wrap";
    ClockUseReal();
    EXPECT_FALSE(ClockIsVirtual());
}

TEST(Clock, RealTimeMovesForwardAcrossASleep) {
    ClockUseReal();
    const DWORD before = timeGetTime();
    Sleep(30);
    const DWORD after = timeGetTime();
    EXPECT_GE(after - before, 30u);
    // The upper bound catches a broken clock that jumps or wraps instead of just running late.
    EXPECT_LT(after - before, 60000u);
}
