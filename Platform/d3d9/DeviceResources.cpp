/*
 * Creates textures, vertex buffers and index buffers for the caller, and binds or reports the
 * device's render target. Each create call rejects a null out-pointer and any shared handle,
 * clears the out-pointer, and hands the object over only when its Create succeeded, so a failed
 * call leaves the caller with null. The two buffer creators make the device's context current
 * first; the texture creator does not.
 */
#include "Platform/d3d9/Device.h"

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle) {
    // Shared handles are not supported, so any non-null one fails the call just as a missing
    // out-pointer does.
    if (!texture || sharedHandle) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    Texture* created = nullptr;
    const HRESULT hr =
        Texture::Create(this, width, height, levels, usage, format, pool, false, &created);
    if (SUCCEEDED(hr)) *texture = created;
    return hr;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) {
    if (!buffer || sharedHandle) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Buffers are created with the context current; if it cannot be made current, nothing is
    // allocated and the call reports a driver error.
    if (!Activate()) return D3DERR_DRIVERINTERNALERROR;
    VertexBuffer* created = nullptr;
    const HRESULT hr = VertexBuffer::Create(this, length, usage, fvf, pool, &created);
    if (SUCCEEDED(hr)) *buffer = created;
    return hr;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) {
    if (!buffer || sharedHandle) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (!Activate()) return D3DERR_DRIVERINTERNALERROR;
    IndexBuffer* created = nullptr;
    const HRESULT hr = IndexBuffer::Create(this, length, usage, format, pool, &created);
    if (SUCCEEDED(hr)) *buffer = created;
    return hr;
}

// Setting a render target also sets the viewport to the whole of it.
HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    // Only slot 0 exists, and it cannot be cleared with null: a render target is always bound.
    if (index != 0 || !surface) return D3DERR_INVALIDCALL;
    auto* ours = static_cast<Surface*>(surface);
    // Only surfaces of textures created as render targets qualify.
    if (!ours->GetTexture()->IsRenderTarget()) return D3DERR_INVALIDCALL;
    if (!Activate()) return D3DERR_DRIVERINTERNALERROR;
    // The shared depth-stencil is sized to the new target before the target is bound, so if that
    // fails the previous target and viewport stay in place.
    if (!EnsureDepthStencil(ours->Width(), ours->Height())) return D3DERR_OUTOFVIDEOMEMORY;
    renderTarget_.Set(ours);
    // For example, a 640 x 480 target gives X = 0, Y = 0, Width = 640, Height = 480 and a depth
    // range of 0 to 1, replacing any viewport set earlier.
    viewport_ = D3DVIEWPORT9{0, 0, ours->Width(), ours->Height(), 0.0f, 1.0f};
    dirty_ |= kDirtyTarget | kDirtyViewport | kDirtyConstants;
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    if (index != 0 || !surface) return D3DERR_INVALIDCALL;
    *surface = renderTarget_.Get();
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // The shared depth-stencil buffer is not exposed as a surface of its own.
    return D3DERR_NOTFOUND;
}
