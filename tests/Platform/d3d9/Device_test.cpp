/*
 * Tests of the Direct3D 9 device through the DeviceTest fixture, which supplies device_, Create,
 * Read, Near and DrawScreenRect. Each test clears or draws, reads the back buffer back as an ARGB
 * image and checks chosen pixels, or checks return codes and reference counts. Read shows whatever
 * the calls before it left, so the order of state setting, drawing and reading matters. Tests that
 * loop over formats remake the back buffer for each case with Create or Reset, so each case starts
 * from its own clear.
 */
#include <cstdio>
#include <fstream>
#include <set>

#include "tests/Platform/d3d9/DeviceFixture.h"

namespace {

// Value-initialisation zeroes all sixteen entries, and only the diagonal is then set to one.
D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

TEST_F(DeviceTest, ClearFillsTheTargetInEachBackBufferFormat) {
    struct Case {
        D3DFORMAT format;
        D3DCOLOR clear;
        std::uint32_t expected;  // what reads back: R5G6B5 keeps 5/6/5 bits
    };
    // Pure red and pure green fit in 5/6/5 bits unchanged; 0x336699 loses low bits in each channel
    // and reads back near 0xFF316599.
    const Case cases[] = {
        {D3DFMT_X8R8G8B8, 0xFF336699u, 0xFF336699u}, {D3DFMT_A8R8G8B8, 0x80336699u, 0x80336699u},
        {D3DFMT_R5G6B5, 0xFFFF0000u, 0xFFFF0000u},   {D3DFMT_R5G6B5, 0xFF00FF00u, 0xFF00FF00u},
        {D3DFMT_R5G6B5, 0xFF336699u, 0xFF316599u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Create(16, 8, c.format);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, c.clear, 1.0f, 0),
                  D3D_OK);
        const ArgbImage image = Read();
        ASSERT_EQ(image.width, 16u);
        ASSERT_EQ(image.height, 8u);
        // A tolerance of 4 per channel lets the back end round the truncated bits its own way.
        EXPECT_TRUE(Near(image.At(0, 0), c.expected, 4)) << std::hex << image.At(0, 0);
        // The opposite corner matching the first pixel shows that the whole 16 x 8 target was
        // filled.
        EXPECT_EQ(image.At(15, 7), image.At(0, 0));
    }
}

TEST_F(DeviceTest, ClearKeepsToTheViewportAndRectangles) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    const D3DVIEWPORT9 viewport{8, 4, 16, 8, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
    // Without rectangles, the clear fills only the viewport, which covers x 8..23 and y 4..11.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    const D3DRECT rect{0, 0, 10, 6};  // clipped by the viewport to [8,10) x [4,6)
    device_->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    const ArgbImage image = Read();
    EXPECT_EQ(image.At(7, 4), 0xFF000000u);
    EXPECT_EQ(image.At(8, 4), 0xFF0000FFu);
    EXPECT_EQ(image.At(9, 5), 0xFF0000FFu);
    EXPECT_EQ(image.At(10, 5), 0xFFFF0000u);
    // (23, 11) is the viewport's last pixel; the two checks after it fall one step outside it, to
    // the right and below.
    EXPECT_EQ(image.At(23, 11), 0xFFFF0000u);
    EXPECT_EQ(image.At(24, 11), 0xFF000000u);
    EXPECT_EQ(image.At(23, 12), 0xFF000000u);
}

TEST_F(DeviceTest, ScreenSpaceQuadCoversExactlyItsPixels) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    // The rectangle is half-open, so it covers x 10..29 and y 20..24; the checks below test one
    // pixel inside and one outside each edge.
    DrawScreenRect(10, 20, 30, 25, 0xFF00FF00u);
    const ArgbImage image = Read();
    EXPECT_EQ(image.At(10, 20), 0xFF00FF00u);  // top-left pixel: rows run top-down
    EXPECT_EQ(image.At(29, 24), 0xFF00FF00u);
    EXPECT_EQ(image.At(9, 20), 0xFF000000u);
    EXPECT_EQ(image.At(10, 19), 0xFF000000u);
    EXPECT_EQ(image.At(30, 24), 0xFF000000u);
    EXPECT_EQ(image.At(29, 25), 0xFF000000u);
}

