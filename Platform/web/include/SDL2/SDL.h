#pragma once
// The few SDL2 calls the graphics layer makes about the display, answered on a web page: the
// display is the screen the page is shown on, in 32-bit and 16-bit colour, and the log line
// goes to the console. The browser build finds this header in place of SDL2's, which the
// browser version does not have.

#include <cstdint>

using Uint32 = std::uint32_t;
struct SDL_Window;

struct SDL_DisplayMode {
    Uint32 format;
    int w;
    int h;
    int refresh_rate;
    void* driverdata;
};

inline constexpr Uint32 SDL_INIT_VIDEO = 0x20u;
// The pixel formats the page's modes are given in: their bits per pixel are all that is read.
inline constexpr Uint32 SDL_PIXELFORMAT_RGB565 = 0x15151002u;
inline constexpr Uint32 SDL_PIXELFORMAT_RGB888 = 0x16161804u;
inline constexpr Uint32 SDL_BITSPERPIXEL(Uint32 format) { return (format >> 8) & 0xFFu; }

Uint32 SDL_WasInit(Uint32 flags);
int SDL_GetNumDisplayModes(int display);
int SDL_GetDisplayMode(int display, int index, SDL_DisplayMode* mode);
int SDL_GetDesktopDisplayMode(int display, SDL_DisplayMode* mode);
void SDL_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
