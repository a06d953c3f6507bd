/*
 * Win32-style cursor counter: each call moves it by one.
 */
#include "Platform/system/Cursor.h"

#include "Platform/system/WindowInternal.h"

#include "Platform/system/WindowExtras.h"

namespace {
int g_displayCount = 0;
}

int ShowCursor(BOOL show) {
    g_displayCount += show ? 1 : -1;
    // The pointer shows only while the count is 0 or above.
    ShowHostPointer(g_displayCount >= 0);
    return g_displayCount;
}

int CursorDisplayCount() { return g_displayCount; }
