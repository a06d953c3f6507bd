/*
 * Creates headless OpenGL or OpenGL ES contexts through EGL's surfaceless platform, all on one
 * shared EGL display. SharedDisplay counts live contexts. An Acquire at zero initialises the
 * display, and the first one also pins the driver's modules. Each failed creation after Acquire,
 * and each EglContext destructor, calls Release, and the Release that brings the count to zero
 * terminates the display. CreateEglContext binds the dialect's API, creates a 3.3 core or ES 3.0
 * context and makes it current with no surface. ProbeHostGlFeatures builds a throwaway context
 * only to read its features.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

#include "Platform/d3d9/Device.h"
#include "Platform/d3d9/Host.h"
#include "Platform/sdl/DriverModules.h"
#include "Platform/sdl/EglContext.h"

namespace {

#ifndef EGL_PLATFORM_SURFACELESS_MESA
// Defined here for EGL headers that do not provide it.
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

class SharedDisplay {
public:
    // The initialised display with one more context counted on it, or EGL_NO_DISPLAY.
    static EGLDisplay Acquire(std::string* error) {
        // Handle looks up the display only once, so a missing platform keeps failing without being
        // asked for again.
        if (!Handle(error)) return EGL_NO_DISPLAY;
        // Only the first context after a termination initialises the display; later ones just add
        // to the count.
        if (s_contexts == 0) {
            EGLint major = 0, minor = 0;
            if (!eglInitialize(s_display, &major, &minor)) {
                *error = "eglInitialize failed";
                return EGL_NO_DISPLAY;
            }
            // The driver and its compiler, loaded by the first initialisation, stay for the
            // rest of the process.
            if (!s_pinned) PinLoadedModules();
            // Set once, so a display terminated and initialised again does not pin a second time.
            s_pinned = true;
        }
        ++s_contexts;
        return s_display;
    }

    static int Contexts() { return s_contexts; }

    // One context fewer; the last one terminates the display.
    static void Release() {
        // A Release with no contexts counted does nothing; only the step from 1 to 0 terminates
        // the display and frees this thread's EGL state.
        if (s_contexts == 0 || --s_contexts != 0) return;
        eglTerminate(s_display);
        eglReleaseThread();
    }

private:
    // The surfaceless platform's display handle, asked for once.
    static bool Handle(std::string* error) {
        if (!s_asked) {
            s_asked = true;
            // An extension entry point looked up at run time; when it is absent, s_display stays
            // EGL_NO_DISPLAY.
            auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                eglGetProcAddress("eglGetPlatformDisplayEXT"));
            if (getPlatformDisplay)
                s_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
        if (s_display == EGL_NO_DISPLAY) *error = "no EGL surfaceless platform";
        return s_display != EGL_NO_DISPLAY;
    }

    static inline EGLDisplay s_display = EGL_NO_DISPLAY;
    static inline bool s_asked = false;
    // Counts live EglContexts plus any creation between Acquire and its matching Release.
    static inline int s_contexts = 0;
    static inline bool s_pinned = false;
};

#ifndef EGL_OPENGL_ES3_BIT
#define EGL_OPENGL_ES3_BIT 0x00000040
#endif

// Only the ES dialect uses the ES API; every other dialect binds desktop OpenGL.
EGLenum ApiOf(GlDialect dialect) {
    return dialect == GlDialect::Es ? EGL_OPENGL_ES_API : EGL_OPENGL_API;
}

void* LoadEglProc(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

EGLConfig ChooseConfig(EGLDisplay display, GlDialect dialect) {
    const EGLint renderable = dialect == GlDialect::Es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT;
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                 renderable, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Asks for at most one config that supports pbuffers and the dialect's API, and yields null
    // when there is none.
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
        if (eglGetCurrentContext() == context_)
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        StoppedBeingCurrent();
        eglDestroyContext(display_, context_);
        // Called after the context is destroyed, so the last context is gone before the display is
        // terminated.
        SharedDisplay::Release();
    }

    bool MakeCurrent() override {
        // Skips rebinding when GlContext's bookkeeping already has this context current.
        if (CurrentGlContext() == this) return true;
        eglBindAPI(ApiOf(Dialect()));
        if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) != EGL_TRUE)
            return false;
        BecameCurrent();
        return true;
    }
    // With no surface, swapping and the swap interval are no-ops and the drawable is reported as 0
    // by 0.
    void SwapBuffers() override {}
    void SetSwapInterval(int) override {}
    void GetDrawableSize(int* width, int* height) override { *width = *height = 0; }
    bool HasWindow() const override { return false; }

private:
    EGLDisplay display_;
    EGLContext context_;
};

}  // namespace

int LiveEglContexts() { return SharedDisplay::Contexts(); }

std::unique_ptr<GlContext> CreateEglContext(std::string* error) {
    std::string ignored;
    // Callers may pass a null error; messages then go to a local string.
    if (!error) error = &ignored;
    GlDialect dialect = GlDialect::Core;
    if (!RequestedGlDialect(&dialect, error)) return nullptr;
    return CreateEglContext(dialect, error);
}

std::unique_ptr<GlContext> CreateEglContext(GlDialect dialect, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    // From here the context is counted, so each failure path below must Release before returning
    // null.
    EGLDisplay display = SharedDisplay::Acquire(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    const bool es = dialect == GlDialect::Es;
    if (!eglBindAPI(ApiOf(dialect))) {
        *error = es ? "EGL cannot bind the OpenGL ES API" : "EGL cannot bind the OpenGL API";
        SharedDisplay::Release();
        return nullptr;
    }
    const EGLint coreAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                   EGL_NONE};
    // The config may be null, and the context is requested without one.
    EGLContext context = eglCreateContext(display, ChooseConfig(display, dialect), EGL_NO_CONTEXT,
                                          es ? esAttributes : coreAttributes);
    if (context == EGL_NO_CONTEXT) {
        *error = es ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context";
        SharedDisplay::Release();
        return nullptr;
    }
    // From here the context's destructor gives the display back.
    auto result = std::make_unique<EglContext>(dialect, display, context);
    // On failure, result's destructor unbinds, destroys the context and releases the display.
    if (!result->MakeCurrent()) {
        *error = "eglMakeCurrent without a surface failed";
        return nullptr;
    }
    return result;
}

GlFeatures ProbeHostGlFeatures() {
    std::string error;
    // The context lives only for this statement, so the display is released again on return; a
    // failure yields default features.
    if (auto context = CreateEglContext(&error)) return context->Features();
    return GlFeatures{};
}
