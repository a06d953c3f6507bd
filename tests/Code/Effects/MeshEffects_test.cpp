// The mesh exhibits on the headless device: where their transforms put the meshes at the
// moments that matter, what the pictures show, the glenz's culling, and what a broken mesh
// or texture in the store does to each of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Code/Core/kvDevice.h"
#include "Code/Core/qx_3d_model_system.h"
#include "Code/Effects/EffectStates.h"
#include "Code/Effects/Effect_Amiga_Ball.h"
#include "Code/Effects/Effect_Duck.h"
#include "Code/Effects/Effect_Glenz.h"
#include "Code/Effects/Effect_TeaPot.h"
#include "Code/Effects/Effect_TextureTunnel.h"
#include "Code/Effects/Effect_VectorBalls.h"
#include "GeometryProbes.h"
#include "Tools/showrun/EffectRunner.h"

namespace {

constexpr float kPi = 3.14159265f;

struct Frame {
    ArgbImage image;
    D3DMATRIX world{}, view{};
};

Frame RenderAt(EffectRunner& runner, float t) {
    Frame frame;
    EXPECT_EQ(runner.Refresh(t), S_OK);
    EXPECT_EQ(runner.ReadTexture(&frame.image), S_OK);
    runner.Device()->GetTransform(D3DTS_WORLD, &frame.world);
    runner.Device()->GetTransform(D3DTS_VIEW, &frame.view);
    return frame;
}

void ExpectPoint(const D3DXVECTOR3& got, float x, float y, float z, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
    EXPECT_NEAR(got.z, z, tolerance);
}

TEST(Duck, SwimsRoundTheOriginAtRadiusTen) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(new Effect_Duck), S_OK);

    // t = 0: straight in front of the camera, 25 units away, in the middle of the picture.
    Frame start = RenderAt(runner, 0.0f);
    ExpectPoint(probes::TransformPoint(start.world, 0, 0, 0), 0, 0, -10);
    ExpectPoint(probes::TransformPoint(start.view, 0, 0, -10), 0, 0, 25);
    const probes::Blob front = probes::Drawn(start.image);
    EXPECT_GT(front.count, 1500);
    EXPECT_NEAR(front.x, 128, 16);

    // t = pi/6: a quarter turn later it is at x = -10 (88 pixels left of the middle at 35
    // units), turned with its path.
    Frame quarter = RenderAt(runner, kPi / 6);
    ExpectPoint(probes::TransformPoint(quarter.world, 0, 0, 0), -10, 0, 0);
    // The beak (-x) leads along the path, which runs towards +z here.
    ExpectPoint(probes::TransformPoint(quarter.world, -1, 0, 0), -10, 0, 1);
    const probes::Blob left = probes::Drawn(quarter.image);
    EXPECT_NEAR(left.x, 40, 12);
    EXPECT_LT(left.count, front.count) << "farther away, smaller";
}

TEST(AmigaBall, BouncesInItsBoxWhileItSpins) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(new Effect_Amiga_Ball), S_OK);

    struct Moment {
        float t, x, y;
    };
    // Triangle wave in x (4.8 s), |cos| bounce in y (pi s), both between -1.2 and 1.2.
    for (const Moment& m : {Moment{0.0f, -1.2f, 1.2f}, Moment{2.4f, 1.2f, 2.4f * std::fabs(std::cos(2.4f)) - 1.2f},
                            Moment{kPi / 2, 1.2f - std::fabs(2.4f - kPi / 2), -1.2f}, Moment{4.8f + 1.0f, -0.2f, 2.4f * std::fabs(std::cos(5.8f)) - 1.2f}}) {
        SCOPED_TRACE(m.t);
        Frame frame = RenderAt(runner, m.t);
        ExpectPoint(probes::TransformPoint(frame.world, 0, 0, 0), m.x, m.y, 0);
        // The ball's middle on the screen: 4.2 units from the eye, 45 degrees of view.
        const float scale = 128.0f / (4.2f * std::tan(kPi / 8));
        const probes::Blob ball = probes::Drawn(frame.image);
        EXPECT_NEAR(ball.x, 128 + m.x * scale, 6);
        EXPECT_NEAR(ball.y, 128 - m.y * scale, 6);
    }

    // At t = 0 there is no spin yet; half a second later there is, about y and x.
    Frame still = RenderAt(runner, 0.0f);
    ExpectPoint(probes::TransformPoint(still.world, 1, 0, 0), -0.2f, 1.2f, 0);
    Frame spun = RenderAt(runner, 0.5f);
    const D3DXVECTOR3 centre = probes::TransformPoint(spun.world, 0, 0, 0);
    const D3DXVECTOR3 axis = probes::TransformPoint(spun.world, 0, 1, 0);
    EXPECT_NEAR(axis.y - centre.y, std::cos(1.0f), 1e-3f) << "tilted by x through a = 1";

    // Both materials show: red and white checks.
    int red = 0, white = 0;
    for (std::uint32_t p : still.image.pixels) {
        red += probes::Red(p) > 160 && probes::Green(p) < 60;
        white += probes::Red(p) > 200 && probes::Green(p) > 200 && probes::Blue(p) > 200;
    }
    EXPECT_GT(red, 300);
    EXPECT_GT(white, 300);
}

