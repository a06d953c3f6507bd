// Sorting the faces into texture runs, filling the static vertex and index buffers, and the
// dynamic index buffer the visible faces are batched into every frame.

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "Code/BSP/LevelPlatform.h"
#include "Code/BSP/qx_Bsp.h"
#include "Code/Core/kvUtility.h"

bool QX_BSP::InitRenderStructs() {
    kvTrace("Entry:", __FILE__, "InitRenderStructs", __LINE__);
    // The order matters: the texture runs and both static buffers follow the face order that
    // SortFaces leaves, so sorting must come first. A batch buffer that cannot be made does not
    // fail the load, so BuildBatchIndexBuffer returns nothing.
    if (!SortFaces()) return false;
    BuildTextureSkip();
    if (!BuildRegularVertexAndIndexBuffer()) return false;
    BuildBatchIndexBuffer();
    kvTrace("Exit:", __FILE__, "InitRenderStructs", __LINE__);
    return true;
}

bool QX_BSP::SortFaces() {
    kvTrace("Entry:", __FILE__, "SortFaces", __LINE__);
    // At least one element, so that a level with no faces still gets real arrays and the
    // allocation check below stays meaningful.
    const std::size_t n = static_cast<std::size_t>(m_nFaces > 0 ? m_nFaces : 1);
    std::unique_ptr<int[]> permute_follow(new (std::nothrow) int[n]);
    std::unique_ptr<int[]> permute_fix(new (std::nothrow) int[n]);
    // Both arrays are checked in one loop so that one message form names whichever of them failed;
    // the other is released by its unique_ptr on return.
    for (const auto& [array, name] : {std::pair{permute_follow.get(), "permute_follow"},
                                      std::pair{permute_fix.get(), "permute_fix"}}) {
        if (!array) {
            const std::string text = std::string("Sorry!\nFailure to allocate memory for ") + name +
                                     " in SortFaces Routine.\nYou might not have enough ram for the demo!\nClose "
                                     "some applications and try again.\nCritical Failure!\nApplication will now exit.";
            kvErrorBox(text.c_str(), E_FAIL);
            return false;
        }
    }
    // The face records are reordered in place, and the leaf-face list is then renumbered with
    // permute_fix so that each leaf still names the same faces at their new positions. That
    // renumbering is only right after the sort.
    SortFaceRecords(m_pFace, m_nFaces, permute_follow.get(), permute_fix.get());
    RenumberLeafFaces(m_pLeafFaces, m_nLeafFaces, permute_fix.get());
    kvTrace("Exit:", __FILE__, "SortFaces", __LINE__);
    return true;
}

void QX_BSP::BuildTextureSkip() {
    kvTrace("Entry:", __FILE__, "BuildTextureSkip", __LINE__);
    // Fills the per-texture first-face pointer and the first and last face numbers from the sorted
    // records, so each texture's faces can be reached as one run.
    BuildTextureRuns(m_pFace, m_nFaces, m_texFirstFace, m_texFirstFaceIndex, m_texLastFaceIndex);
    kvTrace("Exit:", __FILE__, "BuildTextureSkip", __LINE__);
}

