// A picture that cannot be decoded, or that has the wrong size, makes the effect that reads
// it fail its Init cleanly: the manager then drops it and its screen keeps the still image.
// Each case replaces a store item for good, so each runs in a fresh process of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "Code/Effects/EffectPicture.h"
#include "Code/Effects/Effect_CrossFade.h"
#include "Code/Effects/Effect_Feedback.h"
#include "Code/Effects/Effect_Flow.h"
#include "Code/Effects/Effect_RZoom.h"
#include "Code/Effects/Effect_SinFire.h"
#include "Code/Effects/Effect_SinFlag.h"
#include "Code/Effects/Effect_Torpedo.h"
#include "Code/Effects/Effect_Zoom.h"
#include "Platform/system/Store.h"
#include "Tools/showrun/EffectRunner.h"
#include "tests/Code/Effects/EffectPictures.h"

namespace {

using effect_testing::StoreItem;

enum class Damage { Truncated, Garbage, WrongSize };

struct Case {
    const char* item;
    LPCSTR kind;
    Damage damage;
    std::function<Effect_Base*()> make;
};

// Replaces the item, then starts the effect; the process ends 0 when Init failed cleanly.
[[noreturn]] void StartWithDamagedItem(const Case& c) {
    std::vector<std::uint8_t> bytes = StoreItem(c.item);
    switch (c.damage) {
        case Damage::Truncated: bytes.resize(bytes.size() / 3); break;
        case Damage::Garbage:
            for (std::size_t i = 16; i < bytes.size(); i += 7) bytes[i] = static_cast<std::uint8_t>(i * 31);
            bytes.resize(std::min<std::size_t>(bytes.size(), 600));
            break;
        case Damage::WrongSize: bytes = StoreItem("ROTOZOOM.JPG"); break;  // 128 x 128
    }
    RegisterStoreItem(c.kind, c.item, bytes.data(), static_cast<DWORD>(bytes.size()));
    EffectRunner runner;
    if (FAILED(runner.Open())) std::exit(2);
    const HRESULT hr = runner.Start(c.make());
    std::exit(FAILED(hr) && runner.Effect() == nullptr ? 0 : 1);
}

TEST(EffectPictureDeathTest, DamagedPicturesFailInitWithoutACrash) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Case cases[] = {
        {"ROTOZOOM.JPG", RT_RCDATA, Damage::Truncated, [] { return new Effect_RZoom; }},
        {"MZOOM_18.JPG", RT_RCDATA, Damage::WrongSize, [] { return new Effect_Zoom; }},
        {"EFFECT_TEXTURE_FLOW.JPG", RT_RCDATA, Damage::Garbage, [] { return new Effect_Flow; }},
        {"QX_CROSSFADE.JPG", RT_RCDATA, Damage::WrongSize, [] { return new Effect_CrossFade; }},
        {"FLAG.BMP", RT_BITMAP, Damage::Truncated, [] { return new Effect_SinFlag; }},
        {"FLAG.BMP", RT_BITMAP, Damage::WrongSize, [] { return new Effect_Feedback; }},
        {"FIRE.BMP", RT_BITMAP, Damage::Garbage, [] { return new Effect_SinFire; }},
        {"FONT.DDS", RT_RCDATA, Damage::Truncated, [] { return new Effect_Torpedo; }},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(StoreItem(c.item).empty()) << c.item;
        EXPECT_EXIT(StartWithDamagedItem(c), testing::ExitedWithCode(0), "") << c.item;
    }
}

}  // namespace
