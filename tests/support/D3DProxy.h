/*
 * Wraps a real Direct3D 9 device and a real Direct3D 9 object, each holding a borrowed pointer and
 * passing every method through to it. Tests steer them through public members: hooks decide
 * whether a state call or one of a set of named device calls is refused before it reaches the
 * device, and sets decide which display formats the adapter check refuses or accepts. Along the
 * way the wrappers record what they were asked, in order: state calls, checked formats, the
 * windowed flag of multisample queries and the creation parameters. Neither wrapper counts
 * references, so the test keeps both alive while the code under test uses them.
 */
#pragma once
// Pass-through wrappers around the real Direct3D object and device for tests that must see the
// order of the calls a function makes, or make one real call fail, or present an adapter
// without a capability the real one has. Everything not overridden goes to the real object.

#include <d3d9.h>

#include <functional>
#include <set>
#include <vector>
#include "Platform/common/UnknownQuery.h"

// One state call: 'R' render state, 'T' texture stage state, 'S' sampler state.
struct StateCall {
    // One of 'R', 'T' or 'S', set by the matching Set...State method.
    char kind;
    // Texture stage or sampler index; always 0 for render states.
    DWORD unit;
    DWORD state;
    DWORD value;
    // Defaulted comparison lets a test compare the whole calls vector with an expected list in one
    // assertion.
    bool operator==(const StateCall&) const = default;
};

class DeviceProxy final : public IDirect3DDevice9 {
public:
    explicit DeviceProxy(IDirect3DDevice9* real) : m_real(real) {}

    // Every state call in arrival order, refused ones included.
    std::vector<StateCall> calls;
    // Decides the result of a state call before it reaches the device; S_OK lets it through.
    std::function<HRESULT(const StateCall&)> failWhen = [](const StateCall&) { return S_OK; };
    // Edits the capabilities the device reports.
    std::function<void(D3DCAPS9&)> editCaps = [](D3DCAPS9&) {};
    // Decides the result of a capability, creation, recording or drawing call, named as its
    // method ("Clear", "CreateTexture", ...), before it reaches the device; S_OK lets it through.
    std::function<HRESULT(const char* call)> failCall = [](const char*) { return S_OK; };