TEST_F(DeviceTest, TransformedTriangleLandsWhereTheMatricesPutIt) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    // World moves the triangle right by half the screen; y up in clip space is the top rows.
    D3DMATRIX world = Identity();
    world._41 = 0.5f;
    const D3DMATRIX identity = Identity();
    device_->SetTransform(D3DTS_WORLD, &world);
    device_->SetTransform(D3DTS_VIEW, &identity);
    device_->SetTransform(D3DTS_PROJECTION, &identity);
    // With culling off, the triangle's winding order cannot hide it.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    const ColorVertex triangle[3] = {{-0.5f, 1.0f, 0.5f, 0xFFFF0000u},
                                     {0.5f, 1.0f, 0.5f, 0xFFFF0000u},
                                     {-0.5f, 0.0f, 0.5f, 0xFFFF0000u}};
    device_->SetFVF(kColorVertexFvf);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ColorVertex)),
              D3D_OK);
    const ArgbImage image = Read();
    // Clip x 0..1 is pixels 32..64 after the shift; clip y 1..0 is rows 0..32.
    EXPECT_EQ(image.At(34, 2), 0xFFFF0000u);
    // Pixel x 30 lies left of clip x 0 after the shift.
    EXPECT_EQ(image.At(30, 2), 0xFF000000u);
    // Row 40 lies below clip y 0, which is row 32.
    EXPECT_EQ(image.At(34, 40), 0xFF000000u);
}

TEST_F(DeviceTest, ReadBackWritesAPng) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
    const ArgbImage image = Read();
    const std::string path = ::testing::TempDir() + "d3d9_readback.png";
    ASSERT_EQ(WritePng(image, path), S_OK);
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    // A PNG's signature spells "PNG" in its second to fourth bytes.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::remove(path.c_str());
    // An empty image, with width and height zero, is refused before any file is written.
    EXPECT_EQ(WritePng(ArgbImage{}, path), E_INVALIDARG);
}

