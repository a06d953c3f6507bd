// The effect manager: creation order, dropping and re-packing effects that fail to start,
// one loading-bar step per effect, one error box, and binding textures by name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Code/BSP/EffectMgr.h"
#include "Code/BSP/qxLoaderBar.h"
#include "Code/Core/kvDevice.h"
#include "Code/Effects/Effect_Base.h"
#include "Platform/d3d9/HeadlessDevice.h"

namespace {

// Effects whose start and name are chosen by the test; each records what happened to it.
struct Journal {
    // Names in the order their first Destroy ran; the drop test expects exactly the failed effects
    // here, each once, so the manager must destroy every effect it drops and no effect it keeps.
    std::vector<std::string> destroyed;
};
Journal g_journal;
// Names whose Init returns E_FAIL; SetUp empties it, so a test fills it before the manager's Init
// runs.
std::vector<std::string> g_failing;

class ScriptedEffect : public Effect_Base {
public:
    explicit ScriptedEffect(const char* name) : m_name(name) {}
    // The manager may call Destroy and then delete the effect; the m_destroyed guard keeps that
    // from writing the name to the journal twice.
    ~ScriptedEffect() override { Destroy(); }
    HRESULT Init() override {
        for (const std::string& name : g_failing)
            if (name == m_name) return E_FAIL;
        return S_OK;
    }
    // Binding goes through the base's EffectNameMatches, which the base tests show matches
    // anywhere in the name and case-sensitively, so "effect_c_2" still finds "effect_c".
    bool MatchesName(const char* name) override { return EffectNameMatches(name, m_name); }
    void Destroy() override {
        if (m_destroyed) return;
        m_destroyed = true;
        g_journal.destroyed.push_back(m_name);
    }
    const char* m_name;
    bool m_destroyed = false;
};

constexpr const char* kNames[] = {"effect_a", "effect_b", "effect_c", "effect_d", "effect_e", "effect_fire", "effect_sinfire"};
// A template gives each list entry a plain capture-free function as its factory, one per name.
template <int N>
Effect_Base* MakeScripted() {
    return new ScriptedEffect(kNames[N]);
}

// The "effect_unbuilt" entry has no factory: the tests expect the manager to skip it with no bar
// step, no slot and no texture binding.
const EffectListEntry kList[] = {
    {kNames[0], MakeScripted<0>}, {kNames[1], MakeScripted<1>}, {"effect_unbuilt", nullptr},
    {kNames[2], MakeScripted<2>}, {kNames[3], MakeScripted<3>}, {kNames[4], MakeScripted<4>},
    {kNames[5], MakeScripted<5>}, {kNames[6], MakeScripted<6>},
};
// Eight entries in all; kBuilt (7) counts those with a factory.
constexpr int kListSize = static_cast<int>(sizeof kList / sizeof kList[0]);
constexpr int kBuilt = kListSize - 1;

class EffectMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateHeadlessDevice(64, 64, D3DFMT_X8R8G8B8, &device_), S_OK);
        // The manager and the loading bar reach the device through this global, so it is set
        // before any of them is used.
        g_d3d_device = device_;
        // The journal and the failing list are globals, so each test starts them empty.
        g_journal = {};
        g_failing.clear();
    }
    void TearDown() override {
        // The global is cleared before the release so that nothing can reach a released device
        // through it.
        g_d3d_device = nullptr;
        if (device_) device_->Release();
    }

    // Runs Init under a loading bar; returns what went to standard error (the error boxes).
    std::string InitUnderBar(CEffectMgr& manager, float* progress) {
        qxLoaderBar bar;
        EXPECT_EQ(bar.Init(), S_OK);
        // The list must be in place before Init, which walks it in order.
        manager.UseEffectList(kList, kListSize);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(manager.Init());
        const std::string boxes = ::testing::internal::GetCapturedStderr();
        *progress = bar.progress;
        return boxes;
    }
    // The search resumes one character past each hit, so overlapping occurrences are counted too.
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    IDirect3DDevice9* device_ = nullptr;
};

TEST_F(EffectMgrTest, FailedEffectsAreDroppedTheRestKeepOrderAndOneBoxIsShown) {
    g_failing = {"effect_b", "effect_c"};
    CEffectMgr manager;
    float progress = 0.0f;
    const std::string boxes = InitUnderBar(manager, &progress);

    // Seven built effects minus the two that fail leaves 5, and the next loop checks they keep
    // their list order.
    ASSERT_EQ(manager.m_nEffects, kBuilt - 2);
    const char* expected[] = {"effect_a", "effect_d", "effect_e", "effect_fire", "effect_sinfire"};
    for (int i = 0; i < manager.m_nEffects; ++i)
        EXPECT_STREQ(static_cast<ScriptedEffect*>(manager.m_pEffects[i])->m_name, expected[i]);
    // The survivors are packed to the front: every slot past the count is null, with no gaps where
    // the failed effects were.
    for (int i = manager.m_nEffects; i < CEffectMgr::kMaxEffects; ++i) EXPECT_EQ(manager.m_pEffects[i], nullptr);
    EXPECT_EQ(g_journal.destroyed, (std::vector<std::string>{"effect_b", "effect_c"}));
    // The bar moves 1/28 for each of the 7 built effects, including the two that failed, giving
    // 7/28 = 0.25; the unbuilt entry adds no step.
    EXPECT_FLOAT_EQ(progress, kBuilt / 28.0f) << "one bar step per effect tried";
    // The box text is matched verbatim, and it must appear exactly once however many effects fail.
    EXPECT_EQ(Count(boxes, "One ore more effect(s) has failed to initialize"), 1);
}

