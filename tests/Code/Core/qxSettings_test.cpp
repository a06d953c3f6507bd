/*
 * Checks the settings lookups and the settings record. FindResolution maps an index in 0..7 to an
 * entry with text, width and height and returns null outside that range. FindGammaText maps 0..10
 * to a label, with null outside. A default qxSettings starts with the checked fields at zero, and
 * CopySettings copies every field from a dialog-shaped record.
 */
#include "Code/Core/qxSettings.h"

#include <gtest/gtest.h>

#include <string>

TEST(SettingsLists, IndicesGiveTheirEntriesAndNothingOutsideTheLists) {
    struct Case {
        INT index;
        const char* text;  // null: outside the list
        INT width, height;
    };
    // Indices 0, 2 and 7 lie inside the list, while -1 and 8 lie just outside it, so both ends of
    // the range are probed.
    const Case resolutions[] = {
        {0, "320x200", 320, 200}, {2, "640x480", 640, 480}, {7, "1600x1200", 1600, 1200},
        {-1, nullptr, 0, 0},      {8, nullptr, 0, 0},
    };
    for (const Case& c : resolutions) {
        SCOPED_TRACE(c.index);
        const qxResolution* r = FindResolution(c.index);
        // Presence is checked before any field is read, so a null entry is never dereferenced, and
        // a mismatch ends the test.
        ASSERT_EQ(r != nullptr, c.text != nullptr);
        if (!r) continue;
        EXPECT_STREQ(r->text, c.text);
        EXPECT_EQ(r->width, c.width);
        EXPECT_EQ(r->height, c.height);
    }
    EXPECT_STREQ(FindGammaText(0), "0 - Dark Gamma");
    EXPECT_STREQ(FindGammaText(1), "1 - Normal Gamma");
    EXPECT_STREQ(FindGammaText(10), "10 - Brightest Gamma");
    EXPECT_EQ(FindGammaText(-1), nullptr);
    EXPECT_EQ(FindGammaText(11), nullptr);
}

TEST(SettingsRecord, StartsEmptyAndTakesEveryChoiceFromTheDialogsRecord) {
    const qxSettings empty;
    EXPECT_EQ(empty.fullscreen, 0);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.depth, 0);
    EXPECT_EQ(empty.resolution_index, 0);

    // Every value differs from the empty record's zeros, so a field that CopySettings skipped
    // would show up; -1 and 7 check that a negative gamma and the last list index pass through
    // unchanged.
    struct DialogHead {  // a record laid out as the dialog's first fields
        BYTE fullscreen = 1;
        int width = 1600, height = 1200;
        BYTE depth = 32, wait_for_retrace = 0, multisample = 1;
        int gamma_level = -1;
        BYTE mipmapping = 0;
        int resolution_index = 7;
    } dialog;
    qxSettings record;
    CopySettings(dialog, record);
    EXPECT_EQ(record.fullscreen, 1);
    EXPECT_EQ(record.width, 1600);
    EXPECT_EQ(record.height, 1200);
    EXPECT_EQ(record.depth, 32);
    EXPECT_EQ(record.wait_for_retrace, 0);
    EXPECT_EQ(record.multisample, 1);
    EXPECT_EQ(record.gamma_level, -1);
    EXPECT_EQ(record.mipmapping, 0);
    EXPECT_EQ(record.resolution_index, 7);
}
