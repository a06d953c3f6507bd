#pragma once
// Reads the text form of a level description (the format is described in LevelDescription.h).
// The text is untrusted: any malformed line gives an error naming the line, never a crash.

#include <string>
#include <string_view>

#include "Content/Level/LevelDescription.h"

namespace level {

// Parses `text` into `out`. On failure returns false and sets `error` to "line N: ...".
bool ParseLevelText(std::string_view text, LevelDescription& out, std::string& error);

// Reads and parses a file; the error names the file on failure.
bool LoadLevelText(const std::string& path, LevelDescription& out, std::string& error);

}  // namespace level
