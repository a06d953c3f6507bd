// A small level file loaded on the headless device: lightmap texels and the gamma factor,
// the full-bright lightmap of unlit faces, each texture's image found beside the level or
// replaced by the substitute, and a second Destroy that finds nothing left.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Code/BSP/EffectList.h"
#include "Code/BSP/LevelPlatform.h"
#include "Code/BSP/qxLoaderBar.h"
#include "Code/BSP/qx_Bsp.h"
#include "Content/Art/Encode.h"
#include "Platform/d3d9/HeadlessDevice.h"
#include "Platform/system/Store.h"
#include "tests/Code/BSP/BspFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnansweredFifo.h"

namespace {

std::uint32_t FirstTexel(IDirect3DTexture9* texture) {
    D3DLOCKED_RECT locked{};
    if (!texture || FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
        return 0xDEADBEEF;
    std::uint32_t texel = 0;
    std::memcpy(&texel, locked.pBits, 4);
    texture->UnlockRect(0);
    return texel;
}

// Every texel of level 0 equals `expected` (A8R8G8B8 as a 32-bit value).
bool AllTexelsAre(IDirect3DTexture9* texture, std::uint32_t expected) {
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->GetLevelDesc(0, &desc)) ||
        FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
        return false;
    bool all = true;
    for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x) {
            std::uint32_t texel;
            std::memcpy(&texel,
                        static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4,
                        4);
            all = all && texel == expected;
        }
    texture->UnlockRect(0);
    return all;
}

art::Bytes SolidJpeg(unsigned rgb) {
    return art::EncodeJpeg(art::Image(16, 16, art::Hex(rgb)), 100);
}

// Within a few steps of JPEG rounding.
bool Near(std::uint32_t texel, unsigned rgb) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((texel >> shift) & 0xFF),
                  b = static_cast<int>((rgb >> shift) & 0xFF);
        if (a - b > 6 || b - a > 6) return false;
    }
    return true;
}

class LevelOnDevice : public ::testing::Test {
protected:
    void SetUp() override {
        if (CreateHeadlessDevice(64, 64, D3DFMT_X8R8G8B8, &m_device) == E_NOTIMPL)
            GTEST_SKIP() << "no headless device";
        ASSERT_NE(m_device, nullptr);
        m_previous = g_d3d_device;
        g_d3d_device = m_device;
        const art::Bytes notex = SolidJpeg(0x2040C0);
        RegisterStoreItem(RT_RCDATA, "NOTEX.JPG", notex.data(), static_cast<DWORD>(notex.size()));
    }
    void TearDown() override {
        m_level.reset();
        if (m_device) m_device->Release();
        g_d3d_device = m_previous;
    }

    // The files of the five switches; an empty name means the good file written by Load.
    struct Files {
        std::string level, music, beats, camera, butterfly;
    };

    bool Load(const BspFixture& fixture, float gamma, Files files = {}) {
        files = Prepare(fixture, files);
        return m_level->LoadBSP(Named(files), gamma);
    }

    // The files as the level takes them; an empty music name means the embedded track.
    static ShowFiles Named(const Files& files) {
        ShowFiles named;
        named.level = files.level.c_str();
        named.music = files.music.empty() ? nullptr : files.music.c_str();
        named.beats = files.beats.c_str();
        named.cameraPath = files.camera.c_str();
        named.butterflyPath = files.butterfly.c_str();
        return named;
    }

    // Writes the good files, names them where `files` names none and makes the level afresh.
    Files Prepare(const BspFixture& fixture, Files files) {
        const auto bytes = fixture.Bytes();
        const std::string level = m_dir.write("level.bsp", std::string(bytes.begin(), bytes.end()));
        const std::string beats = m_dir.write("beats.txt", "1000 0 1");
        const std::string path = m_dir.write("camera.path", std::string(96, '\0'));
        const auto either = [](const std::string& given, const std::string& good) {
            return given.empty() ? good : given;
        };
        files.level = either(files.level, level);
        files.beats = either(files.beats, beats);
        files.camera = either(files.camera, path);
        files.butterfly = either(files.butterfly, path);
        m_level = std::make_unique<QX_BSP>();
        return files;
    }

