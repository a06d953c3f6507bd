
/*
 * Exercises the Win32 resource calls over items added with RegisterStoreItem. Each item is
 * registered by kind and name, found with FindResourceA, and read through LoadResource,
 * LockResource and SizeofResource. Text names and kinds match regardless of case. Numeric ids made
 * with MAKEINTRESOURCEA are kept apart from their decimal text, and a numeric kind is kept apart
 * from its decimal text too. Registering the same kind and name again changes what later lookups
 * find, but a block that was already locked keeps its old bytes.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Platform/system/Store.h"

namespace {

// Returns the item's bytes as a string, or the marker "<missing>" when FindResourceA finds
// nothing, so every case can be checked with one string comparison.
std::string Fetch(LPCSTR name, LPCSTR kind) {
    HRSRC item = FindResourceA(nullptr, name, kind);
    if (!item) return "<missing>";
    const auto* data = static_cast<const char*>(LockResource(LoadResource(nullptr, item)));
    return std::string(data, SizeofResource(nullptr, item));
}

}  // namespace

TEST(Store, LooksUpByKindAndNameWithTextsCaseInsensitiveAndNumbersApart) {
    RegisterStoreItem("X", "BUTT2.X", "mesh", 4);
    RegisterStoreItem("BINARY", MAKEINTRESOURCEA(102), "camera", 6);
    RegisterStoreItem("BINARY", "102", "text named 102", 14);
    RegisterStoreItem(RT_BITMAP, "FIRE.BMP", "dib", 3);
    RegisterStoreItem(RT_RCDATA, "vball.png", "png", 3);

    const struct {
        LPCSTR name;
        LPCSTR kind;
        const char* expected;
    } cases[] = {
        {"butt2.x", "x", "mesh"},
        {"BuTt2.X", "X", "mesh"},
        {MAKEINTRESOURCEA(102), "binary", "camera"},
        {"102", "BINARY", "text named 102"},
        {MAKEINTRESOURCEA(103), "BINARY", "<missing>"},
        {"fire.bmp", RT_BITMAP, "dib"},
        {"fire.bmp", RT_RCDATA, "<missing>"},
        {"fire.bmp", "2", "<missing>"},  // the text kind "2" is not the bitmap kind
        {"VBALL.PNG", RT_RCDATA, "png"},
        {"butt2.x", "BSP", "<missing>"},
        {"nothing", "X", "<missing>"},
        {nullptr, "X", "<missing>"},
        {"butt2.x", nullptr, "<missing>"},
    };
    for (const auto& c : cases) {
        // A numeric id is not a text pointer, so the trace prints its integer value instead of
        // reading it as a string.
        SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::to_string(reinterpret_cast<std::uintptr_t>(c.name)) : c.name);
        EXPECT_EQ(Fetch(c.name, c.kind), c.expected);
    }
}

TEST(Store, EmptyItemsAreFoundWithSizeZeroAndLaterItemsWin) {
    // A null data pointer with size zero still registers an item that can be found.
    RegisterStoreItem("BYTECODE", "EMPTY.BIN", nullptr, 0);
    HRSRC empty = FindResourceA(nullptr, "empty.bin", "BYTECODE");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, empty), 0u);

    RegisterStoreItem("BYTECODE", "EFFECT1.BIN", "old", 3);
    HRSRC first = FindResourceA(nullptr, "effect1.bin", "BYTECODE");
    const void* firstBlock = LockResource(LoadResource(nullptr, first));
    RegisterStoreItem("BYTECODE", "effect1.bin", "newer", 5);
    EXPECT_EQ(Fetch("EFFECT1.BIN", "BYTECODE"), "newer");
    EXPECT_EQ(std::string(static_cast<const char*>(firstBlock), 3), "old") << "blocks stay valid for the run";
}
