// The star field on the headless device: the reseeded shared sequence and one star's flight
// from the far end towards the camera and back.

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>

#include "Code/Effects/Effect_Starfield.h"
#include "Platform/d3dx/d3dx9math.h"
#include "Platform/common/CrtRand.h"
#include "tests/Code/Effects/EffectPixels.h"

namespace {

using Star = Effect_StarField::Star;

TEST(EffectStarField, InitReseedsTheSharedSequenceWithTheTickCount) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    const DWORD ticks = GetTickCount();
    crt_srand(1);
    auto* stars = new Effect_StarField;
    ASSERT_EQ(runner.Start(stars), S_OK);
    const int next = crt_rand();

    crt_srand(ticks);
    const int x0 = crt_rand(), y0 = crt_rand(), offset0 = crt_rand();
    EXPECT_FLOAT_EQ(stars->m_pStars[0].x, static_cast<float>(x0 % 1000 - 500) * 0.05f);
    EXPECT_FLOAT_EQ(stars->m_pStars[0].y, static_cast<float>(y0 % 1000 - 500) * 0.05f);
    EXPECT_FLOAT_EQ(stars->m_pOffsets[0], static_cast<float>(offset0 % 100));
    // Three draws per star, and everyone after the star field draws on from there.
    for (int i = 3; i < 3 * Effect_StarField::kStars; ++i) crt_rand();
    EXPECT_EQ(crt_rand(), next);
}

// Where a star lands on the 256 x 256 target. Pixel centres lie on whole coordinates, so a
// star lights the pixel nearest to its point.
D3DXVECTOR3 Project(const Star& star, bool nearestPixel = true) {
    D3DXMATRIX view, projection, both;
    const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.3926991f, 1.0f, 1.0f, 1000.0f);
    D3DXMatrixMultiply(&both, &view, &projection);
    const D3DXVECTOR3 position(star.x, star.y, star.z);
    D3DXVECTOR3 clip;
    D3DXVec3TransformCoord(&clip, &position, &both);
    const D3DXVECTOR3 exact((clip.x + 1.0f) * 128.0f, (1.0f - clip.y) * 128.0f, 0.0f);
    return nearestPixel ? D3DXVECTOR3(std::round(exact.x), std::round(exact.y), 0.0f) : exact;
}

// A star well inside its pixel with no other star on or next to that pixel, or -1.
int LoneStarWithOffsetZero(const Effect_StarField& field) {
    for (int i = 0; i < field.m_nStars; ++i) {
        if (field.m_pOffsets[i] != 0.0f) continue;
        const D3DXVECTOR3 exact = Project(field.m_pStars[i], false);
        const D3DXVECTOR3 p = Project(field.m_pStars[i]);
        if (p.x < 1 || p.y < 1 || p.x > 253 || p.y > 253) continue;
        if (std::fabs(exact.x - p.x) > 0.3f || std::fabs(exact.y - p.y) > 0.3f) continue;
        bool alone = true;
        for (int j = 0; j < field.m_nStars && alone; ++j) {
            if (j == i) continue;
            const D3DXVECTOR3 q = Project(field.m_pStars[j]);
            alone = std::fabs(q.x - p.x) > 1 || std::fabs(q.y - p.y) > 1;
        }
        if (alone) return i;
    }
    return -1;
}

TEST(EffectStarField, AStarWithOffsetZeroFliesInBrighteningAndStartsAgain) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    auto* field = new Effect_StarField;
    ASSERT_EQ(runner.Start(field), S_OK);

    struct Case {
        float time;
        float z;
        int brightness;
    };
    const Case cases[] = {
        {0.0f, 110.0f, 145}, {0.5f, 80.0f, 175}, {1.5f, 20.0f, 235}, {110.0f / 60.0f, 110.0f, 145},
    };
    bool seenOnScreen = false;
    for (const Case& c : cases) {
        ASSERT_EQ(runner.Refresh(c.time), S_OK);
        const int star = LoneStarWithOffsetZero(*field);
        if (c.time == 0.0f) {
            ASSERT_GE(star, 0) << "a visible star with offset 0";
        }
        for (int i = 0; i < field->m_nStars; ++i) {
            if (field->m_pOffsets[i] != 0.0f) continue;
            EXPECT_FLOAT_EQ(field->m_pStars[i].z, c.z) << "at " << c.time;
            const auto b = static_cast<D3DCOLOR>(c.brightness);
            EXPECT_EQ(field->m_pStars[i].colour, 0xFF000000 | b << 16 | b << 8 | b) << "at " << c.time;
        }
        if (star < 0) continue;
        const D3DXVECTOR3 p = Project(field->m_pStars[star]);
        EXPECT_TRUE(Near(ReadPixel(runner, static_cast<UINT>(p.x), static_cast<UINT>(p.y)),
                         {c.brightness, c.brightness, c.brightness}))
            << "star " << star << " at " << c.time;
        EXPECT_TRUE(Near(ReadPixel(runner, static_cast<UINT>(p.x) + 2, static_cast<UINT>(p.y)), {0, 0, 0}))
            << "one pixel only";
        seenOnScreen = true;
    }
    EXPECT_TRUE(seenOnScreen);
}

}  // namespace
