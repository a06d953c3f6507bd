// Loading the level: the music player, the level bytes (checked before anything trusts them),
// the geometry rewritten into level space, the effect screens and level textures, the
// lightmaps, the tree and its visibility, the face order and buffers, and the camera.

#include <windows.h>

#include <cstring>
#include <new>
#include <string>

#include "Code/BSP/MP3PlyBk.h"
#include "Code/BSP/qx_Bsp.h"
#include "Code/Core/DataBuffer.h"
#include "Code/Core/kvUtility.h"
#include "Platform/common/ByteCursor.h"

#include "Code/BSP/LevelPlatform.h"
#include "Code/BSP/qxLoaderBar.h"
#include "Code/BSP/qx_Bsp_LoadState.h"

namespace {

// One step of the loading bar; without a bar on screen nothing moves.
void AdvanceLoaderBar() {
    qxLoaderBar::Advance();
}

// Shows the standard out-of-memory box with the array's name inserted.
void AllocationFailed(const char* array) {
    const std::string text =
        std::string("Sorry!\nFailure to allocate memory for ") + array +
        " in Load BSP routine.\nYou might not have enough ram for the demo!\nClose some "
        "applications and try again.\nCritical Failure!\nApplication will now exit.";
    kvErrorBox(text.c_str(), E_FAIL);
}

// Allocates `count` records into `array`, or shows the allocation box named `name`.
template <class T>
bool Allocate(T*& array, int count, const char* name) {
    // A count of zero or less asks for an empty array. A successful new[] still returns a non-null
    // pointer, so an empty lump counts as success.
    array = new (std::nothrow) T[static_cast<std::size_t>(count > 0 ? count : 0)];
    if (!array) AllocationFailed(name);
    return array != nullptr;
}

// The records of one lump; the file was checked, so the lump lies inside it.
ByteCursor Lump(const std::uint8_t* data, const BspFileLayout& layout, int index) {
    // The offset and length come from the layout that ValidateBspFile filled in.
    const BspLump& lump = layout.lumps[index];
    return ByteCursor(data + lump.offset, static_cast<std::size_t>(lump.length));
}

template <class T>
bool CopyRecords(const std::uint8_t* data, const BspFileLayout& layout, int index, T* out,
                 int count) {
    ByteCursor lump = Lump(data, layout, index);
    // The byte count is computed in 64 bits, so count times record size cannot overflow an int.
    return lump.readBytes(out, static_cast<std::uint64_t>(count) * sizeof(T));
}

const char* const kLevelDataFailure =
    "Failure to load the BSP Data.\nExe is corrupted or manual switches are set "
    "wrong.\nApplication will now exit.\n";

}  // namespace

// Runs every step without drawing between them. Only Done gives true; Failed, whose box was
// already shown, gives false.
bool QX_BSP::LoadBSP(const ShowFiles& files, float gamma) {
    BeginLoad(files, gamma);
    StepResult step = StepResult::More();
    while (step.IsMore()) step = LoadStep();
    return step.IsDone();
}

void QX_BSP::BeginLoad(const ShowFiles& files, float gamma) {
    kvTrace("Entry:", __FILE__, "LoadBSP", __LINE__);
    // Any earlier load state is replaced, so BeginLoad always starts a fresh load.
    m_load = std::make_unique<BspLoadState>();
    m_load->files = files;
    m_load->gamma = gamma;
}

