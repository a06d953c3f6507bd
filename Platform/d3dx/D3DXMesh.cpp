/*
 * Implements ID3DXMesh by keeping the mesh in a processor-side MeshContent and copying it into
 * device vertex and index buffers. CreateMesh checks the content, masks the options, builds the
 * object and then its buffers. Locks hand out the processor copy; unlocks send it back to the
 * device, and index or attribute unlocks also rebuild the attribute table. DrawSubset draws from
 * the device buffers using that table's ranges. ContentOf and UploadVertices let other code edit
 * this type's content directly and push the vertices; meshes of any other type are refused.
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "Platform/d3dx/D3DXMeshObject.h"
#include "Platform/common/ComObject.h"

namespace d3dxmesh {
namespace {

D3DPOOL PoolOf(DWORD options, DWORD systemFlag, DWORD managedFlag) {
    // Managed wins when both pool flags are set.
    if (options & managedFlag) return D3DPOOL_MANAGED;
    if (options & systemFlag) return D3DPOOL_SYSTEMMEM;
    return D3DPOOL_DEFAULT;
}

DWORD UsageOf(DWORD options, DWORD writeOnlyFlag, DWORD dynamicFlag) {
    DWORD usage = 0;
    if (options & writeOnlyFlag) usage |= D3DUSAGE_WRITEONLY;
    if (options & dynamicFlag) usage |= D3DUSAGE_DYNAMIC;
    return usage;
}

// Copies `size` bytes into a device buffer (vertex or index: both lock the same way).
template <class DeviceBuffer>
HRESULT Fill(DeviceBuffer* buffer, const void* data, std::size_t size) {
    void* target = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    HRESULT hr = buffer->Lock(0, 0, &target, 0);
    if (hr < 0) return hr;
    // The copy is skipped for zero size, so data may then be null.
    if (size) std::memcpy(target, data, size);
    return buffer->Unlock();
}

class Mesh final : public ComObject<Mesh, ID3DXMesh> {
public:
    Mesh(IDirect3DDevice9* device, DWORD options, MeshContent content)
        : m_device(device), m_options(options), m_content(std::move(content)) {
        // The mesh holds a device reference, released in the destructor.
        m_device->AddRef();
    }

    HRESULT createBuffers() {
        const DWORD meshOptions = m_options;
        // The vertex bytes are the buffer's length, since uploadVertices copies vertices.size()
        // bytes.
        HRESULT hr = m_device->CreateVertexBuffer(
            static_cast<UINT>(m_content.vertices.size()),
            UsageOf(meshOptions, D3DXMESH_VB_WRITEONLY, D3DXMESH_VB_DYNAMIC), m_content.fvf,
            PoolOf(meshOptions, D3DXMESH_VB_SYSTEMMEM, D3DXMESH_VB_MANAGED), &m_vertexBuffer,
            nullptr);
        if (hr < 0) return hr;
        // Index bytes are the count times width, e.g. 300 indices in 16-bit take 600 bytes.
        hr = m_device->CreateIndexBuffer(
            static_cast<UINT>(m_content.indices.size() * indexSize()),
            UsageOf(meshOptions, D3DXMESH_IB_WRITEONLY, D3DXMESH_IB_DYNAMIC),
            is32Bit() ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
            PoolOf(meshOptions, D3DXMESH_IB_SYSTEMMEM, D3DXMESH_IB_MANAGED), &m_indexBuffer,
            nullptr);
        if (hr < 0) return hr;
        // If an upload fails, Release in CreateMesh frees whichever buffers exist.
        hr = uploadVertices();
        if (hr < 0) return hr;
        return uploadIndices();
    }

    MeshContent& content() { return m_content; }

    HRESULT uploadVertices() {
        return Fill(m_vertexBuffer, m_content.vertices.data(), m_content.vertices.size());
    }

    HRESULT uploadIndices() {
        if (is32Bit())
            return Fill(m_indexBuffer, m_content.indices.data(), m_content.indices.size() * 4);
        // Narrowed copy for 16-bit buffers; CreateMesh allows 16-bit only when there are at most
        // 0xFFFF vertices.
        std::vector<std::uint16_t> narrow(m_content.indices.begin(), m_content.indices.end());
        return Fill(m_indexBuffer, narrow.data(), narrow.size() * 2);
    }

    HRESULT DrawSubset(DWORD attribId) override {
        // Every range with the id is drawn and empty ones are skipped; an unknown id draws nothing
        // and returns S_OK.
        for (const D3DXATTRIBUTERANGE& range : m_content.attributeTable) {
            if (range.AttribId != attribId || range.FaceCount == 0) continue;
            HRESULT hr = m_device->SetFVF(m_content.fvf);
            if (hr >= 0)
                hr = m_device->SetStreamSource(0, m_vertexBuffer, 0, m_content.layout.stride);
            if (hr >= 0) hr = m_device->SetIndices(m_indexBuffer);
            if (hr >= 0) {
                // The start index is FaceStart * 3 for a triangle list, e.g. face 10 starts at
                // index 30; the base vertex is 0.
                hr = m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.VertexStart,
                                                    range.VertexCount, range.FaceStart * 3,
                                                    range.FaceCount);
            }
            if (hr < 0) return hr;
        }
        return S_OK;
    }

    DWORD GetNumFaces() override { return m_content.faceCount(); }
    DWORD GetNumVertices() override { return m_content.vertexCount(); }
    DWORD GetFVF() override { return m_content.fvf; }
    DWORD GetNumBytesPerVertex() override { return m_content.layout.stride; }
    DWORD GetOptions() override { return m_options; }

    HRESULT GetDevice(IDirect3DDevice9** device) override {
        if (!device) return D3DERR_INVALIDCALL;
        m_device->AddRef();
        *device = m_device;
        return S_OK;
    }

    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device,
                         ID3DXMesh** cloneMesh) override {
        // CreateMesh masks the options and refuses a null device for the clone.
        if (!cloneMesh) return D3DERR_INVALIDCALL;
        *cloneMesh = nullptr;
        MeshContent converted;
        if (!ConvertFormat(m_content, fvf, converted)) return D3DERR_INVALIDCALL;
        return CreateMesh(device, options, std::move(converted), cloneMesh);
    }

    HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) override {
        if (!buffer) return D3DERR_INVALIDCALL;
        m_vertexBuffer->AddRef();
        *buffer = m_vertexBuffer;
        return S_OK;
    }

    HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) override {
        if (!buffer) return D3DERR_INVALIDCALL;
        m_indexBuffer->AddRef();
        *buffer = m_indexBuffer;
        return S_OK;
    }

    // The processor-side copy is what the caller edits; unlocking sends it to the device.
    HRESULT LockVertexBuffer(DWORD, LPVOID* data) override {
        // Lock flags are ignored; the pointer stays valid only while the vertex vector is not
        // resized.
        if (!data) return D3DERR_INVALIDCALL;
        *data = m_content.vertices.data();
        return S_OK;
    }
    // Uploads the whole vertex copy, whatever was changed.
    HRESULT UnlockVertexBuffer() override { return uploadVertices(); }

    HRESULT LockIndexBuffer(DWORD, LPVOID* data) override {
        if (!data) return D3DERR_INVALIDCALL;
        if (is32Bit()) {
            *data = m_content.indices.data();
        } else {
            // For 16-bit meshes the caller edits a narrowed copy, which is copied back on unlock.
            m_narrowIndices.assign(m_content.indices.begin(), m_content.indices.end());
            *data = m_narrowIndices.data();
        }
        return S_OK;
    }

    HRESULT UnlockIndexBuffer() override {
        if (!is32Bit()) {
            // A size mismatch means no lock is open, since the copy is cleared after each unlock.
            if (m_narrowIndices.size() != m_content.indices.size())
                return D3DERR_INVALIDCALL;  // not locked
            std::copy(m_narrowIndices.begin(), m_narrowIndices.end(), m_content.indices.begin());
            m_narrowIndices.clear();
        }
        // The table is rebuilt with the old subset count, as ids may have moved.
        BuildAttributeTable(m_content, idCount());
        return uploadIndices();
    }

    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* tableSize) override {
        if (!tableSize) return D3DERR_INVALIDCALL;
        if (table)
            std::copy(m_content.attributeTable.begin(), m_content.attributeTable.end(), table);
        *tableSize = static_cast<DWORD>(m_content.attributeTable.size());
        return S_OK;
    }

    HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) override {
        if (!adjacency) return D3DERR_INVALIDCALL;
        // The result is copied whole into the caller's array, which must be large enough for it.
        if (!IsConsistent(m_content)) return D3DXERR_INVALIDMESH;
        const std::vector<DWORD> result =
            AdjacencyFromPointReps(m_content.indices, PointRepresentatives(m_content, epsilon));
        std::copy(result.begin(), result.end(), adjacency);
        return S_OK;
    }

    HRESULT LockAttributeBuffer(DWORD, DWORD** data) override {
        // Ids are edited in place; the table is rebuilt on unlock.
        if (!data) return D3DERR_INVALIDCALL;
        *data = m_content.attributes.data();
        return S_OK;
    }

    HRESULT UnlockAttributeBuffer() override {
        BuildAttributeTable(m_content, idCount());
        return S_OK;
    }

private:
    friend ComObject;  // deletes the object with its last reference
    // Buffers are released before the device reference is dropped.
    ~Mesh() {
        if (m_indexBuffer) m_indexBuffer->Release();
        if (m_vertexBuffer) m_vertexBuffer->Release();
        m_device->Release();
    }

    bool is32Bit() const { return (m_options & D3DXMESH_32BIT) != 0; }
    std::size_t indexSize() const { return is32Bit() ? 4 : 2; }
    // Subsets the table had, kept when it is rebuilt after an edit.
    DWORD idCount() const {
        // Highest id plus one, e.g. ranges with ids 0 and 3 give 4.
        DWORD count = 0;
        for (const D3DXATTRIBUTERANGE& range : m_content.attributeTable)
            count = std::max(count, range.AttribId + 1);
        return count;
    }

    IDirect3DDevice9* m_device;
    DWORD m_options;
    MeshContent m_content;
    std::vector<std::uint16_t> m_narrowIndices;
    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_indexBuffer = nullptr;
};

// Options that describe the buffers; the optimisation flags only steer how a mesh is made.
constexpr DWORD kBufferOptions = 0x00000FFF;

}  // namespace

HRESULT CreateMesh(IDirect3DDevice9* device, DWORD options, MeshContent content, ID3DXMesh** mesh) {
    if (!mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    // Empty or inconsistent content is refused.
    if (!device || !IsConsistent(content) || content.faceCount() == 0 ||
        content.vertexCount() == 0) {
        return D3DERR_INVALIDCALL;
    }
    // Only buffer flags are kept, so GetOptions and any later clone see only these.
    options &= kBufferOptions;
    // 16-bit indices reach at most 0xFFFF, e.g. 70000 vertices need D3DXMESH_32BIT.
    if (!(options & D3DXMESH_32BIT) && content.vertexCount() > 0xFFFF) return D3DERR_INVALIDCALL;
    auto* created = new (std::nothrow) Mesh(device, options, std::move(content));
    if (!created) return E_OUTOFMEMORY;
    // On failure Release deletes the object, and its destructor frees any buffers already made.
    const HRESULT hr = created->createBuffers();
    if (hr < 0) {
        created->Release();
        return hr;
    }
    *mesh = created;
    return S_OK;
}

MeshContent* ContentOf(ID3DXBaseMesh* mesh) {
    // The cast gives null for meshes not made here.
    auto* own = dynamic_cast<Mesh*>(mesh);
    return own ? &own->content() : nullptr;
}

HRESULT UploadVertices(ID3DXBaseMesh* mesh) {
    auto* own = dynamic_cast<Mesh*>(mesh);
    return own ? own->uploadVertices() : D3DERR_INVALIDCALL;
}

}  // namespace d3dxmesh

HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf,
                          IDirect3DDevice9* device, ID3DXMesh** mesh) {
    if (!mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    d3dxmesh::MeshContent content;
    // A failed reset from the FVF and counts is reported as an invalid call.
    if (!content.reset(fvf, numVertices, numFaces)) return D3DERR_INVALIDCALL;
    d3dxmesh::BuildAttributeTable(content, 0);
    return d3dxmesh::CreateMesh(device, options, std::move(content), mesh);
}

HRESULT D3DXComputeNormals(ID3DXBaseMesh* mesh, const DWORD* adjacency) {
    d3dxmesh::MeshContent* content = d3dxmesh::ContentOf(mesh);
    if (!content) return D3DERR_INVALIDCALL;
    // A format without a normal is refused.
    if (content->layout.normal == d3dxmesh::kNone) return D3DERR_INVALIDCALL;
    if (!d3dxmesh::IsConsistent(*content)) return D3DXERR_INVALIDMESH;
    // Adjacency is only tested for null here; its entries are not read.
    d3dxmesh::ComputeNormals(*content, adjacency != nullptr);
    return d3dxmesh::UploadVertices(mesh);
}

// The vertex size is the stride of the layout described by the FVF.
UINT D3DXGetFVFVertexSize(DWORD fvf) { return d3dxmesh::DescribeFvf(fvf).stride; }
