/*
 * Tests how CDataBuffer chooses and holds its data. A file path, when given, is read into a block
 * the holder owns, even if a store name is also given. With no path, a named store item is handed
 * out at its own address and is not owned. A failed Load that was given a path or a name leaves
 * the holder empty. An empty file still gives a non-null owned block of size zero.
 */
#include "Code/Core/DataBuffer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Platform/system/Store.h"
#include "tests/support/TempDir.h"

namespace {

// Builds the string from the pointer and the size, so embedded zero bytes count: "a\0b" compares
// as 3 bytes.
std::string Contents(const CDataBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}

// Null data, size zero and not owned is the state of a new holder and of one after Clear.
void ExpectEmpty(const CDataBuffer& buffer) {
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_FALSE(buffer.IsOwned());
}

}  // namespace

TEST(DataBuffer, FileBlocksAreOwnedStoreBlocksAreHandedOutInPlace) {
    TempDir dir;
    const std::string first = dir.write("first.bin", std::string("a\0b", 3));
    const std::string second = dir.write("second.bin", "longer second block");
    // Registers 11 bytes under item 104 of kind BINARY, the block the in-place checks below
    // compare against.
    RegisterStoreItem("BINARY", MAKEINTRESOURCEA(104), "beat\tscript", 11);

    CDataBuffer buffer;
    ExpectEmpty(buffer);
    // Both a path and a store item are given here, and the file's bytes are what comes back.
    ASSERT_NE(buffer.Load(first.c_str(), MAKEINTRESOURCEA(104), "BINARY"), nullptr) << "a path comes first";
    EXPECT_EQ(Contents(buffer), std::string("a\0b", 3));
    EXPECT_TRUE(buffer.IsOwned());

    ASSERT_NE(buffer.LoadFromFile(second.c_str()), nullptr) << "reloading frees the owned block";
    EXPECT_EQ(Contents(buffer), "longer second block");

    const BYTE* inPlace = buffer.Load(nullptr, MAKEINTRESOURCEA(104), "BINARY");
    HRSRC item = FindResourceA(nullptr, MAKEINTRESOURCEA(104), "BINARY");
    // Looking the same item up through FindResourceA and LockResource gives the same pointer, so
    // Load returned the store's own bytes.
    EXPECT_EQ(inPlace, LockResource(LoadResource(nullptr, item))) << "no copy of store blocks";
    EXPECT_EQ(Contents(buffer), "beat\tscript");
    EXPECT_FALSE(buffer.IsOwned());

    buffer.Clear();
    ExpectEmpty(buffer);
}

TEST(DataBuffer, FailuresLeaveTheHolderEmpty) {
    TempDir dir;
    const std::string good = dir.write("good.bin", "good");
    // Item 999 has zero bytes; it is the "empty store item" case, and it also shows that a missing
    // file never falls back to an existing store item.
    RegisterStoreItem("BINARY", MAKEINTRESOURCEA(999), nullptr, 0);
    const std::string missing = dir.file("missing.bin");
    const std::string directory = dir.path().string();

    const struct {
        const char* what;
        const char* path;
        LPCSTR name;
        LPCSTR kind;
    } cases[] = {
        {"neither path nor name", nullptr, nullptr, "BINARY"},
        {"missing file", missing.c_str(), nullptr, nullptr},
        {"missing file, never the store instead", missing.c_str(), MAKEINTRESOURCEA(999), "BINARY"},
        {"a directory", directory.c_str(), nullptr, nullptr},
        {"missing store item", nullptr, "nothing.bin", "BINARY"},
        {"empty store item", nullptr, MAKEINTRESOURCEA(999), "BINARY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataBuffer buffer;
        // Each case starts from a loaded holder, so the check can tell whether the failed Load
        // cleared it.
        ASSERT_NE(buffer.LoadFromFile(good.c_str()), nullptr);
        EXPECT_EQ(buffer.Load(c.path, c.name, c.kind), nullptr);
        // Only a call with neither path nor name leaves the earlier block in place; every other
        // failure empties the holder.
        if (c.path || c.name) {
            ExpectEmpty(buffer);
        } else {
            EXPECT_EQ(Contents(buffer), "good") << "a Load that does nothing leaves the holder alone";
        }
    }
}

TEST(DataBuffer, EmptyFileGivesAnOwnedBlockOfSizeZero) {
    TempDir dir;
    const std::string empty = dir.write("empty.bin", "");
    CDataBuffer buffer;
    EXPECT_NE(buffer.LoadFromFile(empty.c_str()), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_TRUE(buffer.IsOwned());
}
