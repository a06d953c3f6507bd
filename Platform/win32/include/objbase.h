#pragma once
// Stand-in of objbase.h: streams over global memory blocks (Platform/system/GlobalMemory.h),
// which the stand-in windows.h already gathers, as the platform's windows.h does.

#include <unknwn.h>
#include <windows.h>
