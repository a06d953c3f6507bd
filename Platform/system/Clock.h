#pragma once
// The millisecond clocks the show reads. By default they follow the real monotonic clock;
// in virtual mode the caller owns time (tests and the capture tool step the show frame by
// frame), and Sleep advances the virtual clock instead of blocking.

#include "Platform/system/Win32Types.h"

// Milliseconds since the program started (wraps after 49.7 days, as 32-bit tick counts do).
DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

void ClockUseVirtual(DWORD startMs);
void ClockUseReal();
void ClockSetVirtual(DWORD ms);
void ClockAdvanceVirtual(DWORD ms);
bool ClockIsVirtual();
