#pragma once
// The executable's embedded store as the Win32 resource calls see it, a piece of the stand-in
// windows.h (the project's additions are in Platform/system/Store.h): read-only items found by
// kind and name. Kinds and names
// are texts (matched without regard to case) or numbers given through MAKEINTRESOURCEA; a
// number never matches a text. Blocks are handed out in place and stay valid for the run.

#include <cstddef>
#include <cstdint>

#include "Platform/system/Win32Types.h"

struct HRSRC__;
using HRSRC = HRSRC__*;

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
