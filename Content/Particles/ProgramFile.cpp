/*
 * Reads a file whole through InputFile. It fails when the file cannot be opened or sized, or when
 * fewer bytes arrive than its size; the text form copies those bytes unchanged.
 */
#include "Content/Particles/ProgramFile.h"

#include "Platform/common/InputFile.h"

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    InputFile file;
    DWORD size = 0;
    if (!file.Open(path.c_str()) || !file.Size(size)) return false;
    bytes.resize(size);
    return file.Read(bytes.data(), size) == size;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}
