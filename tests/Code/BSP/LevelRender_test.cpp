// A compiled gallery level loaded and drawn on the headless device, its pixels read back:
// culling never removes a visible face, the lightmaps light the faces, the near plane comes
// in between seconds 17 and 19.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Code/BSP/qx_Bsp.h"
#include "Content/Art/Encode.h"
#include "Content/Level/Compiler.h"
#include "Content/Level/SampleLevels.h"
#include "Platform/system/Store.h"
#include "Tools/showrun/ShowRunner.h"
#include "tests/Code/BSP/BspFixture.h"
#include "tests/support/TempDir.h"

namespace {

// A point of the level file (x, y, z up) as the camera holds it (x, z, y).
D3DXVECTOR3 RenderSpace(float x, float y, float z) { return D3DXVECTOR3(x, z, y); }

std::string PathFileBytes(const D3DXVECTOR3& position, const D3DXVECTOR3& target) {
    std::string bytes;
    for (const D3DXVECTOR3& p : {position, target})
        for (int i = 0; i < 4; ++i) bytes.append(reinterpret_cast<const char*>(&p.x), 12);
    return bytes;
}

// Moves the camera: every control point of both paths at one place, so the eye holds still.
void HoldCamera(QX_BSP& level, const D3DXVECTOR3& position, const D3DXVECTOR3& target) {
    CCamera& camera = level.m_camera;
    for (int i = 0; i < camera.m_posPath.m_nPoints; ++i)
        camera.m_posPath.m_pPoints[i] = {position.x, position.y, position.z};
    for (int i = 0; i < camera.m_lookPath.m_nPoints; ++i)
        camera.m_lookPath.m_pPoints[i] = {target.x, target.y, target.z};
}

int CountDifferentPixels(const ArgbImage& a, const ArgbImage& b) {
    int differ = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        differ += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
    return differ;
}

constexpr std::uint32_t kClearGrey = 0x7F7F7F;

// Pixels where the level was drawn with some light: neither the clear colour nor black.
int CountLitPixels(const ArgbImage& image) {
    int lit = 0;
    for (std::uint32_t p : image.pixels) lit += (p & 0xFFFFFF) != kClearGrey && (p & 0xFFFFFF) != 0;
    return lit;
}

class GalleryLevel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        level::GalleryGridOptions options;
        options.roomsX = 3;
        options.roomsY = 2;
        options.lightsPerRoom = 2;
        options.framesPerRoom = 0;
        level::CompileReport report;
        std::string error;
        ASSERT_TRUE(level::CompileLevel(level::MakeGalleryGrid(options), s_bsp, report, error))
            << error;
        // The substitute image every texture of a level read from disk falls back to.
        art::Image notex(64, 64, art::Hex(0xC0B090));
        const art::Bytes jpeg = art::EncodeJpeg(notex, 90);
        ASSERT_FALSE(jpeg.empty());
        RegisterStoreItem(RT_RCDATA, "NOTEX.JPG", jpeg.data(), static_cast<DWORD>(jpeg.size()));
    }

    // Opens the show on the gallery; false (and the test is skipped) without a device.
    bool Open(float gamma = 1.0f) {
        const std::string level =
            m_dir.write("gallery.bsp", std::string(s_bsp.begin(), s_bsp.end()));
        const std::string beats = m_dir.write("beats.txt", "1000 0 1");
        const D3DXVECTOR3 start = RenderSpace(120, 288, 96);
        const std::string camera =
            m_dir.write("camera.path", PathFileBytes(start, RenderSpace(1000, 288, 96)));
        const std::string butterfly = m_dir.write("butterfly.path", PathFileBytes(start, start));
        ShowFiles files;
        files.level = level.c_str();
        files.beats = beats.c_str();
        files.cameraPath = camera.c_str();
        files.butterflyPath = butterfly.c_str();
        ShowOptions options;
        options.width = 320;
        options.height = 240;
        options.gamma = gamma;
        const HRESULT hr = m_show.Open(files, options);
        if (hr == E_NOTIMPL) return false;
        EXPECT_EQ(hr, S_OK);
        return SUCCEEDED(hr);
    }

    static std::vector<std::uint8_t> s_bsp;
    TempDir m_dir{true};
    ShowRunner m_show;
};

