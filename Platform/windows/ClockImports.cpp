// The production reads the time with timeGetTime and GetTickCount; the tests and the capture
// tool step a virtual clock it must follow (VirtualClock.h), which the system's own clocks
// cannot do. The seam is the import table: every call the program makes to those two goes
// through its import slot (__imp_<name>, the pointer the loader would fill from winmm.dll and
// kernel32.dll), and the program defines both slots here, pointing at the project's clock.
// The linker then takes no slot from the import libraries, the headers stay the system's, and
// no source file is compiled differently. Outside virtual mode the project's clock is the
// system's monotonic counter, counted from the start of the program as natively.
//
// Sleep keeps the system's: the C runtime and the threads library sleep through it too, and
// the production sleeps only where nothing runs virtual (the hold before the show, a lost
// device).

#include <windows.h>

#include "Platform/common/VirtualClock.h"

namespace {

DWORD WINAPI ProjectTimeGetTime() { return ClockMilliseconds(); }

}  // namespace

extern "C" {
// The slots' names are fixed by the import convention.
// NOLINTBEGIN(bugprone-reserved-identifier)
DWORD(WINAPI* __imp_timeGetTime)() = &ProjectTimeGetTime;
DWORD(WINAPI* __imp_GetTickCount)() = &ProjectTimeGetTime;
// NOLINTEND(bugprone-reserved-identifier)
}
