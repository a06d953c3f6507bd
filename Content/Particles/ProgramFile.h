#pragma once
// Reading a program or a source file whole from disk (regular files only).

#include <cstdint>
#include <string>
#include <vector>

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);
bool ReadWholeFile(const std::string& path, std::string& text);
