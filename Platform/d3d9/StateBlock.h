/*
 * StateRecording keeps only the last value recorded for each setting: keyed settings live in maps,
 * so repeating a key overwrites it, and single settings are optionals, so "never set" differs from
 * any value. Texture, stream and index bindings are private and change only through their setters.
 * StateBlock owns one recording through a unique_ptr and counts its own references, starting at
 * one for its creator.
 */
#pragma once
// State recorded between BeginStateBlock and EndStateBlock, replayed by Apply.

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "Platform/d3d9/DeviceChild.h"

class Device;
class Texture;
class VertexBuffer;
class IndexBuffer;

struct RecordedStream {
    VertexBuffer* buffer = nullptr;  // held by an internal reference
    UINT offset = 0;
    UINT stride = 0;
};

// The calls made while recording, last value per setting.
class StateRecording {
public:
    StateRecording() = default;
    StateRecording(const StateRecording&) = delete;
    StateRecording& operator=(const StateRecording&) = delete;
    ~StateRecording();

    std::map<DWORD, DWORD> renderStates;
    // Keyed by a pair of DWORDs, so each distinct pair holds one value and a later call with the
    // same pair replaces it.
    std::map<std::pair<DWORD, DWORD>, DWORD> stageStates;
    std::map<std::pair<DWORD, DWORD>, DWORD> samplerStates;
    std::map<DWORD, D3DMATRIX> transforms;
    std::optional<D3DMATERIAL9> material;
    std::map<DWORD, D3DLIGHT9> lights;
    std::map<DWORD, BOOL> lightEnables;
    std::optional<D3DVIEWPORT9> viewport;
    std::optional<DWORD> fvf;

    void SetTexture(DWORD stage, Texture* texture);
    void SetStream(UINT stream, VertexBuffer* buffer, UINT offset, UINT stride);
    void SetIndices(IndexBuffer* buffer);

    // Replays everything on the device.
    void ApplyTo(Device& device) const;

private:
    std::map<DWORD, Texture*> textures_;  // null entries unbind
    std::map<UINT, RecordedStream> streams_;
    // An empty optional means the indices were never set; a held null means they were set to none.
    std::optional<IndexBuffer*> indices_;
};

class StateBlock final : public IDirect3DStateBlock9 {
public:
    StateBlock(Device* device, std::unique_ptr<StateRecording> recording);

    HRESULT QueryInterface(REFIID riid, void** object) override {
        return AnswerUnknownQuery(this, riid, object);
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT Apply() override;

private:
    // Private, so an outside caller cannot delete the block directly and it goes through Release.
    ~StateBlock();

    Device* device_;
    std::unique_ptr<StateRecording> recording_;
    ULONG refs_ = 1;
};
