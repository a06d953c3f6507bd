/*
 * Decodes image bytes once into a shared 32-bit texel buffer and wraps it in a reference-counted
 * IPicture that reports its size in HIMETRIC. Render draws nothing itself: it reads the device
 * context as the control's own window handle (the form GetDC hands out), finds that control's
 * session, and appends a ControlPicture with texture coordinates to the control's picture list.
 * OleLoadPicture first reads the stream through ReadPictureStream, then decodes with LoadPicture.
 * GetClipBox reports the control's own pixel size.
 */
#include "Platform/dialog/Picture.h"
#include "Platform/dialog/PictureBackEnd.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/d3dx/ImageDecoders.h"
#include "Platform/dialog/DialogSession.h"
#include "Platform/common/ComObject.h"

namespace {

class Picture final : public ComObject<Picture, IPicture> {
public:
    Picture(UINT width, UINT height, std::shared_ptr<const std::vector<std::uint32_t>> texels)
        : m_width(width), m_height(height), m_texels(std::move(texels)) {}

    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override {
        if (!width) return E_POINTER;
        *width = PixelsToHimetric(static_cast<LONG>(m_width));
        return S_OK;
    }
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override {
        if (!height) return E_POINTER;
        *height = PixelsToHimetric(static_cast<LONG>(m_height));
        return S_OK;
    }

    HRESULT Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XSIZE_HIMETRIC xSrc,
                   OLE_YSIZE_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                   const RECT*) override {
        // Any context not handed out by GetDC finds no control and gets E_INVALIDARG.
        HWND handle = reinterpret_cast<HWND>(dc);
        DialogSession* session = DialogSession::FromHandle(handle);
        DialogControl* control = session ? session->ControlFromHandle(handle) : nullptr;
        if (!control) return E_INVALIDARG;
        const float width = static_cast<float>(PixelsToHimetric(static_cast<LONG>(m_width)));
        const float height = static_cast<float>(PixelsToHimetric(static_cast<LONG>(m_height)));
        ControlPicture drawn;
        drawn.texels = m_texels;
        drawn.width = m_width;
        drawn.height = m_height;
        // Source offsets become fractions of the HIMETRIC size. For a full draw with xSrc 0, cxSrc
        // = width, ySrc = height and cySrc = -height, the result is u 0 to 1 and v 0 to 1, top row
        // first.
        drawn.u0 = static_cast<float>(xSrc) / width;
        drawn.u1 = static_cast<float>(xSrc + cxSrc) / width;
        // HIMETRIC runs up from the bottom edge; texture rows run down from the top.
        drawn.v0 = 1.0f - static_cast<float>(ySrc) / height;
        drawn.v1 = 1.0f - static_cast<float>(ySrc + cySrc) / height;
        drawn.destination = RECT{x, y, x + cx, y + cy};
        // Each call adds one more entry, so repeated renders pile up in the control's list.
        control->pictures.push_back(std::move(drawn));
        return S_OK;
    }

private:
    friend ComObject;  // deletes the object with its last reference
    ~Picture() = default;

    UINT m_width;
    UINT m_height;
    std::shared_ptr<const std::vector<std::uint32_t>> m_texels;
};

HRESULT LoadPicture(const void* data, LONG size, IPicture** picture) {
    if (!picture) return E_POINTER;
    *picture = nullptr;
    if (!data || size <= 0) return E_INVALIDARG;
    DecodedImage image;
    std::string error;
    if (!DecodeImage(data, static_cast<std::size_t>(size), image, error) ||
        IsBlockCompressed(image.layout) || image.levels.empty()) {
        return E_FAIL;
    }
    // The size_t operand makes width × height multiply in size_t, not UINT.
    auto texels =
        std::make_shared<std::vector<std::uint32_t>>(std::size_t{image.width} * image.height);
    // Level 0 must hold 4 bytes per texel; shorter data fails here instead of being read past its
    // end.
    if (image.levels[0].size() < texels->size() * 4) return E_FAIL;
    std::memcpy(texels->data(), image.levels[0].data(), texels->size() * 4);
    // XRGB32 leaves the top byte unset, so it is filled in to make every texel opaque.
    if (image.layout == ImageLayout::XRGB32) {
        for (std::uint32_t& texel : *texels) texel |= 0xFF000000u;
    }
    *picture = new Picture(image.width, image.height, std::move(texels));
    return S_OK;
}

}  // namespace

HRESULT OleLoadPicture(LPSTREAM stream, LONG size, BOOL, REFIID riid, LPVOID* object) {
    std::vector<BYTE> bytes;
    const HRESULT hr = ReadPictureStream(stream, size, riid, object, bytes);
    if (hr != S_OK) return hr;
    IPicture* picture = nullptr;
    // On a failed decode the picture stays null, so the caller gets a null object along with the
    // error.
    const HRESULT loaded = LoadPicture(bytes.data(), size, &picture);
    *object = picture;
    return loaded;
}

HDC GetDC(HWND control) {
    DialogSession* session = DialogSession::FromHandle(control);
    return session && session->ControlFromHandle(control) ? reinterpret_cast<HDC>(control)
                                                          : nullptr;
}

// Returns 1 only for a non-null context that GetDC would give for this control; nothing is freed.
int ReleaseDC(HWND control, HDC dc) { return GetDC(control) == dc && dc ? 1 : 0; }

int GetClipBox(HDC dc, RECT* rect) {
    HWND handle = reinterpret_cast<HWND>(dc);
    DialogSession* session = DialogSession::FromHandle(handle);
    DialogControl* control = session ? session->ControlFromHandle(handle) : nullptr;
    if (!control || !rect) return 0;  // ERROR
    // With the origin at 0,0, an area of {10, 20, 60, 45} becomes {0, 0, 50, 25}.
    const RECT area = session->PixelRect(*control);
    *rect = RECT{0, 0, area.right - area.left, area.bottom - area.top};
    return 2;  // SIMPLEREGION
}
