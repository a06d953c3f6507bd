/*
 * Exercises the d3d9 texture layer through the DeviceTest fixture. Texel data is uploaded in
 * several formats with MakeTexture and drawn one texel per pixel with DrawTexturedRect onto a
 * 32x32 target. Read then reads that target back so single pixels can be compared with the colours
 * that went in. Other tests check the software DXT decoder, locking with pitch and sub-rectangles,
 * mip-chain sizes, render-target textures and a depth buffer that grows for large targets. Each
 * test unbinds and releases every texture and surface it creates before it returns.
 */
#include <vector>

#include "Platform/d3d9/DxtDecoder.h"
#include "tests/Platform/d3d9/DeviceFixture.h"

namespace {

class TextureTest : public DeviceTest {
protected:
    void SetUp() override {
        // A 32x32 A8R8G8B8 target is cleared to transparent black with depth 1.0, so any pixel a
        // test does not draw reads back as 0.
        Create(32, 32, D3DFMT_A8R8G8B8);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000u, 1.0f, 0);
        // Stage 0 passes both colour and alpha of the texel straight through, with no diffuse or
        // lighting mixed in, so a pixel read back equals the sampled texel. Tests that draw plain
        // coloured rectangles switch COLORARG1 to D3DTA_DIFFUSE for that draw and set it back
        // afterwards.
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    }
};

// Two 4x4 DXT colour blocks' worth of data: red and blue end points, one index per row.
const BYTE kDxtColourBlock[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};

TEST_F(TextureTest, EachFormatSamplesItsTexelsTopRowFirst) {
    // 4x4 textures whose first row differs from the others, so a flip would show.
    std::vector<BYTE> argb(4 * 4 * 4), xrgb(4 * 4 * 4), r565(4 * 4 * 2);
    // Fills the same 4x4 picture in three uncompressed layouts, row-major with row y starting at
    // byte y * rowBytes.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Row 0 is half-transparent red and every other row is opaque green. If the texture
            // were sampled upside down, pixel (0,0) would come out green.
            const std::uint32_t texel = y == 0 ? 0x80FF0000u : 0xFF00FF00u;
            // Texel (x, y) sits at byte (y * 4 + x) * 4. For example, (3, 1) is at byte 28.
            std::memcpy(&argb[static_cast<std::size_t>(y * 4 + x) * 4], &texel, 4);
            const std::uint32_t noAlpha = texel & 0x00FFFFFFu;  // X8 ignores the top byte
            std::memcpy(&xrgb[static_cast<std::size_t>(y * 4 + x) * 4], &noAlpha, 4);
            // In R5G6B5, 0xF800 sets every red bit and 0x07E0 every green bit. The format has no
            // alpha, so the expected colours are opaque.
            const std::uint16_t packed = y == 0 ? 0xF800 : 0x07E0;
            std::memcpy(&r565[static_cast<std::size_t>(y * 4 + x) * 2], &packed, 2);
        }
    }
    // DXT3 and DXT5 blocks are 16 bytes: 8 bytes of alpha followed by the 8-byte colour block,
    // which is why the colour data is copied to offset 8.
    BYTE dxt3[16] = {}, dxt5[16] = {};
    // DXT3 stores 4 bits of alpha per texel, two bytes per row of four texels. All-ones bytes make
    // every texel opaque, and clearing bytes 0 and 1 then clears only row 0.
    std::memset(dxt3, 0xFF, 8);
    dxt3[0] = dxt3[1] = 0x00;  // first row fully transparent
    std::memcpy(dxt3 + 8, kDxtColourBlock, 8);
    // Bytes 2 to 7 stay zero from the initialiser, so every DXT5 alpha index selects the first end
    // point.
    dxt5[0] = 0xFF;
    dxt5[1] = 0x00;  // alpha end points 255 and 0; every index 0 -> opaque
    std::memcpy(dxt5 + 8, kDxtColourBlock, 8);
    // rowBytes and rows describe the upload. For the plain formats they are one row of texels and
    // the texel height. For DXT formats they are one row of 4x4 blocks (8 or 16 bytes), and a 4x4
    // texture holds a single such row.
    struct Case {
        D3DFORMAT format;
        const BYTE* bytes;
        UINT rowBytes, rows;
        std::uint32_t top, below;  // texel (0,0) and (0,1)
    };
    // Formats without alpha (X8R8G8B8, R5G6B5, DXT1 here) are expected to sample as opaque
    // whatever their top bits hold. DXT3's top texel keeps its cleared alpha.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, argb.data(), 16, 4, 0x80FF0000u, 0xFF00FF00u},
        {D3DFMT_X8R8G8B8, xrgb.data(), 16, 4, 0xFFFF0000u, 0xFF00FF00u},
        {D3DFMT_R5G6B5, r565.data(), 8, 4, 0xFFFF0000u, 0xFF00FF00u},
        // Row 0 indexes colour 0 (red), row 1 colour 1 (blue).
        {D3DFMT_DXT1, kDxtColourBlock, 8, 1, 0xFFFF0000u, 0xFF0000FFu},
        {D3DFMT_DXT3, dxt3, 16, 1, 0x00FF0000u, 0xFF0000FFu},
        {D3DFMT_DXT5, dxt5, 16, 1, 0xFFFF0000u, 0xFF0000FFu},
    };
    // SCOPED_TRACE labels any failure with the format. Each case unbinds and releases its texture,
    // so the next case starts with nothing bound.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        IDirect3DTexture9* texture =
            MakeTexture(device_, 4, 4, c.format, c.bytes, c.rowBytes, c.rows);
        ASSERT_NE(texture, nullptr);
        // A 4x4 texture drawn over 4x4 pixels maps one texel to one pixel, so pixel coordinates
        // double as texel coordinates.
        DrawTexturedRect(device_, texture, 0, 0, 4, 4);
        const ArgbImage image = Read();
        EXPECT_TRUE(Near(image.At(0, 0), c.top)) << std::hex << image.At(0, 0);
        // Pixel (3,1) lies in the second row, which every case fills differently from row 0. Its
        // colour therefore shows that the rows were not swapped.
        EXPECT_TRUE(Near(image.At(3, 1), c.below)) << std::hex << image.At(3, 1);
        // Stage 0 is unbound before the Release, so the device is not left pointing at the
        // released texture.
        device_->SetTexture(0, nullptr);
        texture->Release();
    }
}

