// One frame of the show: camera, visibility pass, effect screens, dispatcher, and the level
// drawn texture by texture with its lightmaps, the visible faces of one texture and lightmap
// in one draw; and the level's recorded render states.

#include <cstdint>

#include "Code/BSP/LevelPlatform.h"
#include "Code/BSP/qx_Bsp.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"

namespace {

const float kFieldOfView = 1.7453293f;  // 100 degrees
const float kAspect = 1.3333334f;

}  // namespace

// Records two state blocks: m_pBeginRender turns on depth and stencil testing, sets up the
// two-stage blend of texture times lightmap, and sets the projection (100 degrees, near 10, far
// 4000) and an identity world. m_pEndRender turns depth, stencil and the second stage off again.
// Mip filtering goes into either block only when mipmapping is asked for. Any call that fails
// returns its HRESULT at once.
HRESULT QX_BSP::Init_State_Block(bool mipmapping) {
    kvTrace("Entry:", __FILE__, "Init_State_Block", __LINE__);
    IDirect3DDevice9* device = g_d3d_device;
    D3DCAPS9 caps;
    HRESULT hr = device->GetDeviceCaps(&caps);

    // Reports a failed call with its source line through kvStateCallFailed; a true result ends the
    // method with that call's HRESULT.
    const auto failed = [&](HRESULT result, int line) { return kvStateCallFailed(device, result, __FILE__, line); };

    D3DXMATRIX projection, identity;
    D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView, kAspect, 10.0f, 4000.0f);
    D3DXMatrixIdentity(&identity);

    hr = device->BeginStateBlock();
    if (FAILED(hr)) return hr;
    if (mipmapping) {
        if (failed(hr = device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR), __LINE__)) return hr;
        if (failed(hr = device->SetSamplerState(1, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR), __LINE__)) return hr;
    }
    if (failed(hr = device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE), __LINE__)) return hr;
    if (failed(hr = device->SetRenderState(D3DRS_STENCILENABLE, TRUE), __LINE__)) return hr;
    if (failed(hr = device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE), __LINE__)) return hr;
    // Stage 1 reads texture coordinate set 1 and multiplies its texture by stage 0's result, so
    // each pixel is the surface texture times its lightmap.
    if (failed(hr = device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), __LINE__)) return hr;
    if (failed(hr = device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1), __LINE__)) return hr;
    if (failed(hr = device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE), __LINE__)) return hr;
    if (failed(hr = device->SetTransform(D3DTS_PROJECTION, &projection), __LINE__)) return hr;
    if (failed(hr = device->SetTransform(D3DTS_WORLD, &identity), __LINE__)) return hr;
    hr = device->EndStateBlock(&m_pBeginRender);
    if (FAILED(hr)) {
        kvLog("QX_BSP::Init_State_Block - failure to create begin render block", hr);
        return hr;
    }

    hr = device->BeginStateBlock();
    if (FAILED(hr)) return hr;
    if (failed(hr = device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE), __LINE__)) return hr;
    if (failed(hr = device->SetRenderState(D3DRS_STENCILENABLE, FALSE), __LINE__)) return hr;
    if (failed(hr = device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE), __LINE__)) return hr;
    // Stage 0 passes its texture through unchanged, and stage 1 goes back to coordinate set 0 and
    // is disabled, so later drawing uses one texture and no lightmap.
    if (failed(hr = device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), __LINE__)) return hr;
    if (failed(hr = device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0), __LINE__)) return hr;
    if (failed(hr = device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE), __LINE__)) return hr;
    if (mipmapping) {
        if (failed(hr = device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE), __LINE__)) return hr;
        if (failed(hr = device->SetSamplerState(1, D3DSAMP_MIPFILTER, D3DTEXF_NONE), __LINE__)) return hr;
    }
    hr = device->EndStateBlock(&m_pEndRender);
    if (FAILED(hr)) {
        kvLog("QX_BSP::Init_State_Block - failure to create end render block", hr);
        return hr;
    }
    kvTrace("Exit:", __FILE__, "Init_State_Block", __LINE__);
    return hr;
}

