// The message queue on a web page: messages posted by the program, and the keys the page's
// script hands over from the browser's keyboard events (already as Win32 virtual-key codes).

#include <emscripten/emscripten.h>

#include <mmsystem.h>

#include <array>
#include <deque>

#include "Platform/system/Window.h"
#include "Platform/web/WebWindowInternal.h"

namespace {

std::deque<MSG> g_queue;
std::array<bool, 256> g_keyDown{};

bool Matches(const MSG& msg, HWND filter) { return !filter || msg.hwnd == filter; }

}  // namespace

// Called by the page for every key pressed or released over it while a window is open.
extern "C" EMSCRIPTEN_KEEPALIVE void havrenna_key(int virtualKey, int down) {
    if (virtualKey <= 0 || virtualKey >= static_cast<int>(g_keyDown.size())) return;
    g_keyDown[static_cast<std::size_t>(virtualKey)] = down != 0;
    HWND window = FirstWindow();
    if (!window) return;
    g_queue.push_back(MSG{window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtualKey), 0,
                          timeGetTime(), POINT{0, 0}});
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !IsWindow(window)) return FALSE;
    g_queue.push_back(MSG{window, message, wParam, lParam, timeGetTime(), POINT{0, 0}});
    return TRUE;
}

void ForgetPostedMessages(HWND window) {
    std::erase_if(g_queue, [&](const MSG& msg) { return msg.hwnd == window; });
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT, UINT, UINT removeFlags) {
    if (!msg) return FALSE;
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
        if (!Matches(*it, window)) continue;
        *msg = *it;
        if (removeFlags & PM_REMOVE) g_queue.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }  // no character messages are used

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    return CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

SHORT GetKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey >= static_cast<int>(g_keyDown.size())) return 0;
    return g_keyDown[static_cast<std::size_t>(virtualKey)] ? static_cast<SHORT>(0x8000) : SHORT{0};
}
