/*
 * Checks kvLog, kvLogText, kvTrace, kvErrorBox and kvResetLog. Each line goes both to stderr as
 * the debugger copy and to qx_log.txt, but only while g_debug_mode is exactly 1. kvErrorBox shows
 * its box as an "[Error] " line even with debug off, and leaves the cursor shown in full screen.
 * Overlong lines are cut to 2046 characters plus a newline. A log file that cannot be opened is
 * reported on stderr and logging carries on. The LogTest fixture sets and restores the two globals
 * around each test.
 */
#include "Code/Core/kvUtility.h"

#include <windows.h>
#include <dxerr9.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "Platform/system/WindowExtras.h"
#include "tests/support/TempDir.h"

namespace {

constexpr HRESULT kDeviceLost = static_cast<HRESULT>(0x88760868u);

class LogTest : public ::testing::Test {
protected:
    // Tests start windowed with debug on, whatever an earlier test left behind.
    void SetUp() override {
        g_debug_mode = 1;
        g_fullscreen = 0;
    }
    void TearDown() override {
        g_debug_mode = 0;
        g_fullscreen = 0;
    }
    std::string LogFile() const { return ReadFileText(m_dir.path() / "qx_log.txt"); }
    bool LogExists() const { return std::filesystem::exists(m_dir.path() / "qx_log.txt"); }