    // Runs the load a step at a time, as the browser does between its frames; the bar's
    // progress after each step, and how the last step ended. Each step's name, as the level
    // gave it before the step, goes to m_stages.
    StepState LoadInSteps(Files files, qxLoaderBar& bar, std::vector<float>& progress) {
        files.music.clear();
        m_level->BeginLoad(Named(files), 1.0f);
        StepResult step = StepResult::More();
        m_stages.clear();
        for (int i = 0; i < 1000 && step.IsMore(); ++i) {
            m_stages.push_back(m_level->LoadStageName());
            step = m_level->LoadStep();
            progress.push_back(bar.progress);
        }
        return step.state;
    }

    std::vector<std::string> m_stages;
    TempDir m_dir{true};
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DDevice9* m_previous = nullptr;
    std::unique_ptr<QX_BSP> m_level;
};

}  // namespace

TEST_F(LevelOnDevice, LightmapTexelsAreBrightenedAndStoredBlueGreenRedAlpha) {
    BspFixture f = BspFixture::TwoRooms();
    for (std::size_t i = 0; i < f.lightmaps.size(); i += 3) {
        f.lightmaps[i] = 100;
        f.lightmaps[i + 1] = 50;
        f.lightmaps[i + 2] = 25;
    }
    f.faces[1].lightmap = -3;
    ASSERT_TRUE(Load(f, 2.0f));
    EXPECT_EQ(m_level->m_nLightmaps, 2);
    EXPECT_TRUE(AllTexelsAre(m_level->m_lightmaps[0], 0xFFC86432));  // (200, 100, 50), opaque
    EXPECT_TRUE(
        AllTexelsAre(m_level->m_lightmaps[1], 0xFFFFFFFF));  // full bright whatever the gamma
    for (int face = 0; face < m_level->m_nFaces; ++face)
        EXPECT_EQ(m_level->m_pFace[face].lightmap, m_level->m_pFace[face].texture == 1 ? 1 : 0);
}

TEST_F(LevelOnDevice, LevelWithoutLightmapsGetsTheFullBrightOneForEveryFace) {
    BspFixture f = BspFixture::TwoRooms();
    f.lightmaps.clear();
    f.faces[0].lightmap = 5;
    ASSERT_TRUE(Load(f, 0.0f));
    EXPECT_EQ(m_level->m_nLightmaps, 1);
    EXPECT_TRUE(AllTexelsAre(m_level->m_lightmaps[0], 0xFFFFFFFF));
    for (int face = 0; face < m_level->m_nFaces; ++face)
        EXPECT_EQ(m_level->m_pFace[face].lightmap, 0);
}

TEST_F(LevelOnDevice, TexturesComeFromBesideTheLevelOrTheSubstitute) {
    BspFixture f = BspFixture::TwoRooms();
    TempDir outside;
    const art::Bytes secret = SolidJpeg(0xFF0000);
    art::WriteFile((outside.path() / "secret.jpg").string(), secret);
    const std::string escape = "../" + outside.path().filename().string() + "/secret.jpg";
    f.textures = {BspFixture::Texture("textures/test/wall"),
                  BspFixture::Texture("textures/test/floor"), BspFixture::Texture(escape.c_str())};
    f.faces[1].texture = 2;
    art::WriteFile((m_dir.path() / "textures/test/wall.jpg").string(), SolidJpeg(0x30C060));
    art::WriteFile((m_dir.path() / "textures/test/wall.tga").string(),
                   art::EncodeTga(art::Image(16, 16, art::Hex(0xFFFFFF)), false));
    ASSERT_TRUE(Load(f, 1.0f));
    EXPECT_TRUE(Near(FirstTexel(m_level->m_textures[0]), 0x30C060));  // ".jpg" before ".tga"
    EXPECT_TRUE(Near(FirstTexel(m_level->m_textures[1]), 0x2040C0));  // no image: the substitute
    EXPECT_TRUE(
        Near(FirstTexel(m_level->m_textures[2]), 0x2040C0));  // outside the folder: never opened
}