bool QX_BSP::BuildRegularVertexAndIndexBuffer() {
    kvTrace("Entry:", __FILE__, "BuildRegularVertexAndIndexBuffer", __LINE__);
    // A temporary array that the unique_ptr frees on every return. It has at least one element
    // even for an empty level.
    std::unique_ptr<LevelVertex[]> m_pd3dVerts(
        new (std::nothrow) LevelVertex[static_cast<std::size_t>(m_nVerts > 0 ? m_nVerts : 1)]);
    if (!m_pd3dVerts) {
        kvErrorBox("Sorry!\nFailure to allocate memory for m_pd3dVerts in BuildRegularVertexAndIndexBuffer routine.\n"
                   "You might not have enough ram for the demo!\nClose some applications and try again.\nCritical "
                   "Failure!\nApplication will now exit.",
                   E_FAIL);
        return false;
    }
    // Level space back to render space: the file's (x, z, y) and its texture coordinate.
    for (int i = 0; i < m_nVerts; ++i) {
        const BspVertex& v = m_pVerts[i];
        // Position z and texture v are negated, and the lightmap coordinates are copied unchanged,
        // in the LevelVertex field order that kLevelVertexFVF describes.
        m_pd3dVerts[i] = {v.position[0], v.position[1],     -v.position[2],    v.texCoord[0],
                          -v.texCoord[1], v.lightmapCoord[0], v.lightmapCoord[1]};
    }

    // 28 bytes per vertex, so 1000 vertices take 28000 bytes.
    const UINT vertexBytes = static_cast<UINT>(m_nVerts) * sizeof(LevelVertex);
    // The buffer is write-only and in the default pool. As with any D3D9 default-pool resource, it
    // does not survive a device reset.
    HRESULT hr = g_d3d_device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, kLevelVertexFVF, D3DPOOL_DEFAULT,
                                                  &m_pVB, nullptr);
    if (FAILED(hr)) {
        kvLog("QX_BSP::BuildRegularVertexAndIndexBuffer-Error Creating vertex buffer", hr);
        kvErrorBox("Sorry!\nFailure to create a vertex buffer in BuildRegularVertexAndIndexBuffer routine. You might "
                   "not have enough video ram for this demo!\nCritical Failure!\nApplication will now exit.",
                   hr);
        return false;
    }
    void* locked = nullptr;
    // A size of 0 locks the whole buffer.
    hr = m_pVB->Lock(0, 0, &locked, 0);
    if (FAILED(hr)) {
        kvLog("QX_BSP::BuildRegularVertexAndIndexBuffer-Error Locking vertex buffer", hr);
        kvErrorBox("Sorry!\nError locking vertex buffer in BuildRegularVertexAndIndexBuffer routine. Problem with "
                   "Direct 3d or your video card!\nCritical Failure!\nApplication will now exit.",
                   hr);
        return false;
    }
    // All converted vertices go into the buffer in one copy.
    std::memcpy(locked, m_pd3dVerts.get(), vertexBytes);
    m_pVB->Unlock();

    // The width was chosen by ChooseIndexWidth while the file was checked, before any buffer
    // existed.
    const UINT indexSize = m_b32BitIndices ? 4u : 2u;
    // For example, 3000 mesh indices at 16 bits take 6000 bytes, and at 32 bits 12000.
    const UINT indexBytes = static_cast<UINT>(m_nMeshIndices) * indexSize;
    hr = g_d3d_device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY,
                                         m_b32BitIndices ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                         &m_pIB, nullptr);
    if (FAILED(hr)) {
        kvLog("QX_BSP::BuildRegularVertexAndIndexBuffer-Error Creating index buffer", hr);
        kvErrorBox("Sorry!\nError creating index buffer in BuildRegularVertexAndIndexBuffer routine. Problem with "
                   "Direct 3d or your video card!\nCritical Failure!\nApplication will now exit.",
                   hr);
        return false;
    }
    hr = m_pIB->Lock(0, indexBytes, &locked, 0);
    if (FAILED(hr)) {
        kvLog("QX_BSP::BuildRegularVertexAndIndexBuffer-Failed locking index buffer", hr);
        kvErrorBox("Sorry!\nError locking index buffer in BuildRegularVertexAndIndexBuffer routine. Problem with "
                   "Direct 3d or your video card!\nCritical Failure!\nApplication will now exit.",
                   hr);
        return false;
    }
    if (m_b32BitIndices) {
        std::memcpy(locked, m_pMeshIndices32, indexBytes);
    } else {
        // The checks kept every offset a drawn face uses below 65536.
        auto* indices = static_cast<std::uint16_t*>(locked);
        // These are offsets from a face's first vertex, not whole vertex numbers. Masking keeps
        // the low 16 bits of each one.
        for (int i = 0; i < m_nMeshIndices; ++i) indices[i] = static_cast<std::uint16_t>(m_pMeshIndices32[i] & 0xFFFF);
    }
    m_pIB->Unlock();
    kvTrace("Exit:", __FILE__, "BuildRegularVertexAndIndexBuffer", __LINE__);
    return true;
}

// The batch buffer holds at most every drawable face's triangles at once. A device that cannot
// make it, or cannot index every vertex of the level, leaves the level drawn face by face.
void QX_BSP::BuildBatchIndexBuffer() {
    kvTrace("Entry:", __FILE__, "BuildBatchIndexBuffer", __LINE__);
    std::size_t indices = 0;
    for (int f = 0; f < m_nFaces; ++f) {
        const BspFace& face = m_pFace[f];
        if (face.type == kFacePolygon || face.type == kFaceMesh)
            indices += static_cast<std::size_t>(face.numMeshVerts / 3) * 3;
    }
    // 65536 vertices still fit 16-bit indices (highest vertex 65535); 65537 vertices need 32-bit
    // ones.
    m_bBatch32BitIndices = m_nVerts > 0x10000;
    D3DCAPS9 caps{};
    // When the caps cannot be read, the device is assumed to index no further than 0xFFFF.
    const DWORD largest = SUCCEEDED(g_d3d_device->GetDeviceCaps(&caps)) ? caps.MaxVertexIndex : 0xFFFF;
    const UINT indexSize = m_bBatch32BitIndices ? 4u : 2u;
    // Gives up when nothing is drawable, when the highest vertex number m_nVerts - 1 is beyond the
    // device's limit, or when the byte size would not fit a UINT. With no vertices, m_nVerts - 1
    // becomes 0xFFFFFFFF and also gives up.
    if (indices == 0 || static_cast<DWORD>(m_nVerts - 1) > largest ||
        indices * indexSize > std::size_t{0xFFFFFFFFu}) {
        kvTrace("Exit:", __FILE__, "BuildBatchIndexBuffer", __LINE__);
        return;
    }
    try {
        m_batches.clear();
        // The list gets its capacity here, one run per face. A failure returns before the buffer
        // is made, so m_pBatchIB stays null.
        m_batches.reserve(static_cast<std::size_t>(m_nFaces));
    } catch (const std::bad_alloc&) {
        kvLog("QX_BSP::BuildBatchIndexBuffer - no memory for the batch list; the level is drawn face by face",
              E_OUTOFMEMORY);
        kvTrace("Exit:", __FILE__, "BuildBatchIndexBuffer", __LINE__);
        return;
    }
    const HRESULT hr = g_d3d_device->CreateIndexBuffer(
        static_cast<UINT>(indices * indexSize), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
        m_bBatch32BitIndices ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_DEFAULT, &m_pBatchIB, nullptr);
    if (FAILED(hr)) {
        // Null is the mark the rest of QX_BSP reads as "no batch buffer".
        m_pBatchIB = nullptr;
        kvLog("QX_BSP::BuildBatchIndexBuffer - no batch index buffer; the level is drawn face by face", hr);
    }
    kvTrace("Exit:", __FILE__, "BuildBatchIndexBuffer", __LINE__);
}