TEST_F(EffectMgrTest, EveryEffectFailingLeavesNothingToBind) {
    g_failing = {"effect_a", "effect_b", "effect_c", "effect_d", "effect_e", "effect_fire", "effect_sinfire"};
    CEffectMgr manager;
    float progress = 0.0f;
    const std::string boxes = InitUnderBar(manager, &progress);
    EXPECT_EQ(manager.m_nEffects, 0);
    EXPECT_EQ(Count(boxes, "One ore more effect(s)"), 1);
    // With no effects kept, no texture name matches one, and RegisterEffect then leaves its slot
    // null.
    EXPECT_FALSE(manager.IsEffectTexture("textures/museum/effect_a"));
    manager.RegisterEffect("textures/museum/effect_a", 3);
    EXPECT_EQ(manager.m_pTextureEffect[3], nullptr);
}

// In steps, as the level's load runs it: each step tries one effect and moves the bar once;
// the step that finds none left is Done and shows the box, once. Before each step the manager
// names the effect it tries next (a start-up measure times the steps by it), the failed one
// included and nothing once none is left.
TEST_F(EffectMgrTest, InitInStepsTriesOneEffectPerStepAndReportsAtTheEnd) {
    g_failing = {"effect_d"};
    CEffectMgr manager;
    qxLoaderBar bar;
    ASSERT_EQ(bar.Init(), S_OK);
    manager.UseEffectList(kList, kListSize);
    manager.BeginInit();
    std::vector<float> progress;
    std::vector<std::string> named;
    ::testing::internal::CaptureStderr();
    StepResult step = StepResult::More();
    // The cap of 100 stops the loop if InitStep never reports Done.
    for (int i = 0; i < 100 && step.IsMore(); ++i) {
        // Asked before each step: it gives the effect that step will try, and null once only the
        // report is left.
        const char* next = manager.NextInitName();
        named.push_back(next ? next : "(none)");
        step = manager.InitStep();
        progress.push_back(bar.progress);
    }
    const std::string boxes = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(step.IsDone());
    // Seven steps each try one effect and an eighth reports, giving 8 progress readings.
    ASSERT_EQ(progress.size(), static_cast<std::size_t>(kBuilt + 1))
        << "one step per effect, then the report";
    for (int i = 0; i < kBuilt; ++i)
        EXPECT_FLOAT_EQ(progress[i], static_cast<float>(i + 1) / 28.0f) << "step " << i;
    EXPECT_FLOAT_EQ(progress.back(), progress[kBuilt - 1]) << "the report does not move the bar";
    // Only effect_d failed, so 6 of the 7 remain.
    EXPECT_EQ(manager.m_nEffects, kBuilt - 1);
    EXPECT_EQ(Count(boxes, "One ore more effect(s) has failed to initialize"), 1);
    EXPECT_EQ(named, (std::vector<std::string>{"effect_a", "effect_b", "effect_c", "effect_d", "effect_e",
                                               "effect_fire", "effect_sinfire", "(none)"}));
}

TEST_F(EffectMgrTest, AllStartingShowsNoBox) {
    CEffectMgr manager;
    float progress = 0.0f;
    // With nothing failing, nothing at all is written to standard error.
    EXPECT_EQ(InitUnderBar(manager, &progress), "");
    EXPECT_EQ(manager.m_nEffects, kBuilt);
}

TEST_F(EffectMgrTest, TexturesBindByNameAndRenderIntoTheirOwnTarget) {
    CEffectMgr manager;
    float progress = 0.0f;
    InitUnderBar(manager, &progress);

    struct Case {
        const char* name;
        const char* bound;  // null: not an effect texture
    };
    const Case cases[] = {
        {"textures/museum/effect_sinfire", "effect_sinfire"},  // "effect_fire" is not inside it
        {"textures/museum/effect_fire", "effect_fire"},
        {"textures/museum/effect_c_2", "effect_c"},
        {"textures/museum/wall", nullptr},
        {"textures/museum/effect_unbuilt", nullptr},
    };
    // Each case's position is also its texture index, so index 1 ends up bound to effect_fire and
    // index 3 ("wall") stays unbound.
    for (int index = 0; index < static_cast<int>(std::size(cases)); ++index) {
        const Case& c = cases[index];
        const bool isEffect = manager.IsEffectTexture(c.name);
        EXPECT_EQ(isEffect, c.bound != nullptr) << c.name;
        // RegisterEffect is called only when IsEffectTexture said yes; unmatched names must leave
        // their slot null.
        if (isEffect) manager.RegisterEffect(c.name, index);
        if (c.bound) {
            ASSERT_NE(manager.m_pTextureEffect[index], nullptr) << c.name;
            EXPECT_STREQ(static_cast<ScriptedEffect*>(manager.m_pTextureEffect[index])->m_name, c.bound);
        } else {
            EXPECT_EQ(manager.m_pTextureEffect[index], nullptr) << c.name;
        }
    }

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(manager.CreateDynamicTexture(1, &texture), S_OK);
    // ScriptedEffect draws nothing of its own, so the target shows the base effect's orange fill.
    ASSERT_EQ(manager.RenderEffect(1, 0.0f, 1024, texture), S_OK);
    ArgbImage image;
    ASSERT_EQ(ReadTexture(texture, &image), S_OK);
    texture->Release();
    // The fill's red is 0xF0, which stays above 0xE0 in the 5-bit red of the target.
    EXPECT_GT((image.At(10, 10) >> 16) & 0xFF, 0xE0u) << "the base effect's orange";
    EXPECT_EQ(manager.CreateDynamicTexture(3, &texture), E_FAIL) << "an unbound index has no effect";
}

}  // namespace
