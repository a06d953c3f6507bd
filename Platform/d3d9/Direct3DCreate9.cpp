/*
 * Provides the IDirect3D9 entry object over a single adapter backed by OpenGL. It reports the
 * adapter's identity, display modes, format and multisample support and caps, and it creates the
 * Device. Answers come from ProbedGlFeatures, except that once CreateDevice succeeds, the
 * identifier describes the made device's features. Display modes come from ScreenModes, each
 * tagged with a format by FormatOf, so counting and enumerating modes by format always agree.
 * Direct3DCreate9 checks the SDK version and runs the probe before creating the object.
 */
#include <cstdio>

#include "Platform/d3d9/Caps.h"
#include "Platform/d3d9/Device.h"
#include "Platform/d3d9/Host.h"
#include "Platform/common/ComObject.h"
#include "Platform/system/Window.h"
#include "Platform/system/WindowExtras.h"

namespace {

D3DFORMAT FormatOf(const ScreenMode& mode) {
    // 16 bits per pixel is reported as R5G6B5; every other depth is reported as X8R8G8B8.
    return mode.bitsPerPixel == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

bool IsDisplayFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5;
}

class Direct3D9 final : public ComObject<Direct3D9, IDirect3D9> {
public:
    // Every method below accepts only adapter 0.
    UINT GetAdapterCount() override { return 1; }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD,
                                 D3DADAPTER_IDENTIFIER9* identifier) override {
        if (adapter != 0 || !identifier) return D3DERR_INVALIDCALL;
        *identifier = D3DADAPTER_IDENTIFIER9{};
        // Before any device exists the probed features are named; afterwards, those of the device
        // that was made.
        const GlFeatures& features = made_ ? madeFeatures_ : ProbedGlFeatures();
        // snprintf with "%s" truncates each string to its fixed array and always terminates it.
        std::snprintf(identifier->Driver, sizeof identifier->Driver, "%s", features.version.c_str());
        std::snprintf(identifier->Description, sizeof identifier->Description, "%s",
                      features.renderer.c_str());
        std::snprintf(identifier->DeviceName, sizeof identifier->DeviceName, "%s",
                      GlDialectName(features.dialect));
        return D3D_OK;
    }

