#pragma once
// What each back end's picture objects share (Platform/dialog/Picture.cpp natively, the
// browser's own): the HIMETRIC measure and the reading of OleLoadPicture's stream.

#include <olectl.h>
#include <windows.h>

#include <vector>

// Pixels to HIMETRIC at 96 pixels per inch.
constexpr LONG PixelsToHimetric(LONG pixels) { return (pixels * 2540 + 48) / 96; }

// OleLoadPicture's checks and its reading of `size` bytes from the stream into `bytes`;
// S_OK when a picture can be decoded from them, else the result OleLoadPicture returns.
inline HRESULT ReadPictureStream(LPSTREAM stream, LONG size, REFIID riid, LPVOID* object,
                                 std::vector<BYTE>& bytes) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!stream) return E_POINTER;
    if (!IsEqualIID(riid, IID_IPicture) && !IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
    if (size <= 0) return E_INVALIDARG;
    bytes.resize(static_cast<std::size_t>(size));
    ULONG read = 0;
    const HRESULT hr = stream->Read(bytes.data(), static_cast<ULONG>(size), &read);
    if (FAILED(hr)) return hr;
    if (read != static_cast<ULONG>(size)) return E_FAIL;
    return S_OK;
}
