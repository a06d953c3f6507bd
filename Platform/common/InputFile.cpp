/*
 * Opens only regular files, reads them whole, and leaves a plain-words reason in FileProblem for
 * each failure. OpenRegularFileForReading opens without blocking and refuses anything fstat does
 * not call a regular file. It then turns blocking back on. InputFile owns the descriptor, reports
 * a size only when it fits 32 bits, and reads until count bytes arrive or the file ends.
 */
#include "Platform/common/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "Platform/common/FileProblem.h"

namespace {

// Maps the open's errno to the reason text; codes not listed keep the system's own wording in
// brackets.
std::string OpenFailure(int error) {
    switch (error) {
        case ENOENT:
            return "no such file";
        case ENOTDIR:
            return "no such file (a part of the path is not a folder)";
        case EACCES:
            return "permission denied";
        case ENAMETOOLONG:
            return "the name is too long";
        default:
            return std::string("cannot be opened (") + std::strerror(error) + ")";
    }
}

std::string NotARegularFile(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a pipe, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    return "is not a regular file";
}

}  // namespace

int OpenRegularFileForReading(const char* path) {
    if (!path) {
        SetFileProblem("no file name");
        return -1;
    }
    // O_NONBLOCK keeps a pipe from blocking the open; it is refused just below, and regular
    // files read the same either way, but the flag is cleared for the callers all the same.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        SetFileProblem(OpenFailure(errno));
        return -1;
    }
    struct stat info {};
    // If fstat itself fails, info stays zeroed, so the reason falls through to "is not a regular
    // file".
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        SetFileProblem(NotARegularFile(info.st_mode));
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // If reading the flags fails, the descriptor is returned still non-blocking.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

InputFile::~InputFile() {
    if (m_fd >= 0) ::close(m_fd);
}

bool InputFile::Open(const char* path) {
    // A second Open closes the first file before trying, so a failed reopen leaves the object with
    // no file.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_fd = OpenRegularFileForReading(path);
    return m_fd >= 0;
}

bool InputFile::Size(DWORD& size) const {
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || info.st_size < 0) {
        SetFileProblem("its size cannot be read");
        return false;
    }
    // Sizes above 0xFFFFFFFF do not fit a DWORD, so a file of exactly 4294967296 bytes is refused
    // here.
    if (static_cast<std::uint64_t>(info.st_size) > 0xFFFFFFFFull) {
        SetFileProblem("is larger than 4 GB");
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
        // An interrupted read is retried with the same remaining count.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) SetFileProblem(std::string("cannot be read (") + std::strerror(errno) + ")");
        // A zero read before count bytes ends the loop, and the caller gets a smaller count than
        // it asked for.
        if (got == 0) SetFileProblem("ended before its size was read (it changed while reading)");
        if (got <= 0) break;
        done += static_cast<DWORD>(got);
    }
    return done;
}
