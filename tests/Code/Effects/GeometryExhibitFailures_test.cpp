// The six geometry exhibits failing under the effect manager: a state block the device will
// not record drops each of them with its own log line, and a refused clear fails that frame
// only, with the end-render states put back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Code/BSP/EffectMgr.h"
#include "Code/Core/kvDevice.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/Effect_Amiga_Ball.h"
#include "Code/Effects/Effect_Duck.h"
#include "Code/Effects/Effect_Glenz.h"
#include "Code/Effects/Effect_TeaPot.h"
#include "Code/Effects/Effect_TextureTunnel.h"
#include "Code/Effects/Effect_VectorBalls.h"
#include "Tools/showrun/EffectRunner.h"
#include "tests/support/D3DProxy.h"

namespace {

// Same factory shape as the list expects: it creates a T with new and returns it as an Effect_Base
// pointer.
template <typename T>
Effect_Base* Make() {
    return new T;
}

// In the manager's creation order.
const EffectListEntry kExhibits[] = {
    {"effect_texturetunnel", Make<Effect_TextureTunnel>}, {"effect_amiga_ball", Make<Effect_Amiga_Ball>},
    {"effect_duck", Make<Effect_Duck>},                   {"effect_teapot", Make<Effect_TeaPot>},
    {"effect_vector_balls", Make<Effect_VectorBalls>},    {"effect_glenz", Make<Effect_Glenz>},
};
// Six entries, and screen i is kExhibits[i]. kRefused is the only error the proxy returns here.
constexpr int kCount = static_cast<int>(std::size(kExhibits));
constexpr HRESULT kRefused = D3DERR_NOTAVAILABLE;

// Overlapping count: the search resumes one character past each hit, so "aa" is found twice in
// "aaa".
int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class GeometryExhibitFailures : public ::testing::Test {
protected:
    // The proxy becomes the global device, so effect code meets its hooks, while the test reads
    // state through m_runner.Device().
    void SetUp() override {
        ASSERT_EQ(m_runner.Open(), S_OK);
        m_proxy = std::make_unique<DeviceProxy>(m_runner.Device());
        g_d3d_device = m_proxy.get();
        g_debug_mode = 1;  // the log lines are copied to standard error
    }
    // Textures and the manager go while the proxy is still installed; only then is the runner's
    // device restored.
    void TearDown() override {
        g_debug_mode = 0;
        for (IDirect3DTexture9*& texture : m_textures) {
            if (texture) texture->Release();
        }
        m_manager.reset();
        g_d3d_device = m_runner.Device();
    }

    std::string StartAll() {
        // A fresh manager per call, so the second case again starts all six.
        m_manager = std::make_unique<CEffectMgr>();
        m_manager->UseEffectList(kExhibits, kCount);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(m_manager->Init());
        return ::testing::internal::GetCapturedStderr();
    }

    EffectRunner m_runner;
    std::unique_ptr<DeviceProxy> m_proxy;
    std::unique_ptr<CEffectMgr> m_manager;
    IDirect3DTexture9* m_textures[kCount] = {};
};

TEST_F(GeometryExhibitFailures, AnExhibitWhoseStatesCannotBeRecordedIsDropped) {
    struct Case {
        const char* what;
        bool everyStateCall;  // else the end of the first recording is refused
        std::vector<std::string> lines;
    };
    // Both cases expect these six Init lines, one per exhibit. The block-end case adds each
    // exhibit's own init_state_block line on top.
    const std::vector<std::string> initLines = {
        "Effect_TextureTunnel::Init - Error creating stateblock : D3DERR_NOTAVAILABLE",
        "Effect_Amiga_Ball::Init - Error creating stateblock : D3DERR_NOTAVAILABLE",
        "Effect_Duck::Init - Error creating stateblocks : D3DERR_NOTAVAILABLE",
        "Effect_Teapot::Init - Error creating stateblock : D3DERR_NOTAVAILABLE",
        "Effect_VectorBalls::Init - Error creating stateblock : D3DERR_NOTAVAILABLE",
        "Effect_Glenz::Init - Error creating stateblock : D3DERR_NOTAVAILABLE",
    };
    const Case cases[] = {
        {"block end refused",
         false,
         {"Effect_TextureTunnel::init_state_block - Failure to allocate begin_render state block! : D3DERR_NOTAVAILABLE",
          "Effect_Amiga_Ball::init_state_block - Failure to allocate begin_render state block! : D3DERR_NOTAVAILABLE",
          "Effect_Duck::failure to create begin render state block : D3DERR_NOTAVAILABLE",
          "Effect_TeaPost::Init State Block - failure to create begin render block : D3DERR_NOTAVAILABLE",
          "Effect_VectorBalls: Failure creating begin render state block : D3DERR_NOTAVAILABLE",
          "Effect_Glenz ::Init - Error creating initial render stateblock : D3DERR_NOTAVAILABLE"}},
        {"state calls refused", true, {}},
    };
    for (const Case& c : cases) {
        // Labels every failed expectation below with the case name.
        SCOPED_TRACE(c.what);
        if (c.everyStateCall) {
            // Refuses every state call while letting all named calls pass.
            m_proxy->failWhen = [](const StateCall&) { return kRefused; };
            m_proxy->failCall = [](const char*) { return S_OK; };
        } else {
            m_proxy->failWhen = [](const StateCall&) { return S_OK; };
            // Refuses only EndStateBlock, so every exhibit fails at the end of its recording.
            m_proxy->failCall = [](const char* name) { return std::string(name) == "EndStateBlock" ? kRefused : S_OK; };
        }
        const std::string log = StartAll();
        // No geometry exhibit survives either refusal, so all six re-indexing lines appear.
        EXPECT_EQ(m_manager->m_nEffects, 0) << log;
        EXPECT_EQ(Occurrences(log, "Couldn't init effect, re-indexing effect base"), kCount);
        for (const std::string& line : initLines) EXPECT_EQ(Occurrences(log, line), 1) << line;
        for (const std::string& line : c.lines) EXPECT_EQ(Occurrences(log, line), 1) << line;
        if (c.everyStateCall) {
            // Each exhibit logs one base-state failure when every state call is refused, six in
            // all.
            EXPECT_EQ(Occurrences(log, "Failure setting base state! : D3DERR_NOTAVAILABLE"), kCount);
        }
    }
}

TEST_F(GeometryExhibitFailures, ARefusedClearFailsThatFrameAndPutsTheLevelStatesBack) {
    ASSERT_EQ(Occurrences(StartAll(), "Couldn't init effect"), 0);
    ASSERT_EQ(m_manager->m_nEffects, kCount);
    for (int i = 0; i < kCount; ++i) {
        const std::string name = std::string("textures/museum/") + kExhibits[i].name;
        // Registered at index i without the IsEffectTexture check that the other suite makes.
        m_manager->RegisterEffect(name.c_str(), i);
        ASSERT_EQ(m_manager->CreateDynamicTexture(i, &m_textures[i]), S_OK) << name;
    }
    IDirect3DDevice9* device = m_runner.Device();
    // Mirrors the other suite's frame helper: target saved and restored, capture only around the
    // loop, results in list order. The time is fixed at 1.0.
    auto frame = [&](std::string* log) {
        std::vector<HRESULT> results;
        IDirect3DSurface9* target = nullptr;
        EXPECT_EQ(device->GetRenderTarget(0, &target), S_OK);
        EXPECT_EQ(device->BeginScene(), S_OK);
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < kCount; ++i) results.push_back(m_manager->RenderEffect(i, 1.0f, 1024, m_textures[i]));
        *log = ::testing::internal::GetCapturedStderr();
        device->SetRenderTarget(0, target);
        target->Release();
        device->EndScene();
        return results;
    };