// One stage per call; the level bytes and the records read from them are let go once the
// surfaces are made, and everything once the load ends either way.
StepResult QX_BSP::LoadStep() {
    // Called without BeginLoad, or after a load ended, this reports failure.
    if (!m_load) return StepResult::Failed(E_FAIL);
    BspLoadState& load = *m_load;
    using Stage = BspLoadState::Stage;
    bool ok = true;
    switch (load.stage) {
        case Stage::Music:
            // The player is made first because the Camera stage hands it to the camera. m_fGamma
            // is also set here, before any texture or lightmap is made.
            m_pMusic = kvCreateMusic(load.files.music);
            AdvanceLoaderBar();
            m_fGamma = load.gamma;
            load.stage = Stage::Level;
            break;
        case Stage::Level:
            // The stage moves on even after a failure, but the !ok branch below drops the whole
            // state, so nothing runs the next stage.
            ok = LoadLevelData(load);
            load.stage = Stage::Geometry;
            break;
        case Stage::Geometry:
            ok = LoadGeometry(load.level.GetData(), load.layout, load.pTextures, load.pLightmaps);
            // The effect manager starts its per-effect steps only after the geometry loaded.
            if (ok) m_effectMgr.BeginInit();
            load.stage = Stage::Effects;
            break;
        case Stage::Effects: {
            const StepResult effects = m_effectMgr.InitStep();
            // The stage is unchanged, so each following call initialises one more effect until the
            // manager stops answering More.
            if (effects.IsMore()) break;
            // Textures are read from disk only when a level file name was given. The dispatcher
            // must be ready before LoadTextures asks it which names are butterfly text.
            ok = FinishEffects(effects, load.files.butterflyPath) &&
                 LoadTextures(load.pTextures, load.files.level != nullptr);
            load.stage = Stage::Surfaces;
            break;
        }
        case Stage::Surfaces:
            ok = LoadEverythingElse(load);
            load.stage = Stage::Camera;
            break;
        case Stage::Camera:
            // Uses the music player made in the first stage. On failure the stage stays Camera,
            // but the state is dropped below.
            if (FAILED(m_camera.Init(load.files.beats, load.files.cameraPath, m_pMusic))) {
                kvErrorBox(
                    "Failure to init the Camera System.\nPossibly a corrupt exe, or bad command "
                    "line parameters.\n"
                    "Please re-run with -d to generate qx_log.txt, and examine for the cause.",
                    E_FAIL);
                ok = false;
                break;
            }
            AdvanceLoaderBar();
            kvTrace("Exit:", __FILE__, "LoadBSP", __LINE__);
            load.stage = Stage::Finished;
            break;
        case Stage::Finished:
            break;
    }
    // Dropping the state frees the level bytes and buffers it holds, and later calls fail at the
    // top.
    if (!ok) {
        m_load.reset();
        return StepResult::Failed(E_FAIL);
    }
    // Only the Camera stage reaches Finished, so every earlier successful stage reports More.
    if (load.stage != Stage::Finished) return StepResult::More();
    m_load.reset();
    return StepResult::Done();
}

std::string QX_BSP::LoadStageName() const {
    if (!m_load) return "";
    using Stage = BspLoadState::Stage;
    switch (m_load->stage) {
        case Stage::Music:
            return "music";
        case Stage::Level:
            return "level file";
        case Stage::Geometry:
            return "geometry";
        case Stage::Effects: {
            // A null name means every effect is initialised, so the next Effects step does the
            // dispatcher and the textures.
            const char* effect = m_effectMgr.NextInitName();
            return effect ? std::string("exhibit: ") + effect : "butterfly, cube and level textures";
        }
        case Stage::Surfaces:
            return "lightmaps, tree and buffers";
        case Stage::Camera:
            return "camera";
        case Stage::Finished:
            break;
    }
    return "";
}

// The level's bytes, from the file named or the store, checked before anything trusts them.
bool QX_BSP::LoadLevelData(BspLoadState& load) {
    // Without a file name the level comes from the store.
    const char* bspFile = load.files.level;
    if (bspFile) {
        kvLog("Loading bsp from disk", 0);
    } else {
        kvLog("Loading bsp from resource", 0);
    }
    if (!load.level.Load(bspFile, "redesign_v3.bsp", "BSP")) {
        // The file problem is reported only when a name was given.
        if (bspFile) kvFileProblem(bspFile);
        kvLog("Could not find BSP Data file!", 0);
        kvErrorBox(kLevelDataFailure, E_FAIL);
        return false;
    }
    // A level may come from any file: nothing below runs on bytes the checks refused.
    std::string problem;
    // ValidateBspFile fills load.layout. ChooseIndexWidth runs only on a layout that passed, and
    // it sets m_b32BitIndices for the static index buffer made later.
    if (!ValidateBspFile(load.level.GetData(), load.level.GetSize(), load.layout, problem) ||
        !ChooseIndexWidth(load.layout, problem)) {
        kvFileProblem(bspFile ? bspFile : "redesign_v3.bsp", problem.c_str());
        kvLogText("The BSP Data is damaged: ", problem.c_str(), "", "", "");
        kvErrorBox(kLevelDataFailure, E_FAIL);
        return false;
    }
    AdvanceLoaderBar();
    return true;
}

