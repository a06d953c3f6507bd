/*
 * Construction, teardown and small queries for QX_BSP. The constructor nulls the texture and
 * lightmap tables and the music pointer. Destroy releases the buffers, textures, lightmaps, state
 * blocks and tree arrays and nulls each pointer, so it can run more than once, including from the
 * destructor. StartMusic plays any music and starts the camera, and IsFinished ends the show once
 * the camera time passes 320. FindLeaf and IsClusterVisible hand the stored nodes, planes and
 * visibility bits to free functions.
 */
#include "Code/BSP/qx_Bsp.h"

#include "Code/BSP/MP3PlyBk.h"
#include "Code/BSP/qx_Bsp_LoadState.h"
#include "Code/Core/kvUtility.h"

namespace {

// Nulls the pointer even when it was already null.
template <class T>
void ReleaseAndClear(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// delete[] of null does nothing, so repeated Destroy calls pass.
template <class T>
void FreeAndClear(T*& array) {
    delete[] array;
    array = nullptr;
}

}  // namespace

QX_BSP::QX_BSP() {
    kvTrace("Entry:", __FILE__, "QX_BSP", __LINE__);
    // Slots start empty so Destroy releases only what loading filled.
    for (int i = 0; i < kBspMaxTextures; ++i) {
        m_textures[i] = nullptr;
        m_texFirstFace[i] = nullptr;
        m_texFirstFaceIndex[i] = 0;
        m_texLastFaceIndex[i] = 0;
    }
    for (IDirect3DTexture9*& lightmap : m_lightmaps) lightmap = nullptr;
    m_pMusic = nullptr;
    kvTrace("Exit:", __FILE__, "QX_BSP", __LINE__);
}

QX_BSP::~QX_BSP() {
    kvTrace("Entry:", __FILE__, "~QX_BSP", __LINE__);
    Destroy();
    kvTrace("Exit:", __FILE__, "~QX_BSP", __LINE__);
    // The player is made by LoadBSP and outlives Destroy: the shell stops it after the show.
    delete m_pMusic;
    m_pMusic = nullptr;
}

void QX_BSP::Destroy() {
    kvTrace("Entry:", __FILE__, "Destroy", __LINE__);
    m_load.reset();
    FreeAndClear(m_pVerts);
    FreeAndClear(m_pFace);
    ReleaseAndClear(m_pVB);
    ReleaseAndClear(m_pIB);
    ReleaseAndClear(m_pBatchIB);
    m_batches.clear();
    for (int i = 0; i < kBspMaxTextures; ++i) {
        ReleaseAndClear(m_textures[i]);
        m_texFirstFace[i] = nullptr;
    }
    for (IDirect3DTexture9*& lightmap : m_lightmaps) ReleaseAndClear(lightmap);
    FreeAndClear(m_pMeshIndices32);
    FreeAndClear(m_pNodes);
    FreeAndClear(m_pLeafs);
    FreeAndClear(m_pLeafFaces);
    FreeAndClear(m_pPlanes);
    FreeAndClear(m_pVisBits);
    ReleaseAndClear(m_pBeginRender);
    ReleaseAndClear(m_pEndRender);
    m_effectDispatch.Destroy();
    kvTrace("Exit:", __FILE__, "Destroy", __LINE__);
}

void QX_BSP::StartMusic() {
    kvTrace("Entry:", __FILE__, "StartMusic", __LINE__);
    // The music is optional, but the camera starts either way, so IsFinished still advances.
    if (m_pMusic) m_pMusic->Play();
    m_camera.Start();
    kvTrace("Exit:", __FILE__, "StartMusic", __LINE__);
}

void QX_BSP::EndMusic() {
    kvTrace("Entry:", __FILE__, "EndMusic", __LINE__);
    if (m_pMusic) m_pMusic->Stop();
    kvTrace("Exit:", __FILE__, "EndMusic", __LINE__);
}

bool QX_BSP::IsFinished() const { return m_camera.m_fTime > 320.0f; }

int QX_BSP::FindLeaf(const D3DXVECTOR3& p) const {
    // The tree walk takes the point as a plain three-float array.
    const float point[3] = {p.x, p.y, p.z};
    return FindLeafInTree(m_pNodes, m_pPlanes, point);
}

bool QX_BSP::IsClusterVisible(int from, int to) const {
    return IsClusterVisibleIn(m_pVisBits, m_bytesPerCluster, from, to);
}
