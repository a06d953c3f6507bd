#pragma once
// Modal message boxes. With a display they are SDL's; without one (no video driver, or the
// offscreen/dummy drivers used headless) the caption and text go to standard error and the
// call returns at once, as if the viewer had pressed OK.

#include "Platform/system/Win32Types.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;

constexpr int IDOK = 1;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
