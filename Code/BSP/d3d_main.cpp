// The shell's program-wide objects: the display, the level, the settings dialog and the
// record of the choices made in it, and the main loop's switches.

#include "Code/BSP/d3d_main.h"

#include "Code/BSP/qx_Bsp.h"

#include "Code/Core/qx_Loader_Dialog.h"

IDirect3D9* g_d3d = nullptr;
HWND g_window = nullptr;
D3DPRESENT_PARAMETERS g_present_params{};
D3DFORMAT g_d3d_format = static_cast<D3DFORMAT>(0);

QX_BSP g_level;

namespace {
qxSettings s_settings;
}
// The choices the viewer made in the settings dialog, read-only once the dialog has closed.
qxSettings* const g_settings = &s_settings;

qxLoaderDialog g_dialog;

bool ShowSettingsDialog() {
    if (!g_dialog.ShowDialog()) return false;
    CopySettings(g_dialog, s_settings);
    return true;
}

const char* const g_window_title = "Havrenna Invitation Demo";
BYTE g_quit = 0;
BYTE g_solid_fill = 1;
