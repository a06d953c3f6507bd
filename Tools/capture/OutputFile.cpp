/*
 * Checks the capture's output paths up front, and names the temporary files that CommitFile later
 * renames into place.
 */
#include "Tools/capture/OutputFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

bool CanWriteFileAt(const std::string& path, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = path + ": is a folder";
        return false;
    }
    fs::path folder = fs::path(path).parent_path();
    // A bare file name has an empty parent, which means the working directory.
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) {
        error = path + ": no folder " + folder.string();
        return false;
    }
    // access checks the folder against the process's own permissions; on failure errno holds the
    // reason.
    if (access(folder.string().c_str(), W_OK) != 0) {
        error = path + ": cannot write in " + folder.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

std::string PartialName(const std::string& path) {
    const fs::path target(path);
    // Appended piece by piece: GCC 12 takes the chained form for an overlapping copy (-Wrestrict).
    std::string name = ".";
    name += target.stem().string();
    name += ".partial-";
    // The process ID keeps two captures of the same target from sharing a temporary; e.g.
    // out/a.png under ID 42 becomes out/.a.partial-42.png.
    name += std::to_string(getpid());
    name += target.extension().string();
    return (target.parent_path() / name).string();
}

bool CommitFile(const std::string& partial, const std::string& path) {
    std::error_code ec;
    fs::rename(partial, path, ec);
    if (!ec) return true;
    // The rename failed, so the temporary is removed; the removal's own error is ignored.
    fs::remove(partial, ec);
    return false;
}
