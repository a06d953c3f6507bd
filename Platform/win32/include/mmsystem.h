#pragma once
// Stand-in of mmsystem.h: the multimedia timer, which reads the system's clock
// (Platform/system/Clock.cpp: the real monotonic clock, or the virtual one).

#include <windows.h>

// Milliseconds since the program started (wraps after 49.7 days, as 32-bit tick counts do).
DWORD timeGetTime();
