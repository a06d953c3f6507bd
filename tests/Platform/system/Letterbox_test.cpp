#include "Platform/system/Letterbox.h"

#include <gtest/gtest.h>

TEST(Letterbox, FramesKeepTheirAspectCentredBetweenBars) {
    const struct {
        int pictureWidth, pictureHeight, areaWidth, areaHeight;
        LetterboxRect expected;
    } cases[] = {
        // 4:3 on a 5:4 desktop: bars above and below.
        {1024, 768, 1280, 1024, {0, 32, 1280, 960, false}},
        // 4:3 on 16:9: bars left and right.
        {1024, 768, 1920, 1080, {240, 0, 1440, 1080, false}},
        {640, 480, 1920, 1080, {240, 0, 1440, 1080, false}},
        // Twice the size fits exactly: pixel for pixel.
        {640, 480, 1280, 1024, {0, 32, 1280, 960, true}},
        {320, 240, 1280, 960, {0, 0, 1280, 960, true}},
        // The same size: unchanged.
        {800, 600, 800, 600, {0, 0, 800, 600, true}},
        // 16:10 (320x200) on 4:3.
        {320, 200, 1024, 768, {0, 64, 1024, 640, false}},
        // A window larger than the desktop is shrunk the same way.
        {1600, 1200, 1024, 768, {0, 0, 1024, 768, false}},
        {1280, 1024, 1024, 768, {32, 0, 960, 768, false}},
        // Nothing to show, or nowhere to show it.
        {0, 480, 1024, 768, {0, 0, 0, 0, false}},
        {640, 480, 0, 768, {0, 0, 0, 0, false}},
    };
    for (const auto& c : cases) {
        const LetterboxRect r =
            FitWithAspect(c.pictureWidth, c.pictureHeight, c.areaWidth, c.areaHeight);
        const auto label = ::testing::Message() << c.pictureWidth << "x" << c.pictureHeight
                                                << " in " << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(r.x, c.expected.x) << label;
        EXPECT_EQ(r.y, c.expected.y) << label;
        EXPECT_EQ(r.width, c.expected.width) << label;
        EXPECT_EQ(r.height, c.expected.height) << label;
        EXPECT_EQ(r.integerScale, c.expected.integerScale) << label;
    }
}