// Lightmaps, tree and visibility, the full-bright lightmap and the render buffers.
bool QX_BSP::LoadEverythingElse(BspLoadState& load) {
    const std::uint8_t* data = load.level.GetData();
    // The texture records and the raw lightmap bytes are freed right after the lightmaps are read,
    // whether or not that succeeded. The pointers are nulled so the load state never frees them
    // again.
    const bool loaded = LoadLightmaps(data, load.layout, load.pLightmaps);
    delete[] load.pTextures;
    delete[] load.pLightmaps;
    load.pTextures = nullptr;
    load.pLightmaps = nullptr;
    if (!loaded || !LoadTreeAndVisibility(data, load.layout)) return false;

    // Sized only now that m_nFaces is known, with one bit per face.
    if (!m_FaceVisible.Resize(m_nFaces)) {
        AllocationFailed("m_FaceVisible");
        return false;
    }
    // Faces without a lightmap of their own (negative or past the file's) use the full-bright one.
    for (int f = 0; f < m_nFaces; ++f) {
        // With 5 lightmaps from the file, a face with lightmap -1 or 6 becomes 5, the full-bright
        // slot made next. A face already naming 5 keeps it.
        if (m_pFace[f].lightmap > m_nLightmaps || m_pFace[f].lightmap < 0)
            m_pFace[f].lightmap = m_nLightmaps;
    }
    // The full-bright lightmap takes the slot just past the file's lightmaps, and the count is
    // then raised to include it.
    if (FAILED(CreateLightmapFullBrightTexture(m_nLightmaps, kBspLightmapSize, kBspLightmapSize)))
        return false;
    ++m_nLightmaps;

    // Runs after the lightmap numbers are final, so the face order and the batches group faces by
    // the lightmap they will actually use.
    if (!InitRenderStructs()) return false;
    AdvanceLoaderBar();
    return true;
}

bool QX_BSP::LoadGeometry(const std::uint8_t* data, const BspFileLayout& layout,
                          BspTexture*& pTextures, std::uint8_t*& pLightmaps) {
    // Each count comes from the checked layout. An allocation that fails stops the stage, and what
    // was already allocated stays for Destroy.
    m_nVerts = layout.nVerts;
    if (!Allocate(m_pVerts, m_nVerts, "m_pVerts")) return false;
    m_nFaces = layout.nFaces;
    if (!Allocate(m_pFace, m_nFaces, "m_pFace")) return false;
    m_nMeshIndices = layout.nMeshVerts;
    if (!Allocate(m_pMeshIndices32, m_nMeshIndices, "m_pMeshIndices32")) return false;
    m_nLightmaps = layout.nLightmaps;
    // Each lightmap takes 128 × 128 × 3 = 49152 bytes, so 10 lightmaps need 491520.
    if (!Allocate(pLightmaps, m_nLightmaps * kBspLightmapBytes, "pLightmaps")) return false;
    m_nTextures = layout.nTextures;
    if (!Allocate(pTextures, m_nTextures, "pTextures")) return false;

    CopyRecords(data, layout, kLumpVertices, m_pVerts, m_nVerts);
    // Vertices are rewritten into level space as soon as they are copied.
    // BuildRegularVertexAndIndexBuffer turns them back for rendering.
    for (int i = 0; i < m_nVerts; ++i) RewriteVertexToLevelSpace(m_pVerts[i]);
    CopyRecords(data, layout, kLumpFaces, m_pFace, m_nFaces);
    CopyRecords(data, layout, kLumpMeshVerts, m_pMeshIndices32, m_nMeshIndices);
    CopyRecords(data, layout, kLumpTextures, pTextures, m_nTextures);
    return true;
}

