// The shell's program-wide objects: the display, the level, the settings dialog whose first
// fields are the settings record, and the loop's switches.

#include "Code/BSP/d3d_main.h"

#include "Code/BSP/qx_Bsp.h"

#if __has_include("Code/Core/qx_Loader_Dialog.h")
#include "Code/Core/qx_Loader_Dialog.h"
#define HAVRENNA_HAS_DIALOG 1
#endif

IDirect3D9* g_d3d = nullptr;
IDirect3DDevice9* g_d3d_device = nullptr;
HWND g_window = nullptr;
D3DPRESENT_PARAMETERS g_present_params{};
D3DFORMAT g_d3d_format = static_cast<D3DFORMAT>(0);

QX_BSP g_level;

#ifdef HAVRENNA_HAS_DIALOG
// The settings dialog; its first fields are the settings record.
qxLoaderDialog g_dialog;
qxSettings* const g_settings = &g_dialog;

bool ShowSettingsDialog() { return g_dialog.ShowDialog(); }
#else
namespace {
qxSettings s_settings;
}
qxSettings* const g_settings = &s_settings;

// Without the dialog nothing can fill the settings record.
bool ShowSettingsDialog() { return false; }
#endif

const char* const g_window_title = "Havrenna Invitation Demo";
BYTE g_quit = 0;
BYTE g_solid_fill = 1;

