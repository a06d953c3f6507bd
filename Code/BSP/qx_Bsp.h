#pragma once
// QX_BSP: the museum level. It reads the level file once, converts it into level and render
// space, makes its textures and lightmaps, sorts the faces into static buffers, owns the
// camera, the music player, the effect manager and the dispatcher, and draws the visible
// part of the level every frame.

#include <d3d9.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Code/BSP/CBitArray.h"
#include "Code/BSP/Camera.h"
#include "Code/BSP/EffectDispatch.h"
#include "Code/BSP/EffectMgr.h"
#include "Code/BSP/ShowFiles.h"
#include "Code/BSP/StepResult.h"
#include "Code/BSP/ViewFrustum.h"
#include "Code/BSP/qx_BspFile.h"
#include "Code/BSP/qx_bsp_support.h"

class CMP3Playback;
struct BspLoadState;

// One vertex of the level's vertex buffer: render-space position, texture and lightmap
// coordinates (D3DFVF_XYZ | D3DFVF_TEX2).
struct LevelVertex {
    float x, y, z;
    float u, v;
    float lu, lv;
};
static_assert(sizeof(LevelVertex) == 28);
constexpr DWORD kLevelVertexFVF = 0x202;

// One draw of the level: the visible faces of one texture that share a lightmap, as a run of
// whole vertex numbers in the batch index buffer.
struct LevelBatch {
    int texture;
    int lightmap;
    UINT startIndex;
    UINT indexCount;
    UINT minVertex;    // the lowest vertex the run names
    UINT numVertices;  // from minVertex to the highest vertex it names
    int faces;
};

class QX_BSP {
public:
    QX_BSP();
    ~QX_BSP();
    QX_BSP(const QX_BSP&) = delete;
    QX_BSP& operator=(const QX_BSP&) = delete;

    bool LoadBSP(const ShowFiles& files, float gamma);
    // LoadBSP in steps, each ending where the loading bar advances, for a host that draws
    // between them (a browser page returns to the browser after every step): More until the
    // level is loaded (Done) or loading failed (Failed, with E_FAIL; its reason was shown).
    // The names must stay valid until the last step.
    void BeginLoad(const ShowFiles& files, float gamma);
    StepResult LoadStep();
    // What the next LoadStep does, for a host that times the load: "music", "level file",
    // "geometry", "exhibit: <its name string>", "butterfly, cube and level textures",
    // "lightmaps, tree and buffers", "camera"; empty outside a load.
    std::string LoadStageName() const;
    void Destroy();

    HRESULT Init_State_Block(bool mipmapping);
    void StartMusic();
    void EndMusic();
    bool IsFinished() const;
    HRESULT RenderLevel();

    int FindLeaf(const D3DXVECTOR3& p) const;
    bool IsClusterVisible(int from, int to) const;
    void DrawLevel(float t);
    // Writes the visible faces' vertex numbers into the batch index buffer, one run per
    // texture and lightmap in the sorted face order, and lists the runs in m_batches; false
    // when the buffer cannot be written.
    bool GatherBatches();

    // Marks the faces and textures seen from eye e (level space) in this frame.
    void MarkVisibleFaces(const D3DXVECTOR3& eyeLevel);
    // Draw every drawable face regardless of visibility (for comparing culled frames).
    bool m_bDrawEverything = false;
    // Draw the level one face at a time from the static buffers instead of in batches (the
    // reference the batches are compared with; also the way a level is drawn when its batch
    // buffer could not be made).
    bool m_bDrawFaceByFace = false;

    // Textures, lightmaps and gamma
    void FindTextureExtension(char* name);
    void FindTextureFileExtension(char* name);
    bool LoadTextureImage(int j, char* name, bool fromDisk);
    HRESULT CreateLightmapTexture(int i, std::uint8_t* rgb, int width, int height);
    HRESULT CreateLightmapFullBrightTexture(int i, int width, int height);

