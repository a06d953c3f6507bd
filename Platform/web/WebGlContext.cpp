/*
 * Makes the WebGL 2 context of a page's canvas and wraps it as a GlContext. CreateWebGlContext
 * fills Emscripten's context attributes from the page's options, asks for a context on the canvas
 * selector, wraps the handle and makes it current before returning it. Swapping and the swap
 * interval do nothing, because the browser presents the canvas itself.
 */
#include "Platform/web/WebGlContext.h"

#include <emscripten/html5.h>

namespace {

class WebGlContext final : public GlContext {
public:
    // WebGL 2 is OpenGL ES 3.0; its entry points are linked in, so no loader is needed.
    explicit WebGlContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle) : GlContext(GlDialect::Es, nullptr), m_handle(handle) {}
    ~WebGlContext() override {
        // The base class is told before the handle goes away.
        StoppedBeingCurrent();
        emscripten_webgl_destroy_context(m_handle);
    }
    WebGlContext(const WebGlContext&) = delete;
    WebGlContext& operator=(const WebGlContext&) = delete;

    bool MakeCurrent() override {
        // Already current: the browser call and BecameCurrent are skipped.
        if (CurrentGlContext() == this) return true;
        if (emscripten_webgl_make_context_current(m_handle) != EMSCRIPTEN_RESULT_SUCCESS) return false;
        BecameCurrent();
        return true;
    }
    // The browser shows the canvas once the frame's callback has returned.
    void SwapBuffers() override {}
    // The browser presents with the display's refresh, whatever is asked.
    void SetSwapInterval(int) override {}
    // Reports the canvas's drawing-buffer size in pixels, as the page last sized it.
    void GetDrawableSize(int* width, int* height) override {
        emscripten_webgl_get_drawing_buffer_size(m_handle, width, height);
    }
    bool HasWindow() const override { return true; }

private:
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE m_handle;
};

}  // namespace

std::unique_ptr<GlContext> CreateWebGlContext(const char* canvasSelector, const WebGlOptions& options,
                                              std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // Without alpha the canvas is composited as opaque over the page.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = options.antialias ? EM_TRUE : EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = options.preserveDrawingBuffer ? EM_TRUE : EM_FALSE;
    // Extensions are enabled when the context is made, so the features read later from it include
    // them.
    attributes.enableExtensionsByDefault = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(canvasSelector, &attributes);
    // Emscripten gives a handle of 0 or below when no context could be made.
    if (handle <= 0) {
        if (error) *error = "this browser offers no WebGL 2 on the page's canvas";
        return nullptr;
    }
    auto context = std::make_unique<WebGlContext>(handle);
    // Returning null here lets the unique_ptr destroy the context, which also destroys the handle.
    if (!context->MakeCurrent()) {
        if (error) *error = "the canvas's WebGL 2 context cannot be made current";
        return nullptr;
    }
    return context;
}
