// The shade comet on the headless device: the first update's respawn, which comets are
// stamped, and the blur that fades the trails.

#include <gtest/gtest.h>

#include <cstring>

#include "Code/Effects/Effect_Shadecomet.h"
#include "Platform/common/CrtRand.h"
#include "tests/Code/Effects/EffectPixels.h"

namespace {

using Comet = Effect_Shadecomet::Comet;
constexpr int kSize = Effect_Shadecomet::kSize;

class EffectShadecometTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(runner_.Open(), S_OK);
        comet_ = new Effect_Shadecomet;
        ASSERT_EQ(runner_.Start(comet_), S_OK);
    }
    // The next due update.
    void Update() {
        time_ += 0.01f;
        ASSERT_EQ(runner_.Refresh(time_), S_OK);
    }
    // Comets far outside the canvas: the next update sends them in again, unstamped.
    void ParkComets() {
        for (Comet& c : comet_->m_comets) c = {500.0f, 500.0f, 0.0f, 0.0f};
    }
    int DisplaySum() const {
        int sum = 0;
        for (const auto& row : comet_->m_display)
            for (BYTE v : row) sum += v;
        return sum;
    }

    EffectRunner runner_;
    Effect_Shadecomet* comet_ = nullptr;
    float time_ = 0.0f;
};

TEST_F(EffectShadecometTest, FirstUpdateSendsEveryCometInAfreshWithoutStamping) {
    crt_srand(777);
    ASSERT_EQ(runner_.Refresh(0.005f), S_OK);
    EXPECT_EQ(comet_->m_comets[0].column, 256.0f) << "too soon for an update";

    ASSERT_EQ(runner_.Refresh(0.01f), S_OK);
    // Three draws of the shared sequence per comet: row, row speed, column speed.
    crt_srand(777);
    int draws[12];
    for (int& d : draws) d = crt_rand();
    const int following = crt_rand();
    for (int k = 0; k < Effect_Shadecomet::kComets; ++k) {
        const Comet& c = comet_->m_comets[k];
        EXPECT_EQ(c.column, 0.0f) << "comet " << k << " enters at the left edge";
        EXPECT_FLOAT_EQ(c.row, static_cast<float>(draws[3 * k]) * 128.0f / 32767.0f) << "comet " << k;
        EXPECT_FLOAT_EQ(c.rowSpeed, static_cast<float>(draws[3 * k + 1]) * 3.0f / 32767.0f - 0.5f);
        EXPECT_FLOAT_EQ(c.columnSpeed, static_cast<float>(draws[3 * k + 2]) * 2.0f / 32767.0f + 1.0f);
    }
    crt_srand(777);
    for (int i = 0; i < 12; ++i) crt_rand();
    EXPECT_EQ(crt_rand(), following);
    EXPECT_EQ(DisplaySum(), 0) << "nothing stamped at the first update";

    // From the next update on the comets leave trails.
    Update();
    Update();
    EXPECT_GT(DisplaySum(), 0);
}

TEST_F(EffectShadecometTest, CometsWithinTheLimitsAreStampedTheOthersRespawn) {
    struct Case {
        float row, column;
        bool stamped;
    };
    const Case cases[] = {
        {112.0f, 112.0f, true},  // the last rows and columns of the canvas
        {0.0f, 0.0f, true},      {112.5f, 50.0f, false}, {50.0f, 112.5f, false},
        {-0.5f, 50.0f, false},   {50.0f, -0.5f, false},
    };
    for (const Case& c : cases) {
        std::memset(comet_->m_work, 0, sizeof(comet_->m_work));
        ParkComets();
        comet_->m_comets[0] = {c.row, c.column, 0.0f, 0.0f};
        Update();
        const Comet& moved = comet_->m_comets[0];
        if (c.stamped) {
            EXPECT_EQ(moved.column, c.column) << c.row << ", " << c.column;
            EXPECT_FLOAT_EQ(moved.columnSpeed, -0.05f) << "slows by 0.05 per update";
            EXPECT_GT(DisplaySum(), 0) << c.row << ", " << c.column;
        } else {
            EXPECT_EQ(moved.column, 0.0f) << c.row << ", " << c.column;
            EXPECT_EQ(DisplaySum(), 0) << c.row << ", " << c.column;
        }
        EXPECT_EQ(std::memcmp(comet_->m_work, comet_->m_display, sizeof(comet_->m_work)), 0)
            << "the blurred picture is what the next update stamps on";
    }
}

TEST_F(EffectShadecometTest, BlurFadesByThreeAndKeepsTheBorderBlack) {
    std::memset(comet_->m_work, 255, sizeof(comet_->m_work));
    ParkComets();
    Update();
    EXPECT_EQ(comet_->m_display[64][64], 252) << "255 less 3: palette entry 255 is never used";
    EXPECT_EQ(comet_->m_display[127][64], 5 * 255 / 8 - 3) << "below the canvas counts as black";
    EXPECT_EQ(comet_->m_display[0][64], 0);
    EXPECT_EQ(comet_->m_display[64][0], 0);
    EXPECT_EQ(comet_->m_display[64][127], 0);

    // On screen at the next update: white in the middle, black along the border.
    ParkComets();
    Update();
    EXPECT_TRUE(Near(ReadPixel(runner_, 128, 128), {255, 255, 255}));
    EXPECT_TRUE(Near(ReadPixel(runner_, 0, 128), {0, 0, 0}));

    // One hot texel spreads to its eight neighbours and not to itself.
    std::memset(comet_->m_work, 0, sizeof(comet_->m_work));
    comet_->m_work[40][40] = 200;
    ParkComets();
    Update();
    EXPECT_EQ(comet_->m_display[39][39], 200 / 8 - 3);
    EXPECT_EQ(comet_->m_display[41][40], 200 / 8 - 3);
    EXPECT_EQ(comet_->m_display[40][40], 0);
    EXPECT_EQ(comet_->m_display[42][40], 0);
}

}  // namespace
