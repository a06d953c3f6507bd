#pragma once
// What `havrenna --help` and `havrenna --version` print on standard output. The man page is
// generated from the same text at build time.

#include <cstdio>
#include <optional>

// When the arguments ask for the help or the version (anywhere on the command line), prints it
// to `out` and gives the exit status; otherwise nothing, and the show starts as usual.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, std::FILE* out);
