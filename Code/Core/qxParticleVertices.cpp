// The particle engine's output: every living particle as one coloured point, streamed through
// one dynamic vertex buffer and drawn every `batch` points, in the order the heartbeat visits
// the particles (each before its children).

#include <cmath>

#include "Code/Core/kvUtility.h"
#include "Code/Core/qxParticleEngine.h"

std::uint32_t QXPE_ColorChannel(float value) {
    const float scaled = value * 255.0f;
    // Floats of magnitude 2^31 and above are multiples of 256, so their low eight bits are 0;
    // NaN has no integer value at all.
    if (!(std::fabs(scaled) < 2147483648.0f)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) & 0xFFu;
}

QXPE_vertex QXPE_MakeVertex(const QXPE_particle& p) {
    QXPE_vertex v;
    v.x = p.r[0];
    v.y = p.r[1];
    v.z = p.r[2];
    v.color = (QXPE_ColorChannel(p.r[3]) << 24) | (QXPE_ColorChannel(p.r[4]) << 16) |
              (QXPE_ColorChannel(p.r[5]) << 8) | QXPE_ColorChannel(p.r[6]);
    return v;
}

namespace {

HRESULT LockBatch(IDirect3DVertexBuffer9* vb, UINT batch, QXPE_vertex** write) {
    void* data = nullptr;
    const HRESULT hr = vb->Lock(0, batch * sizeof(QXPE_vertex), &data, D3DLOCK_DISCARD);
    *write = static_cast<QXPE_vertex*>(data);
    return hr;
}

}  // namespace

HRESULT QXPE_doVertexCopy(IDirect3DDevice9* device, QXPE_particle* list, IDirect3DVertexBuffer9* vb,
                          QXPE_vertex** write, UINT* pending, UINT batch) {
    // Depth first over the parent links: each particle, then its children, then its next sibling.
    QXPE_particle* const walkOwner = list ? list->parent : nullptr;
    for (QXPE_particle* p = list; p;) {
        *(*write)++ = QXPE_MakeVertex(*p);
        if (++*pending == batch) {
            *pending = 0;
            HRESULT hr = vb->Unlock();
            if (FAILED(hr)) {
                kvLog("QXPE_doVertexCopy: failed to unlock vertex buffer", hr);
                return hr;
            }
            device->DrawPrimitive(D3DPT_POINTLIST, 0, batch);
            hr = LockBatch(vb, batch, write);
            if (FAILED(hr)) {
                kvLog("QXPE_doVertexCopy: failed to lock vertex buffer", hr);
                return hr;
            }
        }
        if (p->firstChild) {
            p = p->firstChild;
            continue;
        }
        while (p && !p->next) {
            p = p->parent;
            if (p == walkOwner) p = nullptr;
        }
        if (p) p = p->next;
    }
    return S_OK;
}

namespace {

HRESULT Draw(QXPE_state* state, IDirect3DDevice9* device, IDirect3DVertexBuffer9* vb, UINT batch) {
    QXPE_vertex* write = nullptr;
    HRESULT hr = LockBatch(vb, batch, &write);
    if (FAILED(hr)) {
        kvLog("QXPE_VertexCopy: Error locking vertex buffer.", hr);
        return hr;
    }
    UINT pending = 0;
    hr = QXPE_doVertexCopy(device, state->top, vb, &write, &pending, batch);
    if (FAILED(hr)) {
        kvLog("QXPE_VertexCopy: failed", hr);
        return hr;
    }
    hr = vb->Unlock();
    if (FAILED(hr)) {
        kvLog("QXPE_VertexCopy: Error unlocking vertex buffer.", hr);
        return hr;
    }
    if (pending != 0) device->DrawPrimitive(D3DPT_POINTLIST, 0, pending);
    return S_OK;
}

}  // namespace

HRESULT QXPE_VertexCopy(QXPE_state* state, IDirect3DVertexBuffer9* vb, UINT batch) {
    // The batch must fit the buffer, or the writes would run past it.
    D3DVERTEXBUFFER_DESC desc{};
    if (batch == 0 || !vb || FAILED(vb->GetDesc(&desc)) || desc.Size / sizeof(QXPE_vertex) < batch) {
        kvLog("QXPE_VertexCopy: the batch does not fit the vertex buffer", E_INVALIDARG);
        return E_INVALIDARG;
    }
    // The points are drawn on the device that owns the buffer.
    IDirect3DDevice9* device = nullptr;
    HRESULT hr = vb->GetDevice(&device);
    if (FAILED(hr)) return hr;
    hr = Draw(state, device, vb, batch);
    device->Release();
    return hr;
}
