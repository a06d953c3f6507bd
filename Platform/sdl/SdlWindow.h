#pragma once
// The SDL2 back end's windows, shared between its window, message-queue, graphics and test
// code: a program window is an SDL window created with SDL_WINDOW_OPENGL (double-buffered
// RGBA8 with a 24-bit depth and 8-bit stencil default framebuffer, no multisampling).

#include <SDL2/SDL.h>

#include "Platform/system/Window.h"

// The SDL window of a program window; null for an unknown window.
SDL_Window* GetSdlWindow(HWND window);
// The program window of an SDL window's id; null for another window (a dialog's).
HWND WindowFromSdlId(Uint32 id);
