// Loading an X file as a frame hierarchy through the caller's allocator, with an animation
// controller for its animation sets.

#include <windows.h>

#include <cmath>

#include "Platform/d3dx/D3DXAnimationObject.h"
#include "Platform/d3dx/D3DXMeshObject.h"
#include "Platform/d3dx/D3DXSkinInfoObject.h"
#include "Platform/d3dx/XFileAnimation.h"
#include "Platform/d3dx/XFileMeshContent.h"
#include "Platform/d3dx/d3dx9anim.h"

namespace {

// Keys per second when the file does not say.
constexpr double kDefaultTicksPerSecond = 4800.0;

// Empty names reach the allocator as null.
LPCSTR NameOrNull(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }

// Builds the frame tree through the caller's allocator, which owns every frame and container. On
// failure it returns at once and leaves the partial tree linked from root, so the caller can
// destroy it.
class HierarchyBuilder {
public:
    HierarchyBuilder(IDirect3DDevice9* device, DWORD options, ID3DXAllocateHierarchy* allocator)
        : m_device(device), m_options(options), m_allocator(allocator) {}

    // Every top-level frame, then every mesh outside a frame (each in an unnamed frame), as
    // siblings. Whatever was made is linked in at once, so a failure can free it all.
    HRESULT build(const xfile::File& file, D3DXFRAME** root) {
        // Link is the next slot to fill: root at first, then the pFrameSibling of the last frame
        // made.
        D3DXFRAME** link = root;
        for (const xfile::Frame& frame : file.frames) {
            HRESULT hr = buildFrame(frame, link);
            if (hr < 0) return hr;
            if (*link) link = &(*link)->pFrameSibling;
        }
        for (const xfile::Mesh& mesh : file.meshes) {
            // A loose mesh gets an unnamed frame whose matrix stays as the allocator set it.
            HRESULT hr = m_allocator->CreateFrame(nullptr, link);
            if (hr < 0) return hr;
            // The allocator reported success but gave no frame.
            if (!*link) return E_FAIL;
            hr = addMeshContainer(mesh, *link);
            if (hr < 0) return hr;
            link = &(*link)->pFrameSibling;
        }
        return S_OK;
    }

private:
    HRESULT buildFrame(const xfile::Frame& source, D3DXFRAME** out) {
        // The frame is linked into *out before its contents are built, so a failure further down
        // still leaves it reachable for D3DXFrameDestroy.
        HRESULT hr = m_allocator->CreateFrame(NameOrNull(source.name), out);
        if (hr < 0) return hr;
        D3DXFRAME* frame = *out;
        if (!frame) return E_FAIL;
        // The matrix is local, relative to the parent frame.
        frame->TransformationMatrix = d3dxmesh::ToMatrix(source.transform);
        for (const xfile::Mesh& mesh : source.meshes) {
            hr = addMeshContainer(mesh, frame);
            if (hr < 0) return hr;
        }
        // Children are chained through pFrameFirstChild and then pFrameSibling, in file order.
        D3DXFRAME** link = &frame->pFrameFirstChild;
        for (const xfile::Frame& child : source.children) {
            hr = buildFrame(child, link);
            if (hr < 0) return hr;
            if (*link) link = &(*link)->pFrameSibling;
        }
        return S_OK;
    }

    // Makes the mesh and its skin information, hands them to the allocator and appends the
    // container it returns to the frame's list. The loader's own references are dropped
    // afterwards: the container keeps what it needs.
    HRESULT addMeshContainer(const xfile::Mesh& source, D3DXFRAME* frame) {
        d3dxmesh::LoadedMesh loaded;
        std::string error;
        if (!d3dxmesh::LoadMeshContent(source, loaded, error)) {
            OutputDebugStringA(("X file mesh refused: " + error + "\n").c_str());
            return D3DXERR_INVALIDDATA;
        }
        // Read before the content is moved into CreateMesh.
        const DWORD vertexCount = loaded.content.vertexCount();
        const DWORD fvf = loaded.content.fvf;
        ID3DXMesh* mesh = nullptr;
        HRESULT hr = d3dxmesh::CreateMesh(m_device, d3dxmesh::OptionsFor(m_options, vertexCount),
                                          std::move(loaded.content), &mesh);
        if (hr < 0) return hr;
        ID3DXSkinInfo* skin = nullptr;
        // Skin info exists only when there are bones; otherwise hr keeps CreateMesh's success.
        if (!loaded.bones.empty())
            hr = d3dxmesh::CreateSkinInfo(vertexCount, fvf, std::move(loaded.bones), &skin);
        ID3DXBuffer* materials = nullptr;
        // Each step runs only if the ones before it succeeded, so the single release block below
        // covers every path.
        if (hr >= 0) hr = d3dxmesh::MakeMaterialBuffer(loaded.materials, &materials);

        D3DXMESHCONTAINER* container = nullptr;
        if (hr >= 0) {
            D3DXMESHDATA data{};
            data.Type = D3DXMESHTYPE_MESH;
            data.pMesh = mesh;
            // The buffer's records are D3DXMATERIALs; null when no buffer was made.
            const auto* records =
                materials ? static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer())
                          : nullptr;
            // Effect instances go in as null, and adjacency comes straight from the loaded mesh.
            hr = m_allocator->CreateMeshContainer(NameOrNull(source.name), &data, records, nullptr,
                                                  static_cast<DWORD>(loaded.materials.size()),
                                                  loaded.adjacency.data(), skin, &container);
        }
        // These are released whether or not the container was made, so a container keeps an object
        // only if it holds its own reference.
        if (materials) materials->Release();
        if (skin) skin->Release();
        mesh->Release();
        if (hr < 0) return hr;
        // Appended at the tail so containers keep file order; a successful call that gives no
        // container adds nothing.
        if (container) {
            D3DXMESHCONTAINER** link = &frame->pMeshContainer;
            while (*link) link = &(*link)->pNextMeshContainer;
            *link = container;
        }
        return S_OK;
    }

