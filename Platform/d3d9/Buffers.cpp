/*
 * Each buffer is a CPU byte copy plus one OpenGL buffer. Lock hands out a pointer into the copy,
 * and Unlock uploads the locked range. At each Unlock, IndexBuffer also keeps two records in step.
 * One is a growing upper bound on the indices written. The other is a second GL buffer of 32-bit
 * indices with a base added, for contexts without base-vertex draws, rebuilt only where the stored
 * base no longer matches. Every step that binds or deletes an index buffer tells the device its
 * recorded index binding no longer holds.
 */
#include "Platform/d3d9/Buffers.h"

#include <cstring>

#include "Platform/d3d9/Device.h"

BufferStorage::BufferStorage(Device* device, GLenum target, UINT length, DWORD usage)
    : device_(device), target_(target), bytes_(length, 0) {
    // The device's context is made current before any GL call; the result is not checked here.
    device_->Activate();
    glGenBuffers(1, &name_);
    // WebGL 2 fixes a buffer's kind at its first binding (a copy binding makes it vertex data),
    // so without BuffersOfAnyKind an index buffer is first bound as one.
    const GLenum first = device_->Features().Has(GlFeature::BuffersOfAnyKind)
                             ? GL_COPY_WRITE_BUFFER
                             : target_;
    glBindBuffer(first, name_);
    // The GL buffer starts with the zero-filled CPU copy, so the two match from the start;
    // D3DUSAGE_DYNAMIC picks the dynamic hint.
    glBufferData(first, length, bytes_.data(),
                 (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    // Binding to GL_ELEMENT_ARRAY_BUFFER replaces whatever index buffer the device had bound, so
    // the device must drop its record.
    if (first == GL_ELEMENT_ARRAY_BUFFER) device_->InvalidateIndexBinding();
}

BufferStorage::~BufferStorage() {
    device_->Activate();
    glDeleteBuffers(1, &name_);
    device_->InvalidateIndexBinding();  // a bound buffer deleted leaves none bound
}

HRESULT BufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    // Only one lock at a time: a second Lock before Unlock fails.
    if (!data || locked_) return D3DERR_INVALIDCALL;
    const UINT length = Length();
    if (offset > length) return D3DERR_INVALIDCALL;
    // A size of 0 means up to the end: with length 64 and offset 16, the lock covers bytes 16..64.
    // The check below keeps offset plus size within the buffer without overflow.
    if (size == 0) size = length - offset;
    if (size > length - offset) return D3DERR_INVALIDCALL;
    locked_ = true;
    // The flags are kept for Unlock, which alone decides what to upload.
    readOnly_ = (flags & D3DLOCK_READONLY) != 0;
    discard_ = (flags & D3DLOCK_DISCARD) != 0;
    lockBegin_ = offset;
    lockEnd_ = offset + size;
    *data = bytes_.data() + offset;
    return D3D_OK;
}

HRESULT BufferStorage::Unlock() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    // A read-only lock uploads nothing and keeps the previous last-write range.
    if (readOnly_) return D3D_OK;
    lastBegin_ = lockBegin_;
    lastEnd_ = lockEnd_;
    if (!device_->Activate()) return D3DERR_DRIVERINTERNALERROR;
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    if (discard_) {
        // A discarded buffer gets new storage: the draws still reading the old one need not wait.
        glBufferData(GL_COPY_WRITE_BUFFER, Length(), bytes_.data(), GL_DYNAMIC_DRAW);
    } else if (lockEnd_ > lockBegin_) {
        // Otherwise only the locked bytes are sent; an empty range sends nothing.
        glBufferSubData(GL_COPY_WRITE_BUFFER, lockBegin_, lockEnd_ - lockBegin_,
                        bytes_.data() + lockBegin_);
    }
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------

VertexBuffer::VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : DeviceChild(device, true),
      storage_(device, GL_ARRAY_BUFFER, length, usage),
      usage_(usage),
      fvf_(fvf),
      pool_(pool) {}

HRESULT VertexBuffer::Create(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             VertexBuffer** buffer) {
    // A zero length is refused before any GL buffer is made.
    if (!buffer || length == 0) return D3DERR_INVALIDCALL;
    *buffer = new VertexBuffer(device, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = D3DVERTEXBUFFER_DESC{
        D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage_, pool_, storage_.Length(), fvf_};
    return D3D_OK;
}

IndexBuffer::IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : DeviceChild(device, true),
      storage_(device, GL_ELEMENT_ARRAY_BUFFER, length, usage),
      usage_(usage),
      format_(format),
      pool_(pool) {}

HRESULT IndexBuffer::Create(Device* device, UINT length, DWORD usage, D3DFORMAT format,
                            D3DPOOL pool, IndexBuffer** buffer) {
    // Only 16- and 32-bit index formats are accepted, the two sizes IndexSize knows.
    if (!buffer || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *buffer = new IndexBuffer(device, length, usage, format, pool);
    return D3D_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = D3DINDEXBUFFER_DESC{format_, D3DRTYPE_INDEXBUFFER, usage_, pool_, storage_.Length()};
    return D3D_OK;
}

namespace {
// Marks an index with no valid rebased copy; this value lies outside INT's range, so it never
// equals a real base.
constexpr std::int64_t kNotRebased = INT64_MIN;
}

IndexBuffer::~IndexBuffer() {
    // Only the rebased buffer is deleted here; storage_ deletes its own buffer when it is
    // destroyed.
    if (!rebasedName_) return;
    auto* device = static_cast<Device*>(OwningDevice());
    device->Activate();
    glDeleteBuffers(1, &rebasedName_);
    device->InvalidateIndexBinding();
}

GLuint IndexBuffer::Rebased(UINT first, UINT count, INT base) {
    const UINT size = IndexSize();
    if (!rebasedName_) {
        // The copy is allocated once for the whole buffer, four bytes per index: a 600-byte 16-bit
        // buffer has 300 indices and gets a 1200-byte copy.
        const std::size_t total = storage_.Length() / size;
        glGenBuffers(1, &rebasedName_);
        // Bound as indices first: WebGL 2 fixes a buffer's kind at its first binding.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, rebasedName_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * 4), nullptr,
                     GL_DYNAMIC_DRAW);
        static_cast<Device*>(OwningDevice())->InvalidateIndexBinding();
        // All indices start stale, so the first call uploads its whole range.
        rebasedBase_.assign(total, kNotRebased);
    }
    // Skips the leading indices that already hold this base, then rebuilds from the first one that
    // does not to the end of the range. With first 10, count 6 and indices 10..12 current, indices
    // 13..15 are rebuilt and sent at byte offset 52.
    UINT stale = first;
    while (stale < first + count && rebasedBase_[stale] == base) ++stale;
    if (stale == first + count) return rebasedName_;
    std::vector<std::uint32_t> rebased(first + count - stale);
    const BYTE* bytes = storage_.Bytes();
    for (UINT i = stale; i < first + count; ++i) {
        std::uint32_t index = 0;
        // Copies size bytes into a zeroed 32-bit value, so a 16-bit index keeps its value on the
        // little-endian host.
        std::memcpy(&index, bytes + static_cast<std::size_t>(i) * size, size);
        // The index and base are added in 64 bits, and the low 32 bits are stored.
        rebased[i - stale] = static_cast<std::uint32_t>(std::int64_t{index} + base);
        rebasedBase_[i] = base;
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, rebasedName_);
    glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(stale) * 4,
                    static_cast<GLsizeiptr>(rebased.size() * 4), rebased.data());
    return rebasedName_;
}

HRESULT IndexBuffer::Unlock() {
    const HRESULT hr = storage_.Unlock();
    if (FAILED(hr)) return hr;
    const UINT size = IndexSize();
    // Turns the byte range of the last write into indices: bytes 8..20 of a 16-bit buffer are
    // indices 4..9, so end is 10.
    const UINT first = storage_.LastWriteBegin() / size;
    const UINT end = storage_.LastWriteEnd() / size;
    // Marks the written indices stale in the rebased copy, if one exists, so the next Rebased call
    // sends them again.
    for (UINT i = first; i < end && i < rebasedBase_.size(); ++i) rebasedBase_[i] = kNotRebased;
    if (end > first) {
        const UINT written = MaxIndexIn(first, end - first);
        // Indices written as 0..40 and later rewritten as 0..10 still leave the bound at 40.
        if (written > maxIndex_) maxIndex_ = written;
    }
    return D3D_OK;
}

UINT IndexBuffer::MaxIndexIn(UINT first, UINT count) const {
    const BYTE* bytes = storage_.Bytes();
    const UINT size = IndexSize();
    UINT largest = 0;
    // With count 0 the loop does not run and the result is 0.
    for (UINT i = first; i < first + count; ++i) {
        std::uint32_t index = 0;
        std::memcpy(&index, bytes + static_cast<std::size_t>(i) * size, size);
        if (index > largest) largest = index;
    }
    return largest;
}