// DecodeDxt returns one ARGB value per texel in row-major order. For a 4x4 level, indices 0, 4, 8
// and 12 are the first texels of rows 0 to 3.
TEST(DxtDecoder, DecodesTheSameTexelsAsTheDriver) {
    // The fall-back decoder for drivers without S3TC gives the values the test above expects.
    std::vector<std::uint32_t> texels = DecodeDxt(D3DFMT_DXT1, kDxtColourBlock, 4, 4);
    EXPECT_EQ(texels[0], 0xFFFF0000u);
    EXPECT_EQ(texels[4], 0xFF0000FFu);
    // Rows 2 and 3 use the two interpolated colours. 0xAA is 170, two thirds of 255, and 0x55 is
    // 85, one third, giving (2 * red + blue) / 3 and (red + 2 * blue) / 3.
    EXPECT_EQ(texels[8], 0xFFAA0055u);  // two thirds red, one third blue
    EXPECT_EQ(texels[12], 0xFF5500AAu);
    const BYTE transparent[8] = {0x1F, 0x00, 0x00, 0xF8,
                                 0xFF, 0xFF, 0xFF, 0xFF};  // c0 < c1: index 3 is clear
    // Index 5 is texel (1,1). The expected value is zero in all four channels, alpha included.
    EXPECT_EQ(DecodeDxt(D3DFMT_DXT1, transparent, 4, 4)[5], 0x00000000u);
    BYTE dxt5[16] = {0xFF, 0x00, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24};  // every alpha index 1 -> 0
    std::memcpy(dxt5 + 8, kDxtColourBlock, 8);
    // Shifting right by 24 keeps only the alpha byte of texel 1.
    EXPECT_EQ(DecodeDxt(D3DFMT_DXT5, dxt5, 4, 4)[1] >> 24, 0u);
    // A 2x2 level still takes a whole block; texels outside the level are dropped.
    EXPECT_EQ(DecodeDxt(D3DFMT_DXT1, kDxtColourBlock, 2, 2).size(), 4u);
}

