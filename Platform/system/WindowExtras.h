#pragma once
// What the stand-in's windows and cursor know beyond the Win32 calls (windows.h): the hooks
// through which the graphics layer and the dialog reach a back end's window, and the state
// that tests and the browser page read.

#include <windows.h>

struct SDL_Window;

// The window's title; empty for an unknown window.
const char* GetWindowTitle(HWND window);
// The SDL window behind `window` (the SDL back end); null for an unknown window.
SDL_Window* GetSdlWindow(HWND window);

// The cursor's display counter (see ShowCursor), without changing it.
int CursorDisplayCount();
