#pragma once
// The debugger-output channel: on this system it is standard error.

#include "Platform/system/Win32Types.h"

void OutputDebugStringA(LPCSTR text);
