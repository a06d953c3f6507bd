// Frame hierarchies loaded through an allocator, their skin information and animation.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/d3d9/HeadlessDevice.h"
#include "Platform/d3dx/d3dx9anim.h"

namespace {

// An allocator that keeps plain records and notes every call, so tests can see what the
// loader asked for, in which order, and that everything it made was given back.
class RecordingAllocator final : public ID3DXAllocateHierarchy {
public:
    // Holds one entry per CreateFrame or CreateMeshContainer call, in call order. Entries read
    // "frame <name>" or "container <name> materials N bones M", and tests compare the whole
    // sequence.
    std::vector<std::string> calls;
    // Compared with m_frameCalls before the increment, so 0 refuses the first call, 2 the third,
    // and -1 never matches.
    int failFrame = -1;  // the index of the CreateFrame call to refuse
    // Each counter goes up on a create and down on the matching destroy. A value of 0 after
    // destruction means every object made was handed back.
    int framesAlive = 0;
    int containersAlive = 0;

    // The call is recorded and *frame cleared before the refusal check. A refused call therefore
    // still appears in calls, and its output stays null.
    HRESULT CreateFrame(LPCSTR name, D3DXFRAME** frame) override {
        calls.push_back(std::string("frame ") + (name ? name : "<unnamed>"));
        *frame = nullptr;
        if (m_frameCalls++ == failFrame) return E_OUTOFMEMORY;
        auto* made = new D3DXFRAME{};
        // The frame owns its own copy of the name, freed with delete[] in DestroyFrame.
        made->Name = Copy(name);
        D3DXMatrixIdentity(static_cast<D3DXMATRIX*>(&made->TransformationMatrix));
        ++framesAlive;
        *frame = made;
        return S_OK;
    }

    // Keeps only the material count and the mesh, adjacency and skin data. The material and effect
    // records are ignored.
    HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* data, const D3DXMATERIAL*,
                                const D3DXEFFECTINSTANCE*, DWORD numMaterials,
                                const DWORD* adjacency, ID3DXSkinInfo* skin,
                                D3DXMESHCONTAINER** container) override {
        calls.push_back(std::string("container ") + (name ? name : "<unnamed>") + " materials " +
                        std::to_string(numMaterials) + " bones " +
                        std::to_string(skin ? skin->GetNumBones() : 0));
        auto* made = new D3DXMESHCONTAINER{};
        made->Name = Copy(name);
        made->MeshData = *data;
        // The container takes its own references on the mesh and on the skin information.
        // DestroyMeshContainer gives both back with Release.
        data->pMesh->AddRef();
        made->NumMaterials = numMaterials;
        // Adjacency holds three DWORDs per face. The two-triangle arm mesh, for example, copies 6
        // entries.
        const DWORD entries = data->pMesh->GetNumFaces() * 3;
        made->pAdjacency = new DWORD[entries];
        std::memcpy(made->pAdjacency, adjacency, entries * sizeof(DWORD));
        made->pSkinInfo = skin;
        if (skin) skin->AddRef();
        ++containersAlive;
        *container = made;
        return S_OK;
    }

    // Frees only this frame's name and record. Its children, siblings and mesh container are left
    // for the caller's tree walk to destroy one by one.
    HRESULT DestroyFrame(D3DXFRAME* frame) override {
        delete[] frame->Name;
        delete frame;
        --framesAlive;
        return S_OK;
    }

    HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* container) override {
        delete[] container->Name;
        delete[] container->pAdjacency;
        container->MeshData.pMesh->Release();
        if (container->pSkinInfo) container->pSkinInfo->Release();
        delete container;
        --containersAlive;
        return S_OK;
    }

private:
    // A null name stays null. Otherwise the copy gets strlen + 1 bytes so the terminator fits.
    static LPSTR Copy(LPCSTR name) {
        if (!name) return nullptr;
        auto* copy = new char[std::strlen(name) + 1];
        std::strcpy(copy, name);
        return copy;
    }
    // Counts every CreateFrame call, the refused one included.
    int m_frameCalls = 0;
};

