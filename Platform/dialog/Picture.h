#pragma once
// Picture objects, a piece of the stand-in olectl.h: an image file (JPEG, PNG, BMP, TGA)
// decoded once, sized in HIMETRIC units (hundredths of a millimetre, at 96 pixels per inch),
// and rendered stretched into a dialog control's drawing context. Each back end's dialog
// defines OleLoadPicture and the picture (Platform/dialog/PictureBackEnd.h).

#include <unknwn.h>
#include <windows.h>

using OLE_XPOS_HIMETRIC = LONG;
using OLE_YPOS_HIMETRIC = LONG;
using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;

struct IPicture : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC* width) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC* height) = 0;
    // Draws the source rectangle (HIMETRIC, measured from the picture's bottom edge, so a
    // negative height draws it the right way up) stretched over x, y, cx, cy of the context.
    virtual HRESULT STDMETHODCALLTYPE Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy,
                                             OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                                             OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                             LPCRECT bounds) = 0;

protected:
    ~IPicture() = default;
};
using LPPICTURE = IPicture*;

// {7BF80980-BF32-101A-8BBB-00AA00300CAB}
inline constexpr IID IID_IPicture = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

// Decodes the picture from the next `size` bytes of `stream` and hands it out as `riid`
// (IID_IPicture or IID_IUnknown; E_NOINTERFACE otherwise). E_POINTER for a null stream or
// output, E_INVALIDARG for no bytes, E_FAIL when the bytes are not a picture.
HRESULT OleLoadPicture(LPSTREAM stream, LONG size, BOOL runMode, REFIID riid, LPVOID* object);
