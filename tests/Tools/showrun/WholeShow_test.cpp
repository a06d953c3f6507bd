// The real embedded show from its first frame to its last, headless on the virtual clock:
// every frame draws, every exhibit is live while the camera looks at it, and the plaques are
// in view at the start.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Code/BSP/qx_Bsp.h"
#include "Tools/showrun/ShowRunner.h"

namespace {

constexpr UINT kWidth = 320;
constexpr UINT kHeight = 240;
constexpr int kFramesPerSecond = 10;

bool ReadTexture(IDirect3DTexture9* texture, ArgbImage* image) {
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(texture->GetSurfaceLevel(0, &surface))) return false;
    const bool read = SUCCEEDED(ReadSurface(surface, image));
    surface->Release();
    return read;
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

// Ten frames a second through all 320 seconds. Each exhibit, the first time it is seen, is
// read back, and again half a second later if it is still in view: its picture must move.
TEST_F(WholeShow, EveryFrameDrawsAndEveryExhibitIsLiveWhileInView) {
    QX_BSP& level = show_->Level();
    struct Sighting {
        int firstFrame = -1;
        ArgbImage first;
        bool compared = false;
        bool changed = false;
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
            if (s.firstFrame < 0) {
                s.firstFrame = frame;
                ASSERT_TRUE(ReadTexture(level.m_textures[i], &s.first));
            } else if (!s.compared && frame == s.firstFrame + kGap) {
                ArgbImage later;
                ASSERT_TRUE(ReadTexture(level.m_textures[i], &later));
                s.compared = true;
                s.changed = later.pixels != s.first.pixels;
            }
        }
    }
    EXPECT_EQ(static_cast<int>(exhibits.size()), level.m_effectMgr.m_nEffects)
        << "every live exhibit comes into view";
    for (const auto& [index, s] : exhibits) {
        EXPECT_TRUE(s.compared) << "texture " << index << " was in view for less than half a second";
        EXPECT_TRUE(s.changed) << "texture " << index << " did not move while in view";
    }
}

TEST_F(WholeShow, PlaquesAreInViewAtTheStart) {
    QX_BSP& level = show_->Level();
    ASSERT_EQ(show_->RenderFrame(1.0f), S_OK);
    int plaquesSeen = 0;
    for (int i = 0; i < level.m_nTextures; ++i)
        if (level.m_TextureIsButterflyText.IsSet(i) && level.m_TextureUsage.IsSet(i)) ++plaquesSeen;
    EXPECT_EQ(plaquesSeen, 3);
}

}  // namespace
