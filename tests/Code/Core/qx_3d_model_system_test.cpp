#include "Code/Core/qx_3d_model_system.h"

#include <gtest/gtest.h>

#include "ModelFixture.h"

namespace {

using modeltest::AddItem;

// A red quad on the left (material 0, no texture) and a quad on the right (material 1, a
// green texture, white diffuse); the file's ambient colours are nothing like the diffuse ones.
const char kTwoQuads[] = R"(xof 0303txt 0032
Mesh Quads {
 8;
 -1;-1;0;, -1;1;0;, -0.1;1;0;, -0.1;-1;0;,
 0.1;-1;0;, 0.1;1;0;, 1;1;0;, 1;-1;0;;
 2; 4;0,1,2,3;, 4;4,5,6,7;;
 MeshTextureCoords { 8; 0;0;, 0;1;, 1;1;, 1;0;, 0;0;, 0;1;, 1;1;, 1;0;; }
 MeshMaterialList {
  2; 2; 0, 1;;
  Material { 1;0;0;1;; 4; 0;0;0;; 0;0;0;; }
  Material { 1;1;1;1;; 4; 0;0;0;; 0;0;0;; TextureFilename { "model_green.tga"; } }
 }
}
)";

class ModelTest : public modeltest::DeviceTest {
protected:
    static void SetUpTestSuite() {
        AddItem("X", "MODEL_QUADS.X", std::string(kTwoQuads));
        AddItem(RT_RCDATA, "MODEL_GREEN.TGA", modeltest::SolidTga(4, 4, 0xFF00FF00));
        std::string missing = kTwoQuads;
        missing.replace(missing.find("model_green"), 11, "model_gone!");
        AddItem("X", "MODEL_MISSING_TEXTURE.X", missing);
    }
};

TEST_F(ModelTest, LoadsMaterialsWithAmbientFromDiffuseAndTexturesFromTheStore) {
    C3dModel model;
    ASSERT_EQ(model.Create(&device, "model_quads.x"), S_OK);
    ASSERT_EQ(model.GetMaterialCount(), 2u);
    for (DWORD i = 0; i < 2; ++i) {
        const D3DMATERIAL9& m = model.GetMaterials()[i];
        EXPECT_EQ(m.Ambient.r, m.Diffuse.r);
        EXPECT_EQ(m.Ambient.g, m.Diffuse.g);
        EXPECT_EQ(m.Ambient.a, m.Diffuse.a);
    }
    EXPECT_EQ(model.GetTexture(0), nullptr);
    EXPECT_NE(model.GetTexture(1), nullptr);

    // Lit by white ambient light only: each quad shows its material's (ambient = diffuse)
    // colour, the right one through its green texture.
    SetCamera({0, 0, -3}, true);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    device->SetTransform(D3DTS_WORLD, &world);
    BeginFrame();
    model.Draw();
    const ArgbImage image = EndFrame();
    const std::uint32_t left = image.At(16, 32) & 0xFFFFFF, right = image.At(48, 32) & 0xFFFFFF;
    EXPECT_GE(left >> 16, 0xF0u) << std::hex << left;
    EXPECT_LE(left & 0xFFFF, 0x0F0Fu) << std::hex << left;
    EXPECT_GE((right >> 8) & 0xFF, 0xF0u) << std::hex << right;
    EXPECT_LE(right >> 16, 0x0Fu) << std::hex << right;
    // Draw leaves the last material's texture bound; nothing else was touched.
    IDirect3DBaseTexture9* bound = nullptr;
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, model.GetTexture(1));
    if (bound) bound->Release();

    model.Release();
    EXPECT_EQ(model.GetMaterialCount(), 0u);
    model.Release();  // a second release finds nothing to free
}

TEST_F(ModelTest, FailuresReturnTheLoadersCodeAndLeaveNothingToDraw) {
    C3dModel missingTexture;
    const HRESULT textureResult = missingTexture.Create(&device, "model_missing_texture.x");
    EXPECT_LT(textureResult, 0);
    EXPECT_EQ(missingTexture.GetMaterialCount(), 2u);  // kept as far as it got
    EXPECT_EQ(missingTexture.GetTexture(1), nullptr);

    C3dModel missingMesh;
    EXPECT_LT(missingMesh.Create(&device, "no_such_model.x"), 0);
    EXPECT_EQ(missingMesh.GetMaterialCount(), 0u);

    // A model never created (or whose mesh never loaded) draws nothing and releases nothing.
    C3dModel empty;
    BeginFrame();
    empty.Draw();
    missingMesh.Draw();
    EXPECT_EQ(modeltest::DeviceTest::Drawn(EndFrame(), 0, kSize), 0);
    empty.Release();
}

}  // namespace
