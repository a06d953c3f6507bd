/*
 * Exercises the texture loaders on a headless Direct3D 9 device, using BMP, TGA and DDS images
 * built in memory by the image writers. The fixture makes the device before each test and skips
 * the test when the build reports E_NOTIMPL; TearDown releases whatever device and texture are
 * left. Results are read back with GetLevelDesc and a read-only LockRect, so tests check level
 * count, size, format, pool and single texels. They also check failure codes and that a failed
 * load leaves no texture.
 */
#include "Platform/d3dx/d3dx9tex.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "ImageWriters.h"
#include "Platform/d3d9/HeadlessDevice.h"
#include "Platform/system/Store.h"
#include "tests/support/TempDir.h"

namespace {

// Red, green, blue / white, black, grey: 3 x 2 texels, rows top-down.
Picture SixTexels() {
    // Width, height, then ARGB texels row by row from the top.
    return {3, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF808080u}};
}

class TextureLoading : public ::testing::Test {
protected:
    void SetUp() override {
        const HRESULT hr = CreateHeadlessDevice(64, 64, D3DFMT_X8R8G8B8, &m_device);
        // A skip in SetUp also skips the body; m_device stays null then, which is why TearDown
        // checks before releasing.
        if (hr == E_NOTIMPL) GTEST_SKIP() << "the headless device is not available in this build";
        ASSERT_EQ(hr, D3D_OK);
    }
    void TearDown() override {
        if (m_texture) m_texture->Release();
        if (m_device) m_device->Release();
    }

