// Meshes and hierarchies loaded on the headless device.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/d3d9/HeadlessDevice.h"
#include "Platform/d3dx/d3dx9anim.h"

namespace {

// The 64x64 back buffer makes pixels 8 and 56 fall well inside the left and right halves of the
// view.
class MeshOnDevice : public ::testing::Test {
protected:
    void SetUp() override {
        if (CreateHeadlessDevice(64, 64, D3DFMT_X8R8G8B8, &m_device) < 0 || !m_device) {
            GTEST_SKIP() << "no headless device on this build";
        }
    }
    void TearDown() override {
        if (m_device) m_device->Release();
    }

    // Draws subset `subset` of `mesh` unlit in white on black, looking down +z at the square
    // (-1, -1)..(1, 1) of the z = 0 plane, and reads the picture back.
    ArgbImage DrawFlat(ID3DXMesh* mesh, DWORD subset) {
        D3DXMATRIX identity, projection;
        D3DXMatrixIdentity(&identity);
        // The orthographic projection maps x and y from -1..1 onto the whole viewport. Pixel
        // column 8 is then near x = -0.73 and column 56 near x = 0.77.
        D3DXMatrixOrthoOffCenterLH(&projection, -1, 1, -1, 1, -10, 10);
        m_device->SetTransform(D3DTS_WORLD, &identity);
        m_device->SetTransform(D3DTS_VIEW, &identity);
        m_device->SetTransform(D3DTS_PROJECTION, &projection);
        // Lighting, culling and depth are all off, and the colour comes from the white texture
        // factor. Any pixel the subset covers is white whatever its material or winding.
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetTexture(0, nullptr);
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        m_device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        m_device->BeginScene();
        // A subset with no faces should still draw successfully and simply leave the picture
        // black.
        EXPECT_EQ(mesh->DrawSubset(subset), S_OK);
        m_device->EndScene();
        ArgbImage image;
        EXPECT_EQ(ReadBackBuffer(m_device, &image), S_OK);
        return image;
    }

    IDirect3DDevice9* m_device = nullptr;
};

// The adjacency output is optional, and no effect instances are asked for.
HRESULT LoadMesh(IDirect3DDevice9* device, const std::string& text, ID3DXMesh** mesh,
                 ID3DXBuffer** materials, DWORD* count, ID3DXBuffer** adjacency = nullptr) {
    return D3DXLoadMeshFromXInMemory(text.data(), static_cast<DWORD>(text.size()), D3DXMESH_MANAGED,
                                     device, adjacency, materials, nullptr, count, mesh);
}

// Two quads on the left and right halves of the view, of materials 2 and 0; material 1 is used
// by no face. Material 2 names a texture.
const char kThreeMaterials[] = R"(xof 0303txt 0032
Mesh Halves {
 8;
 -1;-1;0;, -1;1;0;, 0;1;0;, 0;-1;0;,
 0.2;-1;0;, 0.2;1;0;, 1;1;0;, 1;-1;0;;
 2;
 4;0,1,2,3;,
 4;4,5,6,7;;
 MeshMaterialList {
  3; 2; 2, 0;;
  Material { 1;0;0;1;; 5; 0;0;0;; 0;0;0;; }
  Material { 0;1;0;1;; 5; 0;0;0;; 0;0;0;; }
  Material { 0;0;1;0.5;; 5; 1;1;1;; 0;0;0;; TextureFilename { "stone.jpg"; } }
 }
}
)";

