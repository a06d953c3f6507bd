// The display as the graphics layer sees it on a web page (see include/SDL2/SDL.h), and the
// contexts it asks for: the page's canvas context for a window, and the same context for the
// layer's probe of what the context offers.

#include <SDL2/SDL.h>
#include <emscripten/emscripten.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Platform/d3d9/GlContext.h"
#include "Platform/web/WebGlContext.h"
#include "Platform/web/WebPage.h"

namespace {

// The screen's size in 32-bit and then 16-bit colour.
SDL_DisplayMode ScreenMode(int index) {
    int width = 0, height = 0;
    PageScreenSize(&width, &height);
    return SDL_DisplayMode{index == 0 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565, width, height, 60, nullptr};
}

WebGlOptions g_options;

}  // namespace

Uint32 SDL_WasInit(Uint32 flags) { return flags & SDL_INIT_VIDEO; }

int SDL_GetNumDisplayModes(int display) { return display == 0 ? 2 : -1; }

int SDL_GetDisplayMode(int display, int index, SDL_DisplayMode* mode) {
    if (display != 0 || index < 0 || index > 1 || !mode) return -1;
    *mode = ScreenMode(index);
    return 0;
}

int SDL_GetDesktopDisplayMode(int display, SDL_DisplayMode* mode) { return SDL_GetDisplayMode(display, 0, mode); }

void SDL_Log(const char* format, ...) {
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "%s\n", line);
}

// The page tells how the canvas's context is to be made before the program makes it: the
// browser keeps the first context of a canvas, with the attributes it was made with.
extern "C" EMSCRIPTEN_KEEPALIVE void havrenna_canvas_options(int antialias, int preserveDrawingBuffer) {
    g_options.antialias = antialias != 0;
    g_options.preserveDrawingBuffer = preserveDrawingBuffer != 0;
}

// WebGL 2 is the browser's only dialect, whatever was asked for.
std::unique_ptr<GlContext> CreateSdlContext(SDL_Window*, GlDialect, std::string* error) {
    return CreateWebGlContext("#canvas", g_options, error);
}

std::unique_ptr<GlContext> CreateEglContext(GlDialect, std::string* error) {
    return CreateWebGlContext("#canvas", g_options, error);
}

std::unique_ptr<GlContext> CreateEglContext(std::string* error) {
    return CreateWebGlContext("#canvas", g_options, error);
}
