/*
 * Checks kvInitWindow, kvKillWindow and the two message pumps on real windows. A windowed window's
 * client area equals the requested size and the cursor is left alone. A full-screen window covers
 * the screen and hides the cursor once. kvKillWindow destroys the window, nulls the slot and
 * unregisters kWindowClassName. Failed registration or window creation returns E_FAIL, leaves the
 * slot null and is logged. CountingProc counts WM_KEYDOWN messages in g_keys, so a test can tell
 * how many messages a pump dispatched.
 */
#include "Code/Core/kvWindow.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Code/Core/kvUtility.h"
#include "Platform/system/WindowExtras.h"
#include "tests/support/TempDir.h"

namespace {

int g_keys = 0;

LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Returns the new count for key presses and passes every other message to the default
    // procedure.
    if (message == WM_KEYDOWN) return ++g_keys;
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(kvWindow, WindowedClientAreaIsExactlyTheChosenSizeAndCursorStays) {
    const int cursorBefore = CursorDisplayCount();
    HWND window = nullptr;
    ASSERT_EQ(kvInitWindow(0, "Havrenna Invitation Demo", 320, 240, CountingProc, &window), S_OK);
    ASSERT_NE(window, nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 240);
    EXPECT_STREQ(GetWindowTitle(window), "Havrenna Invitation Demo");
    // In a window the cursor's display count is unchanged.
    EXPECT_EQ(CursorDisplayCount(), cursorBefore);

    kvKillWindow(&window);
    EXPECT_EQ(window, nullptr);
    // The class went with the window: it can be registered again.
    WNDCLASSA again{};
    again.lpfnWndProc = CountingProc;
    again.lpszClassName = kWindowClassName;
    // Registration succeeds only because kvKillWindow unregistered the class; it is unregistered
    // again so later tests can register it.
    EXPECT_NE(RegisterClassA(&again), 0);
    EXPECT_TRUE(UnregisterClassA(kWindowClassName, nullptr));
}

TEST(kvWindow, FullScreenCoversTheDesktopAndHidesTheCursor) {
    const int cursorBefore = CursorDisplayCount();
    HWND window = nullptr;
    ASSERT_EQ(kvInitWindow(1, "Havrenna Invitation Demo", 640, 480, CountingProc, &window), S_OK);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(client.bottom, GetSystemMetrics(SM_CYSCREEN));
    // Full screen hides the cursor exactly once; the ShowCursor call after the kill undoes it.
    EXPECT_EQ(CursorDisplayCount(), cursorBefore - 1);
    kvKillWindow(&window);
    ShowCursor(TRUE);
}

TEST(kvWindow, FailuresAreLoggedAndLeaveNothingBehind) {
    TempDir dir(true);
    // Turns debug on so the failures are written to the log that is read at the end.
    g_debug_mode = 1;

    // The class name is taken already: registration fails.
    WNDCLASSA taken{};
    taken.lpfnWndProc = CountingProc;
    taken.lpszClassName = kWindowClassName;
    // Taking the class name first makes kvInitWindow's own registration fail.
    ASSERT_NE(RegisterClassA(&taken), 0);
    HWND window = nullptr;
    EXPECT_EQ(kvInitWindow(0, "t", 64, 64, CountingProc, &window), E_FAIL);
    EXPECT_EQ(window, nullptr);
    ASSERT_TRUE(UnregisterClassA(kWindowClassName, nullptr));

    // A window of no size cannot be opened: the class is unregistered again.
    EXPECT_EQ(kvInitWindow(0, "t", 0, 0, CountingProc, &window), E_FAIL);
    EXPECT_EQ(window, nullptr);
    // An empty slot only unregisters the class, which is gone already.
    kvKillWindow(&window);

    // Debug is turned off before reading so that no further lines reach the file.
    g_debug_mode = 0;
    const std::string all = ReadFileText(dir.file("qx_log.txt"));
    EXPECT_NE(all.find("Error registering window class\n"), std::string::npos) << all;
    EXPECT_NE(all.find("Error opening window\n"), std::string::npos) << all;
    // Only the last kill finds no class to unregister.
    const auto first = all.find("Error unregistering window class\n");
    EXPECT_NE(first, std::string::npos) << all;
    // A second search from just past the first match must fail, so the line appears exactly once.
    EXPECT_EQ(all.find("Error unregistering window class\n", first + 1), std::string::npos) << all;
}

TEST(kvWindow, PumpTakesOneMessageAndDrainTakesAll) {
    HWND window = nullptr;
    ASSERT_EQ(kvInitWindow(0, "t", 64, 64, CountingProc, &window), S_OK);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(PostMessageA(window, WM_KEYDOWN, 'A', 0));
    // The counter is reset after posting and before pumping, so only dispatched messages are
    // counted.
    g_keys = 0;
    kvPumpMessage();
    EXPECT_EQ(g_keys, 1);
    kvPumpAllMessages();
    EXPECT_EQ(g_keys, 3);
    MSG left{};
    // After the drain the queue is empty.
    EXPECT_FALSE(PeekMessageA(&left, nullptr, 0, 0, PM_NOREMOVE));
    kvKillWindow(&window);
}

}  // namespace
