#pragma once
// What the stand-in's windows and cursor know beyond the Win32 calls (windows.h): the state
// that tests and the browser page read.

#include <windows.h>

// The window's title; empty for an unknown window.
const char* GetWindowTitle(HWND window);

// The cursor's display counter (see ShowCursor), without changing it.
int CursorDisplayCount();
