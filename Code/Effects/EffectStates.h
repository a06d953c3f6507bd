#pragma once
// Shared pieces of the effects' state-block recordings.

#include "Code/Core/kvStateBlock.h"
#include "Platform/d3d9/d3d9.h"
#include "Platform/d3dx/d3dx9math.h"

// One state-setting call inside a recording: a failure is reported (naming this file and
// line) and its code returned from the enclosing function.
#define KV_RECORD(device, call)                                                      \
    do {                                                                             \
        const HRESULT kvRecordResult_ = (call);                                      \
        if (kvStateCallFailed((device), kvRecordResult_, __FILE__, __LINE__)) {      \
            return kvRecordResult_;                                                  \
        }                                                                            \
    } while (0)

// The camera every mesh exhibit shares: a 45-degree square view from 1 to 1000 units.
D3DXMATRIX MeshEffectProjection();

// The view from `eye` towards the origin, y up.
D3DXMATRIX MeshEffectView(float eyeX, float eyeY, float eyeZ);

// Records the states the lit solid meshes draw with (the lit vertex colour drawn, the
// texture not; depth and stencil on; the view from (0, 0, eyeZ) and the projection), with
// `light` set and enabled as light 0 when given. Failures are reported against `file`.
HRESULT RecordLitMeshBegin(IDirect3DDevice9* device, float eyeZ, const D3DLIGHT9* light,
                           const char* file);
// Records the level's values for the same states (light 0 disabled when `light`).
HRESULT RecordLitMeshEnd(IDirect3DDevice9* device, bool light, const char* file);