TEST_F(MeshOnDevice, SubsetsFollowMaterialIdsAndKeepEmptyOnes) {
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* materials = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    DWORD count = 0;
    ASSERT_EQ(LoadMesh(m_device, kThreeMaterials, &mesh, &materials, &count, &adjacency), S_OK);
    EXPECT_EQ(mesh->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ));
    // Two quads of two triangles each give 4 faces.
    EXPECT_EQ(mesh->GetNumFaces(), 4u);
    // The count includes material 1, which no face uses.
    ASSERT_EQ(count, 3u);
    const auto* records = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    EXPECT_EQ(records[0].MatD3D.Diffuse.r, 1.0f);
    EXPECT_EQ(records[0].pTextureFilename, nullptr);
    ASSERT_NE(records[2].pTextureFilename, nullptr);
    EXPECT_STREQ(records[2].pTextureFilename, "stone.jpg");
    EXPECT_EQ(records[2].MatD3D.Diffuse.a, 0.5f);

    DWORD entries = 0;
    // The first call, with a null table, only reports the number of entries.
    ASSERT_EQ(mesh->GetAttributeTable(nullptr, &entries), S_OK);
    ASSERT_EQ(entries, 3u);
    D3DXATTRIBUTERANGE table[3];
    mesh->GetAttributeTable(table, &entries);
    // Entries are ordered by attribute id. The right quad (material 0) owns faces 0 and 1,
    // material 1 keeps an empty entry, and material 2 starts at face 2.
    EXPECT_EQ(table[0].AttribId, 0u);
    EXPECT_EQ(table[0].FaceCount, 2u);  // the right quad, its faces first
    EXPECT_EQ(table[1].AttribId, 1u);
    EXPECT_EQ(table[1].FaceCount, 0u);
    EXPECT_EQ(table[2].AttribId, 2u);
    EXPECT_EQ(table[2].FaceStart, 2u);

    // Each quad's two triangles are neighbours; the quads touch nothing.
    const auto* neighbours = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    // Three neighbour slots per face, for 4 faces.
    ASSERT_EQ(adjacency->GetBufferSize(), 4u * 3 * sizeof(DWORD));
    int shared = 0;
    // 0xFFFFFFFF marks no neighbour. Entries 0..5 belong to faces 0 and 1, so i / 6 is the entry's
    // quad and neighbour / 2 is the neighbour's quad. Each of the 4 triangles has exactly one
    // neighbour, across its quad's diagonal.
    for (int i = 0; i < 12; ++i) {
        if (neighbours[i] != 0xFFFFFFFF) {
            ++shared;
            EXPECT_EQ(neighbours[i] / 2, static_cast<DWORD>(i / 6));
        }
    }
    EXPECT_EQ(shared, 4);

    // Subset 0 covers the right part of the view, subset 2 the left, subset 1 nothing.
    const ArgbImage right = DrawFlat(mesh, 0);
    // The alpha byte is masked off, so only colour is compared.
    EXPECT_EQ(right.At(56, 32) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(right.At(8, 32) & 0xFFFFFF, 0u);
    const ArgbImage left = DrawFlat(mesh, 2);
    EXPECT_EQ(left.At(8, 32) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(left.At(56, 32) & 0xFFFFFF, 0u);
    const ArgbImage none = DrawFlat(mesh, 1);
    EXPECT_EQ(none.At(8, 32) & 0xFFFFFF, 0u);
    EXPECT_EQ(none.At(56, 32) & 0xFFFFFF, 0u);

    adjacency->Release();
    materials->Release();
    mesh->Release();
}

TEST_F(MeshOnDevice, FramesMoveTheirMeshesAndClonesGetComputedNormals) {
    // Two triangles, each under a frame that moves it; no normals in the file.
    const std::string text = R"(xof 0303txt 0032
Frame Left { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, -2,0,0,1;; }
 Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; } }
Frame Up { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,5,0,1;;}
 Frame Inner { FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }
  Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; } } }
)";
    ID3DXMesh* mesh = nullptr;
    // count starts at 7 to show the loader writes 0 when the file has no material list.
    DWORD count = 7;
    ASSERT_EQ(LoadMesh(m_device, text, &mesh, nullptr, &count), S_OK);
    EXPECT_EQ(count, 0u);
    // Both frames' meshes are merged into one mesh of 3 + 3 vertices, with the frame transforms
    // baked into the positions.
    EXPECT_EQ(mesh->GetNumVertices(), 6u);
    void* data = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data), S_OK);
    // Each XYZ vertex is 3 floats, so vertex v starts at p[3 * v].
    const auto* p = static_cast<const float*>(data);
    EXPECT_EQ(p[0], -2.0f);         // first mesh moved left
    EXPECT_EQ(p[3 * 4 + 1], 7.0f);  // second mesh scaled (inner) then raised (outer):
    EXPECT_EQ(p[3 * 5 + 0], 2.0f);  // (0, 1) * 2 + (0, 5) and (1, 0) * 2 + (0, 5)
    EXPECT_EQ(p[3 * 5 + 1], 5.0f);
    mesh->UnlockVertexBuffer();

    ID3DXMesh* withNormals = nullptr;
    ASSERT_EQ(mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | D3DFVF_NORMAL, m_device,
                                 &withNormals),
              S_OK);
    // 24 bytes is 3 position floats plus 3 normal floats, so vertex v starts at n[6 * v] and its
    // normal z is at n[6 * v + 5].
    EXPECT_EQ(withNormals->GetNumBytesPerVertex(), 24u);
    ASSERT_EQ(D3DXComputeNormals(withNormals, nullptr), S_OK);
    ASSERT_EQ(withNormals->LockVertexBuffer(D3DLOCK_READONLY, &data), S_OK);
    const auto* n = static_cast<const float*>(data);
    for (int v = 0; v < 6; ++v) {  // clockwise seen from -z: facing the viewer at -z
        EXPECT_FLOAT_EQ(n[v * 6 + 5], -1.0f) << v;
        EXPECT_EQ(n[v * 6 + 0], p[v * 3 + 0]) << "positions kept";
    }
    withNormals->UnlockVertexBuffer();
    EXPECT_EQ(D3DXComputeNormals(mesh, nullptr), D3DERR_INVALIDCALL);  // no normals to fill
    withNormals->Release();
    mesh->Release();
}