    // Counts with the same format filter that EnumAdapterModes uses, so indices 0 to count - 1 are
    // exactly the valid ones. The count is 0 for another adapter or for a format no mode has.
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override {
        if (adapter != 0) return 0;
        UINT count = 0;
        for (const ScreenMode& mode : ScreenModes()) {
            if (FormatOf(mode) == format) ++count;
        }
        return count;
    }

    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index,
                             D3DDISPLAYMODE* displayMode) override {
        if (adapter != 0 || !displayMode) return D3DERR_INVALIDCALL;
        UINT seen = 0;
        for (const ScreenMode& mode : ScreenModes()) {
            if (FormatOf(mode) != format) continue;
            // seen counts only matching modes, so index is a position among modes of this format.
            // With modes of 16, 32 and 32 bits, X8R8G8B8 at index 1 returns the third mode.
            if (seen++ == index) {
                *displayMode = D3DDISPLAYMODE{mode.width, mode.height, mode.refreshRate, format};
                return D3D_OK;
            }
        }
        return D3DERR_INVALIDCALL;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override {
        if (adapter != 0 || !displayMode) return D3DERR_INVALIDCALL;
        ScreenMode mode;
        if (!DesktopScreenMode(&mode)) return D3DERR_NOTAVAILABLE;
        *displayMode = D3DDISPLAYMODE{mode.width, mode.height, mode.refreshRate, FormatOf(mode)};
        return D3D_OK;
    }

    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                            D3DFORMAT backBufferFormat, BOOL) override {
        // Only a HAL device on adapter 0, showing one of the two display formats, with a back
        // buffer format the format table marks renderable; the windowed flag is ignored.
        if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        if (!IsDisplayFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
        const FormatInfo* format = FindFormat(backBufferFormat);
        return format && format->renderable ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage,
                              D3DRESOURCETYPE, D3DFORMAT checkFormat) override {
        if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        // Depth-stencil usage is answered from a fixed list of three depth formats rather than
        // from the format table; the adapter format and the resource type are ignored.
        if (usage & D3DUSAGE_DEPTHSTENCIL)
            return checkFormat == D3DFMT_D24S8 || checkFormat == D3DFMT_D16 ||
                           checkFormat == D3DFMT_D24X8
                       ? D3D_OK
                       : D3DERR_NOTAVAILABLE;
        const FormatInfo* format = FindFormat(checkFormat);
        if (!format) return D3DERR_NOTAVAILABLE;
        // Without render-target usage, any format in the table passes.
        if ((usage & D3DUSAGE_RENDERTARGET) && !format->renderable) return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }

    // Multisampled back buffers have as many samples as OpenGL's renderbuffers allow.
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL,
                                       D3DMULTISAMPLE_TYPE multiSampleType,
                                       DWORD* qualityLevels) override {
        // Quality levels are zeroed first, so every failure reports 0 levels.
        if (qualityLevels) *qualityLevels = 0;
        if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
        const FormatInfo* format = FindFormat(surfaceFormat);
        if (!format || !format->renderable) return D3DERR_NOTAVAILABLE;
        // D3DMULTISAMPLE_NONE (0) and NONMASKABLE (1) are counted as 2 samples, and NONE is then
        // exempt from the limit. For example, D3DMULTISAMPLE_4_SAMPLES gives 4 and fails where
        // maxSamples is 2, while NONMASKABLE passes where maxSamples is at least 2.
        const GLint samples = multiSampleType < 2 ? 2 : static_cast<GLint>(multiSampleType);
        if (multiSampleType != D3DMULTISAMPLE_NONE && samples > ProbedGlFeatures().maxSamples)
            return D3DERR_NOTAVAILABLE;
        // Each supported sample count offers a single quality level.
        if (qualityLevels) *qualityLevels = 1;
        return D3D_OK;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
        if (adapter != 0 || type != D3DDEVTYPE_HAL || !caps) return D3DERR_INVALIDCALL;
        FillDeviceCaps(ProbedGlFeatures(), caps);
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override {
        if (!device) return D3DERR_INVALIDCALL;
        *device = nullptr;
        if (adapter != 0 || type != D3DDEVTYPE_HAL || !params) return D3DERR_INVALIDCALL;
        // The device window falls back to the focus window when none is given.
        HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
        if (!IsWindow(window)) return D3DERR_INVALIDCALL;
        std::string error;
        GlDialect dialect = GlDialect::Core;
        std::unique_ptr<GlContext> context;
        // When no dialect can be chosen, context stays null with error set, so this takes the same
        // reporting path as a failed context creation.
        if (RequestedGlDialect(&dialect, &error))
            context = CreateWindowContext(window, dialect, &error);
        if (!context) {
            ReportGraphicsProblem(error);
            return D3DERR_NOTAVAILABLE;
        }
        // A window's back buffer of 0 x 0 takes the client size the program gave the window,
        // even where the window shows it smaller (shrunk to fit the desktop).
        D3DPRESENT_PARAMETERS sized = *params;
        RECT client{};
        // A client rectangle starts at 0, 0, so right and bottom are its width and height. Only a
        // zero dimension is replaced; if GetClientRect fails, the zeros go on to Device::Create.
        if ((sized.BackBufferWidth == 0 || sized.BackBufferHeight == 0) &&
            GetClientRect(window, &client)) {
            if (sized.BackBufferWidth == 0) sized.BackBufferWidth = static_cast<UINT>(client.right);
            if (sized.BackBufferHeight == 0)
                sized.BackBufferHeight = static_cast<UINT>(client.bottom);
        }
        Device* created = nullptr;
        const HRESULT hr = Device::Create(this, std::move(context), sized, &created);
        if (FAILED(hr)) return hr;
        // made_ is set only after a successful create, so failed attempts leave the identifier on
        // the probed features.
        made_ = true;
        madeFeatures_ = created->Features();
        *params = created->PresentParameters();
        *device = created;
        return D3D_OK;
    }

private:
    friend ComObject;  // deletes the object with its last reference
    ~Direct3D9() = default;
    bool made_ = false;  // a device was made: the identifier names its OpenGL
    GlFeatures madeFeatures_;
};

}  // namespace

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    ProbedGlFeatures();  // before any window context is current: the probe uses its own
    return new Direct3D9();
}

// Unlike Direct3DCreate9, this neither checks an SDK version nor runs the probe first.
IDirect3D9* NewDirect3D9() { return new Direct3D9(); }
