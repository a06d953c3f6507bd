#pragma once
// The executable's embedded store: read-only items found by kind and name. Kinds and names
// are texts (matched without regard to case) or numbers given through MAKEINTRESOURCEA; a
// number never matches a text. Blocks are handed out in place and stay valid for the run.

#include <cstddef>
#include <cstdint>

#include "Platform/system/Win32Types.h"

struct HRSRC__;
using HRSRC = HRSRC__*;
struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;

inline LPSTR MAKEINTRESOURCEA(WORD id) {
    return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(id));
}
// True when a name or kind argument carries a number rather than a text.
inline bool IS_INTRESOURCE(LPCSTR value) {
    return (reinterpret_cast<std::uintptr_t>(value) >> 16) == 0;
}

inline const LPCSTR RT_BITMAP = MAKEINTRESOURCEA(2);
inline const LPCSTR RT_ICON = MAKEINTRESOURCEA(3);
inline const LPCSTR RT_DIALOG = MAKEINTRESOURCEA(5);
inline const LPCSTR RT_RCDATA = MAKEINTRESOURCEA(10);
inline const LPCSTR RT_GROUP_ICON = MAKEINTRESOURCEA(14);

// `module` may be null (the executable); every module is the executable here.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR kind);
HGLOBAL LoadResource(HMODULE module, HRSRC item);
DWORD SizeofResource(HMODULE module, HRSRC item);
LPVOID LockResource(HGLOBAL loaded);

// Adds an item that later lookups find before anything of the same kind and name already in
// the store. The bytes are copied and kept for the rest of the run. Used by tests and by
// tools that run without the packed store.
void RegisterStoreItem(LPCSTR kind, LPCSTR name, const void* data, DWORD size);

// Makes the packed blob at `blob` the store's packed part, in place of the one linked in (the
// browser version fetches its store beside the page). The blob must stay valid for the rest
// of the run. False when its table is damaged: what was read before the damage is kept.
bool UsePackedStore(const void* blob, std::size_t size);
