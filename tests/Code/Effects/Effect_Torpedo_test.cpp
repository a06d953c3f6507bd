// The scroller: its wide target, the limits of its text buffer, the layout of a line feed
// and of a byte above 127, the invitation's shape, and a crawl that starts again every
// 30 seconds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Code/Effects/Effect_Torpedo.h"
#include "Tools/showrun/EffectRunner.h"
#include "tests/Code/Effects/EffectPictures.h"

namespace {

using effect_testing::MeanDifference;

struct TorpedoRun {
    EffectRunner runner;
    Effect_Torpedo* effect = nullptr;

    TorpedoRun() {
        EXPECT_EQ(runner.Open(), S_OK);
        effect = new Effect_Torpedo;
        EXPECT_EQ(runner.Start(effect), S_OK);
    }
    ArgbImage Frame(float t) {
        ArgbImage image;
        EXPECT_EQ(runner.Refresh(t), S_OK);
        EXPECT_EQ(runner.ReadTexture(&image), S_OK);
        return image;
    }
};

TEST(TorpedoText, TheInvitationHasItsShape) {
    const std::string text = kTorpedoText;
    EXPECT_EQ(text.size(), 350u);
    ASSERT_EQ(text.back(), '\n');
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));  // the empty 13th line after the last line feed
    ASSERT_EQ(lines.size(), 13u);
    for (std::size_t i : {2u, 10u, 12u}) EXPECT_TRUE(lines[i].empty()) << "line " << i + 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::size_t spaces = lines[i].find_first_not_of(' ');
        EXPECT_GE(lines[i].size(), 29u) << lines[i];
        EXPECT_LE(lines[i].size(), 38u) << lines[i];
        EXPECT_GE(spaces, 8u) << lines[i];
        EXPECT_LE(spaces, 17u) << lines[i];
    }
    EXPECT_NE(lines[0].find("HAVRENNA"), std::string::npos);
    EXPECT_NE(lines[11].find(".example"), std::string::npos) << "a reserved example domain";
    for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 32 && c <= 122)) << int(c);
}

TEST(TorpedoBuffer, TakesAtMost351CharactersAndNeverAnEmptyText) {
    TorpedoRun run;
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(run.runner.Texture()->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Width, 512u);
    EXPECT_EQ(desc.Height, 256u);
    EXPECT_EQ(run.effect->m_nCharacters, 350);

    EXPECT_EQ(run.effect->CreateTextVBuffer(std::string(351, 'A').c_str(), 0, 0, 0, 0xFFFFFFFF), S_OK);
    EXPECT_EQ(run.effect->m_nCharacters, 351);
    EXPECT_EQ(run.effect->CreateTextVBuffer(std::string(352, 'A').c_str(), 0, 0, 0, 0xFFFFFFFF), E_FAIL);
    EXPECT_EQ(run.effect->CreateTextVBuffer("", 0, 0, 0, 0xFFFFFFFF), E_FAIL);
    EXPECT_EQ(run.effect->m_nCharacters, 351) << "a refused text leaves the buffer as it was";
}

TEST(TorpedoLayout, LineFeedIsAnEmptyQuadAtTheStartOfTheNextLine) {
    TorpedoRun run;
    ASSERT_EQ(run.effect->m_nCellHeight, 16);
    Effect_Torpedo::TextVertex v[12];
    run.effect->LayoutText("Hi\n", -118.0f, 130.0f, 0.0f, 0xFFFFFF00, v);
    // 'H' (code 72: row 4, column 8, 9 wide) at the origin.
    EXPECT_FLOAT_EQ(v[0].x, -118.5f);
    EXPECT_FLOAT_EQ(v[0].y, 145.5f);
    EXPECT_FLOAT_EQ(v[0].u, 128.0f / 256.0f);
    EXPECT_FLOAT_EQ(v[0].v, 80.0f / 256.0f);
    EXPECT_FLOAT_EQ(v[3].x, -109.5f);
    EXPECT_FLOAT_EQ(v[3].y, 129.5f);
    EXPECT_FLOAT_EQ(v[3].u, 137.0f / 256.0f);
    // 'i' (4 wide) follows at x + 9.
    EXPECT_FLOAT_EQ(v[4].x, -109.5f);
    // The line feed: back to x0, 36 units down, no width.
    for (int k = 8; k < 12; ++k) {
        EXPECT_FLOAT_EQ(v[k].x, -118.5f) << k;
        EXPECT_EQ(v[k].colour, 0xFFFFFF00u);
    }
    EXPECT_FLOAT_EQ(v[9].y, 165.5f);
    EXPECT_FLOAT_EQ(v[8].y, 181.5f);
    EXPECT_FLOAT_EQ(v[8].u, v[10].u);

    // A byte above 127 is a code of the font's upper half (row 12 for 0xC4), not a negative
    // index into the width table.
    run.effect->LayoutText("\xC4", 0.0f, 0.0f, 0.0f, 0xFFFFFF00, v);
    EXPECT_FLOAT_EQ(v[1].u, 4.0f * 16.0f / 256.0f);
    EXPECT_FLOAT_EQ(v[1].v, 12.0f * 16.0f / 256.0f);
    EXPECT_FLOAT_EQ(v[3].x - v[1].x, static_cast<float>(kTorpedoCharWidths.width[0xC4]));
}

TEST(TorpedoFrames, TheCrawlStartsAgainEveryThirtySeconds) {
    TorpedoRun run;
    const ArgbImage start = run.Frame(0.0f);
    const ArgbImage late = run.Frame(29.9f);
    const ArgbImage lateAgain = run.Frame(59.9f);
    const ArgbImage restarted = run.Frame(30.0f);
    const ArgbImage moving = run.Frame(5.0f);
    EXPECT_LT(MeanDifference(late, lateAgain), 0.5);
    EXPECT_LT(MeanDifference(start, restarted), 0.5);
    EXPECT_GT(MeanDifference(start, moving), 2.0);
    // Yellow letters on black: red and green, hardly any blue.
    double red = 0, blue = 0;
    for (std::uint32_t p : moving.pixels) {
        red += effect_testing::Channel(p, 16);
        blue += effect_testing::Channel(p, 0);
    }
    EXPECT_GT(red, 3.0 * blue + 1000.0);
}

}  // namespace
