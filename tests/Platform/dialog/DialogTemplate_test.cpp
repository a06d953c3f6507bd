/*
 * Checks the dialog template reader against the writer. The loader dialog is written to bytes and
 * parsed back. Its caption, font, size and a few chosen controls must match what was written. Then
 * truncated bytes, an impossible control count, an unterminated caption and a null block must each
 * be refused.
 */
#include "Platform/dialog/DialogTemplate.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "Content/Dialog/DialogTemplateWriter.h"
#include "Content/Dialog/LoaderDialog.h"

TEST(DialogTemplate, ReadsBackWhatWasWritten) {
    // The round trip starts from the writer's own output, so any field the two sides lay out
    // differently shows up as a mismatch below.
    const std::vector<std::uint8_t> bytes = WriteDialogTemplate(LoaderDialogTemplate());
    const std::optional<DialogTemplate> parsed = ParseDialogTemplate(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->caption, "Havrenna Inivtation Demo");
    EXPECT_EQ(parsed->fontName, "MS Sans Serif");
    EXPECT_EQ(parsed->fontPoints, 8);
    EXPECT_EQ(parsed->cx, 265);
    EXPECT_EQ(parsed->cy, 130);
    // Items keep their writing order: index 0 is Start Demo, index 9 the gamma combo box and index
    // 10, the last of the 11, the trilinear item.
    ASSERT_EQ(parsed->items.size(), 11u);
    const DialogItemTemplate& start = parsed->items[0];
    EXPECT_EQ(start.id, 1000);
    EXPECT_EQ(start.text, "Start Demo");
    EXPECT_EQ(start.classAtom, kButtonClass);
    // Only the button-type bits are compared, so other style flags on the button do not affect the
    // test.
    EXPECT_EQ(start.style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ((std::vector<short>{start.x, start.y, start.cx, start.cy}),
              (std::vector<short>{167, 108, 46, 14}));
    const DialogItemTemplate& trilinear = parsed->items.back();
    EXPECT_EQ(trilinear.id, 1011);
    EXPECT_EQ(trilinear.text, "UseTrilinear Filtering");
    const DialogItemTemplate& gamma = parsed->items[9];
    EXPECT_EQ(gamma.classAtom, kComboBoxClass);
    EXPECT_EQ((std::vector<short>{gamma.x, gamma.y, gamma.cx, gamma.cy}),
              (std::vector<short>{167, 93, 86, 103}));
}

TEST(DialogTemplate, DamagedTemplatesAreRefused) {
    const std::vector<std::uint8_t> bytes = WriteDialogTemplate(LoaderDialogTemplate());
    // Every cut short of the whole template loses something the reader needs.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // Every size from 0 up to one byte short is tried, so the reader must check each field
        // against the remaining length rather than trusting the header.
        EXPECT_FALSE(ParseDialogTemplate(bytes.data(), size)) << "cut at " << size;
    }
    // A count of controls the block cannot hold.
    std::vector<std::uint8_t> lying = bytes;
    // Bytes 8 and 9 hold the 16-bit control count in the DLGTEMPLATE layout; setting both to 0xFF
    // asks for 65535 controls.
    lying[8] = 0xFF;
    lying[9] = 0xFF;
    EXPECT_FALSE(ParseDialogTemplate(lying.data(), lying.size()));
    // A caption that never ends.
    std::vector<std::uint8_t> endless(22, 0);
    // The 22 zero bytes form a fixed header with no menu and no class, so the caption starts at
    // byte 22; the 4000 'A' bytes after it never give a 16-bit zero to end it.
    endless.resize(22 + 4000, 'A');
    EXPECT_FALSE(ParseDialogTemplate(endless.data(), endless.size()));
    // A null pointer with a nonzero size must be refused before anything is read.
    EXPECT_FALSE(ParseDialogTemplate(nullptr, 100));
}
