// The screen as SDL's video subsystem sees it, for the graphics layer.

#include <SDL2/SDL.h>

#include "Platform/d3d9/Host.h"

namespace {

// The depth is the bits per pixel of SDL's pixel format; the sizes and refresh rate are SDL's
// values cast to UINT.
ScreenMode FromSdl(const SDL_DisplayMode& mode) {
    return ScreenMode{static_cast<UINT>(mode.w), static_cast<UINT>(mode.h), static_cast<UINT>(mode.refresh_rate),
                      static_cast<UINT>(SDL_BITSPERPIXEL(mode.format))};
}

}  // namespace

// Lists only display 0; empty when video is not initialised, and modes SDL fails to report are
// skipped.
std::vector<ScreenMode> ScreenModes() {
    std::vector<ScreenMode> modes;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back(FromSdl(mode));
    }
    return modes;
}

// False without video or when SDL cannot report the desktop mode, leaving *mode untouched.
bool DesktopScreenMode(ScreenMode* mode) {
    SDL_DisplayMode desktop;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
    *mode = FromSdl(desktop);
    return true;
}

// Logged through SDL with a "d3d9: " prefix.
void ReportGraphicsProblem(const std::string& text) { SDL_Log("d3d9: %s", text.c_str()); }