// Drawn between steps, the bar must move in its single steps: a step that moved it twice would
// skip a picture, one that loaded everything at once would freeze the page. The steps end
// once, in the state a whole LoadBSP leaves; a damaged level ends at its own step.
TEST_F(LevelOnDevice, LoadingInStepsMovesTheBarOneStepAtMostEachTime) {
    qxLoaderBar bar;
    ASSERT_EQ(bar.Init(), S_OK);
    std::vector<float> progress;
    ASSERT_EQ(LoadInSteps(Prepare(BspFixture::TwoRooms(), {}), bar, progress), StepState::Done);
    constexpr float kStep = 1.0f / 28.0f;
    float before = 0.0f;
    int moves = 0;
    for (float after : progress) {
        EXPECT_LE(after - before, kStep * 1.01f);
        if (after > before) ++moves;
        before = after;
    }
    EXPECT_GE(moves, 4) << "music, level, surfaces and camera each move the bar";
    EXPECT_GT(progress.size(), static_cast<std::size_t>(moves)) << "some steps only prepare";
    EXPECT_EQ(m_level->m_nLightmaps, 2);
    // The steps by name, as a start-up measure groups them: every exhibit has a step of its own.
    std::vector<std::string> grouped;
    for (const std::string& stage : m_stages) {
        const std::string name = stage.rfind("exhibit: effect_", 0) == 0 ? "exhibit" : stage;
        if (grouped.empty() || grouped.back() != name) grouped.push_back(name);
    }
    EXPECT_EQ(grouped, (std::vector<std::string>{"music", "level file", "geometry", "exhibit",
                                                 "butterfly, cube and level textures",
                                                 "lightmaps, tree and buffers", "camera"}));
    EXPECT_EQ(std::count_if(m_stages.begin(), m_stages.end(),
                            [](const std::string& s) { return s.rfind("exhibit: ", 0) == 0; }),
              std::count_if(g_effectList, g_effectList + kEffectListSize,
                            [](const EffectListEntry& e) { return e.create != nullptr; }));
    EXPECT_EQ(m_level->LoadStageName(), "") << "outside a load";
    EXPECT_EQ(m_level->LoadStep().state, StepState::Failed) << "nothing is left to load";

    progress.clear();
    Files files = Prepare(BspFixture::TwoRooms(), {});
    files.level = m_dir.write("damaged.bsp", "IBSP and nothing more");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadInSteps(files, bar, progress), StepState::Failed);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(progress.size(), 2u) << "music, then the level's check fails";
}

TEST_F(LevelOnDevice, DestroyTwiceReleasesEverythingOnce) {
    ASSERT_TRUE(Load(BspFixture::TwoRooms(), 1.0f));
    ASSERT_EQ(m_level->Init_State_Block(true), S_OK);
    m_level->Destroy();
    EXPECT_EQ(m_level->m_pVB, nullptr);
    EXPECT_EQ(m_level->m_lightmaps[0], nullptr);
    EXPECT_EQ(m_level->m_textures[0], nullptr);
    EXPECT_EQ(m_level->m_pBeginRender, nullptr);
    m_level.reset();  // the destructor's Destroy finds only nulls
}

