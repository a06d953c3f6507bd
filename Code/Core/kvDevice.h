#pragma once
// The program's one Direct3D device, created when the display is set up and used by every
// part that draws: the level, the effects, the dispatcher, the loading bar and the fade.

#include <d3d9.h>

extern IDirect3DDevice9* g_d3d_device;
