/*
 * Reads manifests and lays out store blobs. ParseManifest turns each "kind|name|file" line into
 * two keys and a path, rejecting repeats. PackStore first works out where every piece goes: magic,
 * entry count, a table of 20 fixed bytes per entry plus the text of its text keys, then each
 * item's bytes at an offset aligned to kDataAlignment. It checks that the whole fits 32-bit
 * offsets, and only then writes, padding the blob to its aligned end.
 */
#include "Tools/storepack/StorePack.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "Platform/common/StoreFormat.h"

namespace {

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Digits only make a number; anything else is text whose length must fit the table's 16-bit field.
// The key is set even when false is returned.
bool ParseKey(std::string_view text, StoreKey& key) {
    if (text.empty()) return false;
    if (!AllDigits(text)) {
        key = StoreKey::Text(text);
        return text.size() <= std::numeric_limits<std::uint16_t>::max();
    }
    std::uint32_t number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    key = StoreKey::Number(number);
    // "007" gives 7; "0" and numbers over kMaxNumber are rejected, and "4294967296" overflows
    // uint32 and fails through result.ec.
    return result.ec == std::errc() && number != 0 && number <= store_format::kMaxNumber;
}

std::string Describe(const StoreKey& key) { return key.isNumber ? std::to_string(key.number) : key.text; }

template <class T>
void Append(std::vector<std::uint8_t>& out, T value) {
    // The value's bytes are written in the host's byte order.
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void AppendText(std::vector<std::uint8_t>& out, const StoreKey& key) {
    if (!key.isNumber) out.insert(out.end(), key.text.begin(), key.text.end());
}

// Fixed part: kind number, name number, two 16-bit text lengths, offset and size, in the order
// PackStore appends them; both must change together.
std::size_t EntrySize(const StoreInput& input) {
    return 4 + 4 + 2 + 2 + 4 + 4 + (input.kind.isNumber ? 0 : input.kind.text.size()) +
           (input.name.isNumber ? 0 : input.name.text.size());
}

// Rounds up to a multiple of the alignment; with 16, 33 becomes 48 and 32 stays 32.
std::size_t AlignUp(std::size_t value) {
    const std::size_t a = store_format::kDataAlignment;
    return (value + a - 1) / a * a;
}

}  // namespace

bool ParseManifest(std::string_view text, std::vector<ManifestItem>& items, std::string& error) {
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line with no newline is still taken whole, and then the text is done.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        // Lines ending in CRLF are accepted.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;

        const std::size_t bar1 = line.find('|');
        // Only the first two bars split the line, so a further '|' stays in the file path.
        const std::size_t bar2 = bar1 == std::string_view::npos ? bar1 : line.find('|', bar1 + 1);
        ManifestItem item;
        // Missing bars, a bad kind or name, or an empty file part all give the same message.
        if (bar2 == std::string_view::npos || !ParseKey(line.substr(0, bar1), item.kind) ||
            !ParseKey(line.substr(bar1 + 1, bar2 - bar1 - 1), item.name) || bar2 + 1 == line.size()) {
            error = "manifest line " + std::to_string(lineNumber) + ": expected kind|name|file";
            return false;
        }
        item.file.assign(line.substr(bar2 + 1));
        // The line number reported is that of the second listing.
        for (const ManifestItem& other : items) {
            if (other.kind == item.kind && other.name == item.name) {
                error = "manifest line " + std::to_string(lineNumber) + ": item " + Describe(item.kind) + "/" +
                        Describe(item.name) + " is listed twice";
                return false;
            }
        }
        items.push_back(std::move(item));
    }
    return true;
}

bool PackStore(const std::vector<StoreInput>& inputs, std::vector<std::uint8_t>& blob, std::string& error) {
    // Magic, then the 32-bit entry count, then the entries.
    std::size_t tableSize = sizeof store_format::kMagic + 4;
    for (const StoreInput& input : inputs) tableSize += EntrySize(input);

    std::vector<std::size_t> offsets;
    // Each item starts aligned and its end is rounded up, so an empty item shares its offset with
    // the next one; a table of 45 bytes with alignment 16 puts the first item at 48.
    std::size_t end = AlignUp(tableSize);
    for (const StoreInput& input : inputs) {
        offsets.push_back(end);
        end = AlignUp(end + input.bytes.size());
    }
    // Checked before anything is written, so a failure leaves the blob as it was.
    if (end > std::numeric_limits<std::uint32_t>::max()) {
        error = "the store would be larger than 4 GiB";
        return false;
    }

    // Replaces whatever the blob held.
    blob.assign(sizeof store_format::kMagic, 0);
    std::memcpy(blob.data(), store_format::kMagic, sizeof store_format::kMagic);
    blob.reserve(end);
    Append<std::uint32_t>(blob, static_cast<std::uint32_t>(inputs.size()));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const StoreInput& input = inputs[i];
        // A text key writes number 0 and its length; a number key writes length 0.
        Append<std::uint32_t>(blob, input.kind.isNumber ? input.kind.number : 0);
        Append<std::uint32_t>(blob, input.name.isNumber ? input.name.number : 0);
        Append<std::uint16_t>(blob, static_cast<std::uint16_t>(input.kind.isNumber ? 0 : input.kind.text.size()));
        Append<std::uint16_t>(blob, static_cast<std::uint16_t>(input.name.isNumber ? 0 : input.name.text.size()));
        Append<std::uint32_t>(blob, static_cast<std::uint32_t>(offsets[i]));
        Append<std::uint32_t>(blob, static_cast<std::uint32_t>(input.bytes.size()));
        AppendText(blob, input.kind);
        AppendText(blob, input.name);
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Offsets only grow, so this only pads with zeros up to the item's aligned start.
        blob.resize(offsets[i], 0);
        blob.insert(blob.end(), inputs[i].bytes.begin(), inputs[i].bytes.end());
    }
    // Pads the last item to the aligned end computed above.
    blob.resize(end, 0);
    return true;
}
