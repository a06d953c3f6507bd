#pragma once
// The demo's one window and the message pumps that feed its window procedure.

#include <windows.h>

// The window class every demo window is made from.
inline constexpr const char* kWindowClassName = "Havrenna Invite Demo";
// The window class icon: icon group 134 of the store.
constexpr WORD kWindowIconId = 134;

// Opens the window: full screen over the whole desktop, or a captioned window whose client
// area is exactly width x height. S_OK or E_FAIL.
HRESULT kvInitWindow(BYTE fullscreen, const char* title, INT width, INT height, WNDPROC proc,
                     HWND* window);
// Destroys the window (if any), drains its remaining messages, clears the slot and
// unregisters the window class.
void kvKillWindow(HWND* window);

// Takes at most one waiting message and dispatches it.
void kvPumpMessage();
// Dispatches every waiting message.
void kvPumpAllMessages();
