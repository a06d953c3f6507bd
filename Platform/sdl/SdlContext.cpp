/*
 * Wraps an SDL OpenGL context on a program's SDL window as a GlContext that presents by swapping
 * the window. CreateWindowContext looks up the SDL window and sets the version and profile
 * attributes for the dialect. It then creates the context, which SDL makes current, pins the
 * loaded driver modules and records that currency with TakeCurrent. The destructor unbinds the
 * context only when it is current, then deletes it.
 */
#include <SDL2/SDL.h>

#include "Platform/sdl/DriverModules.h"
#include "Platform/d3d9/GlContext.h"
#include "Platform/d3d9/Host.h"
#include "Platform/sdl/SdlWindow.h"

namespace {

class SdlContext final : public GlContext {
public:
    SdlContext(GlDialect dialect, SDL_Window* window, SDL_GLContext context)
        : GlContext(dialect, SDL_GL_GetProcAddress), window_(window), context_(context) {}
    ~SdlContext() override {
        // Unbinds only when this context is current, so another current context is left alone.
        if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(window_, nullptr);
        StoppedBeingCurrent();
        SDL_GL_DeleteContext(context_);
    }

    bool MakeCurrent() override {
        // Already current by GlContext's bookkeeping, so SDL is not called.
        if (CurrentGlContext() == this) return true;
        if (SDL_GL_MakeCurrent(window_, context_) != 0) return false;
        BecameCurrent();
        return true;
    }

    // Creating the context made it current.
    void TakeCurrent() { BecameCurrent(); }
    void SwapBuffers() override { SDL_GL_SwapWindow(window_); }
    void SetSwapInterval(int interval) override { SDL_GL_SetSwapInterval(interval); }
    void GetDrawableSize(int* width, int* height) override {
        SDL_GL_GetDrawableSize(window_, width, height);
    }
    bool HasWindow() const override { return true; }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

}  // namespace

// The window was created with SDL_WINDOW_OPENGL (see SdlWindow.cpp).
std::unique_ptr<GlContext> CreateWindowContext(HWND program, GlDialect dialect, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    SDL_Window* window = GetSdlWindow(program);
    if (!window) {
        *error = "no window";
        return nullptr;
    }
    const bool es = dialect == GlDialect::Es;
    // These are global SDL attributes read at creation, and they overwrite the 3.3 core ones
    // CreateHostWindow set: ES asks for 3.0 ES, any other dialect for 3.3 core.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        *error = std::string(es ? "no OpenGL ES 3.0 context on the window: "
                                : "no OpenGL 3.3 core context on the window: ") +
                 SDL_GetError();
        return nullptr;
    }
    // Closing the window system's GL library with the last window would unload the driver.
    PinLoadedModules();
    auto result = std::make_unique<SdlContext>(dialect, window, context);
    // Records the currency SDL_GL_CreateContext already established, without another make-current
    // call.
    result->TakeCurrent();
    return result;
}