TEST_F(DeviceTest, ReferencesCountUpAndDownAndResourcesKeepTheDeviceAlive) {
    // The fixture holds one reference, so AddRef returns 2.
    EXPECT_EQ(device_->AddRef(), 2u);
    EXPECT_EQ(device_->Release(), 1u);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(
        device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    EXPECT_EQ(texture->AddRef(), 3u);  // the surface's reference is the texture's
    EXPECT_EQ(texture->Release(), 2u);
    // The surface's count is the texture's, which is now 1.
    EXPECT_EQ(surface->Release(), 1u);
    ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
    // The device's binding does not count; the texture's reference on the device does.
    EXPECT_EQ(texture->Release(), 0u);
    // The texture has gone, along with its reference on the device, so the device's count is 1
    // again.
    EXPECT_EQ(device_->AddRef(), 2u);
    EXPECT_EQ(device_->Release(), 1u);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(
        device_->CreateVertexBuffer(64, 0, kColorVertexFvf, D3DPOOL_MANAGED, &buffer, nullptr),
        D3D_OK);
    // The live vertex buffer holds a device reference, so the count reaches 3.
    EXPECT_EQ(device_->AddRef(), 3u);
    EXPECT_EQ(device_->Release(), 2u);
    EXPECT_EQ(buffer->Release(), 0u);
}

// The sixteen-bit mode draws what sixteen-bit hardware draws: a red ramp keeps 32 levels in
// R5G6B5 (256 in X8R8G8B8), and D16 depth cannot tell apart two depths closer than 1/65535
// that 24-bit depth can.
TEST_F(DeviceTest, SixteenBitModeHasSixteenBitColourAndDepth) {
    const struct {
        D3DFORMAT colour;
        D3DFORMAT depth;
        std::size_t maxRedLevels;
        std::size_t minRedLevels;
        D3DCOLOR nearlyEqualDepthShows;  // the nearer quad (red) or the one just behind (green)
    } cases[] = {
        {D3DFMT_R5G6B5, D3DFMT_D16, 32, 30, 0xFF0000u},
        {D3DFMT_X8R8G8B8, D3DFMT_D24S8, 256, 200, 0x00FF00u},
    };
    for (const auto& c : cases) {
        D3DPRESENT_PARAMETERS params{};
        params.BackBufferWidth = 256;
        params.BackBufferHeight = 8;
        params.BackBufferFormat = c.colour;
        params.EnableAutoDepthStencil = TRUE;
        params.AutoDepthStencilFormat = c.depth;
        params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        // Each of the 256 columns is meant to get its own red level from the ramp.
        ASSERT_EQ(device_->Reset(&params), D3D_OK);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);

        // Row 0 to 3: a red ramp from 0 to 255 across the width.
        const ScreenVertex ramp[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, 0xFF000000u},
                                      {255.5f, -0.5f, 0.5f, 1.0f, 0xFFFF0000u},
                                      {-0.5f, 3.5f, 0.5f, 1.0f, 0xFF000000u},
                                      {255.5f, 3.5f, 0.5f, 1.0f, 0xFFFF0000u}};
        // Depth testing is off while the ramp is drawn, so the ramp neither writes nor tests
        // depth.
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device_->SetFVF(kScreenVertexFvf);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, ramp, sizeof(ScreenVertex)),
                  D3D_OK);

        // Rows 4 to 7: red at depth 0.25, then green drawn where it is strictly farther.
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        DrawScreenRect(0, 4, 256, 8, 0xFFFF0000u, 0.25f);
        device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
        // The two depths are 2e-6 apart. A D16 step is 1/65535, about 1.5e-5, so both store the
        // same value, GREATER fails and red stays. A D24 step is about 6e-8, which tells them
        // apart, so green is drawn.
        DrawScreenRect(0, 4, 256, 8, 0xFF00FF00u, 0.25f + 2e-6f);

        const ArgbImage image = Read();
        std::set<std::uint32_t> reds;
        // This collects the distinct red values in row 1, which lies inside the ramp.
        for (UINT x = 0; x < 256; ++x) reds.insert((image.At(x, 1) >> 16) & 0xFFu);
        EXPECT_LE(reds.size(), c.maxRedLevels) << "format " << c.colour;
        // The lower bound of 200 for the 8-bit case allows interpolation to skip some of the 256
        // levels.
        EXPECT_GE(reds.size(), c.minRedLevels) << "format " << c.colour;
        EXPECT_EQ(Rgb(image.At(100, 6)), c.nearlyEqualDepthShows) << "depth " << c.depth;
    }
}

TEST_F(DeviceTest, RejectsBadCalls) {
    device_->SetFVF(kScreenVertexFvf);
    const ScreenVertex v{};
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, sizeof v),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(99), 1, &v, sizeof v),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &v, 4),
              D3DERR_INVALIDCALL);  // stride below the FVF's
    // No vertex buffer is bound to stream 0.
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3DERR_INVALIDCALL);  // no stream
    EXPECT_EQ(device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(5000), 0),
              D3DERR_INVALIDCALL);
    // The fixture's back buffer is 64 wide, so a width of 65 goes past it.
    const D3DVIEWPORT9 tooBig{0, 0, 65, 64, 0.0f, 1.0f};
    EXPECT_EQ(device_->SetViewport(&tooBig), D3DERR_INVALIDCALL);
    // Scene calls must pair: EndScene before any BeginScene fails, and so does a nested
    // BeginScene.
    EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
}

}  // namespace
