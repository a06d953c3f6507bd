#include "Code/Effects/EffectStates.h"

D3DXMATRIX MeshEffectProjection() {
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1.0f, 1.0f, 1000.0f);
    return projection;
}

D3DXMATRIX MeshEffectView(float eyeX, float eyeY, float eyeZ) {
    const D3DXVECTOR3 eye(eyeX, eyeY, eyeZ), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    return view;
}

namespace {

// The failure report names the effect's own file; the line is the recording step here.
bool Failed(IDirect3DDevice9* device, HRESULT hr, const char* file, int line) {
    return kvStateCallFailed(device, hr, file, line);
}

}  // namespace

HRESULT RecordLitMeshBegin(IDirect3DDevice9* device, float eyeZ, const D3DLIGHT9* light,
                           const char* file) {
    HRESULT hr;
    // Argument 2 of the base state is the diffuse colour: the lit colour, no texture.
    if (Failed(device, hr = device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2), file, __LINE__))
        return hr;
    if (Failed(device, hr = device->SetRenderState(D3DRS_LIGHTING, TRUE), file, __LINE__)) return hr;
    if (Failed(device, hr = device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE), file, __LINE__)) return hr;
    if (Failed(device, hr = device->SetRenderState(D3DRS_STENCILENABLE, TRUE), file, __LINE__)) return hr;
    if (Failed(device, hr = device->SetRenderState(D3DRS_ZENABLE, TRUE), file, __LINE__)) return hr;
    if (light) {
        if (Failed(device, hr = device->SetLight(0, light), file, __LINE__)) return hr;
        if (Failed(device, hr = device->LightEnable(0, TRUE), file, __LINE__)) return hr;
    }
    const D3DXMATRIX view = MeshEffectView(0, 0, eyeZ);
    const D3DXMATRIX projection = MeshEffectProjection();
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    return S_OK;
}

HRESULT RecordLitMeshEnd(IDirect3DDevice9* device, bool light, const char* file) {
    HRESULT hr;
    if (Failed(device, hr = device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), file, __LINE__))
        return hr;
    if (Failed(device, hr = device->SetRenderState(D3DRS_LIGHTING, FALSE), file, __LINE__)) return hr;
    if (Failed(device, hr = device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE), file, __LINE__)) return hr;
    if (Failed(device, hr = device->SetRenderState(D3DRS_STENCILENABLE, FALSE), file, __LINE__)) return hr;
    if (Failed(device, hr = device->SetRenderState(D3DRS_ZENABLE, FALSE), file, __LINE__)) return hr;
    if (light) {
        if (Failed(device, hr = device->LightEnable(0, FALSE), file, __LINE__)) return hr;
    }
    return S_OK;
}
