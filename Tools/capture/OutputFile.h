#pragma once
// Where the capture tool writes: checked before anything is drawn, and written under a
// temporary name that becomes the asked-for name only when the file is complete, so a failed
// or interrupted capture never leaves a half-written file under that name.

#include <string>

// True when a file can be created at `path`: its folder exists and is writable and the path
// is not a folder. Otherwise false with the reason.
bool CanWriteFileAt(const std::string& path, std::string& error);

// The temporary name a file is written under before it takes `path`: in the same folder, so
// the final rename stays within one file system, and with the same extension, for tools that
// choose the format by it.
std::string PartialName(const std::string& path);

// Moves a finished temporary file to its name; on failure removes it.
bool CommitFile(const std::string& partial, const std::string& path);
