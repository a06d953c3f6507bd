#pragma once
// The system's millisecond clock and Sleep, a piece of the stand-in windows.h (timeGetTime is
// in mmsystem.h). They read the project's clock (Platform/common/VirtualClock.h): the real
// monotonic one by default, or the virtual one the caller steps, where Sleep advances the
// virtual clock instead of blocking.

#include "Platform/system/Win32Types.h"

// Milliseconds since the program started, as timeGetTime.
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