TEST_F(MeshOnDevice, MalformedFilesAndMissingItemsFailCleanly) {
    // Every text must fail to load, and each failure must leave the output null.
    const char* cases[] = {
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,5;; }",  // index past the
                                                                               // vertices
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; ",   // unbalanced braces
        "xof 0303txt 0032\nMesh { 900000000; 0;0;0;; 1; 3;0,1,2;; }",  // count larger than the data
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 0;; }",   // no faces
        "xof 0303txt 0032\nHeader { 1; 0; 1; }",                       // nothing to load
        "not an x file at all",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // mesh starts as a non-null value so the test can see a failed load clear it.
        ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(this);
        EXPECT_LT(LoadMesh(m_device, text, &mesh, nullptr, nullptr), 0);
        EXPECT_EQ(mesh, nullptr);
    }
    ID3DXMesh* mesh = nullptr;
    // A resource lookup for a name that does not exist must fail and leave mesh null.
    EXPECT_LT(D3DXLoadMeshFromXResource(nullptr, "no_such_mesh.x", "X", D3DXMESH_MANAGED, m_device,
                                        nullptr, nullptr, nullptr, nullptr, &mesh),
              0);
    EXPECT_EQ(mesh, nullptr);
}

}  // namespace

namespace {

// Asks `object` for IUnknown (the same object, one more reference) and for an interface it
// does not have (nothing, no reference), as COM callers may.
void ExpectAnswersOnlyForIUnknown(IUnknown* object, const char* what) {
    // Expects the object to hold exactly one reference on entry. Each query that succeeds is
    // matched by a Release, so the object leaves with one reference again.
    SCOPED_TRACE(what);
    void* answer = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, &answer), S_OK);
    EXPECT_EQ(answer, static_cast<void*>(object));
    EXPECT_EQ(object->Release(), 1u) << "the answer held its own reference";
    // An arbitrary IID that none of these objects implement.
    const IID stranger = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    // answer starts as a non-null value so the test can see the failed query clear it.
    answer = object;
    EXPECT_EQ(object->QueryInterface(stranger, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    // AddRef returning 2 confirms the failed queries added no references.
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
}

}  // namespace

// Each object is checked right after it is created, while it holds its single reference. Its final
// Release must then return 0.
TEST_F(MeshOnDevice, ObjectsAnswerQueryInterfaceForIUnknown) {
    ID3DXBuffer* buffer = nullptr;
    ASSERT_EQ(D3DXCreateBuffer(16, &buffer), S_OK);
    ExpectAnswersOnlyForIUnknown(buffer, "buffer");
    EXPECT_EQ(buffer->Release(), 0u);

    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(2, 4, D3DXMESH_MANAGED, D3DFVF_XYZ, m_device, &mesh), S_OK);
    ExpectAnswersOnlyForIUnknown(mesh, "mesh");
    EXPECT_EQ(mesh->Release(), 0u);

    ID3DXSkinInfo* skin = nullptr;
    ASSERT_EQ(D3DXCreateSkinInfoFVF(4, D3DFVF_XYZ, 1, &skin), S_OK);
    ExpectAnswersOnlyForIUnknown(skin, "skin information");
    EXPECT_EQ(skin->Release(), 0u);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              S_OK);
    ExpectAnswersOnlyForIUnknown(texture, "texture");
    EXPECT_EQ(texture->Release(), 0u);
}
