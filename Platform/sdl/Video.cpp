#include "Platform/sdl/Video.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "Platform/system/Debug.h"

namespace {

bool SameName(const std::string& a, const char* b) { return SDL_strcasecmp(a.c_str(), b) == 0; }

}  // namespace

bool EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    const std::string reason = std::string("SDL video could not start: ") + SDL_GetError() + "\n";
    OutputDebugStringA(reason.c_str());
    return false;
}

bool IsVisibleOrRequestedDriver(const char* driver, const char* requested) {
    if (!driver) return false;
    if (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0)
        return true;
    // SDL takes a comma-separated list of drivers to try.
    const std::string list = requested ? requested : "";
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        if (SameName(list.substr(start, end - start), driver)) return true;
        start = end + 1;
    }
    return false;
}

bool EnsureDisplay() {
    if (!EnsureVideo()) return false;
    // The hint falls back to the environment variable of the same name.
    if (IsVisibleOrRequestedDriver(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_VIDEODRIVER)))
        return true;
    // Without a display nothing drawn could ever be seen or answered; saying so once is enough.
    static bool told = false;
    if (!told) {
        std::fputs("no display: set DISPLAY, or use build/capture to render without one\n", stderr);
        std::fflush(stderr);
        told = true;
    }
    return false;
}
