#pragma once
// A block of bytes read whole from a disk file (owned, freed here) or taken in place from
// the embedded store (not owned, never freed).

#include <windows.h>

#include <memory>

class CDataBuffer {
public:
    CDataBuffer() = default;
    CDataBuffer(const CDataBuffer&) = delete;
    CDataBuffer& operator=(const CDataBuffer&) = delete;
    ~CDataBuffer() { Clear(); }

    // The file when a path is given, else the store item `name` of `kind`, else nothing.
    // Returns the data, or null.
    const BYTE* Load(const char* path, LPCSTR name, LPCSTR kind);
    const BYTE* LoadFromFile(const char* path);
    // Null when the item is missing or empty.
    const BYTE* LoadFromResource(LPCSTR name, LPCSTR kind);
    // Frees an owned block; the holder is empty afterwards.
    void Clear();

    const BYTE* GetData() const { return m_pData; }
    DWORD GetSize() const { return m_nSize; }
    bool IsOwned() const { return m_bOwned != 0; }

private:
    const BYTE* m_pData = nullptr;
    DWORD m_nSize = 0;
    BYTE m_bOwned = 0;
    std::unique_ptr<BYTE[]> m_ownedBlock;
};
