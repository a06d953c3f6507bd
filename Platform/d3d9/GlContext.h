#pragma once
// Where a device's OpenGL context lives: an offscreen EGL context or an SDL window's context.
// The device draws into framebuffers of its own in both cases; only Present differs.

#include <memory>
#include <string>

struct SDL_Window;

class GlContext {
public:
    virtual ~GlContext() = default;

    // Makes the context current on the calling thread (cheap when it already is).
    virtual bool MakeCurrent() = 0;
    // Shows the default framebuffer's contents (no-op without a window).
    virtual void SwapBuffers() = 0;
    // 0 for immediate presentation, 1 to wait for the vertical retrace.
    virtual void SetSwapInterval(int interval) = 0;
    // Size of the window's drawable area; 0 x 0 without a window.
    virtual void GetDrawableSize(int* width, int* height) = 0;
    virtual bool HasWindow() const = 0;
};

// The context this layer last made current on the calling thread. Asking the window system
// every call costs a system call, so the contexts remember it here instead.
GlContext*& CurrentGlContext();

// A context with no surface at all (EGL on the surfaceless platform). Null with a reason in
// *error when EGL or a 3.3 core context is not available.
std::unique_ptr<GlContext> CreateEglContext(std::string* error);
// How many of those contexts are alive; 0 once every headless device has been released.
int LiveEglContexts();

// A context on an SDL window that was created with SDL_WINDOW_OPENGL.
std::unique_ptr<GlContext> CreateSdlContext(SDL_Window* window, std::string* error);
