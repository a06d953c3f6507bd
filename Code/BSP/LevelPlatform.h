#pragma once
// What the level and the camera use from the shell: the one device and the main window.

#include "Code/Core/kvDevice.h"
#include "Platform/d3d9/d3d9.h"
#include "Platform/system/Win32Types.h"

extern HWND g_window;
