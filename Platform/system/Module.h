#pragma once
// The running program's own file.

#include "Platform/system/Win32Types.h"

// Copies the executable's full path into `path` (cut to size - 1 characters and always
// terminated) and returns its length; 0 when it cannot be found or size is 0.
DWORD GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size);