TEST_F(TextureTest, LockGivesAPitchAndRectanglesAndMipChainsHaveTheirSizes) {
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks for the whole chain: 8x4, 4x2, 2x1 and 1x1 gives four levels. Level
    // 3 is therefore 1x1 and level 4 does not exist.
    ASSERT_EQ(
        device_->CreateTexture(8, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(3, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(texture->GetLevelDesc(4, &desc), D3DERR_INVALIDCALL);

    D3DLOCKED_RECT whole{}, part{};
    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // 8 texels of 4 bytes give a 32-byte pitch.
    EXPECT_EQ(whole.Pitch, 32);
    // 32 * 4 is pitch times four rows, so the whole of level 0 becomes transparent black.
    std::memset(whole.pBits, 0, 32 * 4);
    // A level that is already locked refuses a second lock until UnlockRect.
    EXPECT_EQ(texture->LockRect(0, &part, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // RECT right and bottom are exclusive, so {2, 1, 4, 3} covers texels x 2..3 and y 1..2.
    const RECT rect{2, 1, 4, 3};
    ASSERT_EQ(texture->LockRect(0, &part, &rect, D3DLOCK_NOSYSLOCK), D3D_OK);
    // The sub-rectangle's pointer is expected at top * pitch + left * 4 = 1 * 32 + 2 * 4 = 40
    // bytes past the whole-level pointer. The level's storage must stay at the same address across
    // the unlock and relock for this to hold.
    EXPECT_EQ(static_cast<BYTE*>(part.pBits) - static_cast<BYTE*>(whole.pBits), 1 * 32 + 2 * 4);
    // Rows are stepped by part.Pitch and not by the rectangle width, because the locked rows are
    // still spaced a full level row apart.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(part.pBits) +
                                             row * part.Pitch)[col] = 0xFFFFFFFFu;
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // Right edge 9 exceeds the width 8, so the lock fails. A failed lock leaves the level
    // unlocked, which is why the following UnlockRect is refused.
    const RECT outside{6, 0, 9, 1};
    EXPECT_EQ(texture->LockRect(0, &part, &outside, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);

    DrawTexturedRect(device_, texture, 0, 0, 8, 4);
    const ArgbImage image = Read();
    // The pixels just left of, inside at both corners of, right of and below the 2x2 rectangle
    // check that exactly that rectangle was written. The pixels outside it are zero because of the
    // earlier memset.
    EXPECT_EQ(image.At(1, 1), 0u);
    EXPECT_EQ(image.At(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(image.At(3, 2), 0xFFFFFFFFu);
    EXPECT_EQ(image.At(4, 2), 0u);
    EXPECT_EQ(image.At(2, 3), 0u);
    device_->SetTexture(0, nullptr);
    texture->Release();

    IDirect3DTexture9* dxt = nullptr;
    ASSERT_EQ(device_->CreateTexture(8, 8, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &dxt, nullptr),
              D3D_OK);
    ASSERT_EQ(dxt->LockRect(0, &whole, nullptr, 0), D3D_OK);
    EXPECT_EQ(whole.Pitch, 16);  // two blocks of eight bytes per row of blocks
    dxt->UnlockRect(0);
    // An 8x8 chain is 8x8, 4x4, 2x2 and 1x1, so level 3 is the 1x1 level.
    ASSERT_EQ(dxt->LockRect(3, &whole, nullptr, 0), D3D_OK);  // 1x1 still holds a block
    EXPECT_EQ(whole.Pitch, 8);
    dxt->UnlockRect(3);
    dxt->Release();

    // A zero width and D3DFMT_UNKNOWN are both rejected. texture is reused only as the output
    // slot.
    EXPECT_EQ(
        device_->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(
        device_->CreateTexture(4, 4, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, &texture, nullptr),
        D3DERR_INVALIDCALL);
}

TEST_F(TextureTest, RenderTargetIsSampledTheRightWayUpAndResetsTheViewport) {
    IDirect3DTexture9* target = nullptr;
    // A render-target texture lives in D3DPOOL_DEFAULT, and the LockRect below shows such a
    // texture cannot be locked directly.
    ASSERT_EQ(device_->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                     D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);

    // Binding a render target resets the viewport to the target's own 16x16 size.
    ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
    D3DVIEWPORT9 viewport{};
    device_->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 16u);
    EXPECT_EQ(viewport.Height, 16u);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000u, 1.0f, 0);
    // With no texture bound and COLORARG1 set to diffuse, the rectangle is drawn in
    // DrawScreenRect's colour.
    device_->SetTexture(0, nullptr);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    DrawScreenRect(0, 0, 16, 4, 0xFF00FF00u);  // the top rows
    ArgbImage direct;
    // Reading the target directly shows what was drawn: green in row 0, where the rectangle is,
    // and the red clear colour in row 15.
    ASSERT_EQ(ReadSurface(surface, &direct), D3D_OK);
    EXPECT_EQ(Rgb(direct.At(5, 0)), 0x00FF00u);
    EXPECT_EQ(Rgb(direct.At(5, 15)), 0xFF0000u);

    // Going back to the back buffer restores a viewport of the back buffer's width, 32.
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), D3D_OK);
    device_->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    DrawTexturedRect(device_, target, 0, 0, 16, 16);
    const ArgbImage image = Read();
    // Drawn as a texture at 16x16, row 1 is still green and row 14 red, so render-target contents
    // are sampled the same way up as they were drawn.
    EXPECT_EQ(Rgb(image.At(5, 1)), 0x00FF00u);
    EXPECT_EQ(Rgb(image.At(5, 14)), 0xFF0000u);

    device_->SetTexture(0, nullptr);
    surface->Release();
    backBuffer->Release();
    target->Release();
}

TEST_F(TextureTest, DepthBufferServesTargetsLargerThanTheBackBuffer) {
    IDirect3DTexture9* target = nullptr;
    // 128x128 is four times the 32x32 back buffer, so the depth buffer must cover a larger area
    // than the one made with the device.
    ASSERT_EQ(device_->CreateTexture(128, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                     D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    // Blue at depth 0.25 covers 96..128. Red at depth 0.75 covers 64..128 and is drawn afterwards.
    // At (100,100) both overlap and the depth test keeps blue, while (70,70) is red only.
    DrawScreenRect(96, 96, 128, 128, 0xFF0000FFu, 0.25f);
    DrawScreenRect(64, 64, 128, 128, 0xFFFF0000u, 0.75f);  // behind: hidden where the first is
    ArgbImage image;
    ASSERT_EQ(ReadSurface(surface, &image), D3D_OK);
    EXPECT_EQ(Rgb(image.At(100, 100)), 0x0000FFu);
    EXPECT_EQ(Rgb(image.At(70, 70)), 0xFF0000u);
    // The back buffer drew with the old, smaller depth buffer; it now shares the grown one.
    IDirect3DSurface9* backBuffer = nullptr;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), D3D_OK);
    // The back buffer is cleared and drawn the same way at a small scale, near blue over 0..8 and
    // far red over 0..16. This shows depth testing still works there after the switch.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    DrawScreenRect(0, 0, 8, 8, 0xFF0000FFu, 0.25f);
    DrawScreenRect(0, 0, 16, 16, 0xFFFF0000u, 0.75f);
    const ArgbImage back = Read();
    EXPECT_EQ(Rgb(back.At(4, 4)), 0x0000FFu);
    EXPECT_EQ(Rgb(back.At(12, 12)), 0xFF0000u);
    backBuffer->Release();
    surface->Release();
    target->Release();
}

}  // namespace
