#pragma once
// The project's additions to the executable's store, beside the Win32 resource calls that
// read it (FindResourceA, LoadResource, ...: windows.h).

#include <windows.h>

#include <cstddef>

// Adds an item that later lookups find before anything of the same kind and name already in
// the store. The bytes are copied and kept for the rest of the run. Used by tests and by
// tools that run without the packed store.
void RegisterStoreItem(LPCSTR kind, LPCSTR name, const void* data, DWORD size);

// Makes the packed blob at `blob` the store's packed part, in place of the one linked in (the
// browser version fetches its store beside the page). The blob must stay valid for the rest
// of the run. False when its table is damaged: what was read before the damage is kept.
bool UsePackedStore(const void* blob, std::size_t size);
