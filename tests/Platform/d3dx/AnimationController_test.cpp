#include <gtest/gtest.h>

#include <cmath>

#include "Platform/d3dx/D3DXAnimationObject.h"

namespace {

using namespace d3dxanim;

xfile::TimedFloatKey ZRotationKey(std::uint32_t time, float angle) {
    return {time, {std::cos(angle / 2), 0, 0, std::sin(angle / 2)}};
}

// One frame turned about z from 0 to 90 degrees over 4800 ticks and back by 9600, and moved
// along x from 0 to 10 over the same 9600 ticks.
AnimationSet TurnAndMove(D3DXMATRIX* target) {
    xfile::Animation animation;
    animation.frameName = "arm";
    animation.keys.push_back(
        {0, {ZRotationKey(0, 0), ZRotationKey(4800, D3DX_PI / 2), ZRotationKey(9600, 0)}});
    animation.keys.push_back({2, {{0, {0, 0, 0}}, {9600, {10, 0, 0}}}});
    AnimationSet set;
    set.outputs.push_back({target, animation});
    set.lengthTicks = 9600;
    return set;
}

TEST(AnimationController, AdvancesInSecondsSlerpsRotationsAndLoops) {
    D3DXMATRIX arm;
    D3DXMatrixIdentity(&arm);
    ID3DXAnimationController* controller = nullptr;
    ASSERT_EQ(CreateAnimationController(4800, {TurnAndMove(&arm)}, &controller), S_OK);
    EXPECT_EQ(controller->GetNumAnimationSets(), 1u);

    struct Step {
        double delta;  // seconds
        float angle;   // expected turn about z
        float x;       // expected translation
    };
    const Step steps[] = {
        {0.5, D3DX_PI / 4, 2.5f},    // 2400 ticks: halfway to the first key
        {0.5, D3DX_PI / 2, 5.0f},    // 4800 ticks
        {0.75, D3DX_PI / 8, 8.75f},  // 8400 ticks
        {0.5, D3DX_PI / 8, 1.25f},   // 10800 ticks = 1200 into the second loop
        {-0.25, 0.0f, 0.0f},         // back to the loop's start
    };
    for (const Step& step : steps) {
        ASSERT_EQ(controller->AdvanceTime(step.delta, nullptr), S_OK);
        D3DXMATRIX expected;
        D3DXMatrixRotationZ(&expected, step.angle);
        expected._41 = step.x;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(arm.m[r][c], expected.m[r][c], 1e-4f) << controller->GetTime();
        }
    }
    EXPECT_DOUBLE_EQ(controller->GetTime(), 2.0);
    EXPECT_EQ(controller->AdvanceTime(std::nan(""), nullptr), D3DERR_INVALIDCALL);
    controller->Release();

    EXPECT_EQ(CreateAnimationController(0, {}, &controller), D3DXERR_INVALIDDATA);
    EXPECT_EQ(controller, nullptr);
}

}  // namespace