    IDirect3DDevice9* m_device;
    DWORD m_options;
    ID3DXAllocateHierarchy* m_allocator;
};

// One controller set per animation set of the file, each animation bound to the local matrix
// of the frame it names (animations of frames the hierarchy does not have are left out).
std::vector<d3dxanim::AnimationSet> BindAnimations(const xfile::File& file, D3DXFRAME* root) {
    std::vector<d3dxanim::AnimationSet> sets;
    for (const xfile::AnimationSet& source : file.animationSets) {
        d3dxanim::AnimationSet set;
        set.name = source.name;
        // The loop period comes from AnimationSetLength.
        set.lengthTicks = xfile::AnimationSetLength(source);
        for (const xfile::Animation& animation : source.animations) {
            // The name is looked up over the whole hierarchy. The stored target points into frame
            // memory, so the frames must outlive the controller.
            D3DXFRAME* frame = D3DXFrameFind(root, animation.frameName.c_str());
            if (!frame) continue;
            d3dxanim::AnimatedMatrix output;
            output.target = &frame->TransformationMatrix;
            output.animation = animation;
            // Only the copy is sorted; the file's data is left as read.
            xfile::SortKeys(output.animation);
            set.outputs.push_back(std::move(output));
        }
        // A set whose animations all found no frame is still kept, with no outputs.
        sets.push_back(std::move(set));
    }
    return sets;
}

}  // namespace

HRESULT D3DXLoadMeshHierarchyFromXInMemory(LPCVOID memory, DWORD size, DWORD options,
                                           IDirect3DDevice9* device,
                                           ID3DXAllocateHierarchy* allocator, ID3DXLoadUserData*,
                                           D3DXFRAME** frameHierarchy,
                                           ID3DXAnimationController** animationController) {
    // The load-user-data argument is never used.
    if (!device || !allocator || !frameHierarchy) return D3DERR_INVALIDCALL;
    *frameHierarchy = nullptr;
    // Outputs are cleared first so any failure leaves them null.
    if (animationController) *animationController = nullptr;

    xfile::File file;
    HRESULT hr = d3dxmesh::ReadXFile(memory, size, file);
    if (hr < 0) return hr;
    // A file with neither frames nor meshes is refused, even if it has animations.
    if (file.frames.empty() && file.meshes.empty()) return D3DXERR_LOADEDMESHHASNODATA;
    const double ticksPerSecond =
        file.ticksPerSecond ? static_cast<double>(*file.ticksPerSecond) : kDefaultTicksPerSecond;
    // The rate is checked only when there are animations; !(x > 0) also rejects NaN as well as
    // zero and negative rates.
    if (!file.animationSets.empty() && !(ticksPerSecond > 0)) return D3DXERR_INVALIDDATA;

    D3DXFRAME* root = nullptr;
    HierarchyBuilder builder(device, options, allocator);
    hr = builder.build(file, &root);
    // A controller is made only when one is asked for and the file has animation sets; otherwise
    // the output stays null.
    if (hr >= 0 && animationController && !file.animationSets.empty()) {
        hr = d3dxanim::CreateAnimationController(ticksPerSecond, BindAnimations(file, root),
                                                 animationController);
    }
    // Any failure frees the whole tree built so far and hands nothing out.
    if (hr < 0) {
        D3DXFrameDestroy(root, allocator);
        return hr;
    }
    *frameHierarchy = root;
    return S_OK;
}
