#pragma once
// Reporting a failed call while a state block is being recorded.

#include "Code/Core/kvUtility.h"
#include "Platform/d3d9/d3d9.h"

// True when `hr` is a failure. Then the log gets "Failure setting base state!" with the code
// and a "Failure" trace naming the failing line, and the open recording is ended and thrown
// away, so that later calls reach the device again instead of a half-recorded block.
inline bool kvStateCallFailed(IDirect3DDevice9* device, HRESULT hr, const char* file, int line) {
    if (SUCCEEDED(hr)) return false;
    kvLog("Failure setting base state!", hr);
    kvTrace("Failure", file, " d3dmain ", line);
    IDirect3DStateBlock9* discarded = nullptr;
    if (SUCCEEDED(device->EndStateBlock(&discarded)) && discarded) discarded->Release();
    return true;
}
