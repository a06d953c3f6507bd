/*
 * Parses the packed store's table with a bounds-checked cursor and puts keys into one form: text
 * keys are upper-cased as they are read, and number keys must be 1..65535. Each entry's data
 * points into the caller's blob, so the entries are usable only while the blob lives.
 */
#include "Platform/common/StoreTable.h"

#include <cstring>

#include "Platform/common/ByteCursor.h"
#include "Platform/common/StoreFormat.h"

StoreKey StoreKey::Text(std::string_view value) {
    StoreKey key;
    key.text.assign(value);
    // Only ASCII a..z change; every other byte, including those above 127, is kept as it is.
    for (char& c : key.text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

namespace {

bool ReadKey(ByteCursor& cursor, std::uint32_t number, std::uint16_t textLength, StoreKey& key) {
    // A zero text length selects the number form; 0 and numbers above 65535 reject the entry.
    if (textLength == 0) {
        key = StoreKey::Number(number);
        return number != 0 && number <= store_format::kMaxNumber;
    }
    // The text is peeked to copy it and then skipped; once peek has succeeded, the skip over the
    // same length cannot fail.
    const std::uint8_t* text = cursor.peek(textLength);
    if (!text) return false;
    key = StoreKey::Text(std::string_view(reinterpret_cast<const char*>(text), textLength));
    return cursor.skip(textLength);
}

}  // namespace

std::vector<StoreEntry> ReadStoreTable(const void* blob, std::size_t size, bool* intact) {
    std::vector<StoreEntry> entries;
    // intact starts false and becomes true only after every counted entry has been read.
    if (intact) *intact = false;
    ByteCursor cursor(blob, size);
    char magic[sizeof store_format::kMagic];
    std::uint32_t count = 0;
    if (!cursor.read(magic) || std::memcmp(magic, store_format::kMagic, sizeof magic) != 0 || !cursor.read(count)) {
        return entries;
    }
    // count comes from the blob unchecked, but each entry takes at least 20 bytes, so a count that
    // is too large ends at the first failed read.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t kindNumber = 0, nameNumber = 0, offset = 0, length = 0;
        std::uint16_t kindLength = 0, nameLength = 0;
        StoreEntry entry;
        if (!cursor.read(kindNumber) || !cursor.read(nameNumber) || !cursor.read(kindLength) ||
            !cursor.read(nameLength) || !cursor.read(offset) || !cursor.read(length) ||
            !ReadKey(cursor, kindNumber, kindLength, entry.kind) ||
            !ReadKey(cursor, nameNumber, nameLength, entry.name) || !ByteCursor::RangeFits(size, offset, length)) {
            return entries;
        }
        entry.data = cursor.data() + offset;
        entry.size = length;
        entries.push_back(std::move(entry));
    }
    if (intact) *intact = true;
    return entries;
}
