// SDL's events as window messages for the message queue. Events that carry no message (mouse
// motion, focus, ...) are consumed on the way, so "one message per call" never stalls behind
// them. The keys' states follow the events taken.

#include <SDL2/SDL.h>

#include <array>

#include "Platform/sdl/SdlWindow.h"
#include <mmsystem.h>
#include "Platform/system/WindowInternal.h"

namespace {

// Indexed by scancode and updated only as key events pass through MessageFromEvent, so GetKeyState
// reflects events already taken.
std::array<bool, SDL_NUM_SCANCODES> g_keyDown{};

// Letters and digits map to their ASCII codes and F1 to F12 to consecutive codes from 0x70, so C
// gives 'A'+2 = 'C' and F3 gives 0x72; unlisted keys give 0.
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

// Turns one SDL event into a message; false for events that carry none.
bool MessageFromEvent(const SDL_Event& event, MSG& msg) {
    // Each call clears the message and stamps it with the current time.
    msg = MSG{};
    msg.time = timeGetTime();
    switch (event.type) {
        case SDL_QUIT:
            // Quitting closes the first program window; with none, the event yields no message.
            msg.hwnd = FirstWindow();
            msg.message = WM_CLOSE;
            return msg.hwnd != nullptr;
        case SDL_WINDOWEVENT:
            // Of the window events, only close becomes a message.
            if (event.window.event != SDL_WINDOWEVENT_CLOSE) return false;
            msg.hwnd = WindowFromSdlId(event.window.windowID);
            msg.message = WM_CLOSE;
            return msg.hwnd != nullptr;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Scancode code = event.key.keysym.scancode;
            // The key state changes even when no window takes the message.
            if (code >= 0 && code < SDL_NUM_SCANCODES) g_keyDown[code] = event.type == SDL_KEYDOWN;
            msg.hwnd = WindowFromSdlId(event.key.windowID);
            // Falls back to the first window when the key's window is not a program window.
            if (!msg.hwnd) msg.hwnd = FirstWindow();
            msg.message = event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP;
            msg.wParam = static_cast<WPARAM>(VirtualKeyFromScancode(code));
            // Unmapped keys still arrive, with a wParam of 0.
            msg.lParam = event.key.repeat ? LPARAM{1} << 30 : 0;  // bit 30: the key was already down
            return msg.hwnd != nullptr;
        }
        default: return false;
    }
}

}  // namespace

bool PollHostMessage(MSG& msg) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_Event event;
    // Discards events that carry no message until one does or the queue is empty.
    while (SDL_PollEvent(&event)) {
        if (MessageFromEvent(event, msg)) return true;
    }
    return false;
}

// Any scancode mapping to the key counts, so either Ctrl or Shift held reports VK_CONTROL or
// VK_SHIFT as down; only the high bit is set, with no toggle bit.
SHORT GetKeyState(int virtualKey) {
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        if (g_keyDown[code] && VirtualKeyFromScancode(static_cast<SDL_Scancode>(code)) == virtualKey) {
            return static_cast<SHORT>(0x8000);
        }
    }
    return 0;
}