// A pipe nobody writes to, named by any switch or found as a texture, is refused at once: the
// load ends by itself on that file's own path, with its reason on standard error.
TEST_F(LevelOnDevice, PipesAreRefusedOnEachFilesOwnPath) {
    std::filesystem::create_directories(m_dir.path() / "textures/test");
    const struct {
        const char* what;
        std::string Files::*field;  // null: the pipe stands where a texture image would be
        bool loads;
        const char* box;
    } cases[] = {
        {"-b", &Files::level, false, "Failure to load the BSP Data."},
        {"-m", &Files::music, true, "Failed to load the music."},
        {"-t", &Files::beats, false, "Failure to init the Camera System."},
        {"-c", &Files::camera, false, "Failure to init the Camera System."},
        {"-y", &Files::butterfly, false, "Critical problem with Effect Dispatch."},
        {"texture", nullptr, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = c.field ? m_dir.file("pipe") : "textures/test/wall.jpg";
        UnansweredFifo pipe(c.field ? name : m_dir.file(name));
        Files files;
        if (c.field) files.*c.field = name;
        ::testing::internal::CaptureStderr();
        const bool loaded = Load(BspFixture::TwoRooms(), 1.0f, files);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(pipe.WasWaitedOn());
        EXPECT_EQ(loaded, c.loads) << said;
        EXPECT_NE(said.find(name + ": is a pipe, not a file\n"), std::string::npos) << said;
        if (c.box) {
            EXPECT_NE(said.find(c.box), std::string::npos) << said;
        }
        if (!c.field) {
            EXPECT_TRUE(Near(FirstTexel(m_level->m_textures[0]), 0x2040C0)) << "the substitute";
        }
        m_level.reset();
    }
}

// A texture file that is not an image stops loading with the texture box and its reason.
TEST_F(LevelOnDevice, TextureThatIsNotAnImageIsNamedWithItsReason) {
    std::filesystem::create_directories(m_dir.path() / "textures/test");
    const art::Bytes good = SolidJpeg(0x30C060);
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"text", "not a picture at all", "not a JPEG, PNG, TGA, BMP or DDS image (unknown header)"},
        {"cut JPEG", std::string(good.begin(), good.begin() + 40), "not a readable JPEG image ("},
        {"empty", "", "is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_dir.write("textures/test/wall.jpg", c.bytes);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(Load(BspFixture::TwoRooms(), 1.0f));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string("textures/test/wall.jpg: ") + c.reason), std::string::npos) << said;
        EXPECT_NE(said.find("Failure to load texture in QX_BSP."), std::string::npos) << said;
        m_level.reset();
    }
}

// Mesh-vertex offsets past 65535 are kept whole in 32-bit indices; a level that fits keeps
// 16-bit ones.
TEST_F(LevelOnDevice, FacesPastSixtyFiveThousandVerticesUseWholeIndices) {
    const auto indexFormat = [](IDirect3DIndexBuffer9* buffer) {
        D3DINDEXBUFFER_DESC desc{};
        buffer->GetDesc(&desc);
        return desc.Format;
    };
    ASSERT_TRUE(Load(BspFixture::TwoRooms(), 1.0f));
    EXPECT_EQ(indexFormat(m_level->m_pIB), D3DFMT_INDEX16);

    BspFixture big = BspFixture::TwoRooms();
    // The second room's quad gets 70000 vertices; its two triangles use the last four.
    const std::vector<BspVertex> quad(big.vertices.begin() + 4, big.vertices.end());
    big.vertices.resize(4 + 70000, quad[0]);
    std::copy(quad.begin(), quad.end(), big.vertices.end() - 4);
    big.faces[1].numVertices = 70000;
    for (int i = 0; i < 6; ++i) big.meshVerts[6 + static_cast<std::size_t>(i)] += 69996;
    ASSERT_TRUE(Load(big, 1.0f));
    ASSERT_EQ(indexFormat(m_level->m_pIB), D3DFMT_INDEX32);
    void* locked = nullptr;
    ASSERT_EQ(m_level->m_pIB->Lock(0, 0, &locked, D3DLOCK_READONLY), S_OK);
    std::vector<std::uint32_t> indices(12);
    std::memcpy(indices.data(), locked, 48);
    m_level->m_pIB->Unlock();
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 69996, 69997, 69998, 69996, 69998, 69999}));
}
