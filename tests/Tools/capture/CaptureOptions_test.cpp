// The capture tool's command line: what it accepts and what it refuses before drawing anything.

#include <gtest/gtest.h>

#include "Tools/capture/CaptureOptions.h"

namespace {

std::optional<CaptureOptions> Parse(std::vector<std::string> args, std::string* errorOut = nullptr) {
    std::string error;
    auto options = ParseCaptureOptions(args, error);
    if (errorOut) *errorOut = error;
    return options;
}

TEST(CaptureOptions, StillAndRunsAreReadWithTheShowsSwitches) {
    const auto still = Parse({"-bdata/museum.bsp", "--size", "320x240", "--at", "12.5", "--png", "a.png"});
    ASSERT_TRUE(still);
    EXPECT_EQ(still->level, "data/museum.bsp");
    EXPECT_EQ(still->width, 320u);
    EXPECT_EQ(still->height, 240u);
    EXPECT_FLOAT_EQ(*still->at, 12.5f);
    EXPECT_EQ(still->png, "a.png");

    const auto run = Parse({"--from", "300", "--to", "320", "--fps", "25", "--video", "end.mp4", "-mtrack.mp3"});
    ASSERT_TRUE(run);
    EXPECT_FALSE(run->at);
    EXPECT_FLOAT_EQ(run->from, 300.0f);
    EXPECT_EQ(run->fps, 25u);
    EXPECT_EQ(run->video, "end.mp4");
    EXPECT_EQ(run->music, "track.mp3");
    EXPECT_FALSE(run->debug);

    // Each argument is one switch: a name with blanks stays whole; -d turns the log on.
    const auto spaced = Parse({"-b/home/me/My Levels/hall.bsp", "-d", "--at", "1", "--png", "a b.png"});
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->level, "/home/me/My Levels/hall.bsp");
    EXPECT_TRUE(spaced->debug);
    EXPECT_EQ(spaced->png, "a b.png");
}

TEST(CaptureOptions, ParticleProgramFromDiskIsShownLikeAnEffect) {
    const auto program = Parse({"--program", "fountain.bin", "--at", "4", "--png", "f.png"});
    ASSERT_TRUE(program);
    EXPECT_EQ(program->program, "fountain.bin");
    EXPECT_TRUE(program->effect.empty());
    EXPECT_FLOAT_EQ(*program->at, 4.0f);
}

TEST(CaptureOptions, BadCommandLinesAreRefusedWithAReason) {
    const std::vector<std::vector<std::string>> cases = {
        {},                                           // nothing to write
        {"--at", "3"},                                // a still without its file
        {"--png", "a.png"},                           // a file without its moment
        {"--at", "-1", "--png", "a.png"},             // before the show
        {"--at", "320.5", "--png", "a.png"},          // after the show
        {"--frames", "out", "--to", "400"},
        {"--at", "3", "--png", "a.png", "--warmup", "61"},
        {"--effect", "effect_copper"},                // an effect without its moment
        {"--at", "3s", "--png", "a.png"},             // not a number
        {"--frames", "out", "--fps", "0"},            // no frame rate
        {"--frames", "out", "--from", "10", "--to", "5"},
        {"--frames", "out", "--size", "100000x10"},   // absurd size
        {"--frames", "out", "--size", "640"},
        {"--frames"},                                 // switch without its value
        {"-x", "--frames", "out"},                    // not one of the show's switches
        {"--frames", "out", "stray"},
        {"--program", "p.bin"},                       // a program without its moment
        {"--program", "p.bin", "--effect", "EFFECT1.BIN", "--at", "1", "--png", "a.png"},
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_FALSE(Parse(args, &error)) << ::testing::PrintToString(args);
        EXPECT_FALSE(error.empty()) << ::testing::PrintToString(args);
    }
}

}  // namespace