// Clears the face and texture marks and sets them again for this frame. With m_bDrawEverything
// every polygon or mesh face is marked. Otherwise only faces in leaves whose cluster the eye's
// cluster can see, and whose box is in the frustum, are marked.
void QX_BSP::MarkVisibleFaces(const D3DXVECTOR3& eyeLevel) {
    m_FaceVisible.ClearAll();
    m_TextureUsage.ClearAll();
    if (m_bDrawEverything) {
        for (int f = 0; f < m_nFaces; ++f)
            if (m_pFace[f].type == kFacePolygon || m_pFace[f].type == kFaceMesh) MarkFace(f, m_pFace[f].texture);
        return;
    }
    // The leaf that holds the eye gives the cluster whose visibility row decides every leaf below.
    const int cluster = m_pLeafs[FindLeaf(eyeLevel)].cluster;
    for (int l = m_nLeafs - 1; l >= 0; --l) {
        const BspLeaf& leaf = m_pLeafs[l];
        if (!IsClusterVisible(cluster, leaf.cluster)) continue;
        if (!m_frustum.BoxVisible(static_cast<float>(leaf.mins[0]), static_cast<float>(leaf.mins[1]),
                                  static_cast<float>(leaf.mins[2]), static_cast<float>(leaf.maxs[0]),
                                  static_cast<float>(leaf.maxs[1]), static_cast<float>(leaf.maxs[2])))
            continue;
        // Leaf-face entries are face numbers; only polygon and mesh faces are drawn, and other
        // types are passed over.
        for (int k = leaf.numLeafFaces - 1; k >= 0; --k) {
            const int f = m_pLeafFaces[leaf.leafFace + k];
            const BspFace& face = m_pFace[f];
            if (face.type != kFacePolygon && face.type != kFaceMesh) continue;
            const int tex = face.texture;
            // Static textures, and dynamic ones already in use this frame, are marked without the
            // vertex test.
            if (!m_TextureIsDynamic.IsSet(tex) || m_TextureUsage.IsSet(tex)) {
                MarkFace(f, tex);
                continue;
            }
            // An effect screen not yet seen this frame counts only when a vertex is in view,
            // so screens seen edge-on or from behind the frustum are not re-rendered.
            for (int v = 0; v < face.numVertices; ++v) {
                const float* p = m_pVerts[face.vertex + v].position;
                if (m_frustum.PointVisible(p[0], p[1], p[2])) {
                    MarkFace(f, tex);
                    break;
                }
            }
        }
    }
}

// Draws one frame. The camera is updated with last frame's drawn-face count before that count is
// reset. Visible faces are marked and the effect screens are rendered into their textures. The
// level is then cleared and drawn between the begin and end state blocks, followed by the edit
// overlay and the dispatcher. Failures of BeginScene and Clear are logged and returned.
HRESULT QX_BSP::RenderLevel() {
    IDirect3DDevice9* device = g_d3d_device;
    m_camera.Update(m_nDrawnFaces);
    const D3DXVECTOR3 eye = m_camera.m_vPos + m_camera.m_vBeatOffset;
    // Only the visibility pass uses this eye with z negated; the dispatcher gets the unchanged
    // eye.
    const D3DXVECTOR3 eyeLevel(eye.x, eye.y, -eye.z);
    m_frustum.ExtractPlanes(m_camera.m_matFrustumView);
    m_nDrawnFaces = 0;
    m_nEffectTexturesDrawn = 0;
    const float t = m_camera.m_fTime;

    HRESULT hr = device->BeginScene();
    if (FAILED(hr)) {
        kvLog("Failure of g_d3d_device->BeginScene, in RenderLevel", hr);
        return hr;
    }
    // Marking must come before the effect loop, because an effect is rendered only for a dynamic
    // texture that some visible face uses.
    MarkVisibleFaces(eyeLevel);

    IDirect3DSurface9* savedTarget = nullptr;
    // Render target 0 is saved because the effect renders below may leave another target set, and
    // the level must be drawn into the saved one.
    device->GetRenderTarget(0, &savedTarget);
    for (int i = 0; i < m_nTextures; ++i) {
        if (m_TextureUsage.IsSet(i) && m_TextureIsDynamic.IsSet(i)) {
            ++m_nEffectTexturesDrawn;
            m_effectMgr.RenderEffect(i, t, 1024, m_textures[i]);
        }
    }
    if (savedTarget) {
        device->SetRenderTarget(0, savedTarget);
        savedTarget->Release();
    }

    m_effectDispatch.Update(t, 1024, eye);
    m_camera.SetViewTransform();
    // Clears colour and depth every frame; stencil is not cleared.
    hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x007F7F7F, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Failure of g_d3d_device->Clear, in RenderLevel.", hr);
        device->EndScene();  // the show ends on this failure; leave no scene open
        return hr;
    }
    // The begin block's projection has its near plane at 10. Between t 17 and 19 it is replaced
    // below, and the next frame's Apply restores it.
    if (m_pBeginRender) m_pBeginRender->Apply();
    if (t > 17.0f && t < 19.0f) {
        // The eye passes close to the geometry here: bring the near plane in to 1.
        D3DXMATRIX projection;
        D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView, kAspect, 1.0f, 4000.0f);
        device->SetTransform(D3DTS_PROJECTION, &projection);
    }
    DrawLevel(t);
    if (m_pEndRender) m_pEndRender->Apply();
    m_camera.DrawEditOverlay();
    m_effectDispatch.Draw(t, 1024);
    device->EndScene();
    return hr;
}

