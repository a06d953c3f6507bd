// The page's keys for the message queue: the page's script hands over the browser's keyboard
// events, already as Win32 virtual-key codes.

#include <emscripten/emscripten.h>

#include <mmsystem.h>

#include <array>
#include <deque>

#include "Platform/system/WindowInternal.h"

namespace {

std::deque<MSG> g_keys;
std::array<bool, 256> g_keyDown{};

}  // namespace

// Called by the page for every key pressed or released over it while a window is open.
extern "C" EMSCRIPTEN_KEEPALIVE void havrenna_key(int virtualKey, int down) {
    if (virtualKey <= 0 || virtualKey >= static_cast<int>(g_keyDown.size())) return;
    g_keyDown[static_cast<std::size_t>(virtualKey)] = down != 0;
    HWND window = FirstWindow();
    if (!window) return;
    g_keys.push_back(MSG{window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtualKey), 0, timeGetTime(),
                         POINT{0, 0}});
}

bool PollHostMessage(MSG& msg) {
    while (!g_keys.empty()) {
        msg = g_keys.front();
        g_keys.pop_front();
        // A key pressed over a window that has gone since carries no message.
        if (IsWindow(msg.hwnd)) return true;
    }
    return false;
}

SHORT GetKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey >= static_cast<int>(g_keyDown.size())) return 0;
    return g_keyDown[static_cast<std::size_t>(virtualKey)] ? static_cast<SHORT>(0x8000) : SHORT{0};
}
