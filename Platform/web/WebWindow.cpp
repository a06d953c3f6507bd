// Windows on a web page: a window is the page's canvas, sized to the window's client size.
// A full-screen window (WS_POPUP) asks the page for the browser's full screen, where the
// canvas keeps its drawing-buffer size and is shown letterboxed, as the native program does
// on a screen of another size.

#include "Platform/system/WindowExtras.h"
#include "Platform/system/WindowInternal.h"
#include "Platform/web/WebPage.h"

// The page has one canvas, so one window at a time.
struct HostWindow {
    bool inUse = false;
};

namespace {
HostWindow g_canvas;
}

HostWindow* CreateHostWindow(LPCSTR, DWORD style, int, int, int width, int height, HICON) {
    if (g_canvas.inUse || !PageSetCanvasSize(width, height, (style & WS_POPUP) != 0)) return nullptr;
    g_canvas.inUse = true;
    return &g_canvas;
}

void DestroyHostWindow(HostWindow* host) {
    PageLeaveFullscreen();
    host->inUse = false;
}

// The page keeps its own title.
void SetHostWindowTitle(HostWindow*, const char*) {}

void ShowHostPointer(bool visible) { PageSetCursorVisible(visible); }

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!IsWindow(window) || !rect) return FALSE;
    *rect = RECT{0, 0, window->clientWidth, window->clientHeight};
    return TRUE;
}

BOOL MoveWindow(HWND window, int, int, int width, int height, BOOL) {
    if (!IsWindow(window) || width <= 0 || height <= 0) return FALSE;
    if (!PageSetCanvasSize(width, height, false)) return FALSE;
    window->clientWidth = width;
    window->clientHeight = height;
    return TRUE;
}

int GetSystemMetrics(int index) {
    int width = 0, height = 0;
    PageScreenSize(&width, &height);
    if (index == SM_CXSCREEN) return width;
    if (index == SM_CYSCREEN) return height;
    return 0;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = PagePointer();
    return TRUE;
}

// A page cannot move the viewer's pointer.
BOOL SetCursorPos(int, int) { return FALSE; }
