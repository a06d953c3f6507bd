#include "Platform/system/Clock.h"

#include <mmsystem.h>

#include "Platform/system/VirtualClock.h"

DWORD timeGetTime() { return ClockMilliseconds(); }

DWORD GetTickCount() { return ClockMilliseconds(); }

void Sleep(DWORD milliseconds) { ClockSleep(milliseconds); }
