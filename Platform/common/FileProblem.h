#pragma once
// Why the latest file read on this thread went wrong, in plain words ("no such file",
// "is a pipe, not a file", "not a JPEG, PNG, TGA, BMP or DDS image"), the way the
// platform's last-error code works. Readers below the production's code set it; the code
// that knows which file the viewer named takes it and reports it.

#include <string>

void SetFileProblem(std::string reason);
// The reason set last, and forgets it; empty when none was set since the last take.
std::string TakeFileProblem();
