// storepack MANIFEST BLOB: packs the items listed in MANIFEST into the store blob BLOB.
// The blob is rewritten only when its bytes change, so unchanged data relinks nothing.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Tools/storepack/StorePack.h"

namespace {

// An empty file gives no bytes and true; false comes only when the file cannot be opened or the
// stream goes bad.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    bytes.assign(text.begin(), text.end());
    return !in.bad();
}

bool WriteIfChanged(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> existing;
    // A missing or unreadable blob counts as changed and is written.
    if (ReadFile(path, existing) && existing == bytes) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2; every other failure exits with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: storepack MANIFEST BLOB\n");
        return 2;
    }
    std::vector<std::uint8_t> manifestBytes;
    if (!ReadFile(argv[1], manifestBytes)) {
        std::fprintf(stderr, "storepack: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<ManifestItem> items;
    std::string error;
    // The temporary string lives until ParseManifest returns, which is as long as its view is
    // used.
    if (!ParseManifest(std::string(manifestBytes.begin(), manifestBytes.end()), items, error)) {
        std::fprintf(stderr, "storepack: %s\n", error.c_str());
        return 1;
    }
    std::vector<StoreInput> inputs;
    // Items are read and packed in manifest order; the first file that cannot be read stops the
    // run before any blob is written.
    for (const ManifestItem& item : items) {
        StoreInput input{item.kind, item.name, {}};
        if (!ReadFile(item.file, input.bytes)) {
            std::fprintf(stderr, "storepack: cannot read %s\n", item.file.c_str());
            return 1;
        }
        inputs.push_back(std::move(input));
    }
    std::vector<std::uint8_t> blob;
    if (!PackStore(inputs, blob, error)) {
        std::fprintf(stderr, "storepack: %s\n", error.c_str());
        return 1;
    }
    // Written only after every step has succeeded, so an earlier failure leaves the old blob
    // alone.
    if (!WriteIfChanged(argv[2], blob)) {
        std::fprintf(stderr, "storepack: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