    TempDir m_dir{true};
};

// One call, and the exact text it must produce both on stderr and in the file.
struct LineCase {
    const char* what;
    std::function<void()> call;
    std::string expected;
};

TEST_F(LogTest, EachOperationWritesItsExactLineToFileAndDebugger) {
    // A nonzero code is appended as " : " followed by its name, as in " : E_FAIL"; a code of 0
    // adds nothing. kvLogText puts its pieces after the label and writes a null piece as "(null)".
    // kvTrace writes the tag, the function, "from" and the file, then "at line" and the number.
    // Padding spaces in a function name therefore show up as double spaces, as in "Failure
    // d3dmain  from".
    const LineCase cases[] = {
        {"plain message", [] { kvLog("Loading bsp from disk", 0); }, "Loading bsp from disk\n"},
        {"message with code", [] { kvLog("Failure setting base state!", E_FAIL); },
         "Failure setting base state! : E_FAIL\n"},
        {"caller's own newlines", [] { kvLog("\nInteresting capability details:", 0); },
         "\nInteresting capability details:\n"},
        {"labelled value", [] { kvLogText("Level file: ", "museum.bsp", "", "", ""); }, "Level file: museum.bsp\n"},
        {"absent piece", [] { kvLogText("Camera path: ", nullptr, "", "", ""); }, "Camera path: (null)\n"},
        {"entry trace", [] { kvTrace("Entry:", "Code/BSP/d3d_main.cpp", "GetArgs", 58); },
         "Entry: GetArgs from Code/BSP/d3d_main.cpp at line 58\n"},
        {"state failure trace", [] { kvTrace("Failure", "Code/BSP/qx_Bsp.cpp", " d3dmain ", 301); },
         "Failure  d3dmain  from Code/BSP/qx_Bsp.cpp at line 301\n"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the file so that it holds only this case's line.
        kvResetLog();
        ::testing::internal::CaptureStderr();
        c.call();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected);
        EXPECT_EQ(LogFile(), c.expected);
    }
}

TEST_F(LogTest, ErrorBoxShowsAndLogsTheSameLine) {
    const struct {
        HRESULT code;
        std::string line;
    } cases[] = {
        {0, "Sorry!\nNo mip maps.\n"},
        {kDeviceLost, "Sorry!\nNo mip maps. : Error code:D3DERR_DEVICELOST\n"},
    };
    for (const auto& c : cases) {
        kvResetLog();
        ::testing::internal::CaptureStderr();
        kvErrorBox("Sorry!\nNo mip maps.", c.code);
        const std::string stderrText = ::testing::internal::GetCapturedStderr();
        // stderr gets the box text behind "[Error] ", then the unprefixed copy; the file gets the
        // line once. The box writes codes as " : Error code:" and a name, unlike kvLog's " : " and
        // a name.
        EXPECT_EQ(stderrText, "[Error] " + c.line + c.line) << "the box, then the debugger copy";
        EXPECT_EQ(LogFile(), c.line);
    }
}

TEST_F(LogTest, WithoutDebugNothingIsWrittenButTheBoxStillShows) {
    g_debug_mode = 0;
    kvResetLog();
    ::testing::internal::CaptureStderr();
    kvLog("a", 0);
    kvLogText("a", "b", "c", "d", "e");
    kvTrace("Entry:", "f.cpp", "f", 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(LogExists()) << "no file is created without -d";

    // A file left by an earlier run, to show that kvResetLog and the calls that follow with debug
    // off do not touch it.
    m_dir.write("qx_log.txt", "previous run\n");
    kvResetLog();
    ::testing::internal::CaptureStderr();
    kvLog("a", 0);
    kvErrorBox("Visible", E_FAIL);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[Error] Visible : Error code:E_FAIL\n");
    EXPECT_EQ(LogFile(), "previous run\n") << "an existing log is neither emptied nor appended to";

    g_debug_mode = 2;  // only the exact value 1 turns the log on
    kvLog("a", 0);
    EXPECT_EQ(LogFile(), "previous run\n");
}

TEST_F(LogTest, ResetEmptiesOnceThenTheLogOnlyGrows) {
    m_dir.write("qx_log.txt", "previous run\n");
    kvResetLog();
    EXPECT_EQ(LogFile(), "");
    ::testing::internal::CaptureStderr();
    kvLogText("Quenderos Demo Engine Cantaro  v2.5 - Initializing....", "", "", "", "");
    // S_FALSE is nonzero, so its name is appended, and the line goes after the first rather than
    // replacing it.
    kvLog("second", S_FALSE);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(LogFile(), "Quenderos Demo Engine Cantaro  v2.5 - Initializing....\nsecond : S_FALSE\n");
}

TEST_F(LogTest, ErrorBoxLeavesTheCursorShownOnlyInFullScreen) {
    for (BYTE fullscreen : {BYTE{0}, BYTE{1}}) {
        g_fullscreen = fullscreen;
        const int before = CursorDisplayCount();
        ::testing::internal::CaptureStderr();
        kvErrorBox("box", 0);
        ::testing::internal::GetCapturedStderr();
        // The display count rises by one only in full screen, because the box leaves the cursor
        // shown there.
        EXPECT_EQ(CursorDisplayCount(), before + fullscreen) << "full screen " << int(fullscreen);
        // Undoes the extra show so the next pass and later tests start from the same count.
        if (fullscreen) ShowCursor(FALSE);
    }
}

TEST_F(LogTest, OverlongLinesAreCutInsideTheirBuffer) {
    const std::string longText(5000, 'x');
    kvResetLog();
    ::testing::internal::CaptureStderr();
    kvLog(longText.c_str(), E_FAIL);
    kvTrace("Entry:", longText.c_str(), "f", 1);
    kvLogText(longText.c_str(), longText.c_str(), "", "", "");
    kvErrorBox(longText.c_str(), 0);
    ::testing::internal::GetCapturedStderr();
    // 5000 characters are cut to 2046, followed by the newline.
    const std::string cut = std::string(2046, 'x') + "\n";
    const std::string traceCut = "Entry: f from " + std::string(2046 - 14, 'x') + "\n";
    EXPECT_EQ(LogFile(), cut + traceCut + cut + cut);
}

TEST_F(LogTest, UnwritableLogFileFallsBackToTheDebuggerAndCarriesOn) {
    std::filesystem::create_directory(m_dir.path() / "qx_log.txt");  // fails to open even as root
    ::testing::internal::CaptureStderr();
    kvLog("message", 0);
    kvTrace("Entry:", "f.cpp", "f", 3);
    // Each call still prints its line and then a notice: kvLog's notice ends in "!", kvTrace's
    // does not, and the second call shows that logging continues after the failure.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "message\nError writing to log file!\nEntry: f from f.cpp at line 3\nError writing to log file\n");
}

}  // namespace
