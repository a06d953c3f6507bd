/*
 * Tests the frame counter and the rate file it writes. StartFrameStats fixes the start time,
 * CountFrame adds frames and closes a second only once more than 1000 ms have passed since the
 * last close, and WriteFrameRateFile writes the average rate plus the lowest and highest
 * closed-second counts to FPS.txt in the working folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Code/BSP/d3d_main.h"
#include "tests/support/TempDir.h"

namespace {

std::string ReadFps(const TempDir& dir) { return ReadFileText(dir.file("FPS.txt")); }

TEST(FrameRateFile, ShowEndedBeforeAnyTimePassedWritesZeroRateAndUntouchedExtremes) {
    TempDir dir(true);
    FrameStats stats;
    StartFrameStats(stats, 5000);
    WriteFrameRateFile(stats, 5000);
    // No time has passed, so the rate is 0.00 and no second has closed. The lowest count is left
    // at the int maximum and the highest at 0.
    EXPECT_EQ(ReadFps(dir), "0.00 Havrenna Invitation Demo\n2147483647 min\n0 max\n");
}

TEST(FrameRateFile, SecondsCloseOnlyAfterMoreThanOneThousandMilliseconds) {
    TempDir dir(true);
    FrameStats stats;
    StartFrameStats(stats, 0);
    for (DWORD t = 100; t <= 1000; t += 100)
        CountFrame(stats, t);  // 1000 ms exactly: still the first second
    EXPECT_EQ(stats.framesThisSecond, 10u);
    CountFrame(stats, 1001);  // the eleventh frame closes the second
    // The second closed with eleven frames (100 to 1000 ms plus 1001), so both extremes start from
    // that one count.
    EXPECT_EQ(stats.lowest, 11);
    EXPECT_EQ(stats.highest, 11);
    EXPECT_EQ(stats.framesThisSecond, 0u);
    for (DWORD t = 1100; t <= 1500; t += 100) CountFrame(stats, t);
    // Five frames from 1100 to 1500 plus this one make six. 2002 - 1001 = 1001 ms, which is over
    // 1000, so the second closes.
    CountFrame(stats, 2002);
    EXPECT_EQ(stats.lowest, 6);
    EXPECT_EQ(stats.highest, 11);

    WriteFrameRateFile(stats, 2500);  // 17 frames in 2.5 s
    // 17 / 2.5 = 6.80 is printed with two decimals.
    EXPECT_EQ(ReadFps(dir), "6.80 Havrenna Invitation Demo\n6 min\n11 max\n");
}

TEST(FrameRateFile, UnwritableFolderIsSilentlySkipped) {
    TempDir dir(true);
    std::filesystem::create_directory(dir.file("FPS.txt"));  // a folder where the file would go
    FrameStats stats;
    StartFrameStats(stats, 0);
    WriteFrameRateFile(stats, 10);
    // The write fails without an error reaching the test, and the folder in the file's place is
    // left as it was.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("FPS.txt")));
}

}  // namespace
