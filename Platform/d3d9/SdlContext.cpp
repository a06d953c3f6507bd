/*
 * Wraps an SDL window and its OpenGL context behind GlContext. CreateSdlContext requests a 3.3
 * core context and records it in CurrentGlContext(). MakeCurrent consults that same pointer to
 * skip repeated SDL calls, and the destructor clears the pointer so it never outlives the context.
 */
#include <SDL2/SDL.h>

#include "Platform/d3d9/GlContext.h"

namespace {

class SdlContext final : public GlContext {
public:
    SdlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    ~SdlContext() override {
        // Unbinds the context in SDL before deleting it, so SDL is never left holding a deleted
        // context as current.
        if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(window_, nullptr);
        if (CurrentGlContext() == this) CurrentGlContext() = nullptr;
        SDL_GL_DeleteContext(context_);
    }

    bool MakeCurrent() override {
        // Depends on CurrentGlContext() staying in step with SDL's current context; when it
        // matches, no SDL call is made.
        if (CurrentGlContext() == this) return true;
        if (SDL_GL_MakeCurrent(window_, context_) != 0) return false;
        CurrentGlContext() = this;
        return true;
    }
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

std::unique_ptr<GlContext> CreateSdlContext(SDL_Window* window, std::string* error) {
    std::string ignored;
    // Callers may pass a null error pointer; messages then go into a local string and are
    // discarded.
    if (!error) error = &ignored;
    if (!window) {
        *error = "no window";
        return nullptr;
    }
    // These attributes must be set before SDL_GL_CreateContext, which reads them when it builds
    // the context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        *error = SDL_GetError();
        return nullptr;
    }
    // Creating the context made it current.
    auto result = std::make_unique<SdlContext>(window, context);
    CurrentGlContext() = result.get();
    return result;
}
