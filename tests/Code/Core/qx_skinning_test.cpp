#include "Code/Core/qx_skinning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Content/Art/Encode.h"
#include "Content/Models/Butterfly.h"
#include "Content/Models/XFileWriter.h"
#include "ModelFixture.h"

namespace {

using modeltest::AddItem;

const char kIdentity[] = "1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;;";

// Frame "Holder" carries two meshes: a skinned square at (0..1, 0..1) (bones "BoneA" and
// "BoneB") and a plain triangle with normals of its own to its left. Frame "Plain" carries a
// triangle without normals or materials below the square.
std::string TwoContainers(const char* secondBone) {
    return std::string(R"(xof 0303txt 0032
Frame Holder {
 FrameTransformMatrix { )") +
           kIdentity + R"( }
 Mesh Skinned {
  4; 0;0;0;, 0;1;0;, 1;0;0;, 1;1;0;;
  2; 3;0,1,2;, 3;2,1,3;;
  MeshMaterialList { 1; 2; 0, 0;; Material { 0.2;0.4;0.6;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "no_such_texture.tga"; } } }
  XSkinMeshHeader { 2; 2; 2; }
  SkinWeights { "BoneA"; 4; 0, 1, 2, 3; 1, 1, 0.5, 0.5; )" +
           kIdentity + R"( }
  SkinWeights { ")" +
           secondBone + R"("; 2; 2, 3; 0.5, 0.5; )" + kIdentity + R"( }
 }
 Mesh WithNormals {
  3; -2;0;0;, -2;1;0;, -1;0;0;;
  1; 3;0,1,2;;
  MeshNormals { 1; 0.6;0.8;0;; 1; 3;0,0,0;; }
 }
 Frame BoneA { FrameTransformMatrix { )" +
           kIdentity + R"( }
  Frame BoneB { FrameTransformMatrix { )" +
           kIdentity + R"( } }
 }
}
Frame Plain {
 FrameTransformMatrix { )" +
           kIdentity + R"( }
 Mesh Bare { 3; 0;-2;0;, 0;-1;0;, 1;-2;0;; 1; 3;0,1,2;; }
}
)";
}

class SkinMeshTest : public modeltest::DeviceTest {
protected:
    static void SetUpTestSuite() {
        AddItem("X", "SKIN_TWO_CONTAINERS.X", TwoContainers("BoneB"));
        AddItem("X", "SKIN_LOST_BONE.X", TwoContainers("NoSuchFrame"));
        const std::string text = xfile::WriteXFileText(models::MakeButterfly());
        AddItem("X", "BUTT2.X", text);
        AddItem(RT_RCDATA, "BUTTRFLY.TGA", art::EncodeTga(models::PaintButterflyTexture(), true));
    }
};

SkinFrame* Frame(CSkinMesh9& mesh, const char* name) {
    return static_cast<SkinFrame*>(D3DXFrameFind(mesh.GetFrameRoot(), name));
}

TEST_F(SkinMeshTest, ContainersGetNormalsDefaultMaterialsBlendedMeshesAndBonePointers) {
    CSkinMesh9 mesh(device);
    ASSERT_EQ(mesh.Load("skin_two_containers.x"), S_OK);
    EXPECT_EQ(mesh.GetAnimController(), nullptr);

    auto* skinned = static_cast<SkinMeshContainer*>(Frame(mesh, "Holder")->pMeshContainer);
    ASSERT_NE(skinned, nullptr);
    auto* withNormals = static_cast<SkinMeshContainer*>(skinned->pNextMeshContainer);
    ASSERT_NE(withNormals, nullptr);
    auto* bare = static_cast<SkinMeshContainer*>(Frame(mesh, "Plain")->pMeshContainer);
    ASSERT_NE(bare, nullptr);

    // The skinned mesh: a blended copy of the loaded mesh (normals computed, one weight), its
    // texture missing from the store, both groups within four blend matrices.
    EXPECT_STREQ(skinned->Name, "Skinned");
    ASSERT_NE(skinned->loaded_mesh, nullptr);
    EXPECT_TRUE(skinned->loaded_mesh->GetFVF() & D3DFVF_NORMAL);
    EXPECT_EQ(skinned->MeshData.pMesh->GetFVF(), static_cast<DWORD>(D3DFVF_XYZB1 | D3DFVF_NORMAL));
    EXPECT_EQ(skinned->influence_count, 2u);
    EXPECT_EQ(skinned->first_software_group, skinned->attribute_group_count);
    EXPECT_EQ(skinned->textures[0], nullptr);
    EXPECT_EQ(skinned->pMaterials[0].pTextureFilename, nullptr);
    EXPECT_FLOAT_EQ(skinned->pMaterials[0].MatD3D.Diffuse.b, 0.6f);
    ASSERT_NE(skinned->bone_matrix_ptrs, nullptr);
    EXPECT_EQ(skinned->bone_matrix_ptrs[0], &Frame(mesh, "BoneA")->CombinedTransformationMatrix);
    EXPECT_EQ(skinned->bone_matrix_ptrs[1], &Frame(mesh, "BoneB")->CombinedTransformationMatrix);
    EXPECT_EQ(skinned->pAdjacency[1], 1u);  // face 0's edge (1, 2) borders face 1

    // The mesh with normals is kept as it is; the bare one gets computed normals and the
    // mid-grey default material.
    EXPECT_EQ(withNormals->pSkinInfo, nullptr);
    EXPECT_EQ(withNormals->bone_matrix_ptrs, nullptr);
    void* data = nullptr;
    ASSERT_EQ(withNormals->MeshData.pMesh->LockVertexBuffer(D3DLOCK_READONLY, &data), S_OK);
    EXPECT_FLOAT_EQ(static_cast<const float*>(data)[0], -2.0f);
    EXPECT_FLOAT_EQ(static_cast<const float*>(data)[4], 0.8f);
    withNormals->MeshData.pMesh->UnlockVertexBuffer();

    EXPECT_EQ(bare->MeshData.pMesh->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL));
    ASSERT_EQ(bare->MeshData.pMesh->LockVertexBuffer(D3DLOCK_READONLY, &data), S_OK);
    EXPECT_FLOAT_EQ(static_cast<const float*>(data)[5], -1.0f);  // facing -z
    bare->MeshData.pMesh->UnlockVertexBuffer();
    ASSERT_EQ(bare->NumMaterials, 1u);
    const D3DMATERIAL9& grey = bare->pMaterials[0].MatD3D;
    EXPECT_EQ(grey.Diffuse.r, 0.5f);
    EXPECT_EQ(grey.Diffuse.a, 0.0f);
    EXPECT_EQ(grey.Specular.g, 0.5f);
    EXPECT_EQ(grey.Ambient.r, 0.0f);
    EXPECT_EQ(bare->textures[0], nullptr);

