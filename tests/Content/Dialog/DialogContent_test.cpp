/*
 * Checks the generated dialog art. WriteIconImage turns a painted emblem into icon bytes that
 * DecodeIconImage reads back with a transparency mask. WriteIconGroup lists images as {side, byte
 * size, id}, and PickLargestIcon returns the id of the largest. A group registered in the store is
 * then found by LoadIconA. The dialog picture must encode to identical JPEG bytes on each run.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "Content/Art/Encode.h"
#include "Content/Dialog/DialogArt.h"
#include "Content/Dialog/IconWriter.h"
#include "Platform/d3dx/ImageDecoders.h"
#include "Platform/system/Icon.h"
#include "Platform/system/Store.h"

namespace {

// Opaque pixels in a decoded icon must match one of these colours exactly.
const std::vector<std::uint32_t> kPalette = {
    0x000000, 0x1FB5A8, 0xF07830, 0xFFFFFF, 0x14284A, 0x0F5E5A, 0xF0B040, 0xC8A050,
    0x808080, 0x404040, 0x0B1530, 0x1B4A62, 0x127A73, 0x7FD8CF, 0x8A6A30, 0xF2EDE0};

}  // namespace

TEST(DialogContent, IconsDecodeWithTheirMaskAndGroups) {
    for (int side : {16, 32}) {
        const art::Image emblem = dialogart::PaintEmblem(side);
        const IconBytes bytes = WriteIconImage(emblem, kPalette);
        IconImage image;
        ASSERT_TRUE(DecodeIconImage(bytes.data(), bytes.size(), image)) << side;
        ASSERT_EQ(image.width, side);
        ASSERT_EQ(image.height, side);
        // The corners lie outside the round emblem, the centre inside it.
        EXPECT_EQ(image.argb[0] >> 24, 0u) << side;
        EXPECT_EQ(image.argb[std::size_t(side) * side - 1] >> 24, 0u) << side;
        const std::uint32_t centre = image.argb[std::size_t(side / 2) * side + side / 2];
        EXPECT_EQ(centre >> 24, 0xFFu) << side;
        // Every opaque pixel is one of the palette's colours.
        for (std::uint32_t pixel : image.argb) {
            if (pixel >> 24) {
                // Alpha is masked off before the colour is looked up.
                EXPECT_NE(std::find(kPalette.begin(), kPalette.end(), pixel & 0xFFFFFF),
                          kPalette.end());
            }
        }
    }
    const IconBytes group = WriteIconGroup({{16, 296, 1}, {32, 744, 2}});
    // Of the two entries, the 32-pixel one is largest, so its id (2) is returned. With a single
    // entry, that entry's id is returned.
    EXPECT_EQ(PickLargestIcon(group.data(), group.size()), 2);
    const IconBytes single = WriteIconGroup({{32, 744, 3}});
    EXPECT_EQ(PickLargestIcon(single.data(), single.size()), 3);

    // The window class icon 134 is found through its group, as the show's window asks for it.
    const IconBytes icon = WriteIconImage(dialogart::PaintEmblem(32), kPalette);
    // The group's one entry points at id 3, the id under which the icon image is registered next.
    const IconBytes group134 = WriteIconGroup({{32, std::uint32_t(icon.size()), 3}});
    RegisterStoreItem(RT_ICON, MAKEINTRESOURCEA(3), icon.data(), DWORD(icon.size()));
    RegisterStoreItem(RT_GROUP_ICON, MAKEINTRESOURCEA(134), group134.data(),
                      DWORD(group134.size()));
    // With a null module, the icon is found through the store's group 134.
    EXPECT_NE(LoadIconA(nullptr, MAKEINTRESOURCEA(134)), nullptr);
}

TEST(DialogContent, PictureIsAJpegOfTheAskedSizeAndTheSameEveryTime) {
    const art::Bytes first = art::EncodeJpeg(dialogart::PaintDialogPicture(160, 120), 90);
    const art::Bytes second = art::EncodeJpeg(dialogart::PaintDialogPicture(160, 120), 90);
    // Painting and encoding twice must give the same bytes.
    EXPECT_EQ(first, second);
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(DecodeImage(first.data(), first.size(), image, error)) << error;
    // The decoder must recognise the bytes as a JPEG of the requested 160x120 size.
    EXPECT_EQ(image.fileKind, ImageFileKind::JPG);
    EXPECT_EQ(image.width, 160u);
    EXPECT_EQ(image.height, 120u);
}
