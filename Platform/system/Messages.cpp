// The message queue: messages posted by the program first, then SDL's events turned into
// window messages. Events that carry no message (mouse motion, focus, ...) are consumed on
// the way, so "one message per call" never stalls behind them.

#include <SDL2/SDL.h>

#include <mmsystem.h>

#include <array>
#include <deque>

#include "Platform/system/Window.h"
#include "Platform/system/WindowInternal.h"

namespace {

std::deque<MSG> g_posted;
std::array<bool, SDL_NUM_SCANCODES> g_keyDown{};

int VirtualKeyFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return 0x70 + (code - SDL_SCANCODE_F1);
    switch (code) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
        case SDL_SCANCODE_SPACE: return VK_SPACE;
        case SDL_SCANCODE_RETURN: return VK_RETURN;
        case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
        case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
        case SDL_SCANCODE_END: return VK_END;
        case SDL_SCANCODE_HOME: return VK_HOME;
        case SDL_SCANCODE_LEFT: return VK_LEFT;
        case SDL_SCANCODE_UP: return VK_UP;
        case SDL_SCANCODE_RIGHT: return VK_RIGHT;
        case SDL_SCANCODE_DOWN: return VK_DOWN;
        case SDL_SCANCODE_INSERT: return VK_INSERT;
        case SDL_SCANCODE_DELETE: return VK_DELETE;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return VK_CONTROL;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
        default: return 0;
    }
}

bool Matches(const MSG& msg, HWND filter) { return !filter || msg.hwnd == filter; }

// Turns one SDL event into a message; false for events that carry none.
bool MessageFromEvent(const SDL_Event& event, MSG& msg) {
    msg = MSG{};
    msg.time = timeGetTime();
    switch (event.type) {
        case SDL_QUIT:
            msg.hwnd = FirstWindow();
            msg.message = WM_CLOSE;
            return msg.hwnd != nullptr;
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_CLOSE) return false;
            msg.hwnd = WindowFromSdlId(event.window.windowID);
            msg.message = WM_CLOSE;
            return msg.hwnd != nullptr;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Scancode code = event.key.keysym.scancode;
            if (code >= 0 && code < SDL_NUM_SCANCODES) g_keyDown[code] = event.type == SDL_KEYDOWN;
            msg.hwnd = WindowFromSdlId(event.key.windowID);
            if (!msg.hwnd) msg.hwnd = FirstWindow();
            msg.message = event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP;
            msg.wParam = static_cast<WPARAM>(VirtualKeyFromScancode(code));
            msg.lParam = event.key.repeat ? LPARAM{1} << 30 : 0;  // bit 30: the key was already down
            return msg.hwnd != nullptr;
        }
        default: return false;
    }
}

}  // namespace

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !IsWindow(window)) return FALSE;
    g_posted.push_back(MSG{window, message, wParam, lParam, timeGetTime(), POINT{0, 0}});
    return TRUE;
}

void ForgetPostedMessages(HWND window) {
    std::erase_if(g_posted, [&](const MSG& msg) { return msg.hwnd == window; });
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT, UINT, UINT removeFlags) {
    if (!msg) return FALSE;
    for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
        if (!Matches(*it, window)) continue;
        *msg = *it;
        if (removeFlags & PM_REMOVE) g_posted.erase(it);
        return TRUE;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return FALSE;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        MSG translated;
        if (!MessageFromEvent(event, translated)) continue;
        if (!(removeFlags & PM_REMOVE) || !Matches(translated, window)) {
            // Kept for a later call, in order, as Win32 keeps messages it did not hand out.
            g_posted.push_back(translated);
            if (!Matches(translated, window)) continue;
        }
        *msg = translated;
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
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        if (g_keyDown[code] && VirtualKeyFromScancode(static_cast<SDL_Scancode>(code)) == virtualKey) {
            return static_cast<SHORT>(0x8000);
        }
    }
    return 0;
}
