/*
 * StateRecording keeps the state captured during recording. Plain values sit in its public maps
 * and optionals, while textures, streams and indices are held through internal references that are
 * taken on set and dropped on overwrite or destruction. ApplyTo replays everything through
 * Device's own setters. StateBlock owns a recording, holds a reference to its device for its whole
 * lifetime, and deletes itself on the last Release.
 */
#include "Platform/d3d9/StateBlock.h"

#include "Platform/d3d9/Device.h"

StateRecording::~StateRecording() {
    for (auto& [stage, texture] : textures_)
        if (texture) texture->ReleaseInternalRef();
    for (auto& [index, stream] : streams_)
        if (stream.buffer) stream.buffer->ReleaseInternalRef();
    // indices_ can be engaged with a null pointer, which records "indices set to null" as distinct
    // from "not recorded"; only a non-null buffer holds a reference.
    if (indices_ && *indices_) (*indices_)->ReleaseInternalRef();
}

void StateRecording::SetTexture(DWORD stage, Texture* texture) {
    // The new reference is taken before the old one is dropped, so recording the same texture
    // again never lets its count reach zero in between.
    if (texture) texture->AddInternalRef();
    auto [it, inserted] = textures_.try_emplace(stage, texture);
    if (!inserted) {
        if (it->second) it->second->ReleaseInternalRef();
        it->second = texture;
    }
}

void StateRecording::SetStream(UINT stream, VertexBuffer* buffer, UINT offset, UINT stride) {
    if (buffer) buffer->AddInternalRef();
    auto [it, inserted] = streams_.try_emplace(stream, RecordedStream{buffer, offset, stride});
    if (!inserted) {
        if (it->second.buffer) it->second.buffer->ReleaseInternalRef();
        it->second = RecordedStream{buffer, offset, stride};
    }
}

void StateRecording::SetIndices(IndexBuffer* buffer) {
    // Same order as in SetTexture: the new buffer is referenced before the previous buffer is
    // released.
    if (buffer) buffer->AddInternalRef();
    if (indices_ && *indices_) (*indices_)->ReleaseInternalRef();
    indices_ = buffer;
}

// Values pass through Device's public setters, so a replay gets the same checks and effects as
// direct calls.
void StateRecording::ApplyTo(Device& device) const {
    for (const auto& [state, value] : renderStates)
        device.SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
    for (const auto& [key, value] : stageStates)
        device.SetTextureStageState(key.first, static_cast<D3DTEXTURESTAGESTATETYPE>(key.second),
                                    value);
    for (const auto& [key, value] : samplerStates)
        device.SetSamplerState(key.first, static_cast<D3DSAMPLERSTATETYPE>(key.second), value);
    for (const auto& [state, matrix] : transforms)
        device.SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(state), &matrix);
    if (material) device.SetMaterial(&*material);
    for (const auto& [index, light] : lights) device.SetLight(index, &light);
    for (const auto& [index, enable] : lightEnables) device.LightEnable(index, enable);
    if (viewport) device.SetViewport(&*viewport);
    if (fvf) device.SetFVF(*fvf);
    for (const auto& [stage, texture] : textures_) device.SetTexture(stage, texture);
    for (const auto& [index, stream] : streams_)
        device.SetStreamSource(index, stream.buffer, stream.offset, stream.stride);
    if (indices_) device.SetIndices(*indices_);
}

StateBlock::StateBlock(Device* device, std::unique_ptr<StateRecording> recording)
    : device_(device), recording_(std::move(recording)) {
    device_->AddRef();
}

StateBlock::~StateBlock() = default;

ULONG StateBlock::Release() {
    const ULONG left = --refs_;
    // The device pointer is copied before `delete this` because members cannot be touched
    // afterwards. The device's context is made current so the destructors' releases run against
    // it. The device reference taken in the constructor is dropped last, which may destroy the
    // device.
    if (left == 0) {
        Device* device = device_;
        {
            device->Activate();
            delete this;
        }
        device->Release();
    }
    return left;
}

// Following COM convention, the returned device carries a new reference that the caller must
// release.
HRESULT StateBlock::GetDevice(IDirect3DDevice9** device) {
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

// Always reports success; the setters' results are not checked.
HRESULT StateBlock::Apply() {
    // Applying while another block records adds this block's settings to that recording.
    recording_->ApplyTo(*device_);
    return D3D_OK;
}
