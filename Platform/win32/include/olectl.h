#pragma once
// Stand-in of olectl.h: picture objects loaded from a stream (Platform/dialog/Picture.h, with
// each back end's dialog).

#include <objbase.h>
#include <windows.h>

#include "Platform/dialog/Picture.h"
