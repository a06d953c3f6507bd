// The display as the graphics layer sees it on a web page: the screen the page is shown on,
// in 32-bit and then 16-bit colour; the page's canvas context for a window, which is also the
// context whose features are probed; and the console for the layer's problems.

#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "Platform/d3d9/Host.h"
#include "Platform/system/Window.h"
#include "Platform/web/WebGlContext.h"
#include "Platform/web/WebPage.h"

namespace {

ScreenMode ScreenModeOfDepth(UINT bitsPerPixel) {
    int width = 0, height = 0;
    PageScreenSize(&width, &height);
    return ScreenMode{static_cast<UINT>(width), static_cast<UINT>(height), 60, bitsPerPixel};
}

WebGlOptions g_options;

}  // namespace

std::vector<ScreenMode> ScreenModes() { return {ScreenModeOfDepth(32), ScreenModeOfDepth(16)}; }

bool DesktopScreenMode(ScreenMode* mode) {
    *mode = ScreenModeOfDepth(32);
    return true;
}

void ReportGraphicsProblem(const std::string& text) { std::fprintf(stderr, "d3d9: %s\n", text.c_str()); }

// The page tells how the canvas's context is to be made before the program makes it: the
// browser keeps the first context of a canvas, with the attributes it was made with.
extern "C" EMSCRIPTEN_KEEPALIVE void havrenna_canvas_options(int antialias, int preserveDrawingBuffer) {
    g_options.antialias = antialias != 0;
    g_options.preserveDrawingBuffer = preserveDrawingBuffer != 0;
}

// WebGL 2 is the browser's only dialect, whatever was asked for.
std::unique_ptr<GlContext> CreateWindowContext(HWND window, GlDialect, std::string* error) {
    if (!IsWindow(window)) {
        if (error) *error = "no window";
        return nullptr;
    }
    return CreateWebGlContext("#canvas", g_options, error);
}

// A page has the one WebGL context of its canvas, made before the device.
GlFeatures ProbeHostGlFeatures() {
    if (GlContext* current = CurrentGlContext()) return current->Features();
    return GlFeatures{};
}
