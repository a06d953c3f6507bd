// Devices without a visible window on the system's own Direct3D 9: a hidden window carries
// windowed devices whose back buffers are the size asked for, and what it drew is copied into
// system memory (GetRenderTargetData) to be read.

#include <windows.h>

#include <d3d9.h>
#include <png.h>

#include <cstring>
#include <string>

#include "Platform/d3d9/HeadlessDevice.h"

namespace {

const char kWindowClass[] = "HavrennaHeadlessDevice";

// One hidden window for every such device: a windowed device draws into its own back buffer
// whatever the window's size, and none of them presents.
HWND HiddenWindow() {
    // The initialiser of a function-local static runs once and is thread-safe, so the class is
    // registered and the window made on the first call only; if registration fails, the null
    // handle is kept and every later call returns it without trying again.
    static const HWND window = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kWindowClass;
        if (!RegisterClassA(&windowClass)) return HWND{};
        return CreateWindowA(kWindowClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    }();
    return window;
}

// One pixel of a locked surface as A8R8G8B8.
std::uint32_t ToArgb(const BYTE* row, UINT x, D3DFORMAT format) {
    // Each case widens the pixel to A8R8G8B8, whose bytes lie blue, green, red, alpha in
    // little-endian memory: the layout WritePng hands to libpng as BGRA.
    switch (format) {
        case D3DFMT_A8R8G8B8: {
            std::uint32_t value;
            // memcpy reads the bytes without assuming anything about the row's alignment.
            std::memcpy(&value, row + x * 4, 4);
            return value;
        }
        case D3DFMT_X8R8G8B8: {
            std::uint32_t value;
            std::memcpy(&value, row + x * 4, 4);
            // X8R8G8B8 leaves the top byte undefined, so it is forced to opaque.
            return value | 0xFF000000u;
        }
        case D3DFMT_R5G6B5: {
            std::uint16_t value;
            std::memcpy(&value, row + x * 2, 2);
            const std::uint32_t r = (value >> 11) & 31, g = (value >> 5) & 63, b = value & 31;
            // Each channel is widened to 8 bits by repeating its top bits in the low ones, so full
            // scale reaches 255 and zero stays 0: red 31 gives 248 | 7 = 255, green 63 gives 252 |
            // 3 = 255.
            return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
        }
        default:
            // ReadLocked refuses every other format before it calls this.
            return 0;
    }
}

// Copies a lockable surface into image as packed A8R8G8B8, row by row; ReadSurface makes sure the
// surface is one that can be locked.
HRESULT ReadLocked(IDirect3DSurface9* surface, ArgbImage* image) {
    D3DSURFACE_DESC desc{};
    HRESULT hr = surface->GetDesc(&desc);
    if (FAILED(hr)) return hr;
    // The format is checked before locking, so an unsupported surface returns with image untouched
    // and the surface not left locked.
    if (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_R5G6B5)
        return D3DERR_INVALIDCALL;
    D3DLOCKED_RECT locked{};
    hr = surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    image->width = desc.Width;
    image->height = desc.Height;
    // image is resized only after the lock has succeeded, so on a failure it keeps whatever it
    // held before.
    image->pixels.assign(static_cast<std::size_t>(desc.Width) * desc.Height, 0);
    const auto* bytes = static_cast<const BYTE*>(locked.pBits);
    for (UINT y = 0; y < desc.Height; ++y) {
        // Rows lie Pitch bytes apart, which can be more than Width times the pixel size, so each
        // row's start is found from the pitch.
        const BYTE* row = bytes + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
        for (UINT x = 0; x < desc.Width; ++x)
            image->pixels[static_cast<std::size_t>(y) * desc.Width + x] = ToArgb(row, x, desc.Format);
    }
    surface->UnlockRect();
    return D3D_OK;
}

}  // namespace

