/*
 * Records Direct3D state blocks from lists of state entries: between BeginStateBlock and
 * EndStateBlock each entry becomes its device call, in list order. kvStateCallFailed judges each
 * failure, given the source place of the entry that failed, or of the caller for the begin call.
 */
#include "Code/Core/kvStateBlock.h"

namespace {

// The call kind picks which device method gets the entry's type, unit, value or object; a stream
// is bound at offset 0 with value as its stride, and an unknown kind gives E_INVALIDARG.
HRESULT SetOne(IDirect3DDevice9* device, const kvState& s) {
    using Call = kvState::Call;
    switch (s.call) {
    case Call::Render:
        return device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s.type), s.value);
    case Call::Stage:
        return device->SetTextureStageState(s.unit, static_cast<D3DTEXTURESTAGESTATETYPE>(s.type), s.value);
    case Call::Sampler:
        return device->SetSamplerState(s.unit, static_cast<D3DSAMPLERSTATETYPE>(s.type), s.value);
    case Call::Transform:
        return device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(s.type), static_cast<const D3DMATRIX*>(s.object));
    case Call::Texture:
        return device->SetTexture(s.unit, static_cast<IDirect3DBaseTexture9*>(const_cast<void*>(s.object)));
    case Call::Fvf:
        return device->SetFVF(s.value);
    case Call::Stream:
        return device->SetStreamSource(s.unit, static_cast<IDirect3DVertexBuffer9*>(const_cast<void*>(s.object)), 0,
                                       s.value);
    case Call::Light:
        return device->SetLight(s.unit, static_cast<const D3DLIGHT9*>(s.object));
    case Call::LightEnable:
        return device->LightEnable(s.unit, static_cast<BOOL>(s.value));
    }
    return E_INVALIDARG;
}

HRESULT SetAll(IDirect3DDevice9* device, std::span<const kvState> states) {
    for (const kvState& s : states) {
        const HRESULT hr = SetOne(device, s);
        // Stops at the first entry judged failed, so later entries are not set.
        if (kvStateCallFailed(device, hr, s.file, s.line)) return hr;
    }
    return S_OK;
}

}  // namespace

HRESULT kvRecordStateBlock(IDirect3DDevice9* device, std::span<const kvState> states, IDirect3DStateBlock9** block,
                           kvEndFailure endFailure, kvSourcePlace at) {
    HRESULT hr = device->BeginStateBlock();
    if (kvStateCallFailed(device, hr, at.file_name(), static_cast<int>(at.line()))) return hr;
    hr = SetAll(device, states);
    if (FAILED(hr)) return hr;
    hr = device->EndStateBlock(block);
    // The end failure is logged only when a message is given, and with the code only when withCode
    // is set.
    if (FAILED(hr) && endFailure.message) kvLog(endFailure.message, endFailure.withCode ? hr : 0);
    return hr;
}

HRESULT kvRecordStateBlocks(IDirect3DDevice9* device, const kvBlockRecipe& begin, const kvBlockRecipe& end,
                            kvSourcePlace at) {
    const HRESULT hr = kvRecordStateBlock(device, begin.states, begin.block, begin.endFailure, at);
    // The end block is recorded only when the begin block succeeded; both report failures at the
    // same caller place.
    if (FAILED(hr)) return hr;
    return kvRecordStateBlock(device, end.states, end.block, end.endFailure, at);
}
