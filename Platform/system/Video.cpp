/*
 * Starts SDL's video subsystem once, on demand, and sends SDL's error text to the debugger output
 * when that fails.
 */
#include "Platform/system/Video.h"

#include <SDL2/SDL.h>

#include <string>

#include "Platform/system/Debug.h"

bool EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    const std::string reason = std::string("SDL video could not start: ") + SDL_GetError() + "\n";
    OutputDebugStringA(reason.c_str());
    return false;
}
