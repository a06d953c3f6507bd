/*
 * Draws from device-side vertex and index buffers on the fixture's 64 x 64 device and checks the
 * pixels read back. The tests cover start vertices, base vertices, range checks, lock rules, and a
 * user-pointer draw made when the streaming storage is nearly full. BufferTest's SetUp builds one
 * eight-vertex buffer holding two quads and a six-index buffer describing one quad, binds both,
 * and clears to black. Each test then picks a quad by start vertex, base vertex or start index.
 * TearDown unbinds and releases both buffers before DeviceTest's TearDown, which expects the
 * device's own Release to return zero.
 */
#include <vector>

#include "tests/Platform/d3d9/DeviceFixture.h"

namespace {

// Two quads in one buffer: red on the left half of the screen, green on the right.
void FillTwoQuads(ScreenVertex* v) {
    // The x ranges are in pixels, [0, 32) for red and [32, 64) for green. Half a pixel is
    // subtracted, as in DrawScreenRect, so the edges fall between pixel centres.
    const float quads[2][2] = {{0, 32}, {32, 64}};
    const D3DCOLOR colours[2] = {0xFFFF0000u, 0xFF00FF00u};
    for (int q = 0; q < 2; ++q) {
        const float x0 = quads[q][0] - 0.5f, x1 = quads[q][1] - 0.5f;
        // The corners go top-left, top-right, bottom-left, bottom-right, an order that serves both
        // a two-triangle strip and the index list 0 1 2, 2 1 3.
        v[q * 4 + 0] = {x0, -0.5f, 0.5f, 1.0f, colours[q]};
        v[q * 4 + 1] = {x1, -0.5f, 0.5f, 1.0f, colours[q]};
        v[q * 4 + 2] = {x0, 63.5f, 0.5f, 1.0f, colours[q]};
        v[q * 4 + 3] = {x1, 63.5f, 0.5f, 1.0f, colours[q]};
    }
}

class BufferTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // Eight vertices leave room for exactly the two quads. The buffer is dynamic and in the
        // default pool, which is the kind the D3DLOCK_DISCARD locks below are used on.
        ASSERT_EQ(device_->CreateVertexBuffer(
                      8 * sizeof(ScreenVertex), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                      kScreenVertexFvf, D3DPOOL_DEFAULT, &vertices_, nullptr),
                  D3D_OK);
        ASSERT_EQ(device_->CreateIndexBuffer(6 * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                             D3DPOOL_MANAGED, &indices_, nullptr),
                  D3D_OK);
        ScreenVertex* v = nullptr;
        // An offset and size of 0 lock the whole buffer.
        ASSERT_EQ(vertices_->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD), D3D_OK);
        FillTwoQuads(v);
        ASSERT_EQ(vertices_->Unlock(), D3D_OK);
        WORD* i = nullptr;
        ASSERT_EQ(indices_->Lock(0, 0, reinterpret_cast<void**>(&i), 0), D3D_OK);
        const WORD quad[6] = {0, 1, 2, 2, 1, 3};
        std::memcpy(i, quad, sizeof quad);
        ASSERT_EQ(indices_->Unlock(), D3D_OK);
        device_->SetFVF(kScreenVertexFvf);
        device_->SetStreamSource(0, vertices_, 0, sizeof(ScreenVertex));
        device_->SetIndices(indices_);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    }
    void TearDown() override {
        device_->SetStreamSource(0, nullptr, 0, 0);
        device_->SetIndices(nullptr);
        vertices_->Release();
        indices_->Release();
        DeviceTest::TearDown();
    }

    IDirect3DVertexBuffer9* vertices_ = nullptr;
    IDirect3DIndexBuffer9* indices_ = nullptr;
};

TEST_F(BufferTest, DrawPrimitiveStartsAtTheGivenVertex) {
    // A strip of two triangles reads four vertices, so start 4 draws only the green quad and the
    // left half stays black. Start 5 would need vertices 5..8 of an eight-vertex buffer.
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    const ArgbImage image = Read();
    EXPECT_EQ(image.At(10, 10), 0xFF000000u);
    EXPECT_EQ(image.At(50, 10), 0xFF00FF00u);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 5, 2),
              D3DERR_INVALIDCALL);  // runs past the end
}

