#pragma once
// Reading the packed store's table (layout in StoreFormat.h) and the key rules shared by the
// packer and the lookups: texts are kept in upper case, numbers are 1..65535.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A kind or a name: a number, or an upper-case text. A number never equals a text.
struct StoreKey {
    bool isNumber = false;
    std::uint32_t number = 0;
    std::string text;

    static StoreKey Number(std::uint32_t value) { return {true, value, {}}; }
    static StoreKey Text(std::string_view value);

    bool operator==(const StoreKey&) const = default;
};

struct StoreEntry {
    StoreKey kind;
    StoreKey name;
    const BYTE* data = nullptr;
    DWORD size = 0;
};

// The entries of a packed blob, in table order. A damaged table (wrong magic, an entry or a
// block outside the blob) yields the entries read before the damage and sets `intact` false.
std::vector<StoreEntry> ReadStoreTable(const void* blob, std::size_t size, bool* intact = nullptr);