// Binds the level vertex buffer, then draws in batches when face-by-face drawing is off, a batch
// index buffer exists and every visible face fits into it. Otherwise it falls back to one draw per
// face. Both paths count into m_nDrawnFaces and m_nLevelDraws, which are reset here.
void QX_BSP::DrawLevel(float t) {
    IDirect3DDevice9* device = g_d3d_device;
    m_nDrawnFaces = 0;
    m_nLevelDraws = 0;
    device->SetStreamSource(0, m_pVB, 0, sizeof(LevelVertex));
    device->SetFVF(kLevelVertexFVF);
    if (!m_bDrawFaceByFace && m_pBatchIB && GatherBatches())
        DrawBatches(t);
    else
        DrawFacesOneByOne(t);
}

// Rewrites the batch index buffer each frame with the absolute vertex numbers of every visible
// face, texture by texture. It appends one LevelBatch per run of faces that share a texture and a
// lightmap. Returns false when the batch list is full or the buffer runs out, and the caller then
// draws face by face.
bool QX_BSP::GatherBatches() {
    m_batches.clear();
    D3DINDEXBUFFER_DESC desc{};
    void* locked = nullptr;
    if (FAILED(m_pBatchIB->GetDesc(&desc)) || FAILED(m_pBatchIB->Lock(0, 0, &locked, D3DLOCK_DISCARD))) return false;
    // Capacity is counted in indices: a 12000-byte buffer holds 3000 32-bit or 6000 16-bit
    // indices.
    const UINT capacity = desc.Size / (m_bBatch32BitIndices ? 4u : 2u);
    auto* indices16 = static_cast<std::uint16_t*>(locked);
    auto* indices32 = static_cast<std::uint32_t*>(locked);
    UINT written = 0;
    bool fits = true;
    for (int i = 0; i < m_nTextures && fits; ++i) {
        if (!m_TextureUsage.IsSet(i)) continue;
        for (int j = m_texFirstFaceIndex[i]; j <= m_texLastFaceIndex[i]; ++j) {
            if (!m_FaceVisible.IsSet(j)) continue;
            const BspFace& face = m_pFace[j];
            // The faces are sorted by lightmap within their texture: a new lightmap starts the
            // next draw, so the faces are drawn in the order they would be one by one.
            if (m_batches.empty() || m_batches.back().texture != i || m_batches.back().lightmap != face.lightmap) {
                // Only drawable faces are marked, each once: the list and the buffer hold them all.
                if (m_batches.size() == m_batches.capacity()) fits = false;
                // The list never grows past its capacity; a full list ends both loops through
                // fits.
                if (!fits) break;
                m_batches.push_back(LevelBatch{i, face.lightmap, written, 0, 0, 0, 0});
            }
            LevelBatch& batch = m_batches.back();
            // Only whole triangles are taken: 8 mesh vertices give 6 indices, which is two
            // triangles.
            const UINT count = static_cast<UINT>(face.numMeshVerts / 3) * 3;
            // Written as a subtraction so the sum cannot wrap; written never exceeds capacity.
            if (count > capacity - written) {
                fits = false;
                break;
            }
            // The loading checks keep every offset of a face among its own vertices.
            const std::int32_t* offsets = m_pMeshIndices32 + face.meshVert;
            // lowest and end track the span of vertices the batch uses so far, and an empty batch
            // starts them at the extremes. Example: a batch spanning 10 to 19 that gains a face
            // using 25 to 30 becomes minVertex 10, numVertices 21.
            UINT lowest = batch.numVertices ? batch.minVertex : 0xFFFFFFFFu;
            UINT end = batch.numVertices ? batch.minVertex + batch.numVertices : 0;
            for (UINT k = 0; k < count; ++k) {
                const auto vertex = static_cast<UINT>(face.vertex + offsets[k]);
                if (m_bBatch32BitIndices)
                    indices32[written + k] = vertex;
                else
                    indices16[written + k] = static_cast<std::uint16_t>(vertex);
                if (vertex < lowest) lowest = vertex;
                if (vertex >= end) end = vertex + 1;
            }
            written += count;
            batch.indexCount += count;
            ++batch.faces;
            // A batch whose faces added no indices keeps its span unset.
            if (end > lowest) {
                batch.minVertex = lowest;
                batch.numVertices = end - lowest;
            }
        }
    }
    m_pBatchIB->Unlock();
    return fits;
}