// The effects were initialised one per step and their failures reported (`effects`, the
// manager's last step); the dispatcher reads its paths.
bool QX_BSP::FinishEffects(const StepResult& effects, const char* butterflyFile) {
    // The effects' own failures were already reported step by step; this box only ends the load.
    if (effects.IsFailed()) {
        kvErrorBox(
            "Critical problem with Effect Manager.\nPlease re-run with -d switch to generate "
            "qx_log.txt.\n"
            "Examine the log file for the cause.\nApplication will exit now.",
            E_FAIL);
        return false;
    }
    // A negative result from the dispatcher's Init is taken as failure.
    if (m_effectDispatch.Init(butterflyFile) < 0) {
        kvErrorBox(
            "Critical problem with Effect Dispatch.\nPlease re-run with -d switch to generate "
            "qx_log.txt.\n"
            "Examine the log file for the cause.\nApplication will exit now.",
            E_FAIL);
        return false;
    }
    return true;
}

bool QX_BSP::LoadTextures(BspTexture* pTextures, bool fromDisk) {
    // The three texture bit sets are sized to the texture count before the loop below sets any bit
    // in them.
    const struct {
        CBitArray& bits;
        const char* name;
    } textureBits[] = {{m_TextureUsage, "m_TextureUsage"},
                       {m_TextureIsDynamic, "m_TextureIsDynamic"},
                       {m_TextureIsButterflyText, "m_TextureIsButterflyText"}};
    for (const auto& entry : textureBits) {
        if (!entry.bits.Resize(m_nTextures)) {
            AllocationFailed(entry.name);
            return false;
        }
    }

    for (int j = 0; j < m_nTextures; ++j) {
        char* name = pTextures[j].name;
        name[sizeof(pTextures[j].name) - 1] = '\0';  // a name that fills its field still ends
        // An effect texture gets a dynamic texture from the manager and loads no image. A
        // butterfly-text texture is marked and then still loads its image like any other.
        if (m_effectMgr.IsEffectTexture(name)) {
            m_TextureIsDynamic.Set(j);
            m_effectMgr.RegisterEffect(name, j);
            if (FAILED(m_effectMgr.CreateDynamicTexture(j, &m_textures[j]))) {
                kvErrorBox(
                    "Failure to create a dynamic texture in QX_BSP.\nPlease try in a lower video "
                    "resolution, "
                    "new video card driver, and/or a different video card.\nThe application will "
                    "now exit.",
                    E_FAIL);
                return false;
            }
            continue;
        }
        if (m_effectDispatch.IsButterflyText(name)) {
            m_effectDispatch.RegisterButterflyText(name, j);
            m_TextureIsButterflyText.Set(j);
        }
        // The first image that fails to load stops the whole texture stage.
        if (!LoadTextureImage(j, name, fromDisk)) return false;
    }
    return true;
}

bool QX_BSP::LoadLightmaps(const std::uint8_t* data, const BspFileLayout& layout,
                           std::uint8_t* pLightmaps) {
    ByteCursor lump = Lump(data, layout, kLumpLightmaps);
    for (int i = 0; i < m_nLightmaps; ++i) {
        // Lightmap i starts at i × 49152 bytes in the raw buffer and is read straight into it
        // before its texture is made.
        std::uint8_t* slot = pLightmaps + static_cast<std::size_t>(i) * kBspLightmapBytes;
        lump.readBytes(slot, kBspLightmapBytes);
        if (FAILED(CreateLightmapTexture(i, slot, kBspLightmapSize, kBspLightmapSize)))
            return false;
    }
    return true;
}