TEST(TextureTunnel, CameraSwingsAlongTheTubeAndRolls) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(new Effect_TextureTunnel), S_OK);

    // t = 2: the eye at (10, 0, 0) looks down the tube at (0, 0, -500), rolled by 0.25.
    Frame frame = RenderAt(runner, 2.0f);
    ExpectPoint(probes::TransformPoint(frame.view, 10, 0, 0), 0, 0, 0, 1e-2f);
    ExpectPoint(probes::TransformPoint(frame.view, 0, 0, -500), 0, 0, std::sqrt(100.0f + 250000.0f), 0.5f);
    const D3DXVECTOR3 origin = probes::TransformPoint(frame.view, 10, 0, 0);
    const D3DXVECTOR3 up = probes::TransformPoint(frame.view, 10, 1, 0);
    EXPECT_NEAR(std::atan2(-(up.x - origin.x), up.y - origin.y), 0.25f, 2e-3f);

    // The walls fill the frame's edges; deep down the tube, past the far plane, it is dark.
    int textured = 0, edge = 0;
    for (UINT i = 0; i < 256; ++i) {
        for (auto [x, y] : {std::pair{i, 0u}, {i, 255u}, {0u, i}, {255u, i}}) {
            ++edge;
            textured += !probes::Near(frame.image.At(x, y), 0, 6);
        }
    }
    EXPECT_EQ(textured, edge);

    // A quarter period later the eye is 300 units down the tube.
    Frame later = RenderAt(runner, 2.0f + kPi / 2);
    ExpectPoint(probes::TransformPoint(later.view, 10, 0, 300), 0, 0, 0, 0.05f);
}

TEST(Glenz, LeavesTheCullModeCounterClockwiseOverItsGreyGround) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(new Effect_Glenz), S_OK);
    for (float t : {0.0f, 0.7f, 3.1f}) {
        SCOPED_TRACE(t);
        runner.Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        Frame frame = RenderAt(runner, t);
        DWORD cull = 0;
        runner.Device()->GetRenderState(D3DRS_CULLMODE, &cull);
        EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
        EXPECT_TRUE(probes::Near(frame.image.At(2, 2), 0xC0C0C0, 8));
        EXPECT_TRUE(probes::Near(frame.image.At(253, 253), 0xC0C0C0, 8));
        // Through the translucent faces the ground still tints the solids: the middle is
        // neither the ground nor black.
        const std::uint32_t middle = frame.image.At(128, 128);
        EXPECT_FALSE(probes::Near(middle, 0xC0C0C0, 8));
        EXPECT_GT(probes::Red(middle) + probes::Green(middle) + probes::Blue(middle), 120);
        const D3DXVECTOR3 x = probes::TransformPoint(frame.world, 1, 0, 0);
        if (t == 0.0f) {
            ExpectPoint(x, 1, 0, 0);
        }
    }
}

