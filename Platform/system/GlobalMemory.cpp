/*
 * Emulates Win32 global memory: each block is a byte vector held in one process-wide map keyed by
 * its handle, which is the block's own address, and every call takes one mutex before touching
 * that map. GlobalLock hands out the bytes and counts locks, while GlobalFree erases a block
 * whatever its count. A stream from CreateStreamOnHGlobal looks its block up again on each Read or
 * Write, so a freed block gives E_FAIL rather than stale memory. The stream keeps its own position
 * and never grows the block.
 */
#include "Platform/system/GlobalMemory.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "Platform/common/ComObject.h"

namespace {

struct Block {
    std::vector<BYTE> bytes;
    // Raised by GlobalLock and lowered by GlobalUnlock; nothing else reads it, so a locked block
    // can still be freed.
    unsigned locks = 0;
};

// Blocks by handle; a handle is the address of its Block.
std::mutex g_mutex;
// A function-local static, so the map exists on first use; callers must hold g_mutex.
std::unordered_map<HGLOBAL, std::unique_ptr<Block>>& Blocks() {
    static std::unordered_map<HGLOBAL, std::unique_ptr<Block>> blocks;
    return blocks;
}

// Null for a handle not in the map, including null and already freed handles; the caller holds
// g_mutex.
Block* Find(HGLOBAL handle) {
    auto found = Blocks().find(handle);
    return found == Blocks().end() ? nullptr : found->second.get();
}

class HGlobalStream final : public ComObject<HGlobalStream, IStream> {
public:
    HGlobalStream(HGLOBAL block, bool deleteOnRelease)
        : m_block(block), m_deleteOnRelease(deleteOnRelease) {}

    // Copies from the position up to the block's end: with 10 bytes left and count 16, it copies
    // 10, advances by 10 and returns S_FALSE.
    HRESULT Read(void* data, ULONG count, ULONG* read) override {
        if (read) *read = 0;
        if (!data && count) return E_POINTER;
        std::lock_guard<std::mutex> lock(g_mutex);
        Block* block = Find(m_block);
        if (!block) return E_FAIL;
        const std::size_t left = m_position < block->bytes.size() ? block->bytes.size() - m_position : 0;
        const ULONG copied = static_cast<ULONG>(std::min<std::size_t>(left, count));
        if (copied) std::memcpy(data, block->bytes.data() + m_position, copied);
        m_position += copied;
        if (read) *read = copied;
        return copied == count ? S_OK : S_FALSE;
    }
    HRESULT Write(const void* data, ULONG count, ULONG* written) override {
        if (written) *written = 0;
        if (!data && count) return E_POINTER;
        std::lock_guard<std::mutex> lock(g_mutex);
        Block* block = Find(m_block);
        if (!block) return E_FAIL;
        // Refused whole rather than written in part: position 8 and count 4 on a 10-byte block
        // write nothing and return E_OUTOFMEMORY.
        if (m_position + count > block->bytes.size()) return E_OUTOFMEMORY;
        if (count) std::memcpy(block->bytes.data() + m_position, data, count);
        m_position += count;
        if (written) *written = count;
        return S_OK;
    }

private:
    friend ComObject;  // deletes the object with its last reference
    // Runs when the last reference goes; with deleteOnRelease it frees the block, after which any
    // other stream on it gets E_FAIL.
    ~HGlobalStream() {
        if (m_deleteOnRelease) GlobalFree(m_block);
    }

    HGLOBAL m_block;
    bool m_deleteOnRelease;
    // Offset of the next Read or Write, shared by both and starting at the block's first byte.
    std::size_t m_position = 0;
};

}  // namespace

// Every block is movable and zeroed here, whatever the flags.
HGLOBAL GlobalAlloc(UINT /*flags*/, SIZE_T bytes) {
    // nothrow new and the caught bad_alloc turn allocation failure into a null handle instead of
    // an exception.
    auto block = std::unique_ptr<Block>(new (std::nothrow) Block);
    if (!block) return nullptr;
    try {
        block->bytes.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The Block's heap address stays the same when the unique_ptr moves into the map, so the
    // handle stays valid until the block is freed.
    HGLOBAL handle = reinterpret_cast<HGLOBAL>(block.get());
    std::lock_guard<std::mutex> lock(g_mutex);
    Blocks().emplace(handle, std::move(block));
    return handle;
}

LPVOID GlobalLock(HGLOBAL handle) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = Find(handle);
    if (!block) return nullptr;
    ++block->locks;
    // A block of no bytes still has an address to hand out.
    return block->bytes.empty() ? static_cast<void*>(block) : block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = Find(handle);
    if (!block || block->locks == 0) return FALSE;
    // TRUE while other locks remain: after two locks, the first unlock gives TRUE, the second
    // FALSE, and a third FALSE because the count is already 0.
    return --block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // erase returns how many entries it removed, so a known handle yields null and an unknown one
    // comes back unchanged.
    return Blocks().erase(handle) ? nullptr : handle;
}

SIZE_T GlobalSize(HGLOBAL handle) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = Find(handle);
    return block ? block->bytes.size() : 0;
}

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, LPSTREAM* stream) {
    if (!stream) return E_INVALIDARG;
    *stream = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!Find(block)) return E_INVALIDARG;  // a null block (a new one on Windows) is not made here
    }
    *stream = new (std::nothrow) HGlobalStream(block, deleteOnRelease != FALSE);
    // When allocation fails, *stream stays null and the result is E_OUTOFMEMORY.
    return *stream ? S_OK : E_OUTOFMEMORY;
}