std::vector<std::uint8_t> GalleryLevel::s_bsp;

}  // namespace

TEST_F(GalleryLevel, CulledFrameIsPixelIdenticalToEveryFaceDrawn) {
    if (!Open()) GTEST_SKIP() << "no headless device";
    QX_BSP& level = m_show.Level();
    const struct {
        const char* what;
        D3DXVECTOR3 eye, target;
    } views[] = {
        {"along the row of rooms", RenderSpace(100, 288, 96), RenderSpace(1600, 288, 96)},
        {"into the corner", RenderSpace(300, 300, 150), RenderSpace(40, 40, 40)},
        {"from the far room back", RenderSpace(1500, 800, 120), RenderSpace(100, 200, 60)},
        {"looking down at the floor", RenderSpace(800, 300, 200), RenderSpace(810, 310, 0)},
    };
    for (const auto& view : views) {
        HoldCamera(level, view.eye, view.target);
        level.m_bDrawEverything = false;
        ArgbImage culled, everything;
        ASSERT_EQ(m_show.RenderFrame(2.0f, &culled), S_OK) << view.what;
        const int drawnCulled = level.m_nDrawnFaces;
        level.m_bDrawEverything = true;
        ASSERT_EQ(m_show.RenderFrame(2.0f, &everything), S_OK) << view.what;
        const int drawnAll = level.m_nDrawnFaces;
        EXPECT_LT(drawnCulled, drawnAll) << view.what;
        EXPECT_GT(CountLitPixels(culled), static_cast<int>(culled.pixels.size() / 4)) << view.what;
        EXPECT_EQ(CountDifferentPixels(culled, everything), 0) << view.what;
    }
}

TEST_F(GalleryLevel, VisibilityTableRemovesHiddenRooms) {
    if (!Open()) GTEST_SKIP() << "no headless device";
    QX_BSP& level = m_show.Level();
    // From the first room looking across the grid, the walls hide most rooms in view.
    HoldCamera(level, RenderSpace(100, 100, 96), RenderSpace(1600, 1100, 96));
    ASSERT_EQ(m_show.RenderFrame(2.0f), S_OK);
    const int withTable = level.m_nDrawnFaces;
    std::uint8_t* table = level.m_pVisBits;
    level.m_pVisBits = nullptr;  // every cluster visible
    ASSERT_EQ(m_show.RenderFrame(2.0f), S_OK);
    level.m_pVisBits = table;
    EXPECT_LT(withTable, level.m_nDrawnFaces);
}

TEST_F(GalleryLevel, LightmapsLightTheWallsAndGammaZeroDarkensThem) {
    for (const float gamma : {1.0f, 0.0f}) {
        m_show.Close();
        if (!Open(gamma)) GTEST_SKIP() << "no headless device";
        // Close up to the first room's west wall, looking straight at it.
        HoldCamera(m_show.Level(), RenderSpace(140, 200, 120), RenderSpace(0, 200, 120));
        ArgbImage image;
        ASSERT_EQ(m_show.RenderFrame(2.0f, &image), S_OK);
        const std::uint32_t centre = image.At(160, 120) & 0xFFFFFF;
        EXPECT_NE(centre, kClearGrey) << "gamma " << gamma;
        if (gamma == 0.0f) {
            EXPECT_EQ(centre, 0u);
        } else {
            EXPECT_GT(centre & 0xFF, 8u);  // lit: the substitute image shows through
        }
    }
}