    // The test owns the real device; the proxy's own count only has to exist.
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return AnswerUnknownQuery(this, riid, object);
    }
    // Fixed counts: releasing the proxy never destroys it, and it never releases m_real.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT GetDeviceCaps(D3DCAPS9* caps) override {
        // An injected failure returns before the real device is asked, so caps is left untouched.
        if (const HRESULT injected = failCall("GetDeviceCaps"); FAILED(injected)) return injected;
        const HRESULT hr = m_real->GetDeviceCaps(caps);
        // editCaps runs only on caps the real device filled in.
        if (SUCCEEDED(hr)) editCaps(*caps);
        return hr;
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        return Record({'R', 0, static_cast<DWORD>(state), value},
                      [&] { return m_real->SetRenderState(state, value); });
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
        return Record({'T', stage, static_cast<DWORD>(type), value},
                      [&] { return m_real->SetTextureStageState(stage, type, value); });
    }
    // A refused recording still ends on the real device, as a failed end does, so that later
    // calls are not recorded into it.
    HRESULT EndStateBlock(IDirect3DStateBlock9** block) override {
        const HRESULT injected = failCall("EndStateBlock");
        // With nothing injected, the real result and block pass through unchanged.
        if (SUCCEEDED(injected)) return m_real->EndStateBlock(block);
        IDirect3DStateBlock9* discarded = nullptr;
        // The block the real device hands back is released at once, so a refused end holds nothing
        // and the caller's block pointer is never written.
        if (SUCCEEDED(m_real->EndStateBlock(&discarded)) && discarded) discarded->Release();
        return injected;
    }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override {
        return Record({'S', sampler, static_cast<DWORD>(type), value},
                      [&] { return m_real->SetSamplerState(sampler, type, value); });
    }

    // clang-format off
    HRESULT TestCooperativeLevel() override { return m_real->TestCooperativeLevel(); }
    HRESULT GetDirect3D(IDirect3D9** d3d) override { return m_real->GetDirect3D(d3d); }
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override { return m_real->GetDisplayMode(swapChain, mode); }
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override { return m_real->Reset(params); }
    HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion) override { return m_real->Present(source, dest, overrideWindow, dirtyRegion); }
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override { return m_real->GetBackBuffer(swapChain, index, type, surface); }
    // CreateTexture and every other method wrapped in Forward can be refused by failCall under its
    // own name; methods forwarded directly, such as CreateIndexBuffer or DrawIndexedPrimitive,
    // always reach the real device.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle) override { return Forward("CreateTexture", [&] { return m_real->CreateTexture(width, height, levels, usage, format, pool, texture, sharedHandle); }); }
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) override { return Forward("CreateVertexBuffer", [&] { return m_real->CreateVertexBuffer(length, usage, fvf, pool, buffer, sharedHandle); }); }
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override { return m_real->CreateIndexBuffer(length, usage, format, pool, buffer, sharedHandle); }
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override { return m_real->SetRenderTarget(index, surface); }
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override { return m_real->GetRenderTarget(index, surface); }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override { return m_real->GetDepthStencilSurface(surface); }
    HRESULT BeginScene() override { return m_real->BeginScene(); }
    HRESULT EndScene() override { return m_real->EndScene(); }
    HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override { return Forward("Clear", [&] { return m_real->Clear(rectCount, rects, flags, color, z, stencil); }); }
    // DrawPrimitive and DrawPrimitiveUP are refused separately, each under its own name, so a test
    // can fail one kind of draw and let the other through.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override { return Forward("DrawPrimitive", [&] { return m_real->DrawPrimitive(type, startVertex, primitiveCount); }); }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex, UINT numVertices, UINT startIndex, UINT primitiveCount) override { return m_real->DrawIndexedPrimitive(type, baseVertexIndex, minVertexIndex, numVertices, startIndex, primitiveCount); }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData, UINT vertexStride) override { return Forward("DrawPrimitiveUP", [&] { return m_real->DrawPrimitiveUP(type, primitiveCount, vertexData, vertexStride); }); }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices, UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat, const void* vertexData, UINT vertexStride) override { return m_real->DrawIndexedPrimitiveUP(type, minVertexIndex, numVertices, primitiveCount, indexData, indexFormat, vertexData, vertexStride); }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override { return m_real->SetTransform(state, matrix); }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override { return m_real->GetTransform(state, matrix); }
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override { return m_real->SetViewport(viewport); }
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override { return m_real->GetViewport(viewport); }
    HRESULT SetMaterial(const D3DMATERIAL9* material) override { return m_real->SetMaterial(material); }
    HRESULT GetMaterial(D3DMATERIAL9* material) override { return m_real->GetMaterial(material); }
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override { return m_real->SetLight(index, light); }
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override { return m_real->GetLight(index, light); }
    HRESULT LightEnable(DWORD index, BOOL enable) override { return m_real->LightEnable(index, enable); }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override { return m_real->GetRenderState(state, value); }
    // A refused BeginStateBlock never reaches the device, so no recording starts there.
    HRESULT BeginStateBlock() override { return Forward("BeginStateBlock", [&] { return m_real->BeginStateBlock(); }); }
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override { return m_real->GetTexture(stage, texture); }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override { return m_real->SetTexture(stage, texture); }
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override { return m_real->GetTextureStageState(stage, type, value); }
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override { return m_real->GetSamplerState(sampler, type, value); }
    HRESULT SetSoftwareVertexProcessing(BOOL software) override { return m_real->SetSoftwareVertexProcessing(software); }
    BOOL GetSoftwareVertexProcessing() override { return m_real->GetSoftwareVertexProcessing(); }
    HRESULT SetFVF(DWORD fvf) override { return m_real->SetFVF(fvf); }
    HRESULT GetFVF(DWORD* fvf) override { return m_real->GetFVF(fvf); }
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offsetInBytes, UINT stride) override { return Forward("SetStreamSource", [&] { return m_real->SetStreamSource(stream, buffer, offsetInBytes, stride); }); }
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offsetInBytes, UINT* stride) override { return m_real->GetStreamSource(stream, buffer, offsetInBytes, stride); }
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override { return m_real->SetIndices(buffer); }
    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override { return m_real->GetIndices(buffer); }
    // clang-format on

