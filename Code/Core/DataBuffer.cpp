/*
 * Loads a whole byte block, either by reading a disk file into memory it owns or by pointing into
 * an embedded resource it does not own. Each load first clears the previous block, so the holder
 * has at most one block at a time and is empty after any failed load.
 */
#include "Code/Core/DataBuffer.h"

#include <windows.h>

#include <new>

#include "Platform/common/FileProblem.h"
#include "Platform/common/InputFile.h"

const BYTE* CDataBuffer::Load(const char* path, LPCSTR name, LPCSTR kind) {
    if (path) return LoadFromFile(path);
    if (name) return LoadFromResource(name, kind);
    return nullptr;
}

const BYTE* CDataBuffer::LoadFromFile(const char* path) {
    // Clearing first means every early return below leaves the holder empty.
    Clear();
    InputFile file;
    if (!file.Open(path)) return nullptr;
    DWORD size = 0;
    if (!file.Size(size)) {
        m_nSize = 0;
        return nullptr;
    }
    // Asked for without exceptions, so that a file too large for memory is refused the same
    // way where exceptions are not caught (the browser version).
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size == 0 ? 1 : size]);
    if (!block) {
        SetFileProblem("is too large to hold in memory");
        return nullptr;
    }
    // On a short read the local block is freed on return and the holder stays empty.
    if (file.Read(block.get(), size) != size) return nullptr;
    // An empty file gets a one-byte block with size 0, so a successful load still returns a
    // non-null pointer.
    m_ownedBlock = std::move(block);
    m_pData = m_ownedBlock.get();
    m_nSize = size;
    m_bOwned = 1;
    return m_pData;
}

const BYTE* CDataBuffer::LoadFromResource(LPCSTR name, LPCSTR kind) {
    Clear();
    HRSRC item = FindResourceA(nullptr, name, kind);
    if (!item) return nullptr;
    HGLOBAL loaded = LoadResource(nullptr, item);
    const DWORD size = SizeofResource(nullptr, item);
    if (!loaded || size == 0) return nullptr;
    m_pData = static_cast<const BYTE*>(LockResource(loaded));
    if (!m_pData) return nullptr;
    m_nSize = size;
    m_bOwned = 0;
    return m_pData;
}

void CDataBuffer::Clear() {
    m_ownedBlock.reset();
    m_pData = nullptr;
    m_nSize = 0;
    m_bOwned = 0;
}
