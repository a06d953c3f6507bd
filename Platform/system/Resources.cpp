#include "Platform/system/Resources.h"

#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/system/ByteCursor.h"
#include "Platform/system/StoreFormat.h"

// The packed blob comes from the havrenna_store object when it is linked in; programs and
// tests without it see an empty packed store.
extern "C" {
extern const unsigned char havrenna_store_begin[] __attribute__((weak));
extern const unsigned char havrenna_store_end[] __attribute__((weak));
}

namespace {

// A kind or a name: a 16-bit number, or an upper-case text.
struct Key {
    bool isNumber = false;
    std::uint32_t number = 0;
    std::string text;

    bool operator==(const Key&) const = default;
};

struct Item {
    Key kind;
    Key name;
    const BYTE* data = nullptr;
    DWORD size = 0;
};

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// Null (number 0) is not a valid kind or name.
bool MakeKey(LPCSTR value, Key& key) {
    if (IS_INTRESOURCE(value)) {
        key.isNumber = true;
        key.number = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(value));
        return key.number != 0;
    }
    key.isNumber = false;
    key.text = UpperCase(value);
    return true;
}

bool ReadPackedKey(ByteCursor& cursor, std::uint32_t number, std::uint16_t textLength, Key& key) {
    if (textLength == 0) {
        key.isNumber = true;
        key.number = number;
        return number != 0 && number <= store_format::kMaxNumber;
    }
    const std::uint8_t* text = cursor.peek(textLength);
    if (!text) return false;
    key.text = UpperCase(std::string_view(reinterpret_cast<const char*>(text), textLength));
    return cursor.skip(textLength);
}

// Reads the packed table; a damaged table leaves the items read before the damage.
std::vector<Item> ReadPackedStore() {
    std::vector<Item> items;
    const unsigned char* begin = havrenna_store_begin;
    const unsigned char* end = havrenna_store_end;
    if (!begin || !end || end < begin) return items;
    ByteCursor cursor(begin, static_cast<std::size_t>(end - begin));
    char magic[sizeof store_format::kMagic];
    std::uint32_t count = 0;
    if (!cursor.read(magic) || std::memcmp(magic, store_format::kMagic, sizeof magic) != 0 || !cursor.read(count)) {
        return items;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t kindNumber = 0, nameNumber = 0, offset = 0, size = 0;
        std::uint16_t kindLength = 0, nameLength = 0;
        if (!cursor.read(kindNumber) || !cursor.read(nameNumber) || !cursor.read(kindLength) ||
            !cursor.read(nameLength) || !cursor.read(offset) || !cursor.read(size)) {
            break;
        }
        Item item;
        if (!ReadPackedKey(cursor, kindNumber, kindLength, item.kind) ||
            !ReadPackedKey(cursor, nameNumber, nameLength, item.name) ||
            !ByteCursor::RangeFits(cursor.size(), offset, size)) {
            break;
        }
        item.data = cursor.data() + offset;
        item.size = size;
        items.push_back(std::move(item));
    }
    return items;
}

struct Store {
    std::vector<Item> packed = ReadPackedStore();
    // Deques keep the addresses handed out as HRSRC stable while items are added.
    std::deque<Item> registered;
    std::deque<std::vector<BYTE>> registeredBytes;
};

Store& TheStore() {
    static Store store;
    return store;
}

const Item* Find(const Key& kind, const Key& name) {
    Store& store = TheStore();
    for (auto it = store.registered.rbegin(); it != store.registered.rend(); ++it) {
        if (it->kind == kind && it->name == name) return &*it;
    }
    for (const Item& item : store.packed) {
        if (item.kind == kind && item.name == name) return &item;
    }
    return nullptr;
}

const Item* AsItem(const void* handle) { return static_cast<const Item*>(handle); }

}  // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR kind) {
    (void)module;
    Key nameKey, kindKey;
    if (!MakeKey(name, nameKey) || !MakeKey(kind, kindKey)) return nullptr;
    // The store hands out opaque handles; nothing writes through them.
    return reinterpret_cast<HRSRC>(const_cast<Item*>(Find(kindKey, nameKey)));
}

HGLOBAL LoadResource(HMODULE module, HRSRC item) {
    (void)module;
    return reinterpret_cast<HGLOBAL>(item);
}

DWORD SizeofResource(HMODULE module, HRSRC item) {
    (void)module;
    return item ? AsItem(item)->size : 0;
}

LPVOID LockResource(HGLOBAL loaded) {
    if (!loaded) return nullptr;
    static const BYTE kEmpty[1] = {0};
    const BYTE* data = AsItem(loaded)->data ? AsItem(loaded)->data : kEmpty;
    // Win32 hands out a plain pointer; the bytes are read-only all the same.
    return const_cast<BYTE*>(data);
}

void RegisterStoreItem(LPCSTR kind, LPCSTR name, const void* data, DWORD size) {
    Item item;
    if (!MakeKey(kind, item.kind) || !MakeKey(name, item.name)) return;
    Store& store = TheStore();
    const BYTE* bytes = static_cast<const BYTE*>(data);
    std::vector<BYTE>& copy = store.registeredBytes.emplace_back(bytes, bytes + (bytes ? size : 0));
    item.data = copy.data();
    item.size = static_cast<DWORD>(copy.size());
    store.registered.push_back(std::move(item));
}