// An arm of two bones: the upper one holds the triangle at the origin, the lower one (two
// units along x) the other. Over one second the upper bone turns 90 degrees about z and the
// lower one turns back by 90 degrees. `ticks` is the key time of one second.
std::string TwoBoneArm(const char* ticksPerSecond, int ticks) {
    const std::string t = std::to_string(ticks);
    std::string text = "xof 0303txt 0032\n";
    // The AnimTicksPerSecond block is written only when a value is given, so a test can load the
    // same arm without it.
    if (ticksPerSecond) text += std::string("AnimTicksPerSecond { ") + ticksPerSecond + "; }\n";
    // Key type 0 holds rotation quaternions and type 2 positions, both keyed at times 0 and t.
    // 0.70710678 is sqrt(0.5), the cosine and sine of 45 degrees, which make a 90-degree turn. The
    // lower bone's two position keys are equal, so it stays two units along x.
    text += R"(Frame Root {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
 Mesh Arm {
  6; 0;0;0;, 0;1;0;, 1;0;0;, 2;0;0;, 2;1;0;, 3;0;0;;
  2; 3;0,1,2;, 3;3,4,5;;
  MeshMaterialList { 1; 2; 0, 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }
  XSkinMeshHeader { 1; 1; 2; }
  SkinWeights { "Upper"; 3; 0, 1, 2; 1, 1, 1; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  SkinWeights { "Lower"; 3; 3, 4, 5; 1, 1, 1; 1,0,0,0, 0,1,0,0, 0,0,1,0, -2,0,0,1;; }
 }
 Frame Upper {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  Frame Lower { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 2,0,0,1;; } }
 }
}
AnimationSet Bend {
 Animation { { Upper } AnimationKey { 0; 2; 0; 4; 1, 0, 0, 0;;, )" +
            t + R"(; 4; 0.70710678, 0, 0, 0.70710678;;; } }
 Animation { { Lower }
  AnimationKey { 0; 2; 0; 4; 1, 0, 0, 0;;, )" +
            t + R"(; 4; 0.70710678, 0, 0, -0.70710678;;; }
  AnimationKey { 2; 2; 0; 3; 2, 0, 0;;, )" +
            t + R"(; 3; 2, 0, 0;;; }
 }
}
)";
    return text;
}

// Compares the 16 floats in row-major order starting at _11, within 1e-5, and names the failing
// element index.
void ExpectMatrixNear(const D3DXMATRIX& actual, const float (&expected)[16]) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((&actual._11)[i], expected[i], 1e-5f) << "element " << i;
}

class HierarchyOnDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests are skipped, not failed, when no headless device can be made. TearDown releases
        // the device only if one exists.
        if (CreateHeadlessDevice(32, 32, D3DFMT_X8R8G8B8, &m_device) < 0 || !m_device) {
            GTEST_SKIP() << "no headless device on this build";
        }
    }
    void TearDown() override {
        if (m_device) m_device->Release();
    }

    HRESULT Load(const std::string& text, RecordingAllocator& allocator, D3DXFRAME** root,
                 ID3DXAnimationController** controller) {
        // The text length is passed explicitly, so no terminator is needed. The mesh is created
        // managed on the fixture's device, and no user-data loader is supplied.
        return D3DXLoadMeshHierarchyFromXInMemory(text.data(), static_cast<DWORD>(text.size()),
                                                  D3DXMESH_MANAGED, m_device, &allocator, nullptr,
                                                  root, controller);
    }

    IDirect3DDevice9* m_device = nullptr;
};

