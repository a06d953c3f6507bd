// Damaged level files: every byte flip either is refused by the checks or leaves a file the
// loader's table walks handle inside their arrays (the walks use checked access, and the
// sanitizer build watches the rest).

#include <gtest/gtest.h>

#include <random>

#include "fuzz/Code/BSP/LevelLoadExercise.h"
#include "tests/Code/BSP/BspFixture.h"

TEST(LevelDamage, RandomByteDamageIsRefusedOrHandledInBounds) {
    const auto good = BspFixture::TwoRooms().Bytes();
    ASSERT_TRUE(ExerciseLevelLoad(good.data(), good.size()));
    std::mt19937 random(1234);
    int refused = 0, accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        auto bytes = good;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            // Damage the header, directory and small lumps more often than the lightmap's texels.
            const std::size_t limit = (random() % 4 == 0) ? bytes.size() : std::min<std::size_t>(bytes.size(), 1200);
            bytes[random() % limit] = static_cast<std::uint8_t>(random());
        }
        try {
            (ExerciseLevelLoad(bytes.data(), bytes.size()) ? accepted : refused)++;
        } catch (const std::exception& e) {
            FAIL() << "round " << round << ": accepted file read outside its tables: " << e.what();
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted, 0);  // some damage (texel bytes, floats) is harmless and loads
}
