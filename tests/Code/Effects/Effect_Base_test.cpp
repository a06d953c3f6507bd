// The effect base: its stopwatch, its default target and its orange fill, on the headless
// device.

#include <gtest/gtest.h>

#include "Code/Core/kvDevice.h"
#include "Code/Effects/Effect_Base.h"
#include "Platform/common/CrtRand.h"
#include "Tools/showrun/EffectRunner.h"

namespace {

// The least an effect can be: the base's drawing, a name, nothing of its own to release.
class PlainEffect : public Effect_Base {
public:
    // Init always succeeds, so Start reaches the base's target and drawing.
    HRESULT Init() override { return S_OK; }
    bool MatchesName(const char* name) override { return EffectNameMatches(name, "effect_plain"); }
    // Nothing is created beyond what the base holds, so there is nothing to release here.
    void Destroy() override {}
};

// Trace: base 0; pause at 0 freezes local time at 0; resume at 10 shifts the base so 12 gives 2;
// pause at 15 freezes 5; resume at 40 continues from 5, so 41 gives 6.
TEST(EffectStopwatch, PausedClockResumesWhereItStopped) {
    PlainEffect effect;
    effect.SetTimeBase(0.0f);
    effect.Pause(0.0f);
    effect.Resume(10.0f);
    EXPECT_FLOAT_EQ(effect.GetLocalTime(12.0f), 2.0f);
    effect.Pause(15.0f);
    effect.Pause(30.0f);  // a second pause keeps the frozen time
    effect.Resume(40.0f);
    effect.Resume(45.0f);  // resuming a running clock changes nothing
    EXPECT_FLOAT_EQ(effect.GetLocalTime(41.0f), 6.0f);
}

TEST(EffectName, MatchesAnywhereAndCaseSensitively) {
    PlainEffect effect;
    EXPECT_TRUE(effect.MatchesName("textures/museum/effect_plain"));
    EXPECT_TRUE(effect.MatchesName("effect_plain_2"));
    EXPECT_FALSE(effect.MatchesName("textures/museum/EFFECT_PLAIN"));
    // A null name matches nothing instead of failing.
    EXPECT_FALSE(effect.MatchesName(nullptr));
}

TEST(CrtRandSequence, FollowsTheRuntimeGenerator) {
    // Seeds 1 and 0 must yield the runtime rand() sequence exactly, so effects seeded the same way
    // draw the same frames.
    crt_srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) EXPECT_EQ(crt_rand(), value);
    crt_srand(0);
    EXPECT_EQ(crt_rand(), 38);
}

TEST(EffectBaseOnDevice, DefaultTargetIsFilledOrangeAndDepthIsLeftAlone) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(new PlainEffect), S_OK);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(runner.Texture()->GetLevelDesc(0, &desc), S_OK);
    // The base's default target is a 256 x 256 R5G6B5 render target.
    EXPECT_EQ(desc.Width, 256u);
    EXPECT_EQ(desc.Height, 256u);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(desc.Usage & D3DUSAGE_RENDERTARGET, static_cast<DWORD>(D3DUSAGE_RENDERTARGET));

    // Depth cleared to 0.5 must survive the effect's clear: a quad at z 0.75 stays hidden.
    ASSERT_EQ(g_d3d_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0), S_OK);
    // Refresh at time 0 fills the target orange; the depth buffer's 0.5 is left as it was.
    ASSERT_EQ(runner.Refresh(0.0f), S_OK);
    ArgbImage image;
    ASSERT_EQ(runner.ReadTexture(&image), S_OK);
    // 0xF08040 in five, six and five bits, widened back to eight.
    for (auto [x, y] : {std::pair{0u, 0u}, {128u, 128u}, {255u, 255u}}) {
        const std::uint32_t rgb = image.At(x, y) & 0xFFFFFFu;
        // Five-bit red and blue move in steps of 8 and six-bit green in steps of 4, hence the
        // tolerances.
        EXPECT_NEAR(static_cast<int>(rgb >> 16), 0xF0, 8);
        EXPECT_NEAR(static_cast<int>((rgb >> 8) & 0xFF), 0x80, 4);
        EXPECT_NEAR(static_cast<int>(rgb & 0xFF), 0x40, 8);
    }
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(runner.Texture()->GetSurfaceLevel(0, &target), S_OK);
    // The device takes its own reference to the target, so the local one is released straight
    // away.
    ASSERT_EQ(g_d3d_device->SetRenderTarget(0, target), S_OK);
    target->Release();
    struct V {
        float x, y, z;
        D3DCOLOR c;
    };
    // With identity transforms, this quad covers the whole target at depth 0.75.
    const V quad[4] = {{-1, -1, 0.75f, 0xFF0000FF}, {1, -1, 0.75f, 0xFF0000FF}, {-1, 1, 0.75f, 0xFF0000FF},
                       {1, 1, 0.75f, 0xFF0000FF}};
    // With LESSEQUAL, 0.75 fails against 0.5 but would pass against a depth cleared to 1.0,
    // turning the centre blue and its red to 0.
    g_d3d_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    g_d3d_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    g_d3d_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_d3d_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // With lighting off and the diffuse argument, the vertex colour is drawn, not a texture.
    g_d3d_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    g_d3d_device->SetTransform(D3DTS_WORLD, &identity);
    g_d3d_device->SetTransform(D3DTS_VIEW, &identity);
    g_d3d_device->SetTransform(D3DTS_PROJECTION, &identity);
    g_d3d_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(g_d3d_device->BeginScene(), S_OK);
    ASSERT_EQ(g_d3d_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V)), S_OK);
    g_d3d_device->EndScene();
    ASSERT_EQ(runner.ReadTexture(&image), S_OK);
    // Red still near 0xF0 at the centre shows the orange fill was not covered by the quad.
    EXPECT_NEAR(static_cast<int>((image.At(128, 128) >> 16) & 0xFF), 0xF0, 8) << "the quad passed the depth test";
}

}  // namespace
