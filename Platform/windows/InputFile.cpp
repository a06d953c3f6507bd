// Input files on Windows: opened with the system's CreateFileA, which never waits on what it
// opens, and checked to be files on a disk before the C runtime's descriptor is made of them
// (the callers read and close by descriptor, as on every other system).

#include "Platform/common/InputFile.h"

#include <fcntl.h>
#include <io.h>

#include <string>

#include "Platform/common/FileProblem.h"

namespace {

// Turns CreateFileA's error code into the reason passed to SetFileProblem; any code not listed
// keeps its number in the text.
std::string OpenFailure(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return "no such file";
        case ERROR_PATH_NOT_FOUND:
            return "no such file (a part of the path is not a folder)";
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            // The two codes share one case and are told apart here.
            return error == ERROR_ACCESS_DENIED ? "permission denied" : "is in use by another program";
        case ERROR_FILENAME_EXCED_RANGE:
            return "the name is too long";
        case ERROR_INVALID_NAME:
            return "no such file (the name is not valid)";
        default:
            return "cannot be opened (system error " + std::to_string(error) + ")";
    }
}

// Called only for types other than FILE_TYPE_DISK; FILE_TYPE_UNKNOWN and any other type get the
// last text.
std::string NotADiskFile(DWORD type) {
    if (type == FILE_TYPE_PIPE) return "is a pipe, not a file";
    if (type == FILE_TYPE_CHAR) return "is a device, not a file";
    return "is not a regular file";
}

// Gives back the handle the descriptor wraps, so that Size and Read can call the system on it
// directly.
HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

// Returns a read-only binary descriptor, or a negative value once SetFileProblem has been given
// the reason.
int OpenRegularFileForReading(const char* path) {
    if (!path) {
        SetFileProblem("no file name");
        return -1;
    }
    // A folder opens only with backup semantics; without them it reads as access denied.
    const DWORD attributes = GetFileAttributesA(path);
    // If the attributes cannot be read, this is not treated as a failure: CreateFileA then reports
    // the cause.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SetFileProblem("is a folder, not a file");
        return -1;
    }
    // Sharing both read and write lets the file open even while another program holds it open for
    // writing.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        SetFileProblem(OpenFailure(GetLastError()));
        return -1;
    }
    const DWORD type = GetFileType(file);
    // Pipes and devices are refused here, and their handle is closed before returning so it does
    // not stay open.
    if (type != FILE_TYPE_DISK) {
        SetFileProblem(NotADiskFile(type));
        CloseHandle(file);
        return -1;
    }
    // Once this succeeds the descriptor owns the handle, so _close on the descriptor closes the
    // handle too; _O_BINARY turns off text-mode translation.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        SetFileProblem("cannot be opened (no descriptor left)");
        // No descriptor was made, so the handle is still open here and is closed; the negative fd
        // is then returned.
        CloseHandle(file);
    }
    return fd;
}

InputFile::~InputFile() {
    if (m_fd >= 0) _close(m_fd);
}

// A descriptor left open from before is closed first, so Open can be called again on the same
// object; on failure m_fd is left negative.
bool InputFile::Open(const char* path) {
    if (m_fd >= 0) {
        _close(m_fd);
        m_fd = -1;
    }
    m_fd = OpenRegularFileForReading(path);
    return m_fd >= 0;
}

bool InputFile::Size(DWORD& size) const {
    LARGE_INTEGER length{};
    if (m_fd < 0 || !GetFileSizeEx(HandleOf(m_fd), &length) || length.QuadPart < 0) {
        SetFileProblem("its size cannot be read");
        return false;
    }
    // The size is returned as a DWORD, so a larger file is refused rather than cut short.
    if (length.QuadPart > 0xFFFFFFFFll) {
        SetFileProblem("is larger than 4 GB");
        return false;
    }
    size = static_cast<DWORD>(length.QuadPart);
    return true;
}

// Loops because ReadFile may return fewer bytes than asked; the result equals count only on full
// success, and any shortfall has its reason set.
DWORD InputFile::Read(void* out, DWORD count) {
    if (m_fd < 0) return 0;
    auto* bytes = static_cast<unsigned char*>(out);
    DWORD done = 0;
    while (done < count) {
        DWORD got = 0;
        if (!ReadFile(HandleOf(m_fd), bytes + done, count - done, &got, nullptr)) {
            SetFileProblem("cannot be read (system error " + std::to_string(GetLastError()) + ")");
            break;
        }
        // A successful read of zero bytes means end of file, which comes earlier than the size
        // that was asked for.
        if (got == 0) {
            SetFileProblem("ended before its size was read (it changed while reading)");
            break;
        }
        done += got;
    }
    return done;
}
