// The real embedded show from its first frame to its last, headless on the virtual clock:
// every frame draws, every exhibit is live while the camera looks at it, the plaques are in
// view at the start, the museum drawn in batches looks as drawn face by face, and the show
// closes on black.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Code/BSP/qx_Bsp.h"
#include "Tools/showrun/ShowRunner.h"

namespace {

constexpr UINT kWidth = 320;
constexpr UINT kHeight = 240;
constexpr int kFramesPerSecond = 10;

double MeanBrightness(const ArgbImage& image) {
    double sum = 0;
    for (std::uint32_t p : image.pixels) sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    return sum / (3.0 * static_cast<double>(image.pixels.size()));
}

class WholeShow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        show_ = new ShowRunner;
        ShowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        opened_ = SUCCEEDED(show_->Open(ShowFiles{}, options));
    }
    static void TearDownTestSuite() {
        delete show_;
        show_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(opened_) << "the embedded show did not load"; }

    static ShowRunner* show_;
    static bool opened_;
};
ShowRunner* WholeShow::show_ = nullptr;
bool WholeShow::opened_ = false;

// Ten frames a second through all 320 seconds. While an exhibit stays in view its texture is
// read back every half second: at some point in the show its picture must have moved.
TEST_F(WholeShow, EveryFrameDrawsAndEveryExhibitIsLiveWhileInView) {
    QX_BSP& level = show_->Level();
    struct Sighting {
        int lastSeen = -2;    // the last frame the exhibit was in view
        int readAt = -1;      // the frame `reading` was taken at, in the current stretch in view
        ArgbImage reading;
        bool moved = false;
    };
    std::map<int, Sighting> exhibits;
    constexpr int kGap = kFramesPerSecond / 2;
    const int frames = 320 * kFramesPerSecond;
    for (int frame = 0; frame <= frames; ++frame) {
        const float t = static_cast<float>(frame) / kFramesPerSecond;
        ASSERT_EQ(show_->RenderFrame(t), S_OK) << "the frame at " << t << " s";
        for (int i = 0; i < level.m_nTextures; ++i) {
            if (!level.m_TextureIsDynamic.IsSet(i) || !level.m_TextureUsage.IsSet(i)) continue;
            Sighting& s = exhibits[i];
            const bool stillInView = s.lastSeen == frame - 1;
            s.lastSeen = frame;
            if (s.moved) continue;
            if (!stillInView) {
                s.readAt = frame;
                ASSERT_EQ(ReadTexture(level.m_textures[i], &s.reading), S_OK);
            } else if (frame - s.readAt >= kGap) {
                ArgbImage later;
                ASSERT_EQ(ReadTexture(level.m_textures[i], &later), S_OK);
                s.moved = later.pixels != s.reading.pixels;
                s.reading = std::move(later);
                s.readAt = frame;
            }
        }
    }
    EXPECT_EQ(static_cast<int>(exhibits.size()), level.m_effectMgr.m_nEffects)
        << "every live exhibit comes into view";
    for (const auto& [index, s] : exhibits) EXPECT_TRUE(s.moved) << "texture " << index << " never moved while in view";
}

TEST_F(WholeShow, PlaquesAreInViewAtTheStart) {
    QX_BSP& level = show_->Level();
    ASSERT_EQ(show_->RenderFrame(1.0f), S_OK);
    int plaquesSeen = 0;
    for (int i = 0; i < level.m_nTextures; ++i)
        if (level.m_TextureIsButterflyText.IsSet(i) && level.m_TextureUsage.IsSet(i)) ++plaquesSeen;
    EXPECT_EQ(plaquesSeen, 3);
}

// Draws the level alone, as the frame just drawn left the exhibits and the visible faces.
ArgbImage DrawLevelAlone(ShowRunner& show, float t, bool faceByFace) {
    QX_BSP& level = show.Level();
    IDirect3DDevice9* device = show.Device();
    level.m_bDrawFaceByFace = faceByFace;
    device->BeginScene();
    level.m_camera.SetViewTransform();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x007F7F7F, 1.0f, 0);
    level.m_pBeginRender->Apply();
    level.DrawLevel(t);
    level.m_pEndRender->Apply();
    device->EndScene();
    level.m_bDrawFaceByFace = false;
    ArgbImage image;
    EXPECT_EQ(ReadBackBuffer(device, &image), S_OK);
    return image;
}

// Batching the visible faces by texture and lightmap changes no pixel of the museum (no face
// lost, none with another's lightmap or plaque state, none out of order) and makes one draw
// per texture and lightmap in view.
TEST_F(WholeShow, TheMuseumDrawnInBatchesLooksAsDrawnFaceByFace) {
    QX_BSP& level = show_->Level();
    for (int second = 3; second < 320; second += 10) {
        const auto t = static_cast<float>(second);
        ASSERT_EQ(show_->RenderFrame(t), S_OK);
        std::set<std::pair<int, int>> inView;  // texture and lightmap of every visible face
        int visibleFaces = 0;
        for (int f = 0; f < level.m_nFaces; ++f) {
            if (!level.m_FaceVisible.IsSet(f)) continue;
            ++visibleFaces;
            if (level.m_pFace[f].numMeshVerts >= 3) inView.emplace(level.m_pFace[f].texture, level.m_pFace[f].lightmap);
        }
        const ArgbImage batched = DrawLevelAlone(*show_, t, false);
        const int batchDraws = level.m_nLevelDraws;
        const int batchFaces = level.m_nDrawnFaces;
        const ArgbImage oneByOne = DrawLevelAlone(*show_, t, true);
        EXPECT_EQ(batchDraws, static_cast<int>(inView.size())) << "at " << t << " s";
        EXPECT_LT(batchDraws, level.m_nLevelDraws) << "at " << t << " s";
        EXPECT_EQ(batchFaces, visibleFaces) << "at " << t << " s";
        EXPECT_EQ(level.m_nDrawnFaces, visibleFaces) << "at " << t << " s";
        ASSERT_EQ(batched.pixels.size(), oneByOne.pixels.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < batched.pixels.size(); ++i)
            differ += (batched.pixels[i] & 0xFFFFFF) != (oneByOne.pixels[i] & 0xFFFFFF);
        EXPECT_EQ(differ, 0u) << "pixels differ at " << t << " s";
    }
}

TEST_F(WholeShow, TheEndFadesToBlackAndFinishes) {
    ArgbImage before, during, after;
    ASSERT_EQ(show_->RenderFrame(305.0f, &before), S_OK);
    ASSERT_EQ(show_->RenderFrame(315.0f, &during), S_OK);
    EXPECT_FALSE(show_->Level().IsFinished());
    ASSERT_EQ(show_->RenderFrame(320.1f, &after), S_OK);
    EXPECT_LT(MeanBrightness(during), MeanBrightness(before) * 0.75);
    EXPECT_LT(MeanBrightness(after), 1.0);
    EXPECT_TRUE(show_->Level().IsFinished());
}

}  // namespace
