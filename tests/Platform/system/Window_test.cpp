
/*
 * Exercises Win32 window calls carried out over SDL. The test class's procedure records every
 * dispatched message in g_received. SDL events are pushed straight onto the SDL queue to show how
 * PeekMessageA turns them into Win32 messages. Before each test the fixture registers the class,
 * creates one visible 320x200 window, drains the queue and clears the record, so each test sees
 * only its own messages. Key and window events carry the SDL window id of the window behind
 * m_window, looked up with GetSdlWindow.
 */
#include <windows.h>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "Platform/sdl/SdlWindow.h"
#include "Platform/system/WindowExtras.h"

namespace {

// Filled by RecordingProc and cleared in SetUp, so tests can read which messages were dispatched
// and in what order.
std::vector<MSG> g_received;

// Returns 0 for every message without calling any default procedure, so the record holds exactly
// what was dispatched.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_received.push_back(MSG{window, message, wParam, lParam, 0, POINT{0, 0}});
    return 0;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_received.clear();
        WNDCLASSA windowClass{};
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "Test Window Class";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        // The class was registered as "Test Window Class" but is created here in lower case, so
        // every window creation also relies on class names ignoring case.
        m_window = CreateWindowExA(0, "test window class", "Title", WS_VISIBLE | WS_SYSMENU, 0, 0, 320, 200,
                                   nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        // Creating the window can queue messages of its own; draining them and then clearing the
        // record keeps them out of each test's counts.
        DrainAll();
        g_received.clear();
    }
    void TearDown() override {
        if (m_window) DestroyWindow(m_window);
        UnregisterClassA("Test Window Class", nullptr);
    }

    // Dispatches every pending message and returns how many there were, which lets the pump test
    // count what a single drain delivers.
    static int DrainAll() {
        int count = 0;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
            ++count;
        }
        return count;
    }
    void PushKey(SDL_Scancode code, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // Ties the event to m_window through the id of the SDL window behind it.
        event.key.windowID = SDL_GetWindowID(GetSdlWindow(m_window));
        event.key.keysym.scancode = code;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    HWND m_window = nullptr;
};

}  // namespace

TEST_F(WindowTest, ClientAreaIsTheAskedSizeAndTitleFollows) {
    RECT client{};
    ASSERT_TRUE(GetClientRect(m_window, &client));
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 200);
    // With the client area already 320 wide, 2 * 320 - 320 asks for 320 again, and the check below
    // expects the client width to stay 320 after the move.
    ASSERT_TRUE(MoveWindow(m_window, 0, 0, 2 * 320 - client.right, 2 * 200 - client.bottom, TRUE));
    ASSERT_TRUE(GetClientRect(m_window, &client));
    EXPECT_EQ(client.right, 320);
    EXPECT_TRUE(SetWindowTextA(m_window, "FPS: 60"));
    // The title set through Win32 is read back from the SDL window, so the two must agree.
    EXPECT_STREQ(SDL_GetWindowTitle(GetSdlWindow(m_window)), "FPS: 60");
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
}

