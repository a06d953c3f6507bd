#pragma once
// Stand-in of dxerr9.h: readable names of result codes for the log.

#include <windows.h>

// The name of the constant that has this value ("D3DERR_DEVICELOST", "E_FAIL"), or the code
// in hexadecimal ("0x8007000D") when it is not one the system knows. The hexadecimal text is
// kept in a per-thread buffer that the next call for an unknown code overwrites.
const char* DXGetErrorString9A(HRESULT hr);
#define DXGetErrorString9 DXGetErrorString9A
