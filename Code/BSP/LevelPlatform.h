#pragma once
// What the level and the camera use from the shell: the one device and the main window.

#include "Platform/d3d9/d3d9.h"
#include "Platform/system/Win32Types.h"

extern IDirect3DDevice9* g_d3d_device;
extern HWND g_window;
