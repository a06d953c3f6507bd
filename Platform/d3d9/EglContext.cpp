#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <link.h>

#include <set>
#include <string>

#include "Platform/d3d9/GlContext.h"

namespace {

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

// One display serves every headless context of the process. It is initialised while at
// least one context lives and terminated when the last one goes: terminating it stops the
// software renderer's worker threads, so a process that released its devices ends with none
// of them running (the leak checker at exit walks every live thread and cannot always).
// The file names of the shared objects loaded in the process.
std::set<std::string> LoadedModules() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0]) static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

// Keeps the modules the first initialisation loaded (the driver and its compiler) for the
// rest of the process: terminating the display would unload them, so that the next device
// would load them again, and what the driver keeps for itself would lose its name.
void PinModulesLoadedSince(const std::set<std::string>& before) {
    for (const std::string& name : LoadedModules()) {
        if (!before.count(name)) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

class SharedDisplay {
public:
    // The initialised display with one more context counted on it, or EGL_NO_DISPLAY.
    static EGLDisplay Acquire(std::string* error) {
        if (!Handle(error)) return EGL_NO_DISPLAY;
        if (s_contexts == 0) {
            const std::set<std::string> before = s_pinned ? std::set<std::string>() : LoadedModules();
            EGLint major = 0, minor = 0;
            if (!eglInitialize(s_display, &major, &minor)) {
                *error = "eglInitialize failed";
                return EGL_NO_DISPLAY;
            }
            if (!s_pinned) PinModulesLoadedSince(before);
            s_pinned = true;
        }
        ++s_contexts;
        return s_display;
    }

    static int Contexts() { return s_contexts; }

    // One context fewer; the last one terminates the display.
    static void Release() {
        if (s_contexts == 0 || --s_contexts != 0) return;
        eglTerminate(s_display);
        eglReleaseThread();
    }

private:
    // The surfaceless platform's display handle, asked for once.
    static bool Handle(std::string* error) {
        if (!s_asked) {
            s_asked = true;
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
    static inline int s_contexts = 0;
    static inline bool s_pinned = false;
};

EGLConfig ChooseConfig(EGLDisplay display) {
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglChooseConfig(display, attributes, &config, 1, &count) && count > 0) return config;
    return nullptr;  // EGL_NO_CONFIG_KHR: the context never draws to an EGL surface anyway
}

class EglContext final : public GlContext {
public:
    EglContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
    ~EglContext() override {
        if (eglGetCurrentContext() == context_)
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (CurrentGlContext() == this) CurrentGlContext() = nullptr;
        eglDestroyContext(display_, context_);
        SharedDisplay::Release();
    }

    bool MakeCurrent() override {
        if (CurrentGlContext() == this) return true;
        if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) != EGL_TRUE)
            return false;
        CurrentGlContext() = this;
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

GlContext*& CurrentGlContext() {
    thread_local GlContext* current = nullptr;
    return current;
}

int LiveEglContexts() { return SharedDisplay::Contexts(); }

std::unique_ptr<GlContext> CreateEglContext(std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    EGLDisplay display = SharedDisplay::Acquire(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        *error = "EGL cannot bind the OpenGL API";
        SharedDisplay::Release();
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context =
        eglCreateContext(display, ChooseConfig(display), EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        *error = "no OpenGL 3.3 core context";
        SharedDisplay::Release();
        return nullptr;
    }
    // From here the context's destructor gives the display back.
    auto result = std::make_unique<EglContext>(display, context);
    if (!result->MakeCurrent()) {
        *error = "eglMakeCurrent without a surface failed";
        return nullptr;
    }
    return result;
}
