#pragma once
// What the level and the camera use from the shell: the one device and the main window.

#include <d3d9.h>
#include <windows.h>

#include "Code/Core/kvDevice.h"

extern HWND g_window;