// Draws the gathered batches in order, grouping consecutive batches of one texture. The texture,
// and the text state for butterfly-text textures, are set once per group. The lightmap is bound
// again only when it changes, and lastLightmap starting at -1 forces the first bind.
void QX_BSP::DrawBatches(float t) {
    IDirect3DDevice9* device = g_d3d_device;
    device->SetIndices(m_pBatchIB);
    int lastLightmap = -1;
    std::size_t b = 0;
    while (b < m_batches.size()) {
        const int texture = m_batches[b].texture;
        const bool text = m_TextureIsButterflyText.IsSet(texture);
        if (text) m_effectDispatch.BeginTextState(t, texture);
        device->SetTexture(0, m_textures[texture]);
        for (; b < m_batches.size() && m_batches[b].texture == texture; ++b) {
            const LevelBatch& batch = m_batches[b];
            if (batch.lightmap != lastLightmap) {
                device->SetTexture(1, m_lightmaps[batch.lightmap]);
                lastLightmap = batch.lightmap;
            }
            m_nDrawnFaces += batch.faces;
            // A batch with no whole triangle still counts its faces as drawn but issues no draw.
            if (batch.indexCount == 0) continue;
            // The indices are absolute vertex numbers, so the base vertex is 0 and minVertex and
            // numVertices bound the range that is used.
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, batch.minVertex, batch.numVertices, batch.startIndex,
                                         batch.indexCount / 3);
            ++m_nLevelDraws;
        }
        if (text) m_effectDispatch.EndTextState(t, texture);
    }
}

// Draws each visible face of each used texture with its own call, walking that texture's run of
// sorted faces.
void QX_BSP::DrawFacesOneByOne(float t) {
    IDirect3DDevice9* device = g_d3d_device;
    device->SetIndices(m_pIB);
    int lastLightmap = -1;
    for (int i = 0; i < m_nTextures; ++i) {
        if (!m_TextureUsage.IsSet(i)) continue;
        const bool text = m_TextureIsButterflyText.IsSet(i);
        if (text) m_effectDispatch.BeginTextState(t, i);
        device->SetTexture(0, m_textures[i]);
        for (int j = m_texFirstFaceIndex[i]; j <= m_texLastFaceIndex[i]; ++j) {
            if (!m_FaceVisible.IsSet(j)) continue;
            const BspFace& face = m_pFace[j];
            if (face.lightmap != lastLightmap) {
                device->SetTexture(1, m_lightmaps[face.lightmap]);
                lastLightmap = face.lightmap;
            }
            // The shared index buffer holds offsets within the face. So face.vertex is the base
            // vertex, the face's own vertex count is the range, and its first mesh vertex is the
            // start index.
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, face.vertex, 0, static_cast<UINT>(face.numVertices),
                                         static_cast<UINT>(face.meshVert), static_cast<UINT>(face.numMeshVerts / 3));
            ++m_nDrawnFaces;
            ++m_nLevelDraws;
        }
        if (text) m_effectDispatch.EndTextState(t, i);
    }
}
