// The loading bar and the fade, drawn on the headless device and read back.

#include <gtest/gtest.h>

#include "Code/BSP/LevelPlatform.h"
#include "Code/BSP/qxBlackout.h"
#include "Code/BSP/qxLoaderBar.h"
#include "Platform/d3d9/HeadlessDevice.h"

namespace {

// Size of the headless back buffer; Column maps clip-space x onto its 800 columns.
constexpr UINT kWidth = 800;
constexpr UINT kHeight = 64;

// Gives the shell's global device a headless one for the test's lifetime.
class OverlayTest : public ::testing::Test {
protected:
    // Each test gets a fresh device published in g_d3d_device. TearDown clears the global before
    // releasing, so no code is left holding a released device.
    void SetUp() override {
        ASSERT_EQ(CreateHeadlessDevice(kWidth, kHeight, D3DFMT_X8R8G8B8, &device_), S_OK);
        g_d3d_device = device_;
    }
    void TearDown() override {
        g_d3d_device = nullptr;
        if (device_) device_->Release();
    }

    // Copies the back buffer into an ARGB image; a failed read is reported but the image is still
    // returned.
    ArgbImage Read() {
        ArgbImage image;
        EXPECT_EQ(ReadBackBuffer(device_, &image), S_OK);
        return image;
    }
    // The X8 format leaves the top byte unused, so comparisons keep only the colour bits.
    static std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0x00FFFFFFu; }

    IDirect3DDevice9* device_ = nullptr;
};

// Clip-space x to the pixel column it falls in.
UINT Column(float x) { return static_cast<UINT>((x + 1.0f) * 0.5f * kWidth); }

// Runs without the fixture and needs that no bar is registered; Advance with no bar returns 0.
TEST(LoaderBarWithoutDevice, AdvanceWithNoBarRegisteredDoesNothing) {
    ASSERT_EQ(g_loader_bar, nullptr);
    EXPECT_EQ(qxLoaderBar::Advance(), 0);
}

// Only the first bar becomes the registered one. After both go out of scope the registration is
// cleared.
TEST_F(OverlayTest, OnlyTheFirstBarRegistersAndItsEndUnregisters) {
    {
        qxLoaderBar first;
        qxLoaderBar second;
        EXPECT_EQ(g_loader_bar, &first);
    }
    EXPECT_EQ(g_loader_bar, nullptr);
}

TEST_F(OverlayTest, FillGrowsByOneTwentyEighthPerStepAndStopsFull) {
    struct Case {
        int steps;
        float fillRight;
    };
    // The fill's right edge is (2 * steps / 28 - 1) * 0.75125 in clip space: 1 step gives about
    // -0.698, 14 steps give 0, 28 steps reach 0.75125, and 40 steps stay there because the fill
    // stops when full.
    const Case cases[] = {{1, (2.0f / 28.0f - 1.0f) * 0.75125f}, {14, 0.0f}, {28, 0.75125f}, {40, 0.75125f}};
    for (const Case& c : cases) {
        qxLoaderBar bar;
        ASSERT_EQ(bar.Init(), S_OK);
        for (int i = 0; i < c.steps; ++i) ASSERT_EQ(qxLoaderBar::Advance(), S_OK) << "step " << i;
        EXPECT_LE(bar.progress, 1.0f);
        const ArgbImage image = Read();
        const UINT row = kHeight / 2;
        SCOPED_TRACE(c.steps);
        EXPECT_EQ(Rgb(image.At(Column(-0.74f), row)), 0xFFFFFFu) << "fill starts at the left";
        // The edge is checked 2 pixels inside and 3 pixels outside, leaving room for rounding
        // where the column falls.
        EXPECT_EQ(Rgb(image.At(Column(c.fillRight) - 2, row)), 0xFFFFFFu) << "fill reaches its edge";
        EXPECT_EQ(Rgb(image.At(Column(c.fillRight) + 3, row)), 0x000000u) << "inside is black past the edge";
        EXPECT_EQ(Rgb(image.At(Column(0.764f), row)), 0xFFFFFFu) << "frame on the right";
        EXPECT_EQ(Rgb(image.At(Column(0.9f), row)), 0x000000u) << "cleared outside the bar";
        EXPECT_EQ(Rgb(image.At(Column(0.0f), 1)), 0x000000u) << "cleared above the bar";
    }
}

TEST(BlackoutFade, AlphaGrowsWithTimeAndSaturates) {
    struct Case {
        float t;
        int length;
        D3DCOLOR colour;
    };
    // Alpha is t / length * 255 in the top byte with truncation, clamped to 0..255: t 5 gives
    // 127.5 and so 0x7F, t 9.99 gives 254.7 and so 0xFE, while negative and past-the-end times
    // clamp.
    const Case cases[] = {
        {0.0f, 10, 0x00000000}, {5.0f, 10, 0x7F000000},  {9.99f, 10, 0xFE000000},
        {10.0f, 10, 0xFF000000}, {25.0f, 10, 0xFF000000}, {-3.0f, 10, 0x00000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qxBlackout::FadeColour(c.t, c.length), c.colour) << "t=" << c.t;
    }
}

TEST_F(OverlayTest, BlackoutDarkensTheFrameAndRestoresItsStates) {
    // What the show's base state gives the fade: unlit, stage 0 colour from its first argument,
    // source-alpha blending.
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);

    qxBlackout fade;
    ASSERT_EQ(fade.Init(), S_OK);
    // Over a white clear the red channel drops from 255 to about half at t 5 and to 0 at t 10; the
    // 127 to 129 band allows for blending rounding.
    const struct {
        float t;
        int low, high;
    } cases[] = {{0.0f, 255, 255}, {5.0f, 127, 129}, {10.0f, 0, 0}};
    for (const auto& c : cases) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        device_->BeginScene();
        ASSERT_EQ(fade.Render(c.t, 10), S_OK);
        device_->EndScene();
        const int red = static_cast<int>((Read().At(kWidth / 3, kHeight / 3) >> 16) & 0xFF);
        EXPECT_GE(red, c.low) << "t=" << c.t;
        EXPECT_LE(red, c.high) << "t=" << c.t;
    }

    // After rendering, these states must hold the listed values: texture factor white,
    // counter-clockwise culling, blending off and stage 0 alpha disabled.
    DWORD value = 0;
    device_->GetRenderState(D3DRS_TEXTUREFACTOR, &value);
    EXPECT_EQ(value, 0xFFFFFFFFu);
    device_->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CCW));
    device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE));
    device_->GetTextureStageState(0, D3DTSS_ALPHAOP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_DISABLE));
}

}  // namespace
