#pragma once
// A disk file opened for reading whole, closed when the object goes away. Only regular
// files open: a directory, a pipe or a device named on the command line would otherwise
// fail late or block the program. Every failure leaves its reason in FileProblem.

#include <windows.h>

// Opens `path` for reading when it is a regular file, without ever waiting on it (a pipe
// with no writer would block a plain open). Returns a blocking descriptor, or -1 with the
// reason set.
int OpenRegularFileForReading(const char* path);

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    bool Open(const char* path);
    // False when the size cannot be read or does not fit in 32 bits.
    bool Size(DWORD& size) const;
    // Reads up to `count` bytes, continuing after short reads; returns the bytes read.
    DWORD Read(void* out, DWORD count);

private:
    int m_fd = -1;
};
