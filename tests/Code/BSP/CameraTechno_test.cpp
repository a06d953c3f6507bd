/*
 * Tests the beat script parser and the bounce it drives. Parse fills BeatTables from text and can
 * report how many rows were read. BounceAt evaluates from a fresh cursor, row 0 starting at its
 * gap, so each call is independent. The later tests keep index and start across calls to show how
 * BeatBounce moves that cursor forward, and that each row's gap counts from the previous beat's
 * start.
 */
#include "Code/BSP/CameraTechno.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
BeatTables Parse(const std::string& text, int* rows = nullptr) {
    BeatTables t{};
    const int n = ParseBeatScript(text.data(), text.size(), t);
    if (rows) *rows = n;
    return t;
}

float BounceAt(const BeatTables& t, float tau) {
    int index = 0;
    float start = t.gap[0];
    return BeatBounce(t, index, start, tau);
}
}  // namespace

TEST(BeatScript, ParsesTheVariants) {
    int rows = 0;
    BeatTables three = Parse("5 10 1", &rows);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(three.gap[0], 5.0f);
    EXPECT_EQ(three.amp[0], 10.0f);
    EXPECT_EQ(three.len[0], 1.0f);
    // Once the read rows run out, the table is padded with filler rows of gap 100, amplitude 0 and
    // length 0.
    EXPECT_EQ(three.gap[1], 100.0f);  // filler rows follow
    EXPECT_EQ(three.amp[1], 0.0f);
    EXPECT_EQ(three.len[199], 0.0f);

    BeatTables two = Parse("5\t10", &rows);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(two.gap[0], 100.0f);  // the incomplete row is a filler row too
    EXPECT_EQ(two.amp[0], 0.0f);

    std::string many;
    // 201 rows are written but the table holds 200. Row r has gap r + 1, so the last kept row has
    // gap 200 and the extra row is dropped.
    for (int r = 0; r < 201; ++r) many += std::to_string(r + 1) + "\t" + std::to_string(r) + "\t0.5\r\n";
    BeatTables full = Parse(many, &rows);
    EXPECT_EQ(rows, 200);
    EXPECT_EQ(full.gap[199], 200.0f);

    BeatTables odd = Parse("  x 2.5e1\n\n\t-3junk", &rows);  // malformed tokens read as 0
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(odd.gap[0], 0.0f);
    EXPECT_EQ(odd.amp[0], 25.0f);
    EXPECT_EQ(odd.len[0], -3.0f);

    std::string withNul("1 2 3\0 4 5 6", 13);  // a NUL ends the text
    Parse(withNul, &rows);
    EXPECT_EQ(rows, 1);
}

TEST(BeatBounce, RaisedCosinePulsesFromTheScript) {
    BeatTables one = Parse("5 10 1");
    const struct {
        float tau, offset;
    } cases[] = {{4.9f, 0.0f}, {5.0f, 0.0f}, {5.25f, 10.0f}, {5.5f, 20.0f}, {6.0f, 0.0f}, {50.0f, 0.0f},
                 {105.5f, 0.0f}};
    // The beat "5 10 1" is a raised cosine over 5..6 s peaking at twice the amplitude: 10 × (1 −
    // cos(π/2)) = 10 at 5.25 s and 20 at 5.5 s. At 105.5 s the filler row, starting 100 s after
    // the beat, has amplitude 0.
    for (const auto& c : cases) EXPECT_NEAR(BounceAt(one, c.tau), c.offset, 1e-3) << c.tau;

    BeatTables never = Parse("5 10");
    for (float tau : {0.0f, 5.5f, 100.0f, 150.0f}) EXPECT_EQ(BounceAt(never, tau), 0.0f) << tau;

    // The shipped script's first beat: 218.7 s, amplitude 4, 0.45 s long.
    BeatTables first = Parse("218.7\t4\t0.45\r\n0.8\t5\t0.45");
    // 218.925 s is halfway through 218.7..219.15 s, so the bounce is 2 × 4 = 8.
    EXPECT_NEAR(BounceAt(first, 218.925f), 8.0f, 1e-3);
    EXPECT_NEAR(BounceAt(first, 218.7f), 0.0f, 1e-3);
    EXPECT_NEAR(BounceAt(first, 219.15f), 0.0f, 1e-3);
}

TEST(BeatBounce, RowOnlyMovesForwardAndOverlappingBeatsAdd) {
    BeatTables t = Parse("1 1 2  0.5 2 2");  // beat 0: 1..3 s, beat 1: 1.5..3.5 s
    int index = 0;
    float start = t.gap[0];
    // At 2 s beat 0 is halfway, giving 1 × (1 − cos π) = 2. Beat 1 is a quarter through, adding 2
    // × (1 − cos(π/2)).
    const float both = BeatBounce(t, index, start, 2.0f);
    EXPECT_NEAR(both, 1.0f * 2.0f + 2.0f * (1.0f - std::cos(3.14159265f * 0.5f)), 1e-3);
    EXPECT_EQ(index, 0);
    // Beat 0 ended at 3 s, so the cursor moves to row 1, whose start is 1 + 0.5 = 1.5 s.
    BeatBounce(t, index, start, 3.2f);
    EXPECT_EQ(index, 1);
    EXPECT_FLOAT_EQ(start, 1.5f);
    BeatBounce(t, index, start, 0.0f);  // the clock went back: the row stays
    EXPECT_EQ(index, 1);
}

TEST(BeatBounce, ZeroLengthRowsAndTheEndOfTheTableStayFinite) {
    std::string text = "1 1 1  0.5 3 0";  // row 1 starts inside row 0 and has length 0
    BeatTables t = Parse(text);
    EXPECT_TRUE(std::isfinite(BounceAt(t, 1.6f)));
    // All 200 rows finished: the bounce stays 0 and reads nothing past the tables.
    std::string many;
    // 200 rows 0.01 s apart, each 0.005 s long, have all ended by 1000 s, so the index stops at
    // kBeatRows and a later time changes nothing.
    for (int r = 0; r < 200; ++r) many += "0.01 1 0.005 ";
    BeatTables full = Parse(many);
    int index = 0;
    float start = full.gap[0];
    EXPECT_EQ(BeatBounce(full, index, start, 1000.0f), 0.0f);
    EXPECT_EQ(index, kBeatRows);
    EXPECT_EQ(BeatBounce(full, index, start, 2000.0f), 0.0f);
}