private:
    // Asks failCall under the method's name. A failing HRESULT is returned in place of the call;
    // any success code, S_OK or another, lets the real call run and returns its result.
    template <typename Call>
    HRESULT Forward(const char* name, Call call) {
        const HRESULT injected = failCall(name);
        return FAILED(injected) ? injected : call();
    }
    HRESULT Record(const StateCall& call, const std::function<HRESULT()>& forward) {
        // Appending before failWhen is consulted is what puts refused calls in the record.
        calls.push_back(call);
        // Only a FAILED code blocks the call, so a hook returning a success code other than S_OK
        // still lets it through and the device's own result is returned.
        const HRESULT injected = failWhen(call);
        return FAILED(injected) ? injected : forward();
    }

    // Borrowed: the proxy never adds or releases a reference on it, so it must outlive the proxy.
    IDirect3DDevice9* m_real;
};

class Direct3DProxy final : public IDirect3D9 {
public:
    explicit Direct3DProxy(IDirect3D9* real) : m_real(real) {}

    std::set<D3DFORMAT> refusedModes;   // formats CheckDeviceType refuses
    std::set<D3DFORMAT> acceptedModes;  // formats it accepts whatever the real adapter says
    // When set, every query for two-sample multisampling is refused, whatever the format or
    // windowed flag.
    bool refuseTwoSamples = false;
    // Adapter format of each CheckDeviceType call in order, refused ones included.
    std::vector<D3DFORMAT> checkedModes;
    std::vector<BOOL> multisampleWindowed;  // the windowed argument of each multisample query
    // Copy of the parameters passed to the last CreateDevice, taken before the real call, which in
    // windowed mode may fill zero back-buffer sizes into the caller's structure.
    D3DPRESENT_PARAMETERS createdWith{};
    // Behavior flags of the last CreateDevice; 0 until one is made.
    DWORD createdBehavior = 0;

    HRESULT QueryInterface(REFIID riid, void** object) override {
        return AnswerUnknownQuery(this, riid, object);
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags,
                                 D3DADAPTER_IDENTIFIER9* identifier) override {
        return m_real->GetAdapterIdentifier(adapter, flags, identifier);
    }

    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                            D3DFORMAT backBufferFormat, BOOL windowed) override {
        checkedModes.push_back(adapterFormat);
        // Refusal is checked before acceptance, so a format in both sets is refused.
        if (refusedModes.count(adapterFormat)) return D3DERR_NOTAVAILABLE;
        // An accepted format returns S_OK without asking the real adapter, so a test can offer a
        // mode the hardware lacks.
        if (acceptedModes.count(adapterFormat)) return S_OK;
        return m_real->CheckDeviceType(adapter, type, adapterFormat, backBufferFormat, windowed);
    }
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                       BOOL windowed, D3DMULTISAMPLE_TYPE multiSampleType,
                                       DWORD* qualityLevels) override {
        // Recorded before the refusal check, so refused two-sample queries are counted too.
        multisampleWindowed.push_back(windowed);
        // Returns before qualityLevels is written.
        if (refuseTwoSamples && multiSampleType == D3DMULTISAMPLE_2_SAMPLES)
            return D3DERR_NOTAVAILABLE;
        return m_real->CheckDeviceMultiSampleType(adapter, type, surfaceFormat, windowed,
                                                  multiSampleType, qualityLevels);
    }
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override {
        createdWith = *params;
        createdBehavior = behaviorFlags;
        // The real device comes back unwrapped; a test that wants a DeviceProxy builds one around
        // it.
        return m_real->CreateDevice(adapter, type, focusWindow, behaviorFlags, params, device);
    }

    // clang-format off
    UINT GetAdapterCount() override { return m_real->GetAdapterCount(); }
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override { return m_real->GetAdapterModeCount(adapter, format); }
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override { return m_real->EnumAdapterModes(adapter, format, mode, displayMode); }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override { return m_real->GetAdapterDisplayMode(adapter, mode); }
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage, D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override { return m_real->CheckDeviceFormat(adapter, type, adapterFormat, usage, resourceType, checkFormat); }
    // Caps asked of the object rather than of a device bypass DeviceProxy's editCaps.
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override { return m_real->GetDeviceCaps(adapter, type, caps); }
    // clang-format on

private:
    // Borrowed, like the device's m_real.
    IDirect3D9* m_real;
};
