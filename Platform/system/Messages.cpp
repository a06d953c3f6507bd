// The message queue: messages posted by the program first, then the host's own input (keys,
// a window closed by the viewer) as its back end turns it into window messages.

#include <mmsystem.h>

#include <deque>

#include "Platform/system/Window.h"
#include "Platform/system/WindowInternal.h"

namespace {

std::deque<MSG> g_posted;

bool Matches(const MSG& msg, HWND filter) { return !filter || msg.hwnd == filter; }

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
    MSG translated;
    while (PollHostMessage(translated)) {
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
