/*
 * Shows a message box through SDL when a display seems reachable and otherwise writes "[caption]
 * text" to stderr. Null text becomes empty and a null caption becomes "Error", and every call
 * returns IDOK.
 */
#include "Platform/system/MessageBox.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Drivers that draw nowhere a person could see a box.
bool HeadlessVideoDriver() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

Uint32 SdlBoxFlags(UINT type) {
    // The icon is taken from bits 0xF0; any icon other than error or warning shows as information.
    switch (type & 0xF0u) {
        case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
        case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
        default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

void WriteBoxToStderr(const char* caption, const char* text) {
    std::fprintf(stderr, "[%s] %s", caption, text);
    const std::size_t length = std::strlen(text);
    // Adds a newline only when the text does not already end in one, so each box ends on its own
    // line.
    if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    (void)owner;  // Every box of the program is owned by no window.
    const char* safeText = text ? text : "";
    const char* safeCaption = caption ? caption : "Error";
    // Needs a driver other than offscreen or dummy and an X11 or Wayland display variable; a
    // failing SDL box also falls back to stderr.
    const bool haveDisplay =
        !HeadlessVideoDriver() && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
    if (!haveDisplay || SDL_ShowSimpleMessageBox(SdlBoxFlags(type), safeCaption, safeText, nullptr) != 0) {
        WriteBoxToStderr(safeCaption, safeText);
    }
    return IDOK;
}