    // Texel (x, y) of a 32-bit level, read through LockRect.
    std::uint32_t Texel(UINT level, UINT x, UINT y) {
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(m_texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::uint32_t value = 0;
        // Rows are Pitch bytes apart, which may exceed width*4, so y steps by Pitch and x by 4
        // bytes; memcpy reads the texel without an aliasing cast.
        std::memcpy(&value,
                    static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        m_texture->UnlockRect(level);
        return value;
    }

    D3DSURFACE_DESC Desc(UINT level) {
        D3DSURFACE_DESC desc{};
        EXPECT_EQ(m_texture->GetLevelDesc(level, &desc), D3D_OK);
        return desc;
    }

    IDirect3DDevice9* m_device = nullptr;
    IDirect3DTexture9* m_texture = nullptr;
};

}  // namespace

TEST_F(TextureLoading, FromMemoryTakesTheDefaults) {
    const Bytes bmp = MakeBmp(SixTexels(), {24, true});
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(m_device, bmp.data(), UINT(bmp.size()), &m_texture),
              D3D_OK);
    // 3 x 2 becomes 4 x 2 with a chain 4x2, 2x1, 1x1, managed, format from the image.
    EXPECT_EQ(m_texture->GetLevelCount(), 3u);
    const D3DSURFACE_DESC top = Desc(0);
    EXPECT_EQ(top.Width, 4u);
    EXPECT_EQ(top.Height, 2u);
    EXPECT_EQ(top.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(top.Pool, D3DPOOL_MANAGED);
    // Rows stay top-down; the corners keep their colours after the stretch.
    EXPECT_EQ(Texel(0, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Texel(0, 3, 0), 0xFF0000FFu);
    EXPECT_EQ(Texel(0, 0, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Texel(0, 3, 1), 0xFF808080u);
    EXPECT_EQ(Desc(2).Width, 1u);
}

TEST_F(TextureLoading, ExtendedFormFollowsTheRequest) {
    // A compressed font asked for as one 32-bit level, as the scroller does.
    const Bytes block = ByteWriter().u8(255).u8(0).zeros(6).u16(0xF800).u16(0xF800).u32(0).bytes;
    Bytes level;
    // An 8x8 level needs 2x2 blocks, hence four copies.
    for (int i = 0; i < 4; ++i) level.insert(level.end(), block.begin(), block.end());
    const Bytes dds = MakeDds(8, 8, "DXT5", {level});
    D3DXIMAGE_INFO info{};
    // MipLevels 1 gives a single level, and the A8R8G8B8 request forces the blocks to be decoded;
    // info still reports the file's own DXT5 format and 8-texel width.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, dds.data(), UINT(dds.size()), 0, 0, 1,
                                                  0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, &info, nullptr, &m_texture),
              D3D_OK);
    EXPECT_EQ(m_texture->GetLevelCount(), 1u);
    EXPECT_EQ(Desc(0).Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(Texel(0, 7, 7), 0xFFFF0000u);
    EXPECT_EQ(info.Width, 8u);
    EXPECT_EQ(info.Format, D3DFMT_DXT5);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
}

TEST_F(TextureLoading, ResourcesAreFoundAsBitmapsFirstThenRawData) {
    const Bytes asBitmap = MakeBmp({1, 1, {0xFF00FF00u}}, {24, false});
    const Bytes asRaw = MakeTga({1, 1, {0xFF0000FFu}}, {2, 24});
    // Raw data is registered before the bitmap, yet the bitmap wins for TEST_BOTH; the lower- and
    // mixed-case lookups below show names match regardless of case.
    RegisterStoreItem(RT_RCDATA, "TEST_BOTH.TGA", asRaw.data(), DWORD(asRaw.size()));
    RegisterStoreItem(RT_BITMAP, "TEST_BOTH.TGA", asBitmap.data(), DWORD(asBitmap.size()));
    RegisterStoreItem(RT_RCDATA, "TEST_RAW.TGA", asRaw.data(), DWORD(asRaw.size()));

    ASSERT_EQ(D3DXCreateTextureFromResourceA(m_device, nullptr, "test_both.tga", &m_texture),
              D3D_OK);
    EXPECT_EQ(Texel(0, 0, 0), 0xFF00FF00u);
    // Cleared so the next load starts from null and TearDown does not release the first texture
    // twice.
    m_texture->Release();
    m_texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromResourceA(m_device, nullptr, "Test_Raw.tga", &m_texture),
              D3D_OK);
    EXPECT_EQ(Texel(0, 0, 0), 0xFF0000FFu);
}

TEST_F(TextureLoading, FromDiskReadsTheWholeFile) {
    TempDir dir;
    const Bytes tga =
        MakeTga({2, 2, {0x80FF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x00FFFFFFu}}, {2, 32, true});
    const std::string path = (dir.path() / "picture.tga").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
    ASSERT_EQ(D3DXCreateTextureFromFileA(m_device, path.c_str(), &m_texture), D3D_OK);
    // A 32-bit TGA keeps its alpha: the format has an alpha channel, and 0x80 and 0x00 survive.
    EXPECT_EQ(Desc(0).Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(Texel(0, 0, 0), 0x80FF0000u);
    EXPECT_EQ(Texel(0, 1, 1), 0x00FFFFFFu);
    // The 1x1 level is the average of all four.
    EXPECT_EQ(Texel(1, 0, 0), 0xA0808080u);
}

TEST_F(TextureLoading, BadInputFailsWithoutATexture) {
    TempDir dir;
    const Bytes bmp = MakeBmp(SixTexels(), {24, true});
    // 40 bytes end inside the 54-byte header block of the BMP.
    const Bytes truncated(bmp.begin(), bmp.begin() + 40);
    const Bytes garbage(64, 0xA5);
    for (const Bytes* data : {&truncated, &garbage}) {
        // A non-null sentinel, so the check proves a failed load writes null into the out pointer.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_EQ(
            D3DXCreateTextureFromFileInMemory(m_device, data->data(), UINT(data->size()), &texture),
            D3DXERR_INVALIDDATA);
        EXPECT_EQ(texture, nullptr);
    }
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromResourceA(m_device, nullptr, "NO_SUCH_PICTURE.JPG", &texture),
              D3DXERR_INVALIDDATA);
    // A missing file and a directory both report invalid data rather than a file-system error.
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_device, (dir.path() / "missing.jpg").c_str(), &texture),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_device, dir.path().string().c_str(), &texture),
              D3DXERR_INVALIDDATA);
    // Null data with a nonzero size is an invalid call, a different code from bad image data.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(m_device, nullptr, 10, &texture),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(texture, nullptr);
}
