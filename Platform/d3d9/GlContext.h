#pragma once
// Where a device's OpenGL context lives: a context without a surface, or a window's context
// (both made by the host's back end, see Host.h). The device draws into framebuffers of its
// own in both cases; only Present differs.

#include <memory>
#include <string>

#include "Platform/d3d9/Gl.h"
#include "Platform/d3d9/GlFeatures.h"

class GlContext {
public:
    virtual ~GlContext() = default;

    // The OpenGL the context speaks.
    GlDialect Dialect() const { return dialect_; }
    // What that OpenGL offers; the device configures itself from these. Read the first time
    // the context is current, which every kind of context is as soon as it is made.
    const GlFeatures& Features() const { return features_; }
    // Does without a feature the context has, as a driver without it would: a device made on
    // the context afterwards takes the other way, and the entry points only that feature
    // calls report their calls (see ForbiddenGlCalls). For trying those ways on a desktop.
    void Withhold(GlFeature feature);

    // Makes the context current on the calling thread (cheap when it already is).
    virtual bool MakeCurrent() = 0;
    // Shows the default framebuffer's contents (no-op without a window).
    virtual void SwapBuffers() = 0;
    // 0 for immediate presentation, 1 to wait for the vertical retrace.
    virtual void SetSwapInterval(int interval) = 0;
    // Size of the window's drawable area; 0 x 0 without a window.
    virtual void GetDrawableSize(int* width, int* height) = 0;
    virtual bool HasWindow() const = 0;

protected:
    // Fills the context's entry points (see Gl.h); loader may be null under Emscripten.
    GlContext(GlDialect dialect, GlProcLoader loader)
        : dialect_(dialect), table_(LoadGlTable(dialect, loader)) {}
    // Every MakeCurrent that succeeded calls this: calls of this thread now reach this context.
    void BecameCurrent();
    // And every context that stops being current, or goes, calls this.
    void StoppedBeingCurrent();

private:
    GlDialect dialect_;
    GlTable table_;
    GlFeatures features_;
    bool featuresRead_ = false;
};

// The context this layer last made current on the calling thread. Asking the window system
// every call costs a system call, so the contexts remember it here instead.
GlContext*& CurrentGlContext();

// The dialect the environment asks for: HAVRENNA_GL unset, empty or "core" is OpenGL 3.3 core,
// "es" OpenGL ES 3.0. Anything else is false with the reason in *error.
bool RequestedGlDialect(GlDialect* dialect, std::string* error);
const char* GlDialectName(GlDialect dialect);  // "core" or "es"