    // Without animation Render still places and draws every mesh of the static pose, both
    // containers of the first frame included: the square, the triangle left of it and the one
    // below.
    SetCamera({0, 0, -5}, false, {0, 1, 0}, 2.5f);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    BeginFrame();
    EXPECT_EQ(mesh.Render(device, 0.0, &world), S_OK);
    const ArgbImage image = EndFrame();
    auto drawnAt = [&image](float x, float y) {
        const UINT px = static_cast<UINT>((x + 2.5f) / 5 * kSize),
                   py = static_cast<UINT>((2.5f - y) / 5 * kSize);
        return (image.At(px, py) & 0xFFFFFF) != (kClear & 0xFFFFFF);
    };
    EXPECT_TRUE(drawnAt(0.5f, 0.5f));
    EXPECT_TRUE(drawnAt(-1.7f, 0.3f));
    EXPECT_TRUE(drawnAt(0.3f, -1.7f));
    EXPECT_FALSE(drawnAt(-1.5f, -1.5f));
    DWORD blend = 7;
    device->GetRenderState(D3DRS_VERTEXBLEND, &blend);
    EXPECT_EQ(blend, static_cast<DWORD>(D3DVBF_DISABLE));
    EXPECT_EQ(Frame(mesh, "BoneB")->CombinedTransformationMatrix, world);
}

TEST_F(SkinMeshTest, ABoneWithoutAFrameOrAMissingItemFailsTheLoad) {
    CSkinMesh9 lostBone(device);
    EXPECT_EQ(lostBone.Load("skin_lost_bone.x"), E_FAIL);
    lostBone.Cleanup();
    lostBone.Cleanup();

    CSkinMesh9 missing(device);
    EXPECT_LT(missing.Load("no_such_skin.x"), 0);
    EXPECT_EQ(missing.GetFrameRoot(), nullptr);
}

TEST_F(SkinMeshTest, ButterflyFlapsItsWingsWhenTheAnimationAdvances) {
    CSkinMesh9 butterfly(device);
    ASSERT_EQ(butterfly.Load("butt2.x"), S_OK);
    ASSERT_NE(butterfly.GetAnimController(), nullptr);
    EXPECT_GT(butterfly.GetObjectRadius(), 1.0f);

    // Seen from straight above without perspective, head to the top of the picture, in the
    // show's states: unlit, colour and alpha from the texture, alpha test at 127 cutting the
    // wings' outline out of their texture.
    SetCamera({0, 8, 0}, false, {0, 0, 1}, 2.0f);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_ALPHAREF, 127);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);

    // Tick 0: wings spread low, nearly flat from above. Half a beat on: wings raised, so the
    // butterfly looks much narrower from above.
    BeginFrame();
    butterfly.Render(device, 0.0, &world);
    const ArgbImage down = EndFrame();
    BeginFrame();
    butterfly.Render(device, (models::kFlapTicks / 2) / 4800.0, &world);
    const ArgbImage up = EndFrame();

    const auto [downLeft, downRight] = DrawnColumns(down);
    const auto [upLeft, upRight] = DrawnColumns(up);
    EXPECT_GT(Drawn(down, 0, kSize), 300);
    EXPECT_GT(Drawn(up, 0, kSize), 100);
    EXPECT_GT(downRight - downLeft, upRight - upLeft + 10)
        << "down " << downLeft << ".." << downRight << ", up " << upLeft << ".." << upRight;
    // Both poses are centred: the wings mirror each other.
    EXPECT_NEAR(downLeft + downRight, static_cast<int>(kSize) - 1, 2);
    EXPECT_NEAR(upLeft + upRight, static_cast<int>(kSize) - 1, 2);
    // Outside the wings' outline the alpha test leaves the background: the picture's corners.
    EXPECT_EQ(Drawn(down, 0, 4), 0);
    // The right front wing shows its orange paint, the right way round: model (0.8, 0.25)
    // lies at x = 0.08 + 0.72 cos 0.45 = 0.73 with the wing down, pixel (43, 28).
    const std::uint32_t paint = down.At(43, 28);
    const std::uint32_t r = (paint >> 16) & 0xFF, g = (paint >> 8) & 0xFF, b = paint & 0xFF;
    EXPECT_GT(r, 200u) << std::hex << paint;
    EXPECT_GT(r, g + 40) << std::hex << paint;
    EXPECT_GT(g, b + 40) << std::hex << paint;
}

}  // namespace
