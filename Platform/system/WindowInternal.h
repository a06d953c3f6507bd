#pragma once
// Between the window, message-queue, cursor and icon files of this folder, which every host
// shares, and the host's back end (Platform/sdl for SDL2, Platform/web for a web page), which
// defines the functions under "The back end's" once per host.

#include <string>

#include "Platform/system/Icon.h"
#include "Platform/system/Window.h"

// The back end's own part of a window (an SDL window; the page's canvas).
struct HostWindow;

struct HWND__ {
    HostWindow* host = nullptr;
    WNDPROC proc = nullptr;
    std::string title;
    // The client size the program gave the window. A host may show the window at another
    // size (shrunk to fit the desktop, or letterboxed full screen) but it keeps this size.
    int clientWidth = 0;
    int clientHeight = 0;
};

// Shared: the windows and the posted messages.
LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Application-wide requests (quit, the page's keys) go to the first window opened.
HWND FirstWindow();
// The window whose host part `host` is; null for none.
HWND WindowOfHost(const HostWindow* host);
void ForgetPostedMessages(HWND window);
// The pixels of an icon made by LoadIconA; null for any other handle (the arrow cursor).
const IconImage* LoadedIconImage(HICON icon);

// The back end's: a window of a registered class shown for `title` and `style` at x, y with
// a client area of width x height (both above 0), and the class's icon; null when none can
// be opened.
HostWindow* CreateHostWindow(LPCSTR title, DWORD style, int x, int y, int width, int height, HICON icon);
void DestroyHostWindow(HostWindow* host);
void SetHostWindowTitle(HostWindow* host, const char* title);
// The next message of the host's own input (keys, a window closed by the viewer), already a
// window message; false when none waits.
bool PollHostMessage(MSG& msg);
// Shows or hides the pointer over the program's windows.
void ShowHostPointer(bool visible);
