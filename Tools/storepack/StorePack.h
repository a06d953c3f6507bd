#pragma once
// Packs the items of a manifest into one store blob (layout in Platform/common/StoreFormat.h).
// A manifest line is "kind|name|file"; a kind or name made of digits only is a number.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/common/StoreTable.h"

struct ManifestItem {
    StoreKey kind;
    StoreKey name;
    std::string file;
};

// Parses the manifest text; blank lines are skipped. False with a message naming the line on
// a malformed line, an out-of-range number or an item listed twice.
bool ParseManifest(std::string_view text, std::vector<ManifestItem>& items, std::string& error);

struct StoreInput {
    StoreKey kind;
    StoreKey name;
    std::vector<std::uint8_t> bytes;
};

// Builds the blob; false with a message if it would not fit the table's 32-bit offsets.
bool PackStore(const std::vector<StoreInput>& inputs, std::vector<std::uint8_t>& blob, std::string& error);