TEST_F(HierarchyOnDevice, CallsTheAllocatorInFileOrderAndHandsOverSkinInformation) {
    RecordingAllocator allocator;
    D3DXFRAME* root = nullptr;
    ID3DXAnimationController* controller = nullptr;
    ASSERT_EQ(Load(TwoBoneArm("100", 100), allocator, &root, &controller), S_OK);
    // The expected order is depth-first in file order: Root, then Root's mesh container before any
    // child frame, then Upper, then Lower.
    EXPECT_EQ(allocator.calls,
              (std::vector<std::string>{"frame Root", "container Arm materials 1 bones 2",
                                        "frame Upper", "frame Lower"}));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name, "Root");
    EXPECT_EQ(root->pFrameSibling, nullptr);
    D3DXFRAME* lower = D3DXFrameFind(root, "Lower");
    ASSERT_NE(lower, nullptr);
    // Lower hangs under Upper, which is Root's first child.
    EXPECT_EQ(lower, root->pFrameFirstChild->pFrameFirstChild);
    EXPECT_EQ(lower->TransformationMatrix._41, 2.0f);
    EXPECT_EQ(D3DXFrameFind(root, "Elbow"), nullptr);

    D3DXMESHCONTAINER* container = root->pMeshContainer;
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->MeshData.Type, D3DXMESHTYPE_MESH);
    ID3DXSkinInfo* skin = container->pSkinInfo;
    ASSERT_NE(skin, nullptr);
    EXPECT_STREQ(skin->GetBoneName(0), "Upper");
    EXPECT_STREQ(skin->GetBoneName(1), "Lower");
    // The offset's -2 translation moves the lower bone's vertices back to that bone's origin.
    EXPECT_EQ(skin->GetBoneOffsetMatrix(1)->_41, -2.0f);
    ASSERT_EQ(skin->GetNumBoneInfluences(1), 3u);
    DWORD vertices[3];
    float weights[3];
    ASSERT_EQ(skin->GetBoneInfluence(1, vertices, weights), S_OK);
    EXPECT_EQ(vertices[0], 3u);
    EXPECT_EQ(weights[2], 1.0f);

    // Each face hangs on one bone: one slot per group, no blend weights.
    DWORD influences = 0, groups = 0;
    ID3DXBuffer* combinations = nullptr;
    ID3DXMesh* blended = nullptr;
    ASSERT_EQ(skin->ConvertToBlendedMesh(container->MeshData.pMesh,
                                         D3DXMESH_MANAGED | D3DXMESHOPT_VERTEXCACHE,
                                         container->pAdjacency, nullptr, nullptr, nullptr,
                                         &influences, &groups, &combinations, &blended),
              S_OK);
    // One influence per vertex and one group per bone. table[1].FaceStart is 1 because face 0
    // belongs to the upper bone.
    EXPECT_EQ(influences, 1u);
    ASSERT_EQ(groups, 2u);
    const auto* table = static_cast<const D3DXBONECOMBINATION*>(combinations->GetBufferPointer());
    EXPECT_EQ(table[0].BoneId[0], 0u);
    EXPECT_EQ(table[1].BoneId[0], 1u);
    EXPECT_EQ(table[1].FaceStart, 1u);
    EXPECT_EQ(blended->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ));
    blended->Release();
    combinations->Release();

    // The sphere around the six vertices: centre at their mean, radius to the farthest, (3, 0, 0).
    D3DXVECTOR3 centre;
    float radius = 0;
    ASSERT_EQ(D3DXFrameCalculateBoundingSphere(root, &centre, &radius), S_OK);
    // The mean x is (0+0+1+2+2+3) / 6 = 8/6 and the mean y is (0+1+0+0+1+0) / 6 = 2/6. From the
    // centre to (3,0,0) is (5/3, -1/3), giving a radius of sqrt(25/9 + 1/9).
    EXPECT_NEAR(centre.x, 8.0f / 6, 1e-5f);
    EXPECT_NEAR(centre.y, 2.0f / 6, 1e-5f);
    EXPECT_NEAR(radius, std::sqrt(25.0f / 9 + 1.0f / 9), 1e-5f);

    ASSERT_NE(controller, nullptr);
    controller->Release();
    // D3DXFrameDestroy must hand every frame and container back through the allocator for both
    // counters to reach 0.
    EXPECT_EQ(D3DXFrameDestroy(root, &allocator), S_OK);
    EXPECT_EQ(allocator.framesAlive, 0);
    EXPECT_EQ(allocator.containersAlive, 0);
}

