/*
 * Defines the shared device pointer declared in the header; it starts null.
 */
#include "Code/Core/kvDevice.h"

IDirect3DDevice9* g_d3d_device = nullptr;
