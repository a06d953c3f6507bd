// The fire on the headless device: its palette as it reaches the screen, the blur's
// decrement rule, the seeding and the edge columns that stay black.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Code/Effects/Effect_Fire.h"
#include "Tools/showrun/EffectRunner.h"

namespace {

class EffectFireTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(runner_.Open(), S_OK);
        fire_ = new Effect_Fire;
        ASSERT_EQ(runner_.Start(fire_), S_OK);
    }

    // A frame after the fire's step time: the texture shows the display map and the blur
    // runs, but no new heat is seeded.
    void BlurOnly() {
        time_ += 0.05f;
        fire_->m_fLastStep = time_;
        ASSERT_EQ(runner_.Refresh(time_), S_OK);
    }

    EffectRunner runner_;
    Effect_Fire* fire_ = nullptr;
    float time_ = 1.0f;
};

TEST_F(EffectFireTest, HeatReachesTheScreenThroughTheBlackRedYellowWhitePalette) {
    struct Case {
        int heat;
        D3DCOLOR colour;
    };
    const Case cases[] = {
        {0, 0x00000000},   {1, 0xFF030000},   {42, 0xFF7E0000},  {85, 0xFFFF0000},  {86, 0xFFFF0300},
        {128, 0xFFFF8100}, {170, 0xFFFFFF00}, {171, 0xFFFFFF03}, {220, 0xFFFFFF96}, {255, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fire_->m_palette[c.heat], c.colour) << "heat " << c.heat;
        std::memset(&fire_->Display(0, 0), c.heat, Effect_Fire::kSize * Effect_Fire::kSize);
        BlurOnly();
        ArgbImage image;
        ASSERT_EQ(runner_.ReadTexture(&image), S_OK);
        // The middle of the target, through the R5G6B5 target's rounding.
        const std::uint32_t got = image.At(128, 128);
        for (int shift : {16, 8, 0}) {
            const int want = static_cast<int>((c.colour >> shift) & 0xFF);
            EXPECT_LE(std::abs(static_cast<int>((got >> shift) & 0xFF) - want), 8) << "heat " << c.heat;
        }
    }
}

TEST_F(EffectFireTest, BlurAveragesTheEightCellsAroundAndBelowLessOne) {
    // Display cell (10, 10) comes from source rows 10..12, columns 9..11, without (11, 10).
    struct Case {
        BYTE around[3][3];
        int expected;
        const char* what;
    };
    const Case cases[] = {
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, "no heat stays no heat"},
        {{{1, 1, 1}, {1, 0, 1}, {1, 1, 1}}, 0, "a mean of 1 drops to 0"},
        {{{2, 2, 2}, {2, 0, 2}, {2, 2, 1}}, 0, "a sum of 15 gives 1, less one"},
        {{{2, 2, 2}, {2, 0, 2}, {2, 2, 2}}, 1, "a sum of 16 gives 2, less one"},
        {{{0, 0, 0}, {0, 255, 0}, {0, 0, 0}}, 0, "the cell's own heat does not count"},
        {{{80, 80, 80}, {0, 0, 0}, {0, 0, 0}}, 29, "heat from above"},
        {{{200, 200, 200}, {200, 200, 200}, {200, 200, 200}}, 199, "even heat cools by one"},
    };
    for (const Case& c : cases) {
        std::memset(&fire_->Source(0, 0), 0, Effect_Fire::kSize * Effect_Fire::kSize);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) fire_->Source(10 + r, 9 + col) = c.around[r][col];
        BlurOnly();
        EXPECT_EQ(fire_->Display(10, 10), c.expected) << c.what;
    }
}

TEST_F(EffectFireTest, LastBlurredRowReadsTheDisplaysFreshFirstRow) {
    // Source rows 0..2 hot, the rest cold: display row 0 becomes 199 first, and the last
    // blurred row (62) takes its lower neighbours from there: 3 x 199 / 8 - 1 = 73.
    std::memset(&fire_->Source(0, 0), 0, Effect_Fire::kSize * Effect_Fire::kSize);
    std::memset(&fire_->Source(0, 0), 200, 3 * Effect_Fire::kSize);
    BlurOnly();
    EXPECT_EQ(fire_->Display(0, 30), 199);
    EXPECT_EQ(fire_->Display(62, 30), 73);
}

TEST_F(EffectFireTest, OnlyTheSeededRowsReachTheEdgeColumns) {
    ASSERT_EQ(runner_.RunTo(6.0f), S_OK);
    int seededHeat = 0;
    for (int c = 0; c < Effect_Fire::kSize; ++c) {
        EXPECT_GE(fire_->Display(63, c), 128) << "new heat along the bottom, column " << c;
        seededHeat += fire_->Display(62, c);
    }
    EXPECT_GT(seededHeat, 0);
    for (int r = 0; r < 62; ++r) {
        EXPECT_EQ(fire_->Display(r, 0), 0) << "row " << r;
        EXPECT_EQ(fire_->Display(r, 63), 0) << "row " << r;
    }
    EXPECT_GT(fire_->Display(50, 32), 0) << "the flames have risen";

    // On screen the edge columns stay black above the seeded rows, the fire burns inside.
    ArgbImage image;
    ASSERT_EQ(runner_.ReadTexture(&image), S_OK);
    for (UINT y = 0; y < 240; y += 4) {
        EXPECT_EQ(image.At(0, y) & 0xFFFFFF, 0u) << "left edge, row " << y;
        EXPECT_EQ(image.At(255, y) & 0xFFFFFF, 0u) << "right edge, row " << y;
    }
    EXPECT_GT((image.At(128, 245) >> 16) & 0xFF, 0x80u) << "red or brighter near the bottom";
}

TEST_F(EffectFireTest, NothingMovesUntilAfterTheFirstTenthOfASecond) {
    std::memset(&fire_->Source(0, 0), 0, Effect_Fire::kSize * Effect_Fire::kSize);
    fire_->Source(20, 20) = 200;
    ASSERT_EQ(runner_.Refresh(0.05f), S_OK);
    ASSERT_EQ(runner_.Refresh(0.1f), S_OK);
    EXPECT_EQ(fire_->Display(18, 20), 0) << "no blur yet";
    ArgbImage image;
    ASSERT_EQ(runner_.ReadTexture(&image), S_OK);
    EXPECT_EQ(image.At(128, 128) & 0xFFFFFF, 0u) << "the quad is drawn with the still black texture";
    ASSERT_EQ(runner_.Refresh(0.15f), S_OK);
    EXPECT_EQ(fire_->Display(18, 20), 200 / 8 - 1) << "the blur has started";
}

}  // namespace
