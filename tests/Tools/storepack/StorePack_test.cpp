/*
 * Exercises the store packer end to end. Manifest text is parsed into items whose kinds and names
 * are either 16-bit numbers or upper-cased texts. Items with their bytes are packed into one blob
 * that ReadStoreTable reads back. The table reader is tried on every truncation of a packed blob
 * and on a header that claims too many items, and a store linked into the test program is found
 * through the ordinary Windows resource calls.
 */
#include "Tools/storepack/StorePack.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Platform/common/StoreFormat.h"

namespace {

// Returns the bytes of the resource with this name and type in the running executable, or the
// marker text when FindResourceA finds nothing, so a missing resource and an empty one compare
// differently.
std::string Fetch(LPCSTR name, LPCSTR kind) {
    HRSRC item = FindResourceA(nullptr, name, kind);
    if (!item) return "<missing>";
    const auto* data = static_cast<const char*>(LockResource(LoadResource(nullptr, item)));
    return std::string(data, SizeofResource(nullptr, item));
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

TEST(StorePack, ManifestKeepsNumbersAndTextsApartAndUpperCasesTexts) {
    std::vector<ManifestItem> items;
    std::string error;
    // The manifest includes a blank line and a CRLF ending, which the parser must skip or strip;
    // an all-digit field becomes a number key and any other field a text key.
    ASSERT_TRUE(ParseManifest("BSP|redesign_v3.bsp|/d/level.bsp\n\n10|vball.png|/d/v.png\r\nBINARY|102|/d/cam\n",
                              items, error))
        << error;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, StoreKey::Text("BSP"));
    EXPECT_EQ(items[0].name.text, "REDESIGN_V3.BSP");
    EXPECT_EQ(items[1].kind, StoreKey::Number(10));
    EXPECT_EQ(items[1].file, "/d/v.png");
    EXPECT_EQ(items[2].name, StoreKey::Number(102));
    // A number key never equals the text key that spells the same digits.
    EXPECT_NE(items[2].name, StoreKey::Text("102"));
}

TEST(StorePack, MalformedManifestLinesAreRefusedWithTheirLineNumber) {
    const char* bad[] = {
        "X|BUTT2.X\n",                          // no file
        "X||/f\n",                              // empty name
        "X|BUTT2.X|\n",                         // empty file
        "0|NAME|/f\n",                          // number 0 is not a kind
        "10|65536|/f\n",                        // numbers are 16-bit
        "10|99999999999999999999|/f\n",         // does not even fit 32 bits
        "X|butt2.x|/a\nx|BUTT2.X|/b\n",         // the same item twice, whatever the case
    };
    for (const char* text : bad) {
        std::vector<ManifestItem> items;
        std::string error;
        EXPECT_FALSE(ParseManifest(text, items, error)) << text;
        EXPECT_NE(error.find("manifest line"), std::string::npos) << text;
    }
}

TEST(StorePack, PackedTableReadsBackWithAlignedBlocks) {
    const std::vector<StoreInput> inputs = {
        {StoreKey::Text("BSP"), StoreKey::Text("REDESIGN_V3.BSP"), Bytes("IBSP.")},
        {StoreKey::Number(10), StoreKey::Text("EMPTY"), {}},
        {StoreKey::Text("BINARY"), StoreKey::Number(104), Bytes("0\t1\n")},
    };
    std::vector<std::uint8_t> blob;
    std::string error;
    ASSERT_TRUE(PackStore(inputs, blob, error)) << error;
    bool intact = false;
    const std::vector<StoreEntry> entries = ReadStoreTable(blob.data(), blob.size(), &intact);
    ASSERT_TRUE(intact);
    ASSERT_EQ(entries.size(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(entries[i].kind, inputs[i].kind);
        EXPECT_EQ(entries[i].name, inputs[i].name);
        EXPECT_EQ(std::vector<std::uint8_t>(entries[i].data, entries[i].data + entries[i].size), inputs[i].bytes);
        // Every data block, the empty one included, starts at an offset from the blob's start that
        // is a multiple of kDataAlignment.
        EXPECT_EQ((entries[i].data - blob.data()) % store_format::kDataAlignment, 0);
    }

    std::vector<std::uint8_t> again;
    ASSERT_TRUE(PackStore(inputs, again, error));
    EXPECT_EQ(again, blob) << "packing is deterministic";

    // The same blob is reused as output, and an empty input list must still read back as intact
    // with no entries.
    ASSERT_TRUE(PackStore({}, blob, error));
    EXPECT_TRUE(ReadStoreTable(blob.data(), blob.size(), &intact).empty());
    EXPECT_TRUE(intact) << "an empty store is a valid store";
}

TEST(StorePack, DamagedTablesStopAtTheDamage) {
    const std::vector<StoreInput> inputs = {
        {StoreKey::Text("X"), StoreKey::Text("A.X"), Bytes("first")},
        {StoreKey::Text("X"), StoreKey::Text("B.X"), Bytes("second")},
    };
    std::vector<std::uint8_t> blob;
    std::string error;
    ASSERT_TRUE(PackStore(inputs, blob, error));
    // Every truncation reads at most what lies inside the blob (the sanitizer build checks).
    for (std::size_t size = 0; size < blob.size(); ++size) {
        std::vector<std::uint8_t> cut(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(size));
        bool intact = true;
        const auto entries = ReadStoreTable(cut.data(), cut.size(), &intact);
        // Whatever entries a cut blob yields, their bytes must end inside the cut.
        for (const StoreEntry& e : entries) EXPECT_LE(e.data + e.size, cut.data() + cut.size());
        // Any cut shorter than 16 bytes must be reported as damaged; longer cuts are held only to
        // the bounds check above.
        if (size < 16) {
            EXPECT_FALSE(intact);
        }
    }
    std::vector<std::uint8_t> lying = blob;
    // With a count far beyond the two items present, the reader must still return the two it can
    // read and clear intact.
    lying[8] = 200;  // claims 200 items
    bool intact = true;
    EXPECT_EQ(ReadStoreTable(lying.data(), lying.size(), &intact).size(), 2u);
    EXPECT_FALSE(intact);
}

TEST(StorePack, LinkedFixtureStoreIsFoundByTheLookups) {
    EXPECT_EQ(Fetch(MAKEINTRESOURCEA(102), "binary"), "camera path fixture\n");
    // Windows matches string resource names without regard to case, so the mixed-case name finds
    // the upper-cased item.
    EXPECT_EQ(Fetch("butt2.X", "X"), "mesh fixture\n");
    EXPECT_EQ(Fetch(MAKEINTRESOURCEA(102), RT_RCDATA), "mesh fixture\n");
    // The text "102" does not find the item stored under the number 102.
    EXPECT_EQ(Fetch("102", "BINARY"), "<missing>");
    EXPECT_EQ(Fetch("empty.bin", "BYTECODE"), "");
    HRSRC item = FindResourceA(nullptr, "BUTT2.X", "X");
    // The linked data keeps the alignment that the packer gives blocks in a blob.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(LockResource(LoadResource(nullptr, item))) %
                  store_format::kDataAlignment,
              0u);
}
