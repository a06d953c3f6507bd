/*
 * Checks the bounds-checked byte reader: little-endian reads that fail without moving at the end
 * of the block, range checks that must not overflow, bounded windows, skip and seek, and line
 * reading that drops both CRLF and LF endings.
 */
#include "Platform/common/ByteCursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(ByteCursor, ReadsStopAtTheEndOfTheBlock) {
    // Read as little-endian, the first four bytes give 1, and the last two then give 0xEEFF.
    const std::uint8_t bytes[6] = {1, 0, 0, 0, 0xFF, 0xEE};
    ByteCursor c(bytes, sizeof bytes);
    std::uint32_t v = 0;
    ASSERT_TRUE(c.read(v));
    EXPECT_EQ(v, 1u);
    EXPECT_FALSE(c.read(v)) << "only two bytes remain";
    EXPECT_EQ(c.offset(), 4u) << "a failed read consumes nothing";
    EXPECT_EQ(c.read<std::uint16_t>().value(), 0xEEFFu);
    EXPECT_TRUE(c.atEnd());
}

TEST(ByteCursor, RangesThatWouldOverflowDoNotFit) {
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    // Judging by the cases, the arguments are block size, offset and length: 4 + 7 = 11 exceeds
    // 10, and a huge offset or length must fail instead of wrapping around.
    EXPECT_TRUE(ByteCursor::RangeFits(10, 10, 0));
    EXPECT_FALSE(ByteCursor::RangeFits(10, 11, 0));
    EXPECT_FALSE(ByteCursor::RangeFits(10, 4, 7));
    EXPECT_FALSE(ByteCursor::RangeFits(10, 4, huge));
    EXPECT_FALSE(ByteCursor::RangeFits(10, huge, 1));

    const char text[] = "abcdef";
    ByteCursor c(text, 6);
    // A window starting at 2 with a huge length would wrap if added naively, so it must come back
    // empty.
    EXPECT_FALSE(c.window(2, huge).has_value());
    auto w = c.window(2, 3);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->size(), 3u);
    EXPECT_EQ(w->data()[0], 'c');
    EXPECT_FALSE(c.skip(7));
    EXPECT_FALSE(c.seek(7));
}

TEST(ByteCursor, LinesDropTheirWindowsOrUnixEnds) {
    const char text[] = "one\r\ntwo\nthree";
    ByteCursor c(text, sizeof text - 1);
    std::string_view line;
    ASSERT_TRUE(c.readLine(line));
    EXPECT_EQ(line, "one");
    ASSERT_TRUE(c.readLine(line));
    EXPECT_EQ(line, "two");
    ASSERT_TRUE(c.readLine(line));
    EXPECT_EQ(line, "three");
    // With no text left, readLine returns false instead of an empty line.
    EXPECT_FALSE(c.readLine(line));
}
