#include <atomic>
#include <memory>
#include <new>

#include "Platform/d3dx/d3dx9mesh.h"
#include "Platform/common/ComObject.h"

namespace {

// Bytes in 8-byte units, so that records with pointers (materials, bone combinations) can be
// laid out at the start of the block.
class Buffer final : public ComObject<Buffer, ID3DXBuffer> {
public:
    explicit Buffer(DWORD size)
        : m_size(size), m_data(new (std::nothrow) std::uint64_t[(size + 7) / 8 + 1]()) {}
    bool valid() const { return m_data != nullptr; }

    LPVOID GetBufferPointer() override { return m_data.get(); }
    DWORD GetBufferSize() override { return m_size; }

private:
    friend ComObject;  // deletes the object with its last reference
    ~Buffer() = default;

    DWORD m_size;
    std::unique_ptr<std::uint64_t[]> m_data;
};

}  // namespace

HRESULT D3DXCreateBuffer(DWORD numBytes, ID3DXBuffer** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    auto* created = new (std::nothrow) Buffer(numBytes);
    if (!created) return E_OUTOFMEMORY;
    if (!created->valid()) {
        created->Release();
        return E_OUTOFMEMORY;
    }
    *buffer = created;
    return S_OK;
}