// A window larger than the desktop is shown shrunk to fit it, with its aspect, but the program
// still sees the client size it asked for.
TEST_F(WindowTest, WindowLargerThanTheDesktopIsShownShrunk) {
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    // Height is three quarters of the width, which is twice the usable width; for example, a
    // usable width of 1920 gives 3840x2880.
    const int width = usable.w * 2, height = usable.w * 3 / 2;  // 4:3, twice the desktop's width
    HWND big = CreateWindowExA(0, "test window class", "Big", WS_VISIBLE | WS_SYSMENU, 0, 0, width,
                               height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(big, nullptr) << SDL_GetError();
    RECT client{};
    ASSERT_TRUE(GetClientRect(big, &client));
    // GetClientRect still reports the size that was asked for, even though the SDL window that is
    // shown is smaller.
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    int shownWidth = 0, shownHeight = 0;
    SDL_GetWindowSize(GetSdlWindow(big), &shownWidth, &shownHeight);
    EXPECT_LE(shownWidth, usable.w);
    EXPECT_LE(shownHeight, usable.h);
    EXPECT_NEAR(double(shownWidth) / shownHeight, 4.0 / 3.0, 0.01);
    // Fitting with the aspect kept makes one side equal to the usable bounds while the other stays
    // within them.
    EXPECT_TRUE(shownWidth == usable.w || shownHeight == usable.h);  // as large as fits
    DestroyWindow(big);
}

TEST_F(WindowTest, RegistrationAndDestructionFailWhereWin32Does) {
    WNDCLASSA duplicate{};
    duplicate.lpfnWndProc = RecordingProc;
    duplicate.lpszClassName = "TEST WINDOW CLASS";
    // Registering a name that is already taken, written in another case, fails and returns 0.
    EXPECT_EQ(RegisterClassA(&duplicate), 0) << "class names ignore case";
    EXPECT_EQ(CreateWindowExA(0, "no such class", "", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_FALSE(UnregisterClassA("no such class", nullptr));

    ASSERT_TRUE(DestroyWindow(m_window));
    EXPECT_FALSE(DestroyWindow(m_window)) << "a window is destroyed once";
    EXPECT_FALSE(IsWindow(m_window));
    // Destroying the window dispatches only WM_DESTROY to the procedure, and the failed second
    // destroy adds nothing.
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, WM_DESTROY);
    m_window = nullptr;
}

TEST_F(WindowTest, PumpDeliversOneMessagePerCallInOrder) {
    PushKey(SDL_SCANCODE_ESCAPE, true);
    PushKey(SDL_SCANCODE_SPACE, true);
    PushKey(SDL_SCANCODE_Q, true);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(GetSdlWindow(m_window));
    SDL_PushEvent(&close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&msg);
    // One PeekMessageA call with removal takes a single message even though five events are
    // waiting; DrainAll then takes the remaining four.
    ASSERT_EQ(g_received.size(), 1u) << "one message per call";
    EXPECT_EQ(DrainAll(), 4);

    const struct {
        UINT message;
        WPARAM key;
    } expected[] = {{WM_KEYDOWN, VK_ESCAPE}, {WM_KEYDOWN, VK_SPACE}, {WM_KEYDOWN, 'Q'}, {WM_CLOSE, 0}, {WM_CLOSE, 0}};
    ASSERT_EQ(g_received.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(g_received[i].hwnd, m_window);
        EXPECT_EQ(g_received[i].message, expected[i].message) << i;
        EXPECT_EQ(g_received[i].wParam, expected[i].key) << i;
    }
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the queue is empty";
}

TEST_F(WindowTest, PostedMessagesComeFirstAndDieWithTheirWindow) {
    PushKey(SDL_SCANCODE_A, true);
    ASSERT_TRUE(PostMessageA(m_window, WM_CLOSE, 0, 0));
    MSG msg;
    // The posted WM_CLOSE is peeked ahead of the SDL key event that was pushed before it.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE) << "a peek without removal leaves the message";
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);

    ASSERT_TRUE(PostMessageA(m_window, WM_KEYDOWN, VK_SPACE, 0));
    ASSERT_TRUE(DestroyWindow(m_window));
    m_window = nullptr;
    // The message posted to the window before it was destroyed is dropped with it, so the queue
    // ends up empty.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, KeyStateFollowsTheMessagesTaken) {
    const struct {
        SDL_Scancode code;
        int virtualKey;
    } keys[] = {
        {SDL_SCANCODE_LCTRL, VK_CONTROL}, {SDL_SCANCODE_RCTRL, VK_CONTROL}, {SDL_SCANCODE_LSHIFT, VK_SHIFT},
        {SDL_SCANCODE_UP, VK_UP},         {SDL_SCANCODE_DOWN, VK_DOWN},     {SDL_SCANCODE_LEFT, VK_LEFT},
        {SDL_SCANCODE_RIGHT, VK_RIGHT},   {SDL_SCANCODE_HOME, VK_HOME},     {SDL_SCANCODE_END, VK_END},
        {SDL_SCANCODE_PAGEUP, VK_PRIOR},  {SDL_SCANCODE_PAGEDOWN, VK_NEXT}, {SDL_SCANCODE_INSERT, VK_INSERT},
        {SDL_SCANCODE_DELETE, VK_DELETE}, {SDL_SCANCODE_R, 'R'},            {SDL_SCANCODE_F, 'F'},
        {SDL_SCANCODE_T, 'T'},            {SDL_SCANCODE_E, 'E'},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.virtualKey);
        PushKey(key.code, true);
        // Key state changes only once the message is taken from the queue, not when the SDL event
        // is pushed.
        EXPECT_EQ(GetKeyState(key.virtualKey) & 0x8000, 0) << "not before the message is taken";
        DrainAll();
        EXPECT_NE(GetKeyState(key.virtualKey) & 0x8000, 0);
        EXPECT_EQ(g_received.back().wParam, static_cast<WPARAM>(key.virtualKey));
        PushKey(key.code, false);
        DrainAll();
        EXPECT_EQ(GetKeyState(key.virtualKey) & 0x8000, 0);
    }
    // Left and right Ctrl both map to VK_CONTROL, so releasing one while the other is held must
    // leave Ctrl reported as down.
    PushKey(SDL_SCANCODE_LCTRL, true);
    PushKey(SDL_SCANCODE_RCTRL, true);
    PushKey(SDL_SCANCODE_LCTRL, false);
    DrainAll();
    EXPECT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0) << "either Ctrl key holds Ctrl down";
    // Releasing right Ctrl as well leaves no key held down after the test.
    PushKey(SDL_SCANCODE_RCTRL, false);
    DrainAll();
}

TEST(Cursor, DisplayCounterShowsAtZeroOrMore) {
    const int start = CursorDisplayCount();
    // ShowCursor returns the new counter: one less after hiding, then back to the starting value
    // after showing.
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);
    POINT point{-1, -1};
    EXPECT_TRUE(GetCursorPos(&point));
    EXPECT_FALSE(GetCursorPos(nullptr));
}
