#pragma once
// Contexts with no surface at all (EGL on the surfaceless platform): the headless devices'
// and the probe's of what the OpenGL offers.

#include <memory>
#include <string>

#include "Platform/d3d9/GlContext.h"

// Null with a reason in *error when EGL or a context of the dialect is not available. Without
// a dialect, the one the environment asks for.
std::unique_ptr<GlContext> CreateEglContext(GlDialect dialect, std::string* error);
std::unique_ptr<GlContext> CreateEglContext(std::string* error);
// How many of those contexts are alive; 0 once every headless device has been released.
int LiveEglContexts();
