#pragma once
// Global memory blocks and streams over them, a piece of the stand-in windows.h (objbase.h on
// Windows): what a program uses to hand bytes to OleLoadPicture.

#include "Platform/system/Win32Types.h"

#include <unknwn.h>

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

// A block of `bytes` bytes (zeroed with GMEM_ZEROINIT); null when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's memory, counting one more lock; null for an unknown block.
LPVOID GlobalLock(HGLOBAL block);
// Counts one lock less; nonzero while the block stays locked.
BOOL GlobalUnlock(HGLOBAL block);
// Frees the block; null on success, the block itself when it is unknown.
HGLOBAL GlobalFree(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);

struct ISequentialStream : IUnknown {
    // Reads up to `count` bytes from the current position; S_FALSE when fewer were left.
    virtual HRESULT STDMETHODCALLTYPE Read(void* data, ULONG count, ULONG* read) = 0;
    virtual HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG count, ULONG* written) = 0;

protected:
    ~ISequentialStream() = default;
};

struct IStream : ISequentialStream {
protected:
    ~IStream() = default;
};
using LPSTREAM = IStream*;

// A stream over the block's bytes, starting at its first; the block is freed with the stream
// when `deleteOnRelease` is set. Writing past the block's end is refused (the block does not
// grow here).
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, LPSTREAM* stream);
