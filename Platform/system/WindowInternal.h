#pragma once
// Shared between the window, message-queue and icon files of this folder only.

#include <SDL2/SDL.h>

#include "Platform/system/Window.h"

LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND FirstWindow();
HWND WindowFromSdlId(Uint32 id);
void ApplyIconToWindow(SDL_Window* window, HICON icon);
void ForgetPostedMessages(HWND window);