TEST_F(GalleryLevel, NearPlaneComesInOnlyBetweenSeventeenAndNineteenSeconds) {
    if (!Open()) GTEST_SKIP() << "no headless device";
    // Five units from the west wall, looking at it half sideways: the wall at the centre is
    // about seven units away, inside the usual near distance of ten, while the room's leaf
    // still reaches well into the culling frustum.
    HoldCamera(m_show.Level(), RenderSpace(37, 200, 120), RenderSpace(0, 237, 120));
    ArgbImage before, during, after;
    ASSERT_EQ(m_show.RenderFrame(16.5f, &before), S_OK);
    ASSERT_EQ(m_show.RenderFrame(18.0f, &during), S_OK);
    ASSERT_EQ(m_show.RenderFrame(19.5f, &after), S_OK);
    const std::uint32_t wall = during.At(160, 120) & 0xFFFFFF;
    EXPECT_NE(wall, kClearGrey);
    EXPECT_NE(before.At(160, 120) & 0xFFFFFF, wall);
    EXPECT_NE(after.At(160, 120) & 0xFFFFFF, wall);
}

// A face whose mesh vertices pass 65535 is drawn from whole 32-bit indices: the same quad,
// reached through offsets past 65535, draws exactly what the 16-bit level draws.
TEST(WholeIndices, FaceBeyondSixtyFiveThousandVerticesDrawsItsOwnTriangles) {
    const art::Bytes notex = art::EncodeJpeg(art::Image(16, 16, art::Hex(0x40A0E0)), 95);
    RegisterStoreItem(RT_RCDATA, "NOTEX.JPG", notex.data(), static_cast<DWORD>(notex.size()));
    // The second face, the one given 70000 vertices below, is moved in front as seen from +y.
    BspFixture small = BspFixture::TwoRooms();
    for (std::size_t v = 0; v < small.vertices.size(); ++v) small.vertices[v].position[1] = v < 4 ? -32.0f : 32.0f;
    BspFixture big = small;
    const std::vector<BspVertex> quad(big.vertices.begin() + 4, big.vertices.end());
    big.vertices.resize(4 + 70000, quad[0]);
    std::copy(quad.begin(), quad.end(), big.vertices.end() - 4);
    big.faces[1].numVertices = 70000;
    for (int i = 6; i < 12; ++i) big.meshVerts[static_cast<std::size_t>(i)] += 69996;

    std::vector<ArgbImage> frames;
    for (const BspFixture* fixture : {&small, &big}) {
        TempDir dir(true);
        const auto bytes = fixture->Bytes();
        const std::string level = dir.write("level.bsp", std::string(bytes.begin(), bytes.end()));
        const std::string beats = dir.write("beats.txt", "1000 0 1");
        // From outside the rooms, facing both quads along the file's y axis.
        const std::string path = dir.write("camera.path", PathFileBytes(RenderSpace(32, 100, 32), RenderSpace(32, 0, 32)));
        ShowFiles files;
        files.level = level.c_str();
        files.beats = beats.c_str();
        files.cameraPath = path.c_str();
        files.butterflyPath = path.c_str();
        ShowOptions options;
        options.width = 160;
        options.height = 120;
        ShowRunner show;
        const HRESULT hr = show.Open(files, options);
        if (hr == E_NOTIMPL) GTEST_SKIP() << "no headless device";
        ASSERT_EQ(hr, S_OK);
        show.Level().m_bDrawEverything = true;
        frames.emplace_back();
        ASSERT_EQ(show.RenderFrame(2.0f, &frames.back()), S_OK);
        EXPECT_EQ(show.Level().m_b32BitIndices, fixture == &big);
        EXPECT_EQ(show.Level().m_bBatch32BitIndices, fixture == &big);
        EXPECT_EQ(show.Level().m_nLevelDraws, 2);  // the two quads have a texture each
    }
    EXPECT_GT(CountLitPixels(frames[0]), static_cast<int>(frames[0].pixels.size() / 20));
    EXPECT_EQ(CountDifferentPixels(frames[0], frames[1]), 0);
}
