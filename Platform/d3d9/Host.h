#pragma once
// What the graphics layer asks of the host it runs on. Each host's back end defines these
// once (Platform/sdl: SDL2's display and windows, EGL; Platform/web: the page's screen and
// its canvas's WebGL 2 context); the build's targets choose the back end.

#include <memory>
#include <string>
#include <vector>

#include "Platform/d3d9/Device.h"
#include "Platform/d3d9/GlContext.h"
#include "Platform/system/Win32Types.h"

// One mode of the screen; only the bits per pixel of its format matter (16 or 32).
struct ScreenMode {
    UINT width = 0;
    UINT height = 0;
    UINT refreshRate = 0;
    UINT bitsPerPixel = 0;
};

// The screen's modes, in the host's order; none while the display is not started.
std::vector<ScreenMode> ScreenModes();
// The desktop's mode; false while the display is not started.
bool DesktopScreenMode(ScreenMode* mode);

// A context on a window of the program (see Window.h); null with a reason in *error.
std::unique_ptr<GlContext> CreateWindowContext(HWND window, GlDialect dialect, std::string* error);

// The features of the OpenGL reachable from this process, read before any device is made.
GlFeatures ProbeHostGlFeatures();

// Tells a failure of the layer (a context that cannot be made) where the host's diagnostics go.
void ReportGraphicsProblem(const std::string& text);

// For the back ends: the IDirect3D9 object Direct3DCreate9 returns, made without its probe
// (the parent of a device made without a window).
IDirect3D9* NewDirect3D9();