TEST_F(HierarchyOnDevice, PoseAtAChosenTimeMatchesHandComputedMatrices) {
    // 100 ticks per second, and the file's default of 4800 when it says nothing.
    const std::pair<const char*, int> files[] = {{"100", 100}, {nullptr, 4800}};
    for (const auto& [ticksPerSecond, ticks] : files) {
        SCOPED_TRACE(ticks);
        RecordingAllocator allocator;
        D3DXFRAME* root = nullptr;
        ID3DXAnimationController* controller = nullptr;
        ASSERT_EQ(Load(TwoBoneArm(ticksPerSecond, ticks), allocator, &root, &controller), S_OK);
        ASSERT_NE(controller, nullptr);
        // Half a second is halfway between the two keys: 50 of 100 ticks, or 2400 of 4800.
        ASSERT_EQ(controller->AdvanceTime(0.5, nullptr), S_OK);

        // Half a second: the upper bone turned 45 degrees about z, the lower one back by 45
        // degrees about its own origin two units along x.
        const float c = std::sqrt(0.5f), s = std::sqrt(0.5f);
        D3DXFRAME* upper = D3DXFrameFind(root, "Upper");
        D3DXFRAME* lower = D3DXFrameFind(root, "Lower");
        // D3DX matrices act on row vectors, so a z-rotation by +45 degrees has rows (c, s) and
        // (-s, c).
        ExpectMatrixNear(upper->TransformationMatrix,
                         {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        // Lower turns by -45 degrees, and its fourth row keeps the (2, 0, 0) position key.
        ExpectMatrixNear(lower->TransformationMatrix,
                         {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1});

        // In world space the lower bone keeps its orientation and its origin swings to
        // (2 cos 45, 2 sin 45): the vertex (2, 1, 0) ends at (1.414, 2.414, 0).
        D3DXMATRIX combined, skinning;
        // With row vectors the child's matrix comes first and the parent's second. The two
        // rotations cancel, leaving a translation of (2c, 2s).
        D3DXMatrixMultiply(&combined, &lower->TransformationMatrix, &upper->TransformationMatrix);
        ExpectMatrixNear(combined, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2 * c, 2 * s, 0, 1});
        // Skinning applies the bone offset first. (2, 1, 0) minus 2 in x gives (0, 1, 0), and
        // adding (2c, 2s) gives (1.414, 2.414, 0).
        D3DXMatrixMultiply(&skinning, root->pMeshContainer->pSkinInfo->GetBoneOffsetMatrix(1),
                           &combined);
        D3DXVECTOR3 vertex(2, 1, 0), moved;
        D3DXVec3TransformCoord(&moved, &vertex, &skinning);
        EXPECT_NEAR(moved.x, 2 * c, 1e-5f);
        EXPECT_NEAR(moved.y, 1 + 2 * s, 1e-5f);

        // Another whole second later the loop is back at the same place.
        ASSERT_EQ(controller->AdvanceTime(1.0, nullptr), S_OK);
        ExpectMatrixNear(upper->TransformationMatrix,
                         {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        controller->Release();
        D3DXFrameDestroy(root, &allocator);
    }
}

TEST_F(HierarchyOnDevice, AFailingCallbackGivesBackEverythingAlreadyMade) {
    // Refuse values 0, 1 and 2 hit the three CreateFrame calls (Root, Upper, Lower). For 1 and 2
    // the Arm container already exists and must be destroyed during cleanup too.
    for (int refuse = 0; refuse < 3; ++refuse) {
        SCOPED_TRACE(refuse);
        RecordingAllocator allocator;
        allocator.failFrame = refuse;
        // root starts as a non-null value so the test can see the loader clear it on failure.
        D3DXFRAME* root = reinterpret_cast<D3DXFRAME*>(&allocator);
        ID3DXAnimationController* controller = nullptr;
        // The load must return the allocator's own E_OUTOFMEMORY and not replace it with another
        // code.
        EXPECT_EQ(Load(TwoBoneArm("100", 100), allocator, &root, &controller), E_OUTOFMEMORY);
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(controller, nullptr);
        EXPECT_EQ(allocator.framesAlive, 0);
        EXPECT_EQ(allocator.containersAlive, 0);
    }
    // A malformed file reaches no callback at all.
    RecordingAllocator allocator;
    D3DXFRAME* root = nullptr;
    std::string broken = TwoBoneArm("100", 100);
    // Cutting the text in half leaves unclosed braces.
    broken.resize(broken.size() / 2);
    EXPECT_LT(Load(broken, allocator, &root, nullptr), 0);
    // No callback is made, so the whole text is rejected before any allocator call.
    EXPECT_TRUE(allocator.calls.empty());
}

}  // namespace
