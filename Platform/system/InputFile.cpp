/*
 * Wraps a read-only POSIX descriptor that opens only regular files, reports sizes that fit in 32
 * bits, and reads until the count is met or the file ends. Open closes any earlier descriptor
 * first, and the destructor closes the last one.
 */
#include "Platform/system/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

InputFile::~InputFile() {
    if (m_fd >= 0) ::close(m_fd);
}

bool InputFile::Open(const char* path) {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!path) return false;
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused just below.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    // Directories, FIFOs and devices are refused after opening, so their descriptor is closed
    // here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool InputFile::Size(DWORD& size) const {
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) > 0xFFFFFFFFull) {
        return false;
    }
    size = static_cast<DWORD>(info.st_size);
    return true;
}

DWORD InputFile::Read(void* out, DWORD count) {
    if (m_fd < 0) return 0;
    auto* bytes = static_cast<unsigned char*>(out);
    DWORD done = 0;
    while (done < count) {
        const ssize_t got = ::read(m_fd, bytes + done, count - done);
        // Interrupted reads are retried; an error or end of file stops the loop and returns what
        // was read so far.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<DWORD>(got);
    }
    return done;
}