TEST(TeaPot, DirectionalLightShadesTheTurningTeapot) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    auto* teapot = new Effect_TeaPot;
    ASSERT_EQ(runner.Start(teapot), S_OK);
    const D3DLIGHT9& light = teapot->Light();
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    const float length = std::sqrt(0.09f + 1 + 1);
    EXPECT_NEAR(light.Direction.x, 0.3f / length, 1e-6f);
    EXPECT_NEAR(light.Direction.y, -1 / length, 1e-6f);
    EXPECT_NEAR(light.Direction.z, 1 / length, 1e-6f);

    Frame frame = RenderAt(runner, 1.0f);
    ExpectPoint(probes::TransformPoint(frame.view, 0, 0, 0), 0, 0, 10);
    const probes::Blob pot = probes::Drawn(frame.image);
    EXPECT_GT(pot.count, 4000);
    EXPECT_NEAR(pot.x, 128, 30);
    EXPECT_NEAR(pot.y, 128, 30);
    // The white ambient level alone gives every face its material colour; the light adds up
    // to as much again on the faces that turn towards it: a wide range of shades.
    int darkest = 255 * 3, brightest = 0;
    for (std::uint32_t p : frame.image.pixels) {
        const int sum = probes::Red(p) + probes::Green(p) + probes::Blue(p);
        if (sum < 24) continue;
        darkest = std::min(darkest, sum);
        brightest = std::max(brightest, sum);
    }
    EXPECT_GT(brightest - darkest, 120);
    EXPECT_TRUE(probes::Near(frame.image.At(0, 0), 0, 4));
}

// The teapot exhibit's mesh with the exhibit's depth states and culling, held still in one
// pose and lit by the ambient level alone, so that every face shows its material's colour
// flat: the outside glaze or the inside one.
class PosedTeapot : public Effect_Base {
public:
    explicit PosedTeapot(const D3DXMATRIX& pose) : m_pose(pose) {}
    ~PosedTeapot() override { PosedTeapot::Destroy(); }

    HRESULT Init() override {
        const LitMeshStates states(-10, nullptr);
        HRESULT hr = kvRecordStateBlocks(g_d3d_device, {states.Begin(), &m_pBeginRender, {}},
                                         {states.End(), &m_pEndRender, {}});
        if (SUCCEEDED(hr)) hr = m_model.Create(&g_d3d_device, "teapot.x");
        return hr;
    }
    HRESULT Render(float, int) override {
        m_pBeginRender->Apply();
        g_d3d_device->SetTransform(D3DTS_WORLD, &m_pose);
        const HRESULT hr =
            g_d3d_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        if (SUCCEEDED(hr)) m_model.Draw();
        m_pEndRender->Apply();
        return hr;
    }
    bool MatchesName(const char*) override { return false; }
    void Destroy() override { m_model.Release(); }

    const D3DMATERIAL9* Materials() const { return m_model.GetMaterials(); }
    DWORD MaterialCount() const { return m_model.GetMaterialCount(); }

private:
    D3DXMATRIX m_pose;
    C3dModel m_model;
};

std::uint32_t Rgb(const D3DCOLORVALUE& c) {
    auto channel = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// Background pixels that the background round the picture's edge cannot reach: places where
// the eye looks through the object to the ground behind it.
int SeeThroughPixels(const ArgbImage& image) {
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    auto background = [&](int x, int y) {
        return probes::Near(image.At(static_cast<UINT>(x), static_cast<UINT>(y)), 0, 4);
    };
    std::vector<bool> reached(static_cast<std::size_t>(w * h), false);
    std::vector<std::pair<int, int>> open;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const auto i = static_cast<std::size_t>(y * w + x);
        if (reached[i] || !background(x, y)) return;
        reached[i] = true;
        open.emplace_back(x, y);
    };
    for (int i = 0; i < w; ++i) {
        visit(i, 0);
        visit(i, h - 1);
    }
    for (int i = 0; i < h; ++i) {
        visit(0, i);
        visit(w - 1, i);
    }
    while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        visit(x + 1, y);
        visit(x - 1, y);
        visit(x, y + 1);
        visit(x, y - 1);
    }
    int enclosed = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            enclosed += background(x, y) && !reached[static_cast<std::size_t>(y * w + x)];
    }
    return enclosed;
}