// On every failure *device is left null, and the IDirect3D9 object is released on every path after
// its creation.
HRESULT CreateHeadlessDevice(UINT width, UINT height, D3DFORMAT backBufferFormat,
                             IDirect3DDevice9** device) {
    // Cleared first, so the caller sees null after each early return.
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (width == 0 || height == 0) return D3DERR_INVALIDCALL;
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return D3DERR_NOTAVAILABLE;
    HWND window = HiddenWindow();
    if (!window) {
        d3d->Release();
        return D3DERR_NOTAVAILABLE;
    }
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = backBufferFormat;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = window;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    // A depth-stencil surface of the back buffer's size is created along with the device.
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    const HRESULT hr = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                         D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, device);
    d3d->Release();
    // Cleared again, so a failed creation never hands back whatever CreateDevice left in the
    // pointer.
    if (FAILED(hr)) *device = nullptr;
    return hr;
}

// Always fails with D3DERR_NOTAVAILABLE and sets *device to null when a pointer is given.
HRESULT CreateHeadlessDevice(UINT width, UINT height, D3DFORMAT backBufferFormat, GlDialect,
                             IDirect3DDevice9** device) {
    // Direct3D draws with the system's driver: there is no OpenGL dialect to choose.
    if (device) *device = nullptr;
    (void)width, (void)height, (void)backBufferFormat;
    return D3DERR_NOTAVAILABLE;
}

// Surfaces outside the default pool are locked directly; default-pool surfaces such as back
// buffers are first copied by GetRenderTargetData into a system-memory surface, which is then
// read.
HRESULT ReadSurface(IDirect3DSurface9* surface, ArgbImage* image) {
    if (!surface || !image) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    HRESULT hr = surface->GetDesc(&desc);
    if (FAILED(hr)) return hr;
    // A surface the device draws into lives in video memory: copied to system memory first.
    if (desc.Pool != D3DPOOL_DEFAULT) return ReadLocked(surface, image);
    IDirect3DDevice9* device = nullptr;
    hr = surface->GetDevice(&device);
    if (FAILED(hr)) return hr;
    IDirect3DSurface9* copy = nullptr;
    // The copy has exactly the source's size and format, which GetRenderTargetData requires.
    hr = device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                             &copy, nullptr);
    if (SUCCEEDED(hr)) hr = device->GetRenderTargetData(surface, copy);
    if (SUCCEEDED(hr)) hr = ReadLocked(copy, image);
    // Both the copy and the device reference are released whichever step failed.
    if (copy) copy->Release();
    device->Release();
    return hr;
}

HRESULT ReadBackBuffer(IDirect3DDevice9* device, ArgbImage* image) {
    if (!device) return D3DERR_INVALIDCALL;
    IDirect3DSurface9* backBuffer = nullptr;
    // Back buffer 0 of swap chain 0; the reference GetBackBuffer adds is dropped after the read.
    const HRESULT hr = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(hr)) return hr;
    const HRESULT read = ReadSurface(backBuffer, image);
    backBuffer->Release();
    return read;
}

HRESULT ReadTexture(IDirect3DTexture9* texture, ArgbImage* image) {
    if (!texture) return D3DERR_INVALIDCALL;
    IDirect3DSurface9* surface = nullptr;
    // Only the top mip level is read.
    HRESULT hr = texture->GetSurfaceLevel(0, &surface);
    if (FAILED(hr)) return hr;
    hr = ReadSurface(surface, image);
    surface->Release();
    return hr;
}

// Writes 8 bits per channel BGRA through libpng's simplified API; a row stride of width times 4
// bytes matches the packed 32-bit pixels.
HRESULT WritePng(const ArgbImage& image, const std::string& path) {
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        return E_INVALIDARG;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_BGRA;
    const int ok = png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(),
                                           static_cast<png_int_32>(image.width * 4), nullptr);
    // Frees what the write allocated, whether or not it succeeded.
    png_image_free(&png);
    return ok ? S_OK : E_FAIL;
}

// Devices here cannot be made lost on demand: any device gets D3DERR_NOTAVAILABLE, and null gets
// D3DERR_INVALIDCALL.
HRESULT SetDeviceLossState(IDirect3DDevice9* device, DeviceLossState) {
    // The system's device is lost and found by the system alone.
    return device ? D3DERR_NOTAVAILABLE : D3DERR_INVALIDCALL;
}
