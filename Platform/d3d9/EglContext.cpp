/*
 * Creates headless OpenGL 3.3 core or OpenGL ES 3.0 contexts through EGL, with no surface.
 * SharedDisplay opens one surfaceless display for the process on first use. CreateEglContext binds
 * the dialect's API, creates a context with the matching version attributes and makes it current
 * at once, writing a message to *error on failure. EglContext rebinds its API before each
 * eglMakeCurrent, because EGL keeps the bound API per thread, and it tells GlContext when it
 * becomes or stops being current. Presenting does nothing and the drawable size is always 0 by 0.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "Platform/d3d9/GlContext.h"

namespace {

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

// One display serves every headless device of the process; it stays initialised until exit
// (terminating it would pull the rug from under other live contexts).
EGLDisplay SharedDisplay(std::string* error) {
    // Only the first call tries to open the display; every later call returns that outcome, with a
    // generic message if it failed.
    static EGLDisplay display = EGL_NO_DISPLAY;
    static bool tried = false;
    if (tried) {
        if (display == EGL_NO_DISPLAY) *error = "EGL surfaceless display unavailable";
        return display;
    }
    tried = true;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay candidate = EGL_NO_DISPLAY;
    // The extension entry point may be missing, in which case the display stays EGL_NO_DISPLAY.
    if (getPlatformDisplay)
        candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (candidate == EGL_NO_DISPLAY) {
        *error = "no EGL surfaceless platform";
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(candidate, &major, &minor)) {
        *error = "eglInitialize failed";
        return EGL_NO_DISPLAY;
    }
    display = candidate;
    return display;
}

#ifndef EGL_OPENGL_ES3_BIT
#define EGL_OPENGL_ES3_BIT 0x00000040
#endif

EGLenum ApiOf(GlDialect dialect) {
    return dialect == GlDialect::Es ? EGL_OPENGL_ES_API : EGL_OPENGL_API;
}

void* LoadEglProc(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

EGLConfig ChooseConfig(EGLDisplay display, GlDialect dialect) {
    // Asks for a config that supports pbuffers and renders the dialect's API; only the first match
    // is taken.
    const EGLint renderable = dialect == GlDialect::Es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT;
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                 renderable, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglChooseConfig(display, attributes, &config, 1, &count) && count > 0) return config;
    return nullptr;  // EGL_NO_CONFIG_KHR: the context never draws to an EGL surface anyway
}

class EglContext final : public GlContext {
public:
    EglContext(GlDialect dialect, EGLDisplay display, EGLContext context)
        : GlContext(dialect, LoadEglProc), display_(display), context_(context) {}
    ~EglContext() override {
        // The current context EGL reports is the one of the API bound on this thread.
        eglBindAPI(ApiOf(Dialect()));
        // Unbinds only when this context is current on the calling thread, before destroying it.
        if (eglGetCurrentContext() == context_)
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        StoppedBeingCurrent();
        eglDestroyContext(display_, context_);
    }

    bool MakeCurrent() override {
        // Skips the EGL call when GlContext already records this context as current.
        if (CurrentGlContext() == this) return true;
        eglBindAPI(ApiOf(Dialect()));
        if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) != EGL_TRUE)
            return false;
        BecameCurrent();
        return true;
    }
    void SwapBuffers() override {}
    void SetSwapInterval(int) override {}
    void GetDrawableSize(int* width, int* height) override { *width = *height = 0; }
    bool HasWindow() const override { return false; }

private:
    EGLDisplay display_;
    EGLContext context_;
};

}  // namespace

std::unique_ptr<GlContext> CreateEglContext(std::string* error) {
    // A null error is redirected to a local string, so every failure path can write *error.
    std::string ignored;
    if (!error) error = &ignored;
    GlDialect dialect = GlDialect::Core;
    // The dialect defaults to Core unless RequestedGlDialect picks another; if that call fails, no
    // context is made.
    if (!RequestedGlDialect(&dialect, error)) return nullptr;
    return CreateEglContext(dialect, error);
}

std::unique_ptr<GlContext> CreateEglContext(GlDialect dialect, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    EGLDisplay display = SharedDisplay(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    const bool es = dialect == GlDialect::Es;
    if (!eglBindAPI(ApiOf(dialect))) {
        *error = es ? "EGL cannot bind the OpenGL ES API" : "EGL cannot bind the OpenGL API";
        return nullptr;
    }
    // Core asks for version 3.3 with the core profile bit; ES asks for version 3.0.
    const EGLint coreAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                   EGL_NONE};
    EGLContext context = eglCreateContext(display, ChooseConfig(display, dialect), EGL_NO_CONTEXT,
                                          es ? esAttributes : coreAttributes);
    if (context == EGL_NO_CONTEXT) {
        *error = es ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context";
        return nullptr;
    }
    auto result = std::make_unique<EglContext>(dialect, display, context);
    // The context is made current right away; on failure the unique_ptr destroys it on return.
    if (!result->MakeCurrent()) {
        *error = "eglMakeCurrent without a surface failed";
        return nullptr;
    }
    return result;
}
