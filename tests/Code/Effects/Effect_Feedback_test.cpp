// The feedback: its two working targets swap every frame, the caller's render target and
// viewport come back, and its angles speed up with the tick count and bounce.

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>

#include "Code/Core/kvDevice.h"
#include "Code/Effects/Effect_Feedback.h"
#include "Tools/showrun/EffectRunner.h"
#include "tests/Code/Effects/EffectPictures.h"

namespace {

ArgbImage ReadTexture(IDirect3DTexture9* texture) {
    ArgbImage image;
    EXPECT_EQ(::ReadTexture(texture, &image), S_OK);
    return image;
}

TEST(FeedbackFrame, SwapsItsTargetsAndPutsBackTheCallersTargetAndViewport) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    auto* feedback = new Effect_Feedback;
    ASSERT_EQ(runner.Start(feedback), S_OK);
    ASSERT_EQ(runner.RunTo(1.0f), S_OK);  // a trail to copy

    IDirect3DDevice9* device = runner.Device();
    IDirect3DSurface9* exhibit = nullptr;
    ASSERT_EQ(runner.Texture()->GetSurfaceLevel(0, &exhibit), S_OK);
    ASSERT_EQ(device->SetRenderTarget(0, exhibit), S_OK);
    const D3DVIEWPORT9 callers = {10, 20, 100, 50, 0.25f, 0.75f};
    ASSERT_EQ(device->SetViewport(&callers), S_OK);
    IDirect3DTexture9* oldScene = feedback->m_Oldscene_Texture;
    IDirect3DTexture9* scratch = feedback->m_Scratch_Texture;

    ASSERT_EQ(device->BeginScene(), S_OK);
    EXPECT_EQ(feedback->Render(1.0f, 1024), S_OK);
    device->EndScene();

    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &target), S_OK);
    EXPECT_EQ(target, exhibit);
    target->Release();
    exhibit->Release();
    D3DVIEWPORT9 viewport{};
    ASSERT_EQ(device->GetViewport(&viewport), S_OK);
    EXPECT_EQ(viewport.X, 10u);
    EXPECT_EQ(viewport.Y, 20u);
    EXPECT_EQ(viewport.Width, 100u);
    EXPECT_EQ(viewport.Height, 50u);
    EXPECT_FLOAT_EQ(viewport.MinZ, 0.25f);
    EXPECT_FLOAT_EQ(viewport.MaxZ, 0.75f);

    EXPECT_EQ(feedback->m_Oldscene_Texture, scratch);
    EXPECT_EQ(feedback->m_Scratch_Texture, oldScene);
    // The picture just composed is next frame's old scene, copied whole into the exhibit
    // (setting the target back made the viewport the whole texture for the copy).
    const ArgbImage shown = ReadTexture(runner.Texture());
    const ArgbImage next = ReadTexture(feedback->m_Oldscene_Texture);
    EXPECT_LT(effect_testing::BlockDifference(shown, next), 1.5);
    EXPECT_GT(effect_testing::MeanLevel(shown, 64, 64, 192, 192), 20.0) << "the flag is in the middle";
}

TEST(FeedbackAngles, SpeedGrowsWithTheTickCountAndTheAnglesBounce) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    auto* feedback = new Effect_Feedback;
    ASSERT_EQ(runner.Start(feedback), S_OK);

    // Within the first second the speed stays at its floor.
    ASSERT_EQ(runner.Refresh(0.5f), S_OK);
    EXPECT_FLOAT_EQ(feedback->m_fSpeed, 1.0e-4f);
    EXPECT_FLOAT_EQ(feedback->m_fOldsceneAngle, 10.0f * 1.0e-4f);
    EXPECT_FLOAT_EQ(feedback->m_fOverlayAngle, 30.0f * 1.0e-4f);

    // 1000 s after Init the speed is 0.1: a grows by 1 a frame until it passes 100.
    int frames = 0;
    while (feedback->m_fOldsceneSpeed == 10.0f && frames < 200) {
        ASSERT_EQ(runner.Refresh(1000.0f), S_OK);
        ++frames;
    }
    EXPECT_FLOAT_EQ(feedback->m_fSpeed, 0.1f);
    EXPECT_EQ(frames, 100);
    EXPECT_GT(feedback->m_fOldsceneAngle, 100.0f);
    EXPECT_FLOAT_EQ(feedback->m_fOldsceneSpeed, -5.0f);
    // b went up at 3 a frame, bounced at 100 and swings at 10 a frame between -100 and 100.
    EXPECT_FLOAT_EQ(std::fabs(feedback->m_fOverlaySpeed), 100.0f);
    EXPECT_GE(feedback->m_fOverlayAngle, -111.0f);
    EXPECT_LE(feedback->m_fOverlayAngle, 111.0f);
}

}  // namespace
