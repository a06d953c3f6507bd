// Reading what a device drew, and writing it as PNG.

#include <png.h>

#include <cstring>

#include "Platform/d3d9/Device.h"

namespace {

// Copies the word's four bytes out in memory order and repacks them, taking byte 3 as alpha and
// bytes 0, 1 and 2 as red, green and blue. For example, bytes {0x10, 0x20, 0x30, 0xFF} become
// 0xFF102030.
std::uint32_t RgbaBytesToArgb(std::uint32_t word) {
    BYTE rgba[4];
    std::memcpy(rgba, &word, sizeof rgba);
    return std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 |
           std::uint32_t{rgba[1]} << 8 | rgba[2];
}

}  // namespace

// The surface must belong to this implementation (the dynamic_cast) and have a renderable format.
// Both null arguments and foreign surfaces give D3DERR_INVALIDCALL before any GL call is made.
HRESULT ReadSurface(IDirect3DSurface9* surface, ArgbImage* image) {
    if (!surface || !image) return D3DERR_INVALIDCALL;
    auto* ours = dynamic_cast<Surface*>(surface);
    if (!ours) return D3DERR_INVALIDCALL;
    Texture* texture = ours->GetTexture();
    if (!texture->Format().renderable) return D3DERR_INVALIDCALL;
    Device* device = texture->GetOwner();
    if (!device->Activate()) return D3DERR_DRIVERINTERNALERROR;
    // GL errors left over from earlier calls are cleared here, so the glGetError at the end
    // reports only this read.
    DiscardPendingGlErrors();
    // Only the device's own back buffer goes through ResolveBackBuffer before its framebuffer is
    // read.
    if (ours == device->BackBuffer()) device->ResolveBackBuffer();
    image->width = ours->Width();
    image->height = ours->Height();
    // The product is taken in size_t, and every pixel starts at 0 before GL overwrites it.
    image->pixels.assign(static_cast<std::size_t>(image->width) * image->height, 0);
    // Rows are stored top-down already; BGRA bytes are A8R8G8B8 words on this machine.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ours->ColourFramebuffer());
    const auto w = static_cast<GLsizei>(image->width), h = static_cast<GLsizei>(image->height);
    if (device->Features().Has(GlFeature::BgraReadBack)) {
        // With 8_8_8_8_REV, each pixel is written as one packed 32-bit word with alpha in the top
        // byte, which is already the ARGB layout the image stores.
        glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, image->pixels.data());
    } else {
        // The fallback reads plain RGBA bytes and then repacks each word in place to ARGB.
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image->pixels.data());
        for (std::uint32_t& pixel : image->pixels) pixel = RgbaBytesToArgb(pixel);
    }
    // Called after this function has changed the read framebuffer binding; WaitForDrawing does the
    // same.
    device->InvalidateTarget();
    // Any GL error raised since the discard, from the bind or the read, becomes
    // D3DERR_DRIVERINTERNALERROR.
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

// Through the public interface, so that wrappers around a device read back too.
HRESULT ReadBackBuffer(IDirect3DDevice9* device, ArgbImage* image) {
    if (!device) return D3DERR_INVALIDCALL;
    IDirect3DSurface9* backBuffer = nullptr;
    // As the COM convention requires, GetBackBuffer returns a referenced surface. It is released
    // whether or not the read succeeds.
    const HRESULT hr = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(hr)) return hr;
    const HRESULT read = ReadSurface(backBuffer, image);
    backBuffer->Release();
    return read;
}

// Reading one pixel into client memory makes GL finish the drawing that reaches it, so this call
// waits on the device's queued work. The pixel itself is thrown away.
HRESULT WaitForDrawing(IDirect3DDevice9* device) {
    if (!device) return D3DERR_INVALIDCALL;
    IDirect3DSurface9* backBuffer = nullptr;
    const HRESULT hr = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(hr)) return hr;
    auto* surface = dynamic_cast<Surface*>(backBuffer);
    Device* ours = surface ? surface->GetTexture()->GetOwner() : nullptr;
    // Only the device pointer is used after this point, so the surface reference can be dropped
    // early.
    backBuffer->Release();
    if (!ours) return D3DERR_INVALIDCALL;
    if (!ours->Activate()) return D3DERR_DRIVERINTERNALERROR;
    DiscardPendingGlErrors();
    // A device that presents to a window reads from the default framebuffer 0; any other device
    // reads from its back buffer's framebuffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ours->PresentsToWindow() ? 0 : ours->BackBuffer()->ColourFramebuffer());
    BYTE pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    ours->InvalidateTarget();
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

// Only mip level 0 is read. A null image is rejected inside ReadSurface, and the surface reference
// is released on both paths.
HRESULT ReadTexture(IDirect3DTexture9* texture, ArgbImage* image) {
    if (!texture) return D3DERR_INVALIDCALL;
    IDirect3DSurface9* surface = nullptr;
    HRESULT hr = texture->GetSurfaceLevel(0, &surface);
    if (FAILED(hr)) return hr;
    hr = ReadSurface(surface, image);
    surface->Release();
    return hr;
}

HRESULT WritePng(const ArgbImage& image, const std::string& path) {
    // The pixel count must match width times height, so the row stride below never runs past the
    // buffer.
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        return E_INVALIDARG;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    // Stored ARGB words lie in memory as B, G, R, A bytes, which is what PNG_FORMAT_BGRA expects.
    // Rows are written top-down with a stride of width * 4 bytes.
    png.format = PNG_FORMAT_BGRA;
    const int ok = png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(),
                                           static_cast<png_int_32>(image.width * 4), nullptr);
    // Frees libpng's internal state for the image, whether the write succeeded or not.
    png_image_free(&png);
    return ok ? S_OK : E_FAIL;
}

// Only devices of this implementation accept a loss state; any other device gets
// D3DERR_INVALIDCALL.
HRESULT SetDeviceLossState(IDirect3DDevice9* device, DeviceLossState state) {
    auto* ours = dynamic_cast<Device*>(device);
    if (!ours) return D3DERR_INVALIDCALL;
    ours->SetLossState(state);
    return D3D_OK;
}