TEST_F(BufferTest, IndexedDrawAddsTheBaseVertex) {
    // The base vertex 4 is added to every index, so indices 0..3 reach vertices 4..7, the green
    // quad.
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
    ArgbImage image = Read();
    EXPECT_EQ(image.At(10, 10), 0xFF000000u);
    EXPECT_EQ(image.At(50, 10), 0xFF00FF00u);
    // With base 0, start index 3 reads the indices 2 1 3: the red quad's lower-right triangle. It
    // covers (30, 60) but not (1, 1), which is still black from the clear.
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 1),
              D3D_OK);  // second triangle only
    image = Read();
    EXPECT_EQ(image.At(30, 60), 0xFFFF0000u);
    EXPECT_EQ(image.At(1, 1), 0xFF000000u);
    // Indices that would reach past the vertices, or past the index buffer, are refused.
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 5, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, -1, 0, 4, 0, 2),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2), D3DERR_INVALIDCALL);
}

TEST_F(BufferTest, DiscardLockReplacesTheContents) {
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ScreenVertex* v = nullptr;
    ASSERT_EQ(vertices_->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD), D3D_OK);
    // Only the colours of the first four vertices are rewritten. The second draw therefore shows
    // blue only if it reads the buffer as it was just locked, not the contents the first draw
    // used.
    for (int i = 0; i < 4; ++i) v[i].color = 0xFF0000FFu;
    ASSERT_EQ(vertices_->Unlock(), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(Read().At(10, 10), 0xFF0000FFu);

    void* data = nullptr;
    // An offset of eight vertices is the buffer's end, so even one byte from there is past it.
    EXPECT_EQ(vertices_->Lock(8 * sizeof(ScreenVertex), 1, &data, 0), D3DERR_INVALIDCALL);
    // This lock stays open, so the next lock is refused. One Unlock closes it, and a second Unlock
    // has nothing left to close.
    ASSERT_EQ(vertices_->Lock(sizeof(ScreenVertex), sizeof(ScreenVertex), &data, 0), D3D_OK);
    EXPECT_EQ(vertices_->Lock(0, 0, &data, 0), D3DERR_INVALIDCALL);  // locked twice
    EXPECT_EQ(vertices_->Unlock(), D3D_OK);
    EXPECT_EQ(vertices_->Unlock(), D3DERR_INVALIDCALL);
    D3DVERTEXBUFFER_DESC desc{};
    ASSERT_EQ(vertices_->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 8 * sizeof(ScreenVertex));
    EXPECT_EQ(desc.FVF, kScreenVertexFvf);
}

}  // namespace

namespace {

TEST_F(DeviceTest, IndexedUserPointerDrawSurvivesTheStreamingBufferFillingUp) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device_->SetFVF(kScreenVertexFvf);
    // Off-screen points that leave 88 bytes of the 8 MiB streaming storage: room for the
    // quad's vertices but not for its indices after them.
    std::vector<ScreenVertex> filler(419426,
                                     ScreenVertex{-100.0f, -100.0f, 0.5f, 1.0f, 0xFFFFFFFFu});
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, static_cast<UINT>(filler.size()),
                                       filler.data(), sizeof(ScreenVertex)),
              D3D_OK);
    const ScreenVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFF00FF00u},
                                  {7.5f, -0.5f, 0.5f, 1, 0xFF00FF00u},
                                  {-0.5f, 7.5f, 0.5f, 1, 0xFF00FF00u},
                                  {7.5f, 7.5f, 0.5f, 1, 0xFF00FF00u}};
    const WORD indices[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16,
                                              quad, sizeof(ScreenVertex)),
              D3D_OK);
    // The quad covers pixels 0..7, so (4, 4) is green only if the indexed draw went through after
    // the storage filled up.
    EXPECT_EQ(Read().At(4, 4), 0xFF00FF00u);
    // With four vertices handed over, only indices 0..3 are valid.
    const WORD outside[3] = {0, 1, 4};  // index past the vertices handed over
    EXPECT_EQ(device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 1, outside, D3DFMT_INDEX16,
                                              quad, sizeof(ScreenVertex)),
              D3DERR_INVALIDCALL);
}

}  // namespace