TEST(TeaPot, SeenFromAboveTheLidSitsInTheRimWithNothingSeenThrough) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    D3DXMATRIX fromAbove;
    D3DXMatrixRotationX(&fromAbove, -kPi / 2);  // the pot's up towards the eye
    auto* pot = new PosedTeapot(fromAbove);
    ASSERT_EQ(runner.Start(pot), S_OK);
    ASSERT_EQ(pot->MaterialCount(), 2u) << "an outside glaze and an inside one";
    const std::uint32_t outside = Rgb(pot->Materials()[0].Diffuse);
    const std::uint32_t inside = Rgb(pot->Materials()[1].Diffuse);
    Frame frame = RenderAt(runner, 0.0f);

    // The gap round the lid and the spout's mouth look into the pot, never through it.
    EXPECT_EQ(SeeThroughPixels(frame.image), 0);
    // The knob and the lid close the top: outside glaze over the middle, out to the lid's edge
    // (1.1 units at about 9.3 from the eye: 34 pixels). The pot's axis stands 0.22 units left
    // of the middle (7 pixels).
    int notLid = 0;
    for (int dx = -30; dx <= 30; ++dx) {
        for (int dy = -30; dy <= 30; ++dy) {
            if (dx * dx + dy * dy > 30 * 30) continue;
            const std::uint32_t p =
                frame.image.At(static_cast<UINT>(121 + dx), static_cast<UINT>(128 + dy));
            notLid += !probes::Near(p, outside, 12);
        }
    }
    EXPECT_EQ(notLid, 0) << "the lid leaves an opening, or faces into the pot";
    // Round the lid, and in the spout, the inside shows.
    int insidePixels = 0;
    for (std::uint32_t p : frame.image.pixels) insidePixels += probes::Near(p, inside, 6);
    EXPECT_GT(insidePixels, 60);
}

struct BrokenItem {
    const char* effect;
    std::function<Effect_Base*()> make;
    LPCSTR kind;
    const char* name;
    std::vector<std::uint8_t> bytes;
};

void PrintTo(const BrokenItem& c, std::ostream* os) { *os << c.effect << " with a broken " << c.name; }

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class BrokenStoreItem : public testing::TestWithParam<BrokenItem> {};

TEST_P(BrokenStoreItem, FailsInitAndLeavesNothingBehind) {
    const BrokenItem& c = GetParam();
    probes::SwappedStoreItem swap(c.kind, c.name, c.bytes);
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    EXPECT_LT(runner.Start(c.make()), 0) << c.effect << " with a broken " << c.name;
    EXPECT_EQ(runner.Effect(), nullptr) << "the failed effect is destroyed, as the manager does";
}

INSTANTIATE_TEST_SUITE_P(
    GeometryExhibits, BrokenStoreItem,
    testing::Values(
        BrokenItem{"duck", [] { return new Effect_Duck; }, "X", "DUCK.X", Bytes("xof 0303txt 0032\nMesh {\n 3;\n 0.0;")},
        BrokenItem{"teapot", [] { return new Effect_TeaPot; }, "X", "TEAPOT.X", Bytes("not a mesh")},
        BrokenItem{"glenz", [] { return new Effect_Glenz; }, "X", "GLENZ_INNER.X", {}},
        BrokenItem{"amiga", [] { return new Effect_Amiga_Ball; }, "X", "AMIGA.X",
                   Bytes("xof 0303tzip0032\x10\x00\x00\x00\x05\x00\x07\x00" "CKzzzzz")},
        BrokenItem{"tunnel texture", [] { return new Effect_TextureTunnel; }, RT_RCDATA, "TUNNEL_TEX.JPG",
                   Bytes("\xFF\xD8\xFF\xE0 cut short")},
        BrokenItem{"vector balls", [] { return new Effect_VectorBalls; }, RT_RCDATA, "VBALL.PNG", Bytes("\x89PNG")}),
    [](const testing::TestParamInfo<BrokenItem>& param) {
        std::string name = param.param.effect;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

}  // namespace
