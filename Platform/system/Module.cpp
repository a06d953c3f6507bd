/*
 * Reads the executable's path from the /proc/self/exe link, cutting it to the caller's buffer and
 * always terminating it.
 */
#include "Platform/system/Module.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

DWORD GetModuleFileNameA(HMODULE, LPSTR path, DWORD size) {
    if (!path || size == 0) return 0;
    std::array<char, 4096> buffer{};
    // One byte is left free because readlink does not terminate what it writes.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        path[0] = '\0';
        return 0;
    }
    const std::size_t copied = std::min<std::size_t>(static_cast<std::size_t>(length), size - 1);
    std::memcpy(path, buffer.data(), copied);
    path[copied] = '\0';
    return static_cast<DWORD>(copied);
}
