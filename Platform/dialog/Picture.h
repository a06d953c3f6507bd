#pragma once
// Picture objects: an image file (JPEG, PNG, BMP, TGA) decoded once, sized in HIMETRIC
// units (hundredths of a millimetre, at 96 pixels per inch), and rendered stretched into a
// dialog control's drawing context.

#include "Platform/d3d9/d3d9.h"
#include "Platform/dialog/Dialog.h"

using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;

struct IPicture : IUnknown {
    virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) = 0;
    virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) = 0;
    // Draws the source rectangle (HIMETRIC, measured from the picture's bottom edge, so a
    // negative height draws it the right way up) stretched over x, y, cx, cy of the context.
    virtual HRESULT Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XSIZE_HIMETRIC xSrc,
                           OLE_YSIZE_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc,
                           OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) = 0;
};

// Decodes the picture from the bytes of an image file. E_POINTER for a null output,
// E_INVALIDARG for no bytes, E_FAIL when the bytes are not a picture.
HRESULT OleLoadPicture(const void* data, LONG size, BOOL keepOriginalFormat, IPicture** picture);

// Pixels to HIMETRIC at 96 pixels per inch.
constexpr LONG PixelsToHimetric(LONG pixels) { return (pixels * 2540 + 48) / 96; }
