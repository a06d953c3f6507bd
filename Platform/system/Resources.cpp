#include "Platform/system/Resources.h"

#include <deque>
#include <vector>

#include "Platform/system/Store.h"
#include "Platform/common/StoreTable.h"

// The packed blob comes from the havrenna_store object when it is linked in; programs and
// tests without it see an empty packed store.
extern "C" {
extern const unsigned char havrenna_store_begin[] __attribute__((weak));
extern const unsigned char havrenna_store_end[] __attribute__((weak));
}

namespace {

// Null (number 0) is not a valid kind or name.
bool MakeKey(LPCSTR value, StoreKey& key) {
    if (IS_INTRESOURCE(value)) {
        key = StoreKey::Number(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(value)));
        return key.number != 0;
    }
    key = StoreKey::Text(value);
    return true;
}

std::vector<StoreEntry> ReadPackedStore() {
    const unsigned char* begin = havrenna_store_begin;
    const unsigned char* end = havrenna_store_end;
    if (!begin || !end || end < begin) return {};
    return ReadStoreTable(begin, static_cast<std::size_t>(end - begin));
}

struct Store {
    std::vector<StoreEntry> packed = ReadPackedStore();
    // Deques keep the addresses handed out as HRSRC stable while items are added.
    std::deque<StoreEntry> registered;
    std::deque<std::vector<BYTE>> registeredBytes;
};

Store& TheStore() {
    static Store store;
    return store;
}

const StoreEntry* Find(const StoreKey& kind, const StoreKey& name) {
    Store& store = TheStore();
    for (auto it = store.registered.rbegin(); it != store.registered.rend(); ++it) {
        if (it->kind == kind && it->name == name) return &*it;
    }
    for (const StoreEntry& item : store.packed) {
        if (item.kind == kind && item.name == name) return &item;
    }
    return nullptr;
}

const StoreEntry* AsItem(const void* handle) { return static_cast<const StoreEntry*>(handle); }

}  // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR kind) {
    (void)module;
    StoreKey nameKey, kindKey;
    if (!MakeKey(name, nameKey) || !MakeKey(kind, kindKey)) return nullptr;
    // The store hands out opaque handles; nothing writes through them.
    return reinterpret_cast<HRSRC>(const_cast<StoreEntry*>(Find(kindKey, nameKey)));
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
    StoreEntry item;
    if (!MakeKey(kind, item.kind) || !MakeKey(name, item.name)) return;
    Store& store = TheStore();
    const BYTE* bytes = static_cast<const BYTE*>(data);
    std::vector<BYTE>& copy = store.registeredBytes.emplace_back(bytes, bytes + (bytes ? size : 0));
    item.data = copy.data();
    item.size = static_cast<DWORD>(copy.size());
    store.registered.push_back(std::move(item));
}

bool UsePackedStore(const void* blob, std::size_t size) {
    bool intact = false;
    TheStore().packed = ReadStoreTable(blob, size, &intact);
    return intact;
}
