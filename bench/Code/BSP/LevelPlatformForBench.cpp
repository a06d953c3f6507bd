// The shell's device and window globals for benchmark programs that link the level without the
// shell. Weak, so the shell's own definitions win whenever its object is linked in.

#include "Code/BSP/LevelPlatform.h"

__attribute__((weak)) IDirect3DDevice9* g_d3d_device = nullptr;
__attribute__((weak)) HWND g_window = nullptr;
