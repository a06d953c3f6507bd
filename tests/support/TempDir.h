/*
 * Makes a uniquely named directory under the system temp folder on construction and deletes it
 * with all its contents on destruction. It can also serve as the working directory until then, and
 * ReadFileText reads a whole file back for comparison.
 */
#pragma once
// A fresh directory for one test, removed afterwards; optionally the working directory while
// the test runs (ctest runs test cases in parallel from the same folder).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
public:
    explicit TempDir(bool enter = false) {
        // mkdtemp replaces the six trailing X in the writable buffer in place; on failure the
        // program aborts.
        std::string pattern = (std::filesystem::temp_directory_path() / "havrenna-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        m_path = pattern;
        if (enter) {
            m_previous = std::filesystem::current_path();
            std::filesystem::current_path(m_path);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The old working directory is restored before removal, and the error_code overloads keep the
    // destructor from throwing.
    ~TempDir() {
        std::error_code ignored;
        if (!m_previous.empty()) std::filesystem::current_path(m_previous, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_path / name, std::ios::binary) << bytes;
        return file(name);
    }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

inline std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    // Opened at the end, so tellg gives the size; a missing file and an empty one both give an
    // empty string.
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}
