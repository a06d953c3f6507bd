/*
 * Win32 clock calls read the project clock, so Sleep steps virtual time.
 */
#include "Platform/system/Clock.h"

#include <mmsystem.h>

#include "Platform/common/VirtualClock.h"

DWORD timeGetTime() { return ClockMilliseconds(); }

DWORD GetTickCount() { return ClockMilliseconds(); }

void Sleep(DWORD milliseconds) { ClockSleep(milliseconds); }
