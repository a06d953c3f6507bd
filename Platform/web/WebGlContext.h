#pragma once
// The WebGL 2 context of the page's canvas, where the graphics layer draws in the browser.

#include <memory>
#include <string>

#include "Platform/d3d9/GlContext.h"

struct WebGlOptions {
    bool antialias = false;  // the multisampling choice of the settings
    // Keeps the drawn frame in the canvas after the browser has shown it, so that a still
    // can be read back or captured by the browser.
    bool preserveDrawingBuffer = false;
};

// Null with a reason in *error when the browser offers no WebGL 2 on the canvas.
std::unique_ptr<GlContext> CreateWebGlContext(const char* canvasSelector, const WebGlOptions& options,
                                              std::string* error);
