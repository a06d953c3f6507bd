// The particle engine's output on the headless device: every living particle becomes exactly
// one point, also when the points span several batches of the vertex buffer.

#include <gtest/gtest.h>

#include "Code/Core/qxParticleEngine.h"
#include "Platform/d3d9/HeadlessDevice.h"
#include "tests/Code/Core/ParticleFixture.h"

namespace {

constexpr UINT kSide = 64;  // one pixel per particle, up to 4096

class ParticleBatches : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateHeadlessDevice(kSide, kSide, D3DFMT_X8R8G8B8, &device_), S_OK);
        ASSERT_EQ(device_->CreateVertexBuffer(
                      512 * sizeof(QXPE_vertex), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                      D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_DEFAULT, &vb_, nullptr),
                  S_OK);
        // Positions in clip space, colours as given, each point added onto the target.
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device_->SetStreamSource(0, vb_, 0, sizeof(QXPE_vertex));
        device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    }
    void TearDown() override {
        if (vb_) vb_->Release();
        if (device_) device_->Release();
    }

    IDirect3DDevice9* device_ = nullptr;
    IDirect3DVertexBuffer9* vb_ = nullptr;
};

const char* const kQuiet = R"(
.type top
.init
    end
.heartbeat
    end
)";

}  // namespace

TEST_F(ParticleBatches, EveryLivingParticleIsDrawnOnceAcrossBatchesOf512) {
    // 1023 or 1024 grey points on distinct pixels, plus the black top particle: 1024 points
    // fill exactly two batches, 1025 need a last draw of one.
    for (int children : {1023, 1024}) {
        SCOPED_TRACE(children + 1);
        Engine engine(kQuiet);
        ASSERT_NE(engine.state, nullptr);
        for (int i = 0; i < children; ++i) {
            QXPE_particle* p =
                QXPE_NewParticle(engine.state, 0, i % 2 ? engine.state->top : nullptr);
            ASSERT_NE(p, nullptr);
            if (i % 2 == 0) {  // half of them top particles, half children of the first
                p->next = engine.state->top->next;
                engine.state->top->next = p;
            }
            const int x = i % static_cast<int>(kSide), y = i / static_cast<int>(kSide);
            p->r[0] = (2.0f * static_cast<float>(x) + 1.0f) / kSide - 1.0f;
            p->r[1] = 1.0f - (2.0f * static_cast<float>(y) + 1.0f) / kSide;
            p->r[2] = 0.5f;
            p->r[3] = 1.0f;
            p->r[4] = p->r[5] = p->r[6] = 0.25f;
        }
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), S_OK);
        ASSERT_EQ(device_->BeginScene(), S_OK);
        EXPECT_EQ(QXPE_VertexCopy(engine.state, vb_, 512), S_OK);
        device_->EndScene();

        ArgbImage image;
        ASSERT_EQ(ReadBackBuffer(device_, &image), S_OK);
        int lit = 0, wrong = 0;
        for (std::uint32_t pixel : image.pixels) {
            const std::uint32_t rgb = pixel & 0xFFFFFFu;
            if (rgb == 0x3F3F3Fu)
                ++lit;  // 0.25 * 255 truncated, drawn once
            else if (rgb != 0)
                ++wrong;
        }
        EXPECT_EQ(lit, children);
        EXPECT_EQ(wrong, 0) << "no point drawn twice or elsewhere";
    }
}

TEST_F(ParticleBatches, BatchLargerThanTheBufferIsRefused) {
    Engine engine(kQuiet);
    ASSERT_NE(engine.state, nullptr);
    EXPECT_EQ(QXPE_VertexCopy(engine.state, vb_, 513), E_INVALIDARG);
    EXPECT_EQ(QXPE_VertexCopy(engine.state, vb_, 0), E_INVALIDARG);
    EXPECT_EQ(QXPE_VertexCopy(engine.state, vb_, 512), S_OK);
}
