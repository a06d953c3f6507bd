#include "Platform/system/Cursor.h"

#include <SDL2/SDL.h>

#include "Platform/system/WindowExtras.h"

namespace {
int g_displayCount = 0;
}

int ShowCursor(BOOL show) {
    g_displayCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(g_displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_displayCount;
}

int CursorDisplayCount() { return g_displayCount; }