bool QX_BSP::LoadTreeAndVisibility(const std::uint8_t* data, const BspFileLayout& layout) {
    m_nNodes = layout.nNodes;
    // Built with new directly rather than Allocate, so the box text here is its own.
    m_pNodes = new (std::nothrow) BspNode[static_cast<std::size_t>(m_nNodes)];
    if (!m_pNodes) {
        kvErrorBox(
            "Sorry! Failure to allocate memory for m_pNodes in Load BSP routine.\nYou might not "
            "have enough "
            "ram for the demo!\nClose some applications and try again.\nCritical "
            "Failure!\nApplication will "
            "now exit.",
            E_FAIL);
        return false;
    }
    CopyRecords(data, layout, kLumpNodes, m_pNodes, m_nNodes);

    m_nLeafs = layout.nLeafs;
    if (!Allocate(m_pLeafs, m_nLeafs, "m_pLeafs")) return false;
    CopyRecords(data, layout, kLumpLeafs, m_pLeafs, m_nLeafs);
    // Leaves and planes are rewritten into level space right after they are copied.
    for (int i = 0; i < m_nLeafs; ++i) RewriteLeafToLevelSpace(m_pLeafs[i]);

    m_nLeafFaces = layout.nLeafFaces;
    if (!Allocate(m_pLeafFaces, m_nLeafFaces, "m_pLeafFaces")) return false;
    CopyRecords(data, layout, kLumpLeafFaces, m_pLeafFaces, m_nLeafFaces);

    m_nPlanes = layout.nPlanes;
    if (!Allocate(m_pPlanes, m_nPlanes, "m_pPlanes")) return false;
    CopyRecords(data, layout, kLumpPlanes, m_pPlanes, m_nPlanes);
    for (int i = 0; i < m_nPlanes; ++i) RewritePlaneToLevelSpace(m_pPlanes[i]);

    // Reset first, so a level without visibility data ends with no rows, zero clusters and zero
    // bytes per cluster.
    m_pVisBits = nullptr;
    m_nClusters = 0;
    m_bytesPerCluster = 0;
    if (layout.hasVisibility) {
        m_nClusters = layout.nClusters;
        m_bytesPerCluster = layout.bytesPerCluster;
        if (!Allocate(m_pVisBits, m_nClusters * m_bytesPerCluster, "m_pVisBits")) return false;
        ByteCursor rows = Lump(data, layout, kLumpVisibility);
        // The 8 bytes skipped are the lump's two leading counts, which the layout already holds as
        // nClusters and bytesPerCluster.
        rows.skip(8);
        rows.readBytes(m_pVisBits, static_cast<std::uint64_t>(m_nClusters) *
                                       static_cast<std::uint64_t>(m_bytesPerCluster));
    }
    return true;
}

bool QX_BSP::ChooseIndexWidth(const BspFileLayout& layout, std::string& problem) {
    // Offsets up to 0xFFFF fit 16-bit indices, and those levels need nothing from the device.
    m_b32BitIndices = layout.maxMeshOffset > 0xFFFF;
    if (!m_b32BitIndices) return true;
    D3DCAPS9 caps{};
    // With no device, or caps that cannot be read, the limit is taken as 0xFFFF, which refuses any
    // 32-bit level.
    const bool capsRead = g_d3d_device && SUCCEEDED(g_d3d_device->GetDeviceCaps(&caps));
    const DWORD largest = capsRead ? caps.MaxVertexIndex : 0xFFFF;
    // For example, an offset of 70000 passes on a device with MaxVertexIndex 0xFFFFFF and fails on
    // one limited to 0xFFFF.
    if (static_cast<DWORD>(layout.maxMeshOffset) <= largest && largest > 0xFFFF) return true;
    // The reason names the face with the largest offset, that offset and the device's limit;
    // LoadLevelData shows it with the file's name.
    problem = "face " + std::to_string(layout.maxMeshOffsetFace) + " uses vertex " +
              std::to_string(layout.maxMeshOffset) +
              " of its own, more than the video device can index (" + std::to_string(largest) + ")";
    return false;
}
