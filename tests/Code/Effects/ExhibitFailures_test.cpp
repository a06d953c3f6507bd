// The six palette, bar and point exhibits failing at each step they have, under the effect
// manager: a failed start drops the effect with a log line that names the step, a failed
// frame is reported for that frame only, and the rest of the show goes on.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Code/BSP/EffectMgr.h"
#include "Code/Core/kvDevice.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/Effect_Copper.h"
#include "Code/Effects/Effect_Fire.h"
#include "Code/Effects/Effect_PointTunnel.h"
#include "Code/Effects/Effect_Shadebob.h"
#include "Code/Effects/Effect_Shadecomet.h"
#include "Code/Effects/Effect_Starfield.h"
#include "Tools/showrun/EffectRunner.h"
#include "tests/support/D3DProxy.h"

namespace {

// Factory held by each list entry. It creates a T with new and hands it back as an Effect_Base
// pointer, so one entry type can stand for any of the six exhibits.
template <typename T>
Effect_Base* Make() {
    return new T;
}

// In the manager's creation order.
const EffectListEntry kExhibits[] = {
    {"effect_ptunnel", Make<Effect_PointTunnel>},      {"effect_starfield", Make<Effect_StarField>},
    {"effect_fire", Make<Effect_Fire>},                {"effect_shade_comet", Make<Effect_Shadecomet>},
    {"effect_shade_bob", Make<Effect_Shadebob>},       {"effect_copper", Make<Effect_Copper>},
};
// Six entries. This count sizes textures_ and bounds every per-screen loop, so screen index i
// always means kExhibits[i]: 0 is the tunnel and 5 is the bars.
constexpr int kCount = static_cast<int>(std::size(kExhibits));

// The one error the proxy gives back for a refused call. The expected log lines end in its name.
constexpr HRESULT kRefused = D3DERR_NOTAVAILABLE;

// Counts overlapping hits, because the search resumes one character past each hit rather than past
// its end. For example, "aa" is found twice in "aaa". The tests use the count to require each log
// line exactly once.
int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class ExhibitFailureTest : public ::testing::Test {
protected:
    // The proxy wraps the runner's device and is installed as the global device. Effect code that
    // goes through g_d3d_device therefore meets the proxy's failCall, failWhen and editCaps hooks,
    // while the frame calls below use runner_.Device() directly.
    void SetUp() override {
        ASSERT_EQ(runner_.Open(), S_OK);
        proxy_ = std::make_unique<DeviceProxy>(runner_.Device());
        g_d3d_device = proxy_.get();
        g_debug_mode = 1;  // the log lines are copied to standard error
    }
    // Order matters here. Textures are released and the manager is reset while the proxy is still
    // the global device, and only after that is the runner's device put back.
    void TearDown() override {
        g_debug_mode = 0;
        for (IDirect3DTexture9*& texture : textures_)
            if (texture) texture->Release();
        manager_.reset();
        g_d3d_device = runner_.Device();
    }

    // Starts the six under the manager; what the log and the error box said.
    std::string StartAll() {
        // A fresh manager on each call, so each case in a loop starts with the full list of six
        // rather than with the survivors of the previous case.
        manager_ = std::make_unique<CEffectMgr>();
        manager_->UseEffectList(kExhibits, kCount);
        ::testing::internal::CaptureStderr();
        // Init must still report success when exhibits are dropped. Drops show only in m_nEffects
        // and in the captured log.
        EXPECT_TRUE(manager_->Init());
        return ::testing::internal::GetCapturedStderr();
    }

    // Binds each exhibit's screen, as the level does while it loads, to index i.
    void BindScreens() {
        for (int i = 0; i < kCount; ++i) {
            // The screen name is the list name under the museum prefix. For i = 2 this gives
            // "textures/museum/effect_fire". The manager must recognize it before it is registered
            // at index i.
            const std::string name = std::string("textures/museum/") + kExhibits[i].name;
            ASSERT_TRUE(manager_->IsEffectTexture(name.c_str())) << name;
            manager_->RegisterEffect(name.c_str(), i);
            // The created texture is stored in textures_[i], which TearDown releases. A failed
            // ASSERT leaves only this helper, not the test.
            ASSERT_EQ(manager_->CreateDynamicTexture(i, &textures_[i]), S_OK) << name;
        }
    }

    // One frame's refresh of every screen, as the level does it; each screen's result.
    std::vector<HRESULT> Frame(float time, std::string* log) {
        std::vector<HRESULT> results;
        IDirect3DDevice9* device = runner_.Device();
        // The current target is saved before the effects run and set back afterwards. The device
        // then ends the scene with the frame's own target, even when an effect failed partway
        // through.
        IDirect3DSurface9* frameTarget = nullptr;
        EXPECT_EQ(device->GetRenderTarget(0, &frameTarget), S_OK);
        EXPECT_EQ(device->BeginScene(), S_OK);
        ::testing::internal::CaptureStderr();
        // Capture covers only the render loop, so the log holds this frame's lines alone. Results
        // come back one per screen, in list order.
        for (int i = 0; i < kCount; ++i) results.push_back(manager_->RenderEffect(i, time, 1024, textures_[i]));
        *log = ::testing::internal::GetCapturedStderr();
        device->SetRenderTarget(0, frameTarget);
        frameTarget->Release();
        device->EndScene();
        return results;
    }

    template <typename T>
    T* Exhibit(int index) {
        // The slot is filled by RegisterEffect. The static_cast is unchecked, so index and T must
        // match the list order.
        return static_cast<T*>(manager_->m_pTextureEffect[index]);
    }

    EffectRunner runner_;
    std::unique_ptr<DeviceProxy> proxy_;
    std::unique_ptr<CEffectMgr> manager_;
    // Zeroed so that TearDown skips slots where no texture was created.
    IDirect3DTexture9* textures_[kCount] = {};
};

TEST_F(ExhibitFailureTest, AnExhibitThatCannotStartIsDroppedWithALineNamingTheStep) {
    struct Case {
        const char* call;  // the refused call; "state" refuses every state setting
        std::vector<std::string> survivors;
        std::vector<std::string> lines;
    };
    // These are the survivors when vertex buffers are refused. The second list survives when
    // textures or caps are refused. Both are in list order, since survivors are compared slot by
    // slot.
    const std::vector<std::string> bufferless = {"effect_fire", "effect_shade_comet", "effect_shade_bob"};
    const std::vector<std::string> textureless = {"effect_ptunnel", "effect_starfield", "effect_copper"};
    const Case cases[] = {
        {"CreateVertexBuffer",
         bufferless,
         {"Effect_PointTunnel::Init - Error Creating vertex buffer : D3DERR_NOTAVAILABLE",
          "Effect_StarField::Init - Error Creating vertex buffer : D3DERR_NOTAVAILABLE",
          "Effect_Copper::Init - Error Creating vertex buffer : D3DERR_NOTAVAILABLE"}},
        {"CreateTexture",
         textureless,
         {"Effect_Fire::Init - Error creating Dynamic Texture : D3DERR_NOTAVAILABLE",
          "Effect_Shadecomet::Init - Error creating Dynamic Texture : D3DERR_NOTAVAILABLE",
          "Effect_Shadebob::Init - Error creating Dynamic Texture : D3DERR_NOTAVAILABLE"}},
        {"GetDeviceCaps",
         textureless,
         {"Effect_Fire::Init - Failed to GetCaps", "Effect_Shadecomet::Init - Failed to GetCaps",
          "Effect_Shadebob::Init - Failed to GetCaps"}},
        {"EndStateBlock",
         {},
         {"Effect_PointTunnel::init_state_block - failure creating begin render state block.",
          "Effect_StarField:: init_state_block - failed to create begin render block.",
          "Effect_Fire::Init_state_block = begin render state failed creation",
          "Effect_Shadecomet::init_state_block - failed to create begin_render state block\n",
          "Effect_Shadebob::Init state block - Failed to create begin render block",
          "Effect_Copper::Init_state_block = begin render state failed creation"}},
        {"state",
         {},
         {"Effect_PointTunnel::Init - Error creating stateblock", "Effect_StarField::Init - Error creating stateblock",
          "Effect_Fire::Init - could not init the state block",
          "Effect_Shadecomet::Init - could not init the state block",
          "Effect_Shadebob::Init - could not init the state block", "Effect_Copper::Init - Error creating stateblock"}},
    };
    // Both hooks are set anew in every case, so a refusal left over from the previous case cannot
    // leak into the next start.
    for (const Case& c : cases) {
        const std::string call = c.call;
        if (call == "state") {
            // The "state" case refuses every state call through failWhen while failCall passes
            // every named call.
            proxy_->failWhen = [](const StateCall&) { return kRefused; };
            proxy_->failCall = [](const char*) { return S_OK; };
        } else {
            proxy_->failWhen = [](const StateCall&) { return S_OK; };
            // The name is captured as a std::string, so the comparison with the proxy's const
            // char* compares text rather than pointers.
            proxy_->failCall = [call](const char* name) { return call == name ? kRefused : S_OK; };
        }
        const std::string log = StartAll();
        // m_nEffects counts the survivors. Checking slot i against survivors[i] shows that the
        // dropped exhibits leave no gaps and the rest keep their order.
        ASSERT_EQ(manager_->m_nEffects, static_cast<int>(c.survivors.size())) << c.call << "\n" << log;
        for (int i = 0; i < manager_->m_nEffects; ++i)
            EXPECT_TRUE(manager_->m_pEffects[i]->MatchesName(c.survivors[i].c_str())) << c.call << " slot " << i;
        // One re-indexing line per dropped exhibit. This is 6 minus the survivors: 3 for
        // CreateVertexBuffer and 6 for EndStateBlock.
        EXPECT_EQ(Occurrences(log, "Couldn't init effect, re-indexing effect base"),
                  kCount - static_cast<int>(c.survivors.size()))
            << c.call;
        // However many exhibits fail, the error-box line appears once per Init.
        EXPECT_EQ(Occurrences(log, "[Error] One ore more effect(s) has failed to initialize"), 1) << "one box, " << c.call;
        for (const std::string& line : c.lines) EXPECT_EQ(Occurrences(log, line), 1) << c.call << ": " << line;
        if (call == "state") {
            // Each of the six logs its own base-state failure when every state call is refused.
            EXPECT_EQ(Occurrences(log, "Failure setting base state! : D3DERR_NOTAVAILABLE"), kCount);
        }
    }
}

TEST_F(ExhibitFailureTest, WithoutDynamicTexturesThePaletteExhibitsUseManagedOnes) {
    // Only the dynamic-texture bit is cleared from the reported caps. It stays cleared for both
    // starts in this test.
    proxy_->editCaps = [](D3DCAPS9& caps) { caps.Caps2 &= ~D3DCAPS2_DYNAMICTEXTURES; };
    proxy_->failCall = [](const char* name) { return std::string(name) == "CreateTexture" ? kRefused : S_OK; };
    const std::string log = StartAll();
    // Fire still logs the dynamic-texture error, while Shadecomet and Shadebob log a plain texture
    // error. This shows those two took a different creation path without the cap.
    EXPECT_EQ(Occurrences(log, "Effect_Fire::Init - Error creating Dynamic Texture"), 1);
    EXPECT_EQ(Occurrences(log, "Effect_Shadecomet::Init - Error creating Texture : "), 1);
    EXPECT_EQ(Occurrences(log, "Effect_Shadebob::Init - Error creating Texture : "), 1);

    // Only the refusal is lifted. The second start sees the same stripped caps and must keep all
    // six.
    proxy_->failCall = [](const char*) { return S_OK; };
    EXPECT_EQ(Occurrences(StartAll(), "Couldn't init effect"), 0);
    ASSERT_EQ(manager_->m_nEffects, kCount);
    BindScreens();
    std::string frameLog;
    for (float t : {0.5f, 1.0f, 1.5f})
        for (HRESULT hr : Frame(t, &frameLog)) EXPECT_EQ(hr, S_OK) << "at " << t;
    D3DSURFACE_DESC desc{};
    // Index 4 is Shadebob. Without the cap its texture must be in the managed pool and be locked
    // with no flags.
    ASSERT_EQ(Exhibit<Effect_Shadebob>(4)->m_pTexture->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(Exhibit<Effect_Shadebob>(4)->m_dwLockFlags, 0u);
}

TEST_F(ExhibitFailureTest, AFailedFrameIsReportedAndTheNextFrameDrawsAgain) {
    EXPECT_EQ(Occurrences(StartAll(), "Couldn't init effect"), 0);
    ASSERT_EQ(manager_->m_nEffects, kCount);

    // A screen whose target cannot be made is the manager's to report.
    proxy_->failCall = [](const char* name) { return std::string(name) == "CreateTexture" ? kRefused : S_OK; };
    // Index 10 lies outside the six screens that BindScreens uses, so the refused texture leaves
    // indices 0 to 5 untouched.
    manager_->RegisterEffect("textures/museum/effect_copper", 10);
    IDirect3DTexture9* refused = nullptr;
    ::testing::internal::CaptureStderr();
    // The manager passes the proxy's error back unchanged and also logs it.
    EXPECT_EQ(manager_->CreateDynamicTexture(10, &refused), kRefused);
    EXPECT_EQ(Occurrences(::testing::internal::GetCapturedStderr(),
                          "CEffectMgr::CreateDynamicTexture FAILED! : D3DERR_NOTAVAILABLE"),
              1);
    proxy_->failCall = [](const char*) { return S_OK; };
    BindScreens();

    std::string log;
    Frame(0.5f, &log);  // the tunnel's first call is skipped; everything else updates

    struct Case {
        const char* what;
        std::function<void()> breakIt, mendIt;
        std::vector<bool> frameFails;  // per screen, in list order
        std::vector<std::string> lines;
    };
    // Builds a break action: a lambda that, when run, installs a failCall refusing only the named
    // call. The name is copied so it outlives the argument.
    auto refuse = [this](const char* call) {
        const std::string refusedCall = call;
        return [this, refusedCall] {
            proxy_->failCall = [refusedCall](const char* name) { return refusedCall == name ? kRefused : S_OK; };
        };
    };
    auto mend = [this] { proxy_->failCall = [](const char*) { return S_OK; }; };
    // Lock outputs shared by all six locks. They are filled but never read.
    void* held = nullptr;
    D3DLOCKED_RECT rect{};
    // Every screen's own texture or buffer held locked by someone else for one frame.
    auto lockAll = [&] {
        // The test takes these locks itself, so each effect's own lock in the next frame fails
        // with D3DERR_INVALIDCALL, as the expected lines show.
        Exhibit<Effect_PointTunnel>(0)->m_pVB->Lock(0, 0, &held, 0);
        Exhibit<Effect_StarField>(1)->m_pVB->Lock(0, 0, &held, 0);
        Exhibit<Effect_Fire>(2)->m_pTexture->LockRect(0, &rect, nullptr, 0);
        Exhibit<Effect_Shadecomet>(3)->m_pTexture->LockRect(0, &rect, nullptr, 0);
        Exhibit<Effect_Shadebob>(4)->m_pTexture->LockRect(0, &rect, nullptr, 0);
        Exhibit<Effect_Copper>(5)->m_pVB->Lock(0, 0, &held, 0);
    };
    auto unlockAll = [&] {
        Exhibit<Effect_PointTunnel>(0)->m_pVB->Unlock();
        Exhibit<Effect_StarField>(1)->m_pVB->Unlock();
        Exhibit<Effect_Fire>(2)->m_pTexture->UnlockRect(0);
        Exhibit<Effect_Shadecomet>(3)->m_pTexture->UnlockRect(0);
        Exhibit<Effect_Shadebob>(4)->m_pTexture->UnlockRect(0);
        Exhibit<Effect_Copper>(5)->m_pVB->Unlock();
    };
    // frameFails gives one flag per screen in list order. Each listed line must appear exactly
    // once in that frame's log.
    const Case cases[] = {
        {"clear refused",
         refuse("Clear"),
         mend,
         // The bars do not look at the clear's result.
         {true, true, true, true, true, false},
         {"Effect_PointTunnel - Render - Failure to clear device : D3DERR_NOTAVAILABLE",
          "Effect_StarField::Render - Failure clearing device : D3DERR_NOTAVAILABLE",
          "Effect_Fire::Render Failed to clear device\n",
          "Effect_ShadeComet- Render: failed to clear device. : D3DERR_NOTAVAILABLE",
          "Effect_Shadebob::Render - Failed to clear device : D3DERR_NOTAVAILABLE",
          "Effect_Shadebob - Render - Failure to call render subfunction : D3DERR_NOTAVAILABLE"}},
        {"stream refused",
         refuse("SetStreamSource"),
         mend,
         {false, false, false, false, false, true},
         {"Effect_Copper::Render - SetStreamSource : D3DERR_NOTAVAILABLE"}},
        {"draw refused",
         refuse("DrawPrimitive"),
         mend,
         {false, false, false, false, false, true},
         {"Effect_Copper::Render - DrawPrimitive : D3DERR_NOTAVAILABLE"}},
        {"locked elsewhere",
         lockAll,
         unlockAll,
         // The palette exhibits and the tunnel draw on with what their texture or buffer held.
         {false, true, false, false, false, true},
         {"Effect_PointTunnel::copy_to_vb - Error Locking vertex buffer : D3DERR_INVALIDCALL",
          "Effect_StarField:: copy to vb - Error Locking vertex buffer : D3DERR_INVALIDCALL",
          "Effect_StarField:: failure in Render - to call update : D3DERR_INVALIDCALL",
          " Effect_Fire::update - failed to lock rect : D3DERR_INVALIDCALL",
          "Effect_Shadecomet: Failure to lock rect : D3DERR_INVALIDCALL",
          "Effect_Shadebob::update - Error locking Texture : D3DERR_INVALIDCALL",
          "Effect_Copper::Render - Error locking vertex buffer : D3DERR_INVALIDCALL"}},
    };
    // Time rises by 0.1 on every frame across all cases, so no two frames share a time.
    float time = 1.0f;
    for (const Case& c : cases) {
        // Two frames first, so that the tunnel's next call is one it draws.
        if (manager_->m_pTextureEffect[0] && Exhibit<Effect_PointTunnel>(0)->m_nSkip != 1) Frame(time += 0.1f, &log);
        c.breakIt();
        const std::vector<HRESULT> broken = Frame(time += 0.1f, &log);
        // The break is mended right after the broken frame, before any check, so the frames that
        // follow run against an unbroken device.
        c.mendIt();
        for (int i = 0; i < kCount; ++i)
            EXPECT_EQ(FAILED(broken[i]), c.frameFails[i]) << c.what << ": " << kExhibits[i].name << "\n" << log;
        for (const std::string& line : c.lines) EXPECT_EQ(Occurrences(log, line), 1) << c.what << ": " << line;

        // The next frames draw as before.
        for (int frame = 0; frame < 2; ++frame) {
            // Two mended frames. Each of the six must return S_OK, so no break leaves lasting
            // damage.
            const std::vector<HRESULT> mended = Frame(time += 0.1f, &log);
            for (int i = 0; i < kCount; ++i) EXPECT_EQ(mended[i], S_OK) << c.what << ", after: " << kExhibits[i].name;
        }
    }
}

}  // namespace
