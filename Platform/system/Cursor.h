#pragma once
// The mouse cursor, a piece of the stand-in windows.h. ShowCursor keeps Win32's display counter: the cursor is visible while
// the counter is 0 or more.

#include "Platform/system/Win32Types.h"

// Adds 1 (show) or subtracts 1 (hide) and returns the new counter.
int ShowCursor(BOOL show);