    m_proxy->failCall = [](const char* name) { return std::string(name) == "Clear" ? kRefused : S_OK; };
    std::string log;
    // Every screen returns the refusal unchanged, not a different error.
    for (HRESULT hr : frame(&log)) EXPECT_EQ(hr, kRefused);
    for (const char* line : {"Effect_TextureTunnel::render - Failure to clear device. : D3DERR_NOTAVAILABLE",
                             "Effect_Amiga_Ball::render - Failure to clear device. : D3DERR_NOTAVAILABLE",
                             "Effect_Duck::Render - failed to render scene : D3DERR_NOTAVAILABLE",
                             "Effect_Teapot:: - Render:: Failure clearing device : D3DERR_NOTAVAILABLE",
                             "Effect_VectorBalls - Render - Failure to clear device : D3DERR_NOTAVAILABLE",
                             "Effect_Glenz - render - failed to clear device. : D3DERR_NOTAVAILABLE"}) {
        EXPECT_EQ(Occurrences(log, line), 1) << line;
    }
    // The end-render blocks ran: lighting, depth and the sprite states are the level's again.
    for (auto [state, value] : {std::pair{D3DRS_LIGHTING, DWORD{FALSE}}, {D3DRS_ZENABLE, DWORD{FALSE}},
                                {D3DRS_POINTSPRITEENABLE, DWORD{FALSE}}, {D3DRS_ALPHABLENDENABLE, DWORD{FALSE}}}) {
        DWORD now = 0;
        device->GetRenderState(state, &now);
        EXPECT_EQ(now, value) << "render state " << state;
    }

    // With the refusal lifted, the very next frame succeeds on all six, so the failed clear left
    // nothing behind.
    m_proxy->failCall = [](const char*) { return S_OK; };
    for (HRESULT hr : frame(&log)) EXPECT_EQ(hr, S_OK);
}

}  // namespace
