#pragma once
// Stand-in of windows.h for hosts without Win32: the subset of the API the production and the
// project's libraries use, with the real names, types and values. Its declarations live in
// the pieces below, each next to its implementation; this header gathers them as the real
// windows.h gathers winbase.h, winuser.h and the rest. On Windows the platform's own
// windows.h takes this one's place (Platform/win32/include is on the include path only where
// the stand-in is built).
//
// The project's own additions (the virtual clock, the store's extra items, window hooks of the
// back ends, ...) are not here: they have headers of their own (Platform/system/*Extras.h,
// VirtualClock.h, ...) that sit beside either windows.h.

#include "Platform/system/Win32Types.h"

#include "Platform/dialog/Dialog.h"
#include "Platform/system/Clock.h"
#include "Platform/system/Cursor.h"
#include "Platform/system/Debug.h"
#include "Platform/system/GlobalMemory.h"
#include "Platform/system/MessageBox.h"
#include "Platform/system/Module.h"
#include "Platform/system/Resources.h"
#include "Platform/system/Window.h"

#include <mmsystem.h>
#include <unknwn.h>
