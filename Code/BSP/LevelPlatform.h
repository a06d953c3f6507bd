#pragma once
// What the level and the camera use from the shell: the one device.

#include "Platform/d3d9/d3d9.h"

extern IDirect3DDevice9* g_d3d_device;