    // Face order and the static buffers
    bool InitRenderStructs();
    bool SortFaces();
    void BuildTextureSkip();
    bool BuildRegularVertexAndIndexBuffer();
    void BuildBatchIndexBuffer();

    int m_nVerts = 0;
    int m_nFaces = 0;
    int m_nTextures = 0;
    int m_nLightmaps = 0;
    int m_nMeshIndices = 0;
    int m_nNodes = 0;
    int m_nLeafs = 0;
    int m_nLeafFaces = 0;
    int m_nPlanes = 0;
    int m_nDrawnFaces = 0;
    int m_nLevelDraws = 0;  // draw calls of the level in the last frame
    int m_nEffectTexturesDrawn = 0;
    float m_fGamma = 0.0f;
    ViewFrustum m_frustum;
    CCamera m_camera;
    IDirect3DStateBlock9* m_pBeginRender = nullptr;
    IDirect3DStateBlock9* m_pEndRender = nullptr;
    BspVertex* m_pVerts = nullptr;
    std::int32_t* m_pMeshIndices32 = nullptr;
    BspFace* m_pFace = nullptr;
    IDirect3DIndexBuffer9* m_pIB = nullptr;
    // A level whose faces use mesh-vertex offsets past 65535 is drawn from 32-bit indices
    // (when the device can index that far); every other level keeps 16-bit ones.
    bool m_b32BitIndices = false;
    IDirect3DVertexBuffer9* m_pVB = nullptr;
    // Rewritten every frame with the visible faces' whole vertex numbers, so that the faces of
    // one texture and lightmap go in one draw; 32-bit when the level has more than 65536
    // vertices. Null when the device could not make it.
    IDirect3DIndexBuffer9* m_pBatchIB = nullptr;
    bool m_bBatch32BitIndices = false;
    std::vector<LevelBatch> m_batches;  // this frame's runs, room for one per face
    IDirect3DTexture9* m_textures[kBspMaxTextures];
    IDirect3DTexture9* m_lightmaps[kBspMaxLightmaps];
    BspFace* m_texFirstFace[kBspMaxTextures];
    int m_texFirstFaceIndex[kBspMaxTextures];
    int m_texLastFaceIndex[kBspMaxTextures];
    BspNode* m_pNodes = nullptr;
    BspLeaf* m_pLeafs = nullptr;
    BspPlane* m_pPlanes = nullptr;
    std::int32_t* m_pLeafFaces = nullptr;
    int m_nClusters = 0;
    int m_bytesPerCluster = 0;
    std::uint8_t* m_pVisBits = nullptr;
    CBitArray m_FaceVisible;
    CBitArray m_TextureUsage;
    CBitArray m_TextureIsDynamic;
    CBitArray m_TextureIsButterflyText;
    CEffectMgr m_effectMgr;
    CEffectDispatch m_effectDispatch;
    CMP3Playback* m_pMusic = nullptr;

private:
    bool LoadLevelData(BspLoadState& load);
    bool LoadEverythingElse(BspLoadState& load);
    bool LoadGeometry(const std::uint8_t* data, const BspFileLayout& layout, BspTexture*& pTextures,
                      std::uint8_t*& pLightmaps);
    bool FinishEffects(const StepResult& effects, const char* butterflyFile);
    bool LoadTextures(BspTexture* pTextures, bool fromDisk);
    bool LoadLightmaps(const std::uint8_t* data, const BspFileLayout& layout,
                       std::uint8_t* pLightmaps);
    bool LoadTreeAndVisibility(const std::uint8_t* data, const BspFileLayout& layout);
    // Picks the index width the faces need; false (with the reason in `problem`) when the
    // device cannot index that far.
    bool ChooseIndexWidth(const BspFileLayout& layout, std::string& problem);
    void DrawFacesOneByOne(float t);
    void DrawBatches(float t);
    void MarkFace(int face, int texture) {
        m_FaceVisible.Set(face);
        m_TextureUsage.Set(texture);
    }

    std::unique_ptr<BspLoadState> m_load;  // between BeginLoad and the last LoadStep
};

extern QX_BSP g_level;
