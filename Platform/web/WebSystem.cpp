// The page's stand-ins for the native display's message boxes, cursor and video start-up.

#include "Platform/system/Cursor.h"
#include "Platform/system/MessageBox.h"
#include "Platform/system/Video.h"
#include "Platform/system/WindowExtras.h"
#include "Platform/web/WebPage.h"

namespace {
int g_displayCount = 0;
}

// A box cannot hold the page up: its text is shown on the page and in the console, and the
// call returns as if the viewer had pressed OK.
int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    PageShowMessage(caption, text, (type & MB_ICONERROR) == MB_ICONERROR);
    return IDOK;
}

int ShowCursor(BOOL show) {
    g_displayCount += show ? 1 : -1;
    PageSetCursorVisible(g_displayCount >= 0);
    return g_displayCount;
}

int CursorDisplayCount() { return g_displayCount; }

// The page is the display.
bool EnsureVideo() { return true; }
bool EnsureDisplay() { return true; }
