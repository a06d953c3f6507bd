#pragma once
// Shared between the window and message-queue files of the web platform only.

#include "Platform/system/Window.h"

LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND FirstWindow();
void ForgetPostedMessages(HWND window);
