/*
 * Checks the beat script text the score produces: its exact size, first row, Windows line breaks
 * and sixteen rows; that reading it the way the camera does gives back the breakdown's hit times,
 * amplitudes and lengths; the rise and fall of those amplitudes; and how milliseconds are written
 * as seconds. ReadLikeTheCamera turns the text into rows, which the second test compares against
 * BreakdownHitTimes and BreakdownHits.
 */
#include "Content/Music/Score.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads the script the way the camera does: tokens split on blanks, tabs, CR and LF, read with
// atof, three to a row, the first column a gap from the previous row's start.
struct Row {
    double start, amplitude, length;
};
// The text is taken by value because strtok writes terminators into the buffer it scans; a
// trailing group of fewer than three tokens yields no row.
std::vector<Row> ReadLikeTheCamera(std::string text) {
    std::vector<double> values;
    for (char* token = std::strtok(text.data(), " \t\r\n"); token; token = std::strtok(nullptr, " \t\r\n"))
        values.push_back(std::atof(token));
    std::vector<Row> rows;
    double start = 0.0;
    for (std::size_t i = 0; i + 3 <= values.size(); i += 3) {
        // Starts add up the gaps: first columns of 218.7 and then 0.8 give starts of 218.7 and
        // 219.5.
        start += values[i];
        rows.push_back({start, values[i + 1], values[i + 2]});
    }
    return rows;
}

}  // namespace

TEST(BeatScript, HasTheShapeThePlayerAndCameraExpect) {
    const std::string text = music::BeatScriptText();
    EXPECT_EQ(text.size(), 201u);
    EXPECT_EQ(text.rfind("218.7\t4\t0.45\r\n", 0), 0u);
    // With no break after the last row, there is one more line than there are breaks: 15 CRLFs
    // make 16 lines.
    EXPECT_NE(text.back(), '\n');
    EXPECT_NE(text.back(), '\r');
    // Every line break is a Windows one.
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            // Keeps text[i - 1] inside the string if the text began with a line feed.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(text[i - 1], '\r') << "bare line feed at " << i;
            ++lines;
        }
    EXPECT_EQ(lines, 16u);
}

TEST(BeatScript, RowsAreTheDrumHitsOfTheScore) {
    const std::vector<Row> rows = ReadLikeTheCamera(music::BeatScriptText());
    const std::vector<double> hits = music::BreakdownHitTimes();
    ASSERT_EQ(rows.size(), 16u);
    ASSERT_EQ(hits.size(), 16u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(rows[i].start, hits[i], 1e-9) << "row " << i;
        EXPECT_EQ(rows[i].amplitude, music::BreakdownHits()[i].amplitude) << "row " << i;
        // The script holds lengths in seconds and the score holds them in milliseconds, hence the
        // factor of 1000.
        EXPECT_NEAR(rows[i].length * 1000.0, music::BreakdownHits()[i].lengthMs, 1e-6);
        // A bounce ends before the next one begins, so no beat ever adds onto another.
        if (i + 1 < rows.size()) {
            EXPECT_LE(rows[i].start + rows[i].length, hits[i + 1]);
        }
    }
    EXPECT_DOUBLE_EQ(rows.front().start, 218.7);
    EXPECT_NEAR(rows.back().start, 230.9, 1e-9);
}

TEST(BeatScript, AmplitudesRiseFromFourToTenAndFallBackToSix) {
    const auto& hits = music::BreakdownHits();
    // The strict comparison makes peak the first index of the largest amplitude, so the rise is
    // checked up to it and the fall after it.
    std::size_t peak = 0;
    for (std::size_t i = 0; i < hits.size(); ++i)
        if (hits[i].amplitude > hits[peak].amplitude) peak = i;
    EXPECT_EQ(hits.front().amplitude, 4);
    EXPECT_EQ(hits[peak].amplitude, 10);
    EXPECT_EQ(hits.back().amplitude, 6);
    for (std::size_t i = 1; i <= peak; ++i) EXPECT_GE(hits[i].amplitude, hits[i - 1].amplitude);
    for (std::size_t i = peak + 1; i < hits.size(); ++i)
        EXPECT_LE(hits[i].amplitude, hits[i - 1].amplitude);
}

TEST(BeatScript, FormatsSecondsWithTheDigitsTheyNeed) {
    const struct {
        int ms;
        const char* text;
    } cases[] = {{218700, "218.7"}, {450, "0.45"}, {1000, "1"}, {800, "0.8"}, {5, "0.005"}, {0, "0"}};
    for (const auto& c : cases) EXPECT_EQ(music::FormatSeconds(c.ms), c.text) << c.ms;
}
