/*
 * Checks icon decoding and loading on hand-built data: a 2 × 2 4-bit DIB with a palette and a
 * mask, and icon groups listing two images. SmallIcon and Group write little-endian fields through
 * Put16 and Put32. The tests decode the image top row first into ARGB and refuse truncated or
 * damaged headers and groups. They pick the largest entry in a group and load an icon from items
 * registered in the store.
 */
#include "Platform/system/Icon.h"
#include "Platform/system/Store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Writes least significant byte first, as the bitmap and icon-group fields need.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A 2 × 2 16-colour icon: bottom row red, blue; top row green, transparent (mask bit).
std::vector<std::uint8_t> SmallIcon() {
    std::vector<std::uint8_t> dib;
    // BITMAPINFOHEADER fields: size 40, width 2, height 4, one plane and 4 bits per pixel; the six
    // zero words are compression, image size, the two resolutions and the two colour counts.
    Put32(dib, 40);
    Put32(dib, 2);
    Put32(dib, 4);  // double height: colours, then mask
    Put16(dib, 1);
    Put16(dib, 4);
    for (int i = 0; i < 6; ++i) Put32(dib, 0);
    // All 16 palette entries are written, with entries 4 to 15 left black; each stored word is
    // 0x00RRGGBB.
    const std::uint32_t palette[16] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    for (std::uint32_t c : palette) Put32(dib, c);
    // At 4 bits per pixel the high nibble is the left pixel, and each row is padded to a 4-byte
    // word.
    Put32(dib, 0x00000013);  // bottom row: index 1 (red), index 3 (blue)
    Put32(dib, 0x00000020);  // top row: index 2 (green), index 0
    Put32(dib, 0x00000000);  // bottom mask row: opaque
    // In the 1-bit mask the most significant bit is the left pixel, so 0x40 marks the second
    // pixel.
    Put32(dib, 0x00000040);  // top mask row: second pixel transparent
    return dib;
}

// The group header (reserved 0, type 1, count 2) is followed by two 14-byte entries: width,
// height, colour count 16, reserved, planes, bit count, a zero byte size and the image id.
std::vector<std::uint8_t> Group(std::uint8_t side, std::uint16_t id, std::uint8_t otherSide, std::uint16_t otherId) {
    std::vector<std::uint8_t> group;
    Put16(group, 0);
    Put16(group, 1);
    Put16(group, 2);
    for (auto [s, i] : {std::pair{side, id}, std::pair{otherSide, otherId}}) {
        group.insert(group.end(), {s, s, 16, 0});
        Put16(group, 1);
        Put16(group, 4);
        Put32(group, 0);
        Put16(group, i);
    }
    return group;
}

}  // namespace

TEST(Icon, DecodesPaletteColoursTopRowFirstWithTheMask) {
    const std::vector<std::uint8_t> dib = SmallIcon();
    IconImage image;
    ASSERT_TRUE(DecodeIconImage(dib.data(), dib.size(), image));
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    // The stored rows are bottom-up, so the decoded top row (green, then transparent) comes first;
    // opaque pixels get alpha 0xFF, and the masked pixel becomes all zero.
    EXPECT_EQ(image.argb, (std::vector<std::uint32_t>{0xFF00FF00u, 0x00000000u, 0xFFFF0000u, 0xFF0000FFu}));
}

TEST(Icon, MalformedImagesAndGroupsAreRefused) {
    const std::vector<std::uint8_t> dib = SmallIcon();
    IconImage image;
    // Every prefix shorter than the whole image must be refused.
    for (std::size_t size = 0; size < dib.size(); ++size) {
        std::vector<std::uint8_t> cut(dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(DecodeIconImage(cut.data(), cut.size(), image)) << "cut at " << size;
    }
    const struct {
        std::size_t offset;
        std::uint32_t value;
    } damage[] = {{4, 0}, {4, 0x7FFFFFFF}, {8, 3}, {8, 0xFFFFFFFE}, {14, 5}, {16, 1}, {32, 17}, {0, 0xFFFFFFF0}};
    for (const auto& d : damage) {
        std::vector<std::uint8_t> bad = dib;
        std::memcpy(bad.data() + d.offset, &d.value, 4);
        EXPECT_FALSE(DecodeIconImage(bad.data(), bad.size(), image)) << d.offset << " = " << d.value;
    }
    std::vector<std::uint8_t> badIndex = dib;
    std::memcpy(badIndex.data() + 32, "\x02\0\0\0", 4);  // two palette entries, pixel uses index 3
    EXPECT_FALSE(DecodeIconImage(badIndex.data(), badIndex.size() - 8, image));

    const std::vector<std::uint8_t> group = Group(16, 1, 32, 2);
    // The 32-pixel entry is larger than the 16-pixel one, so its id, 2, is chosen.
    EXPECT_EQ(PickLargestIcon(group.data(), group.size()), 2);
    // One byte short cuts the last entry, and a group that does not fit gives 0 instead of a
    // partial pick.
    EXPECT_EQ(PickLargestIcon(group.data(), group.size() - 1), 0);
    EXPECT_EQ(PickLargestIcon(group.data(), 3), 0);
}

TEST(Icon, LoadIconReadsTheGroupAndItsImageFromTheStore) {
    const std::vector<std::uint8_t> dib = SmallIcon();
    // The 2-pixel entry with id 3 is the largest and is registered as an icon; id 9 is never
    // registered.
    const std::vector<std::uint8_t> group = Group(2, 3, 1, 9);
    RegisterStoreItem(RT_ICON, MAKEINTRESOURCEA(3), dib.data(), static_cast<DWORD>(dib.size()));
    RegisterStoreItem(RT_GROUP_ICON, MAKEINTRESOURCEA(134), group.data(), static_cast<DWORD>(group.size()));
    EXPECT_NE(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(134)), nullptr);
    // No group with id 101 is registered, so loading returns null.
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101)), nullptr);
}
