#pragma once
// Vertex and index buffers: a CPU copy that Lock hands out, mirrored into an OpenGL buffer
// when it is unlocked.

#include <cstdint>
#include <vector>

#include "Platform/d3d9/DeviceChild.h"
#include "Platform/d3d9/Gl.h"

class Device;

// What the two buffer kinds share: storage, locking and the upload.
class BufferStorage {
public:
    BufferStorage(Device* device, GLenum target, UINT length, DWORD usage);
    ~BufferStorage();
    BufferStorage(const BufferStorage&) = delete;
    BufferStorage& operator=(const BufferStorage&) = delete;

    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

    GLuint Name() const { return name_; }
    UINT Length() const { return static_cast<UINT>(bytes_.size()); }
    const BYTE* Bytes() const { return bytes_.data(); }
    // First and one-past-last byte written since the last upload (for index scans).
    UINT LastWriteBegin() const { return lastBegin_; }
    UINT LastWriteEnd() const { return lastEnd_; }

private:
    Device* device_;
    GLenum target_;
    GLuint name_ = 0;
    std::vector<BYTE> bytes_;
    bool locked_ = false;
    bool readOnly_ = false;
    bool discard_ = false;
    UINT lockBegin_ = 0;
    UINT lockEnd_ = 0;
    UINT lastBegin_ = 0;
    UINT lastEnd_ = 0;
};

class VertexBuffer final : public DeviceChild<IDirect3DVertexBuffer9> {
public:
    static HRESULT Create(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                          VertexBuffer** buffer);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
        return storage_.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return storage_.Unlock(); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    const BufferStorage& Storage() const { return storage_; }

private:
    VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~VertexBuffer() override = default;

    BufferStorage storage_;
    DWORD usage_;
    DWORD fvf_;
    D3DPOOL pool_;
};

class IndexBuffer final : public DeviceChild<IDirect3DIndexBuffer9> {
public:
    static HRESULT Create(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IndexBuffer** buffer);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
        return storage_.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    const BufferStorage& Storage() const { return storage_; }
    UINT IndexSize() const { return format_ == D3DFMT_INDEX32 ? 4u : 2u; }
    // No index in the buffer is larger than this (it may be smaller: the bound only grows).
    UINT MaxIndexBound() const { return maxIndex_; }
    // The largest index among count indices from first.
    UINT MaxIndexIn(UINT first, UINT count) const;
    // For a context without base-vertex draws: a buffer of 32-bit indices in which count
    // indices from first hold their value plus base. Indices the last draw left with the same
    // base are not sent again, so a level drawn face by face sends its indices once.
    GLuint Rebased(UINT first, UINT count, INT base);

private:
    IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~IndexBuffer() override;

    BufferStorage storage_;
    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    UINT maxIndex_ = 0;
    GLuint rebasedName_ = 0;
    std::vector<std::int64_t> rebasedBase_;  // per index: the base its rebased copy holds
};
